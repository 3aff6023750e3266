#include <benchmark/benchmark.h>

// The one entry point of the instrument benchmarks; every benchmark file below
// bench/instrument only registers its benchmarks.
BENCHMARK_MAIN();
