/*
 * Tests that StateRegistry holds one object per type: find returns null until emplace creates it,
 * then returns that same object, and a second emplace of a type aborts with a message naming it.
 */
#include "state_registry.hpp"

#include <gtest/gtest.h>

namespace tavlo {
namespace {

struct PlayerRecordForTest {
  int requests = 0;
};

TEST(StateRegistry, OneInstancePerTypeFoundByType) {
  StateRegistry states;
  EXPECT_EQ(states.find<PlayerRecordForTest>(), nullptr);
  auto& created = states.emplace<PlayerRecordForTest>();
  created.requests = 3;
  ASSERT_NE(states.find<PlayerRecordForTest>(), nullptr);
  EXPECT_EQ(states.find<PlayerRecordForTest>()->requests, 3);
  EXPECT_EQ(states.find<int>(), nullptr);
}

TEST(StateRegistryDeathTest, RegisteringATypeTwiceEndsTheProcessNamingTheType) {
  // EXPECT_DEATH runs the block in a child process, so the abort leaves the test binary running.
  EXPECT_DEATH(
      {
        StateRegistry states;
        states.emplace<PlayerRecordForTest>();
        states.emplace<PlayerRecordForTest>();
      },
      "registered twice: .*PlayerRecordForTest");
}

}  // namespace
}  // namespace tavlo
