// Cost of delivering a value through field connections, and of finding a
// field by name.

#include "core/Container.h"
#include "core/Container_proto.h"
#include "core/Field.h"
#include "core/Field_declarer.h"
#include "core/Vector3f.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A minimal container with two fields, declared once in a prototype that all relays share and that
// is built on the first get_prototype.
class Relay : public VESK::Container {
public:
  enum { VALUE, POSITION };
  static inline VESK::Container_proto* s_prototype = nullptr;
  Relay() : Container(false) {}
  Container* clone() override { return new Relay; }
  const char* get_tag() const override { return "Relay"; }
  void init_prototype() override
  {
    // Later calls return here, so the fields are declared only once.
    if (s_prototype) return;
    s_prototype = new VESK::Container_proto(nullptr);
    VESK::Field_declarer<Relay> declare_field(s_prototype);
    declare_field(VALUE, "value", &Relay::m_value, &Relay::set_rendering_required);
    // No change handler for "position": it is only looked up by name below.
    declare_field(POSITION, "position", &Relay::m_position, nullptr);
  }
  VESK::Container_proto* get_prototype() override
  {
    if (!s_prototype) init_prototype();
    return s_prototype;
  }
  float m_value = 0;
  VESK::Vector3f m_position;
};

//! n relays whose "value" fields form a chain (fan_out false) or a star.
void cascade(benchmark::State& state, bool fan_out)
{
  const int n = static_cast<int>(state.range(0));
  std::vector<std::unique_ptr<Relay>> relays;
  std::vector<VESK::Field*> fields;
  // Makes n + 1 relays: relay 0 is the source and relays 1 to n receive, giving n connections.
  for (int i = 0; i <= n; ++i) {
    relays.emplace_back(new Relay);
    fields.push_back(relays.back()->add_field(Relay::VALUE));
  }
  // Chain: each field feeds the next, so a cascade takes n hops (n = 8 reaches relays[8] after 8
  // deliveries); star: field 0 feeds every other field directly.
  for (int i = 1; i <= n; ++i) fields[fan_out ? 0 : i - 1]->connect(fields[i]);
  for (auto _ : state) {
    relays[0]->m_value += 1;
    fields[0]->cascade();
    benchmark::DoNotOptimize(relays[n]->m_value);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_CascadeChain(benchmark::State& state) { cascade(state, false); }
void BM_CascadeFanOut(benchmark::State& state) { cascade(state, true); }
// Multiplier 8 gives counts 1, 8, 64, 512 and 4096.
BENCHMARK(BM_CascadeChain)->RangeMultiplier(8)->Range(1, 4096);
BENCHMARK(BM_CascadeFanOut)->RangeMultiplier(8)->Range(1, 4096);

void BM_FieldByName(benchmark::State& state)
{
  Relay relay;
  const std::string name("position");
  for (auto _ : state) benchmark::DoNotOptimize(relay.get_field_info(name));
}
BENCHMARK(BM_FieldByName);

} // namespace

BENCHMARK_MAIN();
