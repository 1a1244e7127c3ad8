/*
 * Tests decode_arguments and camel_case. Each parameter is named in snake_case with a Param::Kind
 * and is read from the camelCase key of a JSON arguments object, and a refusal names both the
 * offending key and the command. A null raw value is taken as an empty object, while any other
 * non-object is refused.
 */
#include "arguments.hpp"

#include <gtest/gtest.h>

namespace tavlo {
namespace {

using K = Param::Kind;

// camel_case drops each underscore and upper-cases the letter after it, so "a_b_c" becomes "aBC";
// names without underscores stay as they are.
TEST(Arguments, SnakeCaseParametersReadCamelCaseKeys) {
  const std::pair<const char*, const char*> cases[] = {
      {"args", "args"}, {"on_event", "onEvent"}, {"current_version", "currentVersion"}, {"a_b_c", "aBC"}, {"rid", "rid"}};
  for (const auto& [snake, camel] : cases) EXPECT_EQ(camel_case(snake), camel);

  // On success the decoded object is keyed by the snake_case names: "maxSize" 5 comes back under
  // "max_size", and the channel object is passed through whole.
  auto out = decode_arguments("download", {{"on_event", K::channel}, {"max_size", K::integer}},
                              Json{{"onEvent", {{"__tavloChannel", 3}}}, {"maxSize", 5}});
  ASSERT_TRUE(out.ok()) << out.error();
  EXPECT_EQ(out.value()["max_size"], 5);
  EXPECT_EQ(out.value()["on_event"]["__tavloChannel"], 3);
  // The snake_case key itself is not read.
  EXPECT_FALSE(decode_arguments("download", {{"max_size", K::integer}}, Json{{"max_size", 5}}).ok());
}

TEST(Arguments, RefusalsNameTheKeyAndTheCommand) {
  const std::vector<Param> set_property{{"name", K::string}, {"value", K::any}};
  const std::vector<Param> command{{"args", K::array}};
  struct Case {
    const char* command;
    std::vector<Param> params;
    Json raw;
    const char* key;  // nullptr: accepted
  };
  // Each row pairs a parameter list and raw input with the key expected in the refusal. The rows
  // show that a present null satisfies K::any, that K::integer refuses 1.5 while K::number takes
  // it, and that a channel needs a numeric __tavloChannel.
  const Case cases[] = {
      {"mpv_set_property", set_property, Json{{"name", "pause"}}, "value"},
      {"mpv_set_property", set_property, Json{{"name", "pause"}, {"value", nullptr}}, nullptr},
      {"mpv_set_property", set_property, Json{{"name", 3}, {"value", true}}, "name"},
      {"mpv_command", command, Json{{"args", "loadfile x"}}, "args"},
      {"mpv_command", command, Json{{"args", Json::array({"loadfile", "x"})}}, nullptr},
      {"mpv_command", command, Json::object(), "args"},
      {"mpv_start", {}, nullptr, nullptr},  // no arguments object counts as empty
      {"mpv_start", {}, Json::object(), nullptr},
      {"set", {{"on", K::boolean}}, Json{{"on", 1}}, "on"},
      {"set", {{"n", K::integer}}, Json{{"n", 1.5}}, "n"},
      {"set", {{"n", K::number}}, Json{{"n", 1.5}}, nullptr},
      {"set", {{"o", K::object}}, Json{{"o", Json::array()}}, "o"},
      {"set", {{"t", K::string_or_null}}, Json{{"t", nullptr}}, nullptr},
      {"set", {{"t", K::string_or_null}}, Json{{"t", 1}}, "t"},
      {"set", {{"c", K::channel}}, Json{{"c", {{"__tavloChannel", "1"}}}}, "c"},
      {"set", {{"c", K::channel}}, Json{{"c", 1}}, "c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw.dump());
    const auto out = decode_arguments(c.command, c.params, c.raw);
    if (c.key == nullptr) {
      EXPECT_TRUE(out.ok()) << out.error();
    } else {
      ASSERT_FALSE(out.ok());
      // The key is searched for wrapped in „ and “, so the check matches the quoted key in the
      // message rather than any stray substring.
      EXPECT_NE(out.error().find(std::string("„") + c.key + "“"), std::string::npos) << out.error();
      EXPECT_NE(out.error().find(c.command), std::string::npos) << out.error();
    }
  }
}

// Arrays, strings and numbers are refused even with no parameters declared, unlike the null
// arguments accepted above.
TEST(Arguments, ArgumentsMustBeAnObject) {
  for (const Json& raw : {Json::array(), Json("x"), Json(3)}) {
    const auto out = decode_arguments("mpv_start", {}, raw);
    ASSERT_FALSE(out.ok());
    EXPECT_NE(out.error().find("mpv_start"), std::string::npos);
  }
}

}  // namespace
}  // namespace tavlo
