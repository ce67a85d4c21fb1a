#ifndef VESK_BENCH_PROCESSOR_SECONDS_H
#define VESK_BENCH_PROCESSOR_SECONDS_H

// The processor time one step takes, for benchmarks that time two steps in
// turn within each iteration and report their ratio, and the spread of that
// ratio over the iterations.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace vesk_bench {

template <class Step>
double processor_seconds(Step&& step)
{
  const std::clock_t start = std::clock();
  step();
  return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

/*! @brief The processor times of two sides, A and B, timed in turn once per
 * iteration, and the ratio A / B of each iteration.
 *
 * Each iteration is one pair taken under the same load; report() gives the
 * median time of each side and the minimum, median and maximum of the
 * ratios, so that one noisy pair moves none of the figures much. */
class Paired_seconds {
public:
  /*! Records one iteration's times of A and B (seconds, B > 0). */
  void add(double a, double b)
  {
    m_a.push_back(a);
    m_b.push_back(b);
    m_ratios.push_back(a / b);
  }

  /*! Sets the counters \p a_name_ms and \p b_name_ms (median milliseconds)
   * and \p ratio_name with the suffixes _min, _median and _max. */
  void report(benchmark::State& state, const std::string& a_name, const std::string& b_name,
              const std::string& ratio_name) const
  {
    if (m_ratios.empty()) return;
    state.counters[a_name + "_ms"] = 1000.0 * median(m_a);
    state.counters[b_name + "_ms"] = 1000.0 * median(m_b);
    state.counters[ratio_name + "_min"] = *std::min_element(m_ratios.begin(), m_ratios.end());
    state.counters[ratio_name + "_median"] = median(m_ratios);
    state.counters[ratio_name + "_max"] = *std::max_element(m_ratios.begin(), m_ratios.end());
  }

private:
  /*! The middle value (the mean of the middle two for an even count). */
  static double median(std::vector<double> values)
  {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
  }

  std::vector<double> m_a, m_b, m_ratios;
};

}

#endif
