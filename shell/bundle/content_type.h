#pragma once
#include <string_view>

namespace app_lib::bundle {

// The Content-Type of a bundle file, from the extension of its path.
std::string_view content_type_for(std::string_view path) noexcept;

}  // namespace app_lib::bundle
