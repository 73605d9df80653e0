// The addresses that count as this machine's or its local network's.
#include "web/LocalAddresses.h"

#include <gtest/gtest.h>

namespace {

TEST(LocalAddresses, LoopbackPrivateLinkLocalAndUnspecifiedInEverySpelling) {
  struct Case {
    const char* ip;
    bool local;
  };
  const Case cases[] = {
      {"127.0.0.1", true},
      {"127.255.255.254", true},
      {"10.0.0.1", true},
      {"172.16.0.1", true},
      {"172.31.255.255", true},
      {"172.15.255.255", false},
      {"172.32.0.1", false},
      {"192.168.1.1", true},
      {"192.169.0.1", false},
      {"169.254.169.254", true},
      {"169.255.0.1", false},
      {"0.0.0.0", true},
      {"0.0.0.1", false},
      {"11.0.0.1", false},
      {"93.184.216.34", false},
      {"::1", true},
      {"::", true},
      {"fc00::1", true},
      {"fdff:ffff::1", true},
      {"fe80::1%eth0", true},
      {"febf::1", true},
      {"fec0::1", false},
      {"2001:db8::1", false},
      {"::2", false},
      {"::ffff:127.0.0.1", true},
      {"::ffff:7f00:1", true},
      {"::ffff:10.1.2.3", true},
      {"::ffff:8.8.8.8", false},
      {"[::1]", true},
      {"not an address", true},
      {"", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsLocalAddress(c.ip), c.local) << c.ip;
}

TEST(LocalAddresses, LocalhostByNameAndTheSameAddressInTwoSpellings) {
  for (const char* host : {"localhost", "LocalHost", "localhost."})
    EXPECT_TRUE(IsLocalhostName(host)) << host;
  // One trailing dot is accepted above, two are not. The loopback address fails too, because this
  // check is about the name.
  for (const char* host : {"localhost.test", "www.localhost", "localhost..", "127.0.0.1"})
    EXPECT_FALSE(IsLocalhostName(host)) << host;
  EXPECT_TRUE(SameAddress("127.0.0.1", "::ffff:127.0.0.1"));
  EXPECT_TRUE(SameAddress("[::1]", "0:0::1"));
  EXPECT_FALSE(SameAddress("127.0.0.1", "127.0.0.2"));
  // Equal text is not enough: a host name is no IP address, so it does not match even itself.
  EXPECT_FALSE(SameAddress("proxy.test", "proxy.test"));
}

}  // namespace
