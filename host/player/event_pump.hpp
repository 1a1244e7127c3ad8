#pragma once
// The event pump: reads the player's lines and relays every event object to the page as
// "mpv://event", then "mpv://exit" exactly once when the stream ends or breaks.
#include <asio/awaitable.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "endpoint.hpp"

namespace tavlo::player {

using EventSink = std::function<void(std::string_view event, const nlohmann::json& payload)>;

inline constexpr std::size_t kPumpBufferSize = 8 * 1024;

bool is_valid_utf8(std::string_view text);
// True when every character is Unicode white space (an empty line included).
bool is_blank(std::string_view utf8);

enum class LineOutcome { kNext, kEnd };
// One line without its "\n": ends the pump on invalid UTF-8, otherwise relays an event or skips.
LineOutcome handle_player_line(std::string_view line, const EventSink& emit);

asio::awaitable<void> event_pump(std::unique_ptr<ReadHalf> reader, EventSink emit);

}  // namespace tavlo::player
