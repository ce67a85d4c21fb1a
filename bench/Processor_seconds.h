#ifndef VESK_BENCH_PROCESSOR_SECONDS_H
#define VESK_BENCH_PROCESSOR_SECONDS_H

// The processor time one step takes, for benchmarks that time two steps in
// turn within each iteration and report their ratio.

#include <ctime>

namespace vesk_bench {

template <class Step>
double processor_seconds(Step&& step)
{
  const std::clock_t start = std::clock();
  step();
  return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

}

#endif
