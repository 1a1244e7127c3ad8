#pragma once
// The player's endpoint on Linux: the Unix socket "tavlo-mpv-<host pid>" in a folder only this
// user can enter ($XDG_RUNTIME_DIR, or a private folder of ours in the temporary folder).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "../endpoint.hpp"

namespace tavlo::player {

// $XDG_RUNTIME_DIR when set and not empty, else "<tmp>/tavlo-<uid>" (created 0700 when missing).
std::filesystem::path private_runtime_folder();

// Checks that `folder` is a real directory owned by this user that nobody else may enter,
// creating it with mode 0700 when it is missing.
PlayerResult ensure_private_folder(const std::filesystem::path& folder);

std::unique_ptr<PlayerEndpoint> make_unix_endpoint(std::filesystem::path socket_path);
// The endpoint of this host process: private_runtime_folder() / "tavlo-mpv-<pid>".
std::unique_ptr<PlayerEndpoint> make_default_endpoint();

}  // namespace tavlo::player
