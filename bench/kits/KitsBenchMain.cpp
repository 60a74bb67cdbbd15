// The one entry point of bench_kits: every kit's benchmark file only registers BENCHMARK entries.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
