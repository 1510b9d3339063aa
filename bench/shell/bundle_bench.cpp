// Bundle serving: lookup plus decompression of the largest script, per request.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bundle/web_bundle.h"

namespace {

void ServeLargestScript(benchmark::State& state) {
  const auto bundle = app_lib::bundle::WebBundle::compiled_in();
  std::string largest;
  std::size_t largest_size = 0;
  for (const auto path : bundle.paths()) {
    if (!path.ends_with(".js")) continue;
    const auto size = bundle.serve(path)->body.size();
    // The strict comparison keeps the first of two scripts of equal size.
    if (size > largest_size) {
      largest_size = size;
      largest = "/" + std::string(path);
    }
  }
  // Only this loop is timed; the search above has already served each script once to learn its
  // body size.
  for (auto _ : state) {
    auto response = bundle.serve(largest);
    benchmark::DoNotOptimize(response);
  }
  // Throughput counts body bytes as served: 100 iterations over a 2048-byte script make 204800
  // bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * largest_size));
  state.SetLabel(largest + " (" + std::to_string(largest_size / 1024) + " KiB)");
}

void ResolveClientRoute(benchmark::State& state) {
  const auto bundle = app_lib::bundle::WebBundle::compiled_in();
  for (auto _ : state) {
    // DoNotOptimize keeps the result in use, so the compiler cannot drop the call.
    benchmark::DoNotOptimize(bundle.resolve("/c/8f14e45f-ceea-4d6a-9c1b-2f4e8b9a0c11/chat/1/messages"));
  }
}

}  // namespace

BENCHMARK(ServeLargestScript)->Unit(benchmark::kMicrosecond);
BENCHMARK(ResolveClientRoute);
BENCHMARK_MAIN();
