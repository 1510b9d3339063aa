#pragma once
#include <cstddef>
#include <functional>

namespace app_lib {

// Runs `work` on a new thread with the given stack size and waits for it. Large generated
// structures are built there, never on the main thread's own stack. Throws std::system_error
// when the thread cannot be created.
void run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& work);

}  // namespace app_lib
