#include <benchmark/benchmark.h>

// The one entry point of the framework benchmarks; every benchmark file below
// bench/framework only registers its benchmarks.
BENCHMARK_MAIN();
