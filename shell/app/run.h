#pragma once
#include <span>
#include <string_view>

namespace app_lib {

// Assembles the application, creates the window `main`, runs the event loop on the main
// thread and returns the exit status once the application has quit.
int run(std::span<const std::string_view> arguments = {});

}  // namespace app_lib
