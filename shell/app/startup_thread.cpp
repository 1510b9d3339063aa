/*
 * Runs a function on a POSIX thread with a chosen stack size, which std::thread cannot set, and
 * waits for it to end.
 */
#include "app/startup_thread.h"

#include <pthread.h>

#include <memory>
#include <system_error>

namespace app_lib {
namespace {

// Frees the attributes on every way out, including the throw when no thread could be created.
// Copying is barred because two copies would destroy the same attributes.
struct Attributes {
  pthread_attr_t value{};
  Attributes() { pthread_attr_init(&value); }
  ~Attributes() { pthread_attr_destroy(&value); }
  Attributes(const Attributes&) = delete;
  Attributes& operator=(const Attributes&) = delete;
};

// Nothing is caught here, so `work` has to handle its own exceptions.
void* trampoline(void* work) {
  (*static_cast<const std::function<void()>*>(work))();
  return nullptr;
}

}  // namespace

void run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& work) {
  Attributes attributes;
  int result = pthread_attr_setstacksize(&attributes.value, stack_bytes);
  pthread_t thread{};
  if (result == 0) {
    // Passing the address of the caller's function is enough because the join below keeps it
    // alive. The cast only satisfies the void* parameter; the trampoline restores the const.
    result = pthread_create(&thread, &attributes.value, trampoline,
                            const_cast<std::function<void()>*>(&work));
  }
  // The pthread calls return the error number and do not set errno, so `result` itself goes into
  // the exception.
  if (result != 0) throw std::system_error(result, std::generic_category());
  pthread_join(thread, nullptr);
}

}  // namespace app_lib
