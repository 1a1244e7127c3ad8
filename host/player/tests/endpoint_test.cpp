// Where the player's endpoint lives: only in a folder nobody else may enter.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "linux/unix_endpoint.hpp"
#include "test_support.hpp"

namespace tavlo::player {
namespace {

namespace fs = std::filesystem;

// A missing folder is created with mode 0700 and accepted again on a second call. A folder that
// the group can read, a symlink to a good folder and a plain file are each refused.
TEST(PrivateFolder, CreatedForThisUserOnlyAndRefusedOtherwise) {
  testing::TempDir dir;
  auto fresh = dir.path() / "fresh";
  ASSERT_TRUE(ensure_private_folder(fresh).ok());
  struct stat info {};
  ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(ensure_private_folder(fresh).ok());

  auto open = dir.path() / "open";
  fs::create_directory(open);
  fs::permissions(open, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  EXPECT_FALSE(ensure_private_folder(open).ok());

  auto link = dir.path() / "link";
  fs::create_directory_symlink(fresh, link);
  EXPECT_FALSE(ensure_private_folder(link).ok());

  auto file = dir.path() / "file";
  std::ofstream(file) << "";
  EXPECT_FALSE(ensure_private_folder(file).ok());
}

// A set XDG_RUNTIME_DIR is used as it is. An empty one falls back to a folder named after the user
// id, and the default endpoint is a socket in it named after the process id. The variable is
// restored afterwards so that later tests see the same environment.
TEST(PrivateFolder, RuntimeFolderFromTheEnvironmentOrOurOwn) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  std::string keep = saved ? saved : "";
  ::setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
  EXPECT_EQ(private_runtime_folder(), fs::path("/run/user/4242"));
  ::setenv("XDG_RUNTIME_DIR", "", 1);
  EXPECT_EQ(private_runtime_folder().filename(), "tavlo-" + std::to_string(::getuid()));
  EXPECT_EQ(make_default_endpoint()->name(),
            (private_runtime_folder() / ("tavlo-mpv-" + std::to_string(::getpid()))).string());
  if (saved) ::setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
  else ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace tavlo::player
