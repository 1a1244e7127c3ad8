/*
 * Unit tests for origin matching: same_origin must accept only URLs whose scheme, host and port
 * equal the expected origin exactly; origin_of must split out ports and bracketed IPv6 hosts; and
 * constant_time_equal must reject any length or content mismatch.
 */
#include "origin.hpp"

#include <gtest/gtest.h>

namespace tavlo {
namespace {

TEST(Origin, ExactSchemeHostAndPortNeverAPrefix) {
  const Origin own{"tavlo", "app", ""};
  struct Case {
    const char* url;
    bool same;
  };
  // Each rejected URL differs in one part: a longer or shorter host, an explicit or empty port,
  // userinfo on either side of the host, an extra scheme letter, or no authority.
  const Case cases[] = {
      {"tavlo://app/index.html", true},
      {"tavlo://app/", true},
      {"tavlo://app", true},
      {"tavlo://app/browse?x=1#y", true},
      {"tavlo://app.evil.cz/index.html", false},
      {"tavlo://appx/", false},
      {"tavlo://ap/", false},
      {"tavlo://app:8080/", false},
      {"tavlo://app:/", false},
      {"tavlo://evil@app/", false},
      {"tavlo://app@evil/", false},
      {"tavloo://app/", false},
      {"http://app/", false},
      {"tavlo:app/index.html", false},
      {"tavlo:///app", false},
      {"", false},
      {"about:blank", false},
  };
  for (const auto& c : cases) {
    // Streaming the URL names the failing case in the output.
    EXPECT_EQ(same_origin(c.url, own), c.same) << c.url;
  }
}

TEST(Origin, PortsAndIpv6HostsAreParsed) {
  auto o = origin_of("http://127.0.0.1:8787/api");
  ASSERT_TRUE(o);
  EXPECT_EQ(*o, (Origin{"http", "127.0.0.1", "8787"}));
  o = origin_of("http://[::1]:80/");
  ASSERT_TRUE(o);
  EXPECT_EQ(o->host, "[::1]");
  EXPECT_EQ(o->port, "80");
  // A port containing a non-digit must yield an empty result, not a truncated port.
  EXPECT_FALSE(origin_of("http://host:80x/"));
}

TEST(Origin, SecretsCompareWhole) {
  EXPECT_TRUE(constant_time_equal("abc123", "abc123"));
  EXPECT_FALSE(constant_time_equal("abc123", "abc12"));
  EXPECT_FALSE(constant_time_equal("abc12", "abc123"));
  EXPECT_FALSE(constant_time_equal("", "abc"));
  EXPECT_FALSE(constant_time_equal("abc124", "abc123"));
}

}  // namespace
}  // namespace tavlo
