#pragma once
#include <stdexcept>

namespace app_lib::update {

// A failed check, download or install; what() is the text the page receives.
class UpdateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace app_lib::update
