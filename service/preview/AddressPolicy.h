#pragma once
// Which network addresses the link preview may connect to: public ones only. Loopback,
// private, link-local, shared, multicast and reserved ranges (and IPv6 forms that embed
// such an IPv4 address) are refused, whatever name led there.
#include <string>
#include <string_view>
#include <vector>

struct sockaddr;

namespace zibo::preview {

class AddressPolicy {
 public:
  // `allowed`: exact addresses let through anyway (tests serve pages on a loopback address).
  explicit AddressPolicy(std::vector<std::string> allowed = {});

  bool permits(const sockaddr* address) const;
  // The same for an address written as text ("10.0.0.1", "::1"); false for anything else.
  bool permits(std::string_view text) const;

 private:
  std::vector<std::string> allowed_;
};

}  // namespace zibo::preview
