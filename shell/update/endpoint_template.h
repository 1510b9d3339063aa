#pragma once
// The update endpoint is a URL template; its placeholders are filled in before every check,
// also where they appear percent-encoded ("%7B%7Btarget%7D%7D").
#include <string>
#include <string_view>

namespace app_lib::update {

struct EndpointValues {
  std::string_view current_version;
  std::string_view target;  // the operating system, "linux"
  std::string_view arch;    // the build's processor architecture, "x86_64"
};

std::string fill_endpoint(std::string_view endpoint_template, const EndpointValues& values);

}  // namespace app_lib::update
