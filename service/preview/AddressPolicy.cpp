/*
 * Judges an address by its bytes, whatever name led to it. Text is first parsed into a socket
 * address, so both forms of permits end in the same checks: the exact allow list first, then the
 * refused ranges for IPv4 or IPv6. IPv6 forms that carry an IPv4 address are unpacked and judged
 * by the IPv4 table. The allow list is set at construction and only read afterwards.
 */
#include "preview/AddressPolicy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace zibo::preview {

namespace {

// The network and the addresses compared with it are in host byte order. Bits of the network past
// the prefix must be zero, or no address would match the range.
struct Range4 {
  std::uint32_t network;
  int prefix;
};

constexpr std::uint32_t ip4(int a, int b, int c, int d) {
  return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(b) << 16) |
         (static_cast<std::uint32_t>(c) << 8) | static_cast<std::uint32_t>(d);
}

// Everything that is not on the public internet.
constexpr std::array<Range4, 16> kRefused4 = {{
    {ip4(0, 0, 0, 0), 8},        // "this" network
    {ip4(10, 0, 0, 0), 8},       // private
    {ip4(100, 64, 0, 0), 10},    // shared address space (carrier NAT)
    {ip4(127, 0, 0, 0), 8},      // loopback
    {ip4(169, 254, 0, 0), 16},   // link-local (cloud metadata services live here)
    {ip4(172, 16, 0, 0), 12},    // private
    {ip4(192, 0, 0, 0), 24},     // protocol assignments
    {ip4(192, 0, 2, 0), 24},     // documentation
    {ip4(192, 88, 99, 0), 24},   // 6to4 relay
    {ip4(192, 168, 0, 0), 16},   // private
    {ip4(198, 18, 0, 0), 15},    // benchmarking
    {ip4(198, 51, 100, 0), 24},  // documentation
    {ip4(203, 0, 113, 0), 24},   // documentation
    {ip4(224, 0, 0, 0), 4},      // multicast
    {ip4(240, 0, 0, 0), 4},      // reserved, and broadcast
    {ip4(255, 255, 255, 255), 32},
}};

bool isPublic4(std::uint32_t address) {
  return std::none_of(kRefused4.begin(), kRefused4.end(), [&](const Range4& range) {
    const std::uint32_t mask = range.prefix == 0 ? 0 : ~std::uint32_t{0} << (32 - range.prefix);
    return (address & mask) == range.network;
  });
}

std::uint32_t embedded4(const unsigned char* bytes, int at) {
  return ip4(bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]);
}

bool isPublic6(const in6_addr& address) {
  const unsigned char* b = address.s6_addr;
  const bool zeroTen = std::all_of(b, b + 10, [](unsigned char c) { return c == 0; });
  if (zeroTen && b[10] == 0xFF && b[11] == 0xFF) return isPublic4(embedded4(b, 12));  // IPv4-mapped
  if (zeroTen && b[10] == 0 && b[11] == 0) return false;  // unspecified, loopback, IPv4-compatible
  if (b[0] == 0x00 && b[1] == 0x64 && b[2] == 0xFF && b[3] == 0x9B) return isPublic4(embedded4(b, 12));  // NAT64
  if (b[0] == 0x20 && b[1] == 0x02) return isPublic4(embedded4(b, 2));                                  // 6to4
  if ((b[0] & 0xFE) == 0xFC) return false;                      // unique local
  // The mask keeps the top two bits of the second byte: fe80 to febf match here, fec0 to feff on
  // the next line.
  if (b[0] == 0xFE && (b[1] & 0xC0) == 0x80) return false;      // link-local
  if (b[0] == 0xFE && (b[1] & 0xC0) == 0xC0) return false;      // site-local (deprecated)
  if (b[0] == 0xFF) return false;                                // multicast
  if (b[0] == 0x20 && b[1] == 0x01 && b[2] == 0x0D && b[3] == 0xB8) return false;  // documentation
  if (b[0] == 0x20 && b[1] == 0x01 && b[2] == 0x00 && b[3] == 0x00) return false;  // Teredo
  if (b[0] == 0x01 && b[1] == 0x00 && std::all_of(b + 2, b + 8, [](unsigned char c) { return c == 0; }))
    return false;  // discard-only
  return true;
}

// Gives inet_ntop's spelling, which an entry of the allow list must equal exactly: "::1" matches,
// "0:0:0:0:0:0:0:1" does not.
std::string textOf(const sockaddr* address) {
  char buffer[INET6_ADDRSTRLEN] = {};
  if (address->sa_family == AF_INET)
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, buffer, sizeof buffer);
  else if (address->sa_family == AF_INET6)
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, buffer, sizeof buffer);
  return buffer;
}

}  // namespace

AddressPolicy::AddressPolicy(std::vector<std::string> allowed) : allowed_(std::move(allowed)) {}

bool AddressPolicy::permits(const sockaddr* address) const {
  if (!address) return false;
  // The casts below and in textOf depend on the family, so other families are turned away first.
  if (address->sa_family != AF_INET && address->sa_family != AF_INET6) return false;
  // Must come before the range checks, which would refuse a listed loopback address.
  if (!allowed_.empty() && std::find(allowed_.begin(), allowed_.end(), textOf(address)) != allowed_.end()) return true;
  if (address->sa_family == AF_INET)
    return isPublic4(ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr));
  return isPublic6(reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr);
}

bool AddressPolicy::permits(std::string_view text) const {
  // inet_pton needs a terminated string, which a string_view does not promise.
  const std::string copy(text);
  sockaddr_in v4{};
  if (inet_pton(AF_INET, copy.c_str(), &v4.sin_addr) == 1) {
    v4.sin_family = AF_INET;
    return permits(reinterpret_cast<const sockaddr*>(&v4));
  }
  sockaddr_in6 v6{};
  if (inet_pton(AF_INET6, copy.c_str(), &v6.sin6_addr) == 1) {
    v6.sin6_family = AF_INET6;
    return permits(reinterpret_cast<const sockaddr*>(&v6));
  }
  return false;
}

}  // namespace zibo::preview
