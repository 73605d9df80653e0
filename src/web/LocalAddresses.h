#pragma once
// The addresses of this machine and of the local network it sits in, which a
// page must never make the program talk to: a page could otherwise read a
// local service and have it shown and stored as lyrics.
#include <string_view>

// True for a loopback, private (10/8, 172.16/12, 192.168/16, fc00::/7),
// link-local (169.254/16, fe80::/10) or unspecified (0.0.0.0, ::) address,
// also written as an IPv4-mapped IPv6 address. `ip` is a numeric IPv4 or IPv6
// address as libcurl reports it (an IPv6 zone after "%" allowed); text that is
// no address counts as local, so that nothing unexpected is let through.
bool IsLocalAddress(std::string_view ip);

// "localhost", in any letter case, with or without a final ".".
bool IsLocalhostName(std::string_view host);

// Whether `a` and `b` are the same numeric address, in any of its spellings.
bool SameAddress(std::string_view a, std::string_view b);
