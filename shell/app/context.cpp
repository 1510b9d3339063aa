/*
 * Builds the application context on a thread with a large stack and hands it back to the caller,
 * or ends the process if that cannot be done.
 */
#include "app/context.h"

#include <cstdlib>
#include <exception>
#include <iostream>

#include "app/startup_thread.h"

namespace app_lib {
namespace {
constexpr std::size_t kStartupStackBytes = 8 * 1024 * 1024;
}

std::unique_ptr<Context> materialise_context() {
  std::unique_ptr<Context> context;
  // Written on the start-up thread and read here only after that thread has been joined, so it
  // needs no lock.
  bool failed = false;
  try {
    run_on_thread_with_stack(kStartupStackBytes, [&] {
      try {
        context = std::make_unique<Context>(Context{
            .product = config::kProduct,
            .main_window = config::kMainWindow,
            .bundle = bundle::WebBundle::compiled_in(),
            .package = {config::kProduct.product_name, config::kProduct.version},
        });
        // A bundle without its start page stops start-up here, through the handler just below,
        // instead of leading to an empty window.
        if (!context->bundle.resolve("/index.html")) throw std::runtime_error("the web bundle has no index.html");
      } catch (const std::exception& error) {
        // Errors must be caught inside the work: an exception leaving the thread's function would
        // terminate the process without this message and status.
        std::cerr << "failed to build the application context: " << error.what() << '\n';
        failed = true;
      }
    });
  } catch (const std::system_error&) {
    std::cerr << "unable to create thread with 8MiB stack\n";
    std::exit(1);
  }
  if (failed) std::exit(101);
  return context;
}

}  // namespace app_lib
