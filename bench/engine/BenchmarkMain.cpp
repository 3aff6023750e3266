#include <benchmark/benchmark.h>

// The one entry point of the engine benchmarks; every benchmark file below
// bench/engine only registers its benchmarks.
BENCHMARK_MAIN();
