/*
 * Checks that reachability starts as local network and that both network kinds count as reachable
 * while NotReachable does not.
 */
#include <gtest/gtest.h>

#include "platform/network/Reachability.h"

namespace Platform {
namespace {

TEST(Reachability, ReachableByDefaultAndSettable) {
  EXPECT_EQ(Network::internetReachability(), NetworkReachability::ViaLocalAreaNetwork);
  EXPECT_TRUE(Network::isReachable());
  Network::SetInternetReachability(NetworkReachability::ViaCarrierDataNetwork);
  EXPECT_TRUE(Network::isReachable());
  EXPECT_STREQ(ReachabilityName(Network::internetReachability()), "carrier");
  Network::SetInternetReachability(NetworkReachability::NotReachable);
  EXPECT_FALSE(Network::isReachable());
  // The state is static and outlives the test, so the starting value is put back.
  Network::SetInternetReachability(NetworkReachability::ViaLocalAreaNetwork);
}

}  // namespace
}  // namespace Platform
