// Which player executable is chosen, and the command line it gets.
#include <gtest/gtest.h>

#include "player_path.hpp"
#include "test_support.hpp"

namespace tavlo::player {
namespace {

namespace fs = std::filesystem;

// Parameterized cases pin the order in which resolve_player_path picks a player: a non-empty
// mpv_path is returned without any file check, then the bundled tagged name and plain "mpv" beside
// the host, then only the tagged name in the development folder, and finally the bare "mpv". Each
// case creates empty files in two temporary folders and builds PlayerPathInputs from them. Before
// comparing, it rewrites the "<exe>/" or "<dev>/" prefix of the expectation into the real
// temporary path. A second test pins player_arguments' exact list and order, with the window
// handle appended last.
struct PathCase {
  const char* name;
  std::optional<std::string> mpv_path;
  std::vector<std::string> in_exe_folder;  // files present beside the host
  std::vector<std::string> in_dev_folder;  // files present in the development binaries folder
  // False passes std::nullopt as the host folder, so every beside-the-host candidate is skipped
  // even when the files exist.
  bool exe_folder_known;
  std::string expected;  // "<exe>/" and "<dev>/" stand for the two folders
  friend void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }
};

class ResolvePlayerPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(ResolvePlayerPath, FirstMatchWins) {
  const auto& c = GetParam();
  testing::TempDir exe, dev;
  // Only the file's existence matters, so each is written empty through a temporary stream that
  // closes at the end of the statement.
  for (const auto& name : c.in_exe_folder) std::ofstream(exe.path() / name) << "";
  for (const auto& name : c.in_dev_folder) std::ofstream(dev.path() / name) << "";
  PlayerPathInputs in{c.mpv_path, c.exe_folder_known ? std::optional(exe.path()) : std::nullopt, dev.path()};
  std::string expected = c.expected;
  // rfind(prefix, 0) == 0 is a starts-with test, and substr(6) drops the six-character prefix. For
  // example, "<exe>/mpv" becomes exe.path() / "mpv", while a bare "mpv" or "/nowhere/mpv" is
  // compared as written.
  if (expected.rfind("<exe>/", 0) == 0) expected = (exe.path() / expected.substr(6)).string();
  if (expected.rfind("<dev>/", 0) == 0) expected = (dev.path() / expected.substr(6)).string();
  EXPECT_EQ(resolve_player_path(in), expected);
}

// The tagged name comes from bundled_player_name, so the cases follow whatever name the host uses
// for its bundled player.
const std::string kTagged = bundled_player_name();

INSTANTIATE_TEST_SUITE_P(
    Candidates, ResolvePlayerPath,
    ::testing::Values(
        PathCase{"mpv_path_used_unchecked", "/nowhere/mpv", {kTagged, "mpv"}, {kTagged}, true, "/nowhere/mpv"},
        PathCase{"empty_mpv_path_goes_on", "", {"mpv"}, {kTagged}, true, "<exe>/mpv"},
        PathCase{"tagged_beside_host_before_plain", std::nullopt, {"mpv", kTagged}, {}, true, "<exe>/" + kTagged},
        PathCase{"plain_beside_host", std::nullopt, {"mpv"}, {kTagged}, true, "<exe>/mpv"},
        PathCase{"development_binaries", std::nullopt, {}, {kTagged, "mpv"}, true, "<dev>/" + kTagged},
        PathCase{"plain_name_not_taken_from_development_folder", std::nullopt, {}, {"mpv"}, true, "mpv"},
        PathCase{"unknown_host_folder_skips_its_candidates", std::nullopt, {kTagged}, {}, false, "mpv"},
        PathCase{"bare_name_last", std::nullopt, {}, {}, true, "mpv"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerArguments, FixedOrderWithOptionalWindowHandle) {
  const std::vector<std::string> fixed{
      "--input-ipc-server=/run/user/1/tavlo-mpv-42",
      "--idle=yes",
      "--force-window=yes",
      "--keep-open=yes",
      "--alang=cs,cze,ces,sk,slo,slk,en,eng",
      "--slang=cs,cze,ces,sk,slo,slk,en,eng",
      "--sub-visibility=yes",
      "--sub-auto=fuzzy",
      "--no-osc",
      "--no-input-default-bindings",
      "--osd-level=0",
      "--no-window-dragging",
      "--cache=yes",
      "--cache-secs=60",
      "--demuxer-max-bytes=256MiB",
      "--demuxer-readahead-secs=30",
      "--hwdec=auto-safe",
      "--title=TAVLO",
  };
  // The endpoint string is passed straight through into --input-ipc-server, and without a handle
  // no --wid argument appears.
  EXPECT_EQ(player_arguments("/run/user/1/tavlo-mpv-42", std::nullopt), fixed);
  auto with_window = fixed;
  // -2147483649 lies one below the 32-bit minimum, so this shows that the handle is kept as a
  // signed 64-bit value and printed in full decimal.
  with_window.push_back("--wid=-2147483649");
  EXPECT_EQ(player_arguments("/run/user/1/tavlo-mpv-42", -2147483649LL), with_window);
}

}  // namespace
}  // namespace tavlo::player
