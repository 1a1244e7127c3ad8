#pragma once
// The JSON IPC messages the host writes to the player, and the properties it follows.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tavlo::player {

struct ObservedProperty {
  int id;
  std::string_view name;
};

inline constexpr std::array<ObservedProperty, 8> OBSERVED_PROPERTIES{{
    {1, "time-pos"},
    {2, "duration"},
    {3, "pause"},
    {4, "volume"},
    {5, "mute"},
    {6, "speed"},
    {7, "paused-for-cache"},
    {8, "track-list"},
}};

nlohmann::json observe_message(const ObservedProperty& property);
nlohmann::json command_message(nlohmann::json args, std::uint64_t request_id);
nlohmann::json set_property_message(const std::string& name, nlohmann::json value, std::uint64_t request_id);
nlohmann::json quit_message();

// Compact JSON and one "\n"; invalid UTF-8 in strings is written with replacement characters.
std::string serialize_line(const nlohmann::json& message);

}  // namespace tavlo::player
