/*
 * Decides whether a numeric address belongs to this machine or its local network, and whether two
 * texts name the same address. Both questions go through one parser that turns text into sixteen
 * bytes, so the range tests and the comparison never depend on spelling. Text that does not parse
 * leads to the stricter answer: it counts as local, and it equals nothing, not even itself.
 */
#include "web/LocalAddresses.h"

#include "core/Ascii.h"

#include <arpa/inet.h>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace {

using Ipv6Bytes = std::array<std::uint8_t, 16>;

// Any address as sixteen bytes, an IPv4 address as its IPv4-mapped form
// (::ffff:a.b.c.d), so that either spelling of one address compares and
// classifies alike.
std::optional<Ipv6Bytes> ParseAddress(std::string_view text) {
  if (const std::size_t zone = text.find('%'); zone != std::string_view::npos) text = text.substr(0, zone);
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
  // inet_pton reads up to a terminating null, which a string_view does not promise.
  const std::string terminated(text);
  Ipv6Bytes bytes{};
  std::array<std::uint8_t, 4> ipv4{};
  if (inet_pton(AF_INET, terminated.c_str(), ipv4.data()) == 1) {
    bytes[10] = bytes[11] = 0xff;
    std::copy(ipv4.begin(), ipv4.end(), bytes.begin() + 12);
    return bytes;
  }
  if (inet_pton(AF_INET6, terminated.c_str(), bytes.data()) == 1) return bytes;
  return std::nullopt;
}

bool IsIpv4Mapped(const Ipv6Bytes& b) {
  for (int i = 0; i < 10; ++i)
    if (b[i] != 0) return false;
  return b[10] == 0xff && b[11] == 0xff;
}

bool IsLocalIpv4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
  // 172.16/12 fixes the upper four bits of the second byte: 31 & 0xf0 is 16, so 172.31.x.x is
  // local, while 32 & 0xf0 is 32, so 172.32.x.x is not.
  return a == 127 || a == 10 || (a == 172 && (b & 0xf0) == 16) || (a == 192 && b == 168) ||
         (a == 169 && b == 254) || (a == 0 && b == 0 && c == 0 && d == 0);
}

bool IsLocalIpv6(const Ipv6Bytes& bytes) {
  bool zeroUpTo15 = true;
  for (int i = 0; i < 15; ++i) zeroUpTo15 = zeroUpTo15 && bytes[i] == 0;
  if (zeroUpTo15 && (bytes[15] == 0 || bytes[15] == 1)) return true;  // :: and ::1
  // The masks drop the bits outside the prefix: 0xfd & 0xfe is 0xfc, and 0xbf & 0xc0 is 0x80, so
  // fe80 to febf all match.
  return (bytes[0] & 0xfe) == 0xfc || (bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0x80);
}

}  // namespace

bool IsLocalAddress(std::string_view ip) {
  const std::optional<Ipv6Bytes> bytes = ParseAddress(ip);
  if (!bytes) return true;
  const Ipv6Bytes& b = *bytes;
  return IsIpv4Mapped(b) ? IsLocalIpv4(b[12], b[13], b[14], b[15]) : IsLocalIpv6(b);
}

bool IsLocalhostName(std::string_view host) {
  if (host.ends_with('.')) host.remove_suffix(1);
  return ascii::EqualsIgnoringCase(host, "localhost");
}

bool SameAddress(std::string_view a, std::string_view b) {
  const std::optional<Ipv6Bytes> left = ParseAddress(a);
  const std::optional<Ipv6Bytes> right = ParseAddress(b);
  return left && right && *left == *right;
}
