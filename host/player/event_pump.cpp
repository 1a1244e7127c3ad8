#include "event_pump.hpp"

#include <array>
#include <cstdint>

namespace tavlo::player {

namespace {

// Decodes one code point; returns 0 bytes consumed when the sequence is malformed.
std::size_t decode(std::string_view text, std::size_t at, char32_t& out) {
  // The cast to unsigned char keeps comparisons such as `< 0x80` right where plain char is signed.
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  std::size_t length;
  char32_t min;
  if (lead < 0x80) {
    out = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    // Example: lead 0xC3 then 0xA9 gives out = 0x03, then (0x03 << 6) | 0x29 = 0xE9, which is at
    // least min 0x80, so 2 bytes are consumed.
    length = 2, out = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, out = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, out = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is malformed and is never read past the end.
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    out = (out << 6) | (byte(at + i) & 0x3F);
  }
  // Rejects overlong forms (0xC0 0x80 decodes to 0, below min 0x80), values past U+10FFFF (leads
  // 0xF5–0xF7 reach here) and UTF-16 surrogates.
  if (out < min || out > 0x10FFFF || (out >= 0xD800 && out <= 0xDFFF)) return 0;
  return length;
}

bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  char32_t c;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t n = decode(text, at, c);
    if (n == 0) return false;
    at += n;
  }
  return true;
}

bool is_blank(std::string_view text) {
  char32_t c;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t n = decode(text, at, c);
    // A malformed byte also makes the line not blank, so such a line is never treated as blank.
    if (n == 0 || !is_unicode_space(c)) return false;
    at += n;
  }
  return true;
}

LineOutcome handle_player_line(std::string_view line, const EventSink& emit) {
  // A trailing CR is dropped, so CRLF line endings are accepted.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // Invalid UTF-8 ends the whole pump, not just this line.
  if (!is_valid_utf8(line)) return LineOutcome::kEnd;
  if (is_blank(line)) return LineOutcome::kNext;
  // Without exceptions, malformed JSON yields a discarded value and the line is skipped.
  auto value = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return LineOutcome::kNext;
  // Answers to our requests carry "request_id" and "error" but no "event": they are dropped.
  if (value.is_object() && value.contains("event")) {
    // A throwing sink must not stop the pump, so its exception is swallowed.
    try {
      emit("mpv://event", value);
    } catch (...) {
    }
  }
  return LineOutcome::kNext;
}

asio::awaitable<void> event_pump(std::unique_ptr<ReadHalf> reader, EventSink emit) {
  std::array<char, kPumpBufferSize> buffer;
  std::string pending;  // bytes of the line not yet ended by "\n"
  bool ended = false;
  while (!ended) {
    std::error_code error;
    std::size_t got = co_await reader->read_some(asio::buffer(buffer), error);
    // An error or a read of zero bytes both count as the end of the stream.
    if (error || got == 0) {
      // The last line of the stream may lack its "\n".
      if (!pending.empty()) handle_player_line(pending, emit);
      break;
    }
    std::string_view chunk(buffer.data(), got);
    while (!chunk.empty()) {
      auto newline = chunk.find('\n');
      if (newline == std::string_view::npos) {
        pending.append(chunk);
        break;
      }
      LineOutcome outcome;
      // A line that lies wholly inside the chunk is handled in place, without copying it into
      // `pending`.
      if (pending.empty()) {
        outcome = handle_player_line(chunk.substr(0, newline), emit);
      } else {
        pending.append(chunk.substr(0, newline));
        outcome = handle_player_line(pending, emit);
        pending.clear();
      }
      // The rest of the chunk may hold further lines, so the inner loop continues from just after
      // the "\n".
      chunk.remove_prefix(newline + 1);
      // On kEnd, any bytes still left in the chunk are dropped, and both loops stop.
      if (outcome == LineOutcome::kEnd) {
        ended = true;
        break;
      }
    }
  }
  reader.reset();
  try {
    emit("mpv://exit", nullptr);
  } catch (...) {
  }
}

}  // namespace tavlo::player
