#ifndef VESK_TEST_SENSOR_PROBE_H
#define VESK_TEST_SENSOR_PROBE_H
// A container that records what sensors cascade into it, one field per
// value type, and can send values of each type along routes.

#include "core/Container.h"
#include "core/Container_proto.h"
#include "core/Field.h"
#include "core/Field_declarer.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace vesk_test {

class Sensor_probe : public VESK::Container {
public:
  enum { BOOL_VALUE, INT_VALUE, FLOAT_VALUE, DOUBLE_VALUE, NODE_VALUE };
  static const char* s_tag;
  static inline VESK::Container_proto* s_prototype = nullptr;

  explicit Sensor_probe(std::vector<std::string>* log = nullptr, const std::string& label = "")
    : Container(false), m_log(log), m_label(label) {}
  Container* clone() override { return new Sensor_probe; }
  const char* get_tag() const override { return s_tag; }
  void init_prototype() override
  {
    if (s_prototype) return;
    s_prototype = new VESK::Container_proto(nullptr);
    VESK::Field_declarer<Sensor_probe> declare_field(s_prototype);
    declare_field(BOOL_VALUE, "bool", &Sensor_probe::m_bool, &Sensor_probe::record_bool);
    declare_field(INT_VALUE, "int", &Sensor_probe::m_int, &Sensor_probe::record_int);
    declare_field(FLOAT_VALUE, "float", &Sensor_probe::m_float, &Sensor_probe::record_float);
    declare_field(DOUBLE_VALUE, "double", &Sensor_probe::m_double, &Sensor_probe::record_double);
    declare_field(NODE_VALUE, "node", &Sensor_probe::m_node, &Sensor_probe::record_node);
  }
  VESK::Container_proto* get_prototype() override
  {
    if (!s_prototype) Sensor_probe::init_prototype();
    return s_prototype;
  }

  void record_bool(VESK::Field_info*) { record(m_bool ? "TRUE" : "FALSE"); }
  void record_int(VESK::Field_info*) { record(std::to_string(m_int)); }
  void record_float(VESK::Field_info*) { record(number(m_float)); m_floats.push_back(m_float); }
  void record_double(VESK::Field_info*) { record(number(m_double)); m_doubles.push_back(m_double); }
  void record_node(VESK::Field_info*) { record(m_node ? "node" : "null"); }

  //! Sends @p value out of the field of its type.
  template <class T> void send(unsigned id, T value)
  {
    set(id, value);
    if (VESK::Field* field = add_field(id)) field->cascade();
  }

  bool m_bool = false;
  int m_int = 0;
  float m_float = 0;
  double m_double = 0;
  VESK::Container* m_node = nullptr;
  std::vector<float> m_floats;
  std::vector<double> m_doubles;

private:
  void set(unsigned, bool v) { m_bool = v; }
  void set(unsigned, int v) { m_int = v; }
  void set(unsigned, float v) { m_float = v; }
  void set(unsigned, double v) { m_double = v; }

  static std::string number(double v)
  {
    std::ostringstream out;
    out << v;
    return out.str();
  }
  void record(const std::string& value)
  {
    if (m_log) m_log->push_back(m_label + "=" + value);
  }

  std::vector<std::string>* m_log;
  std::string m_label;
};

inline const char* Sensor_probe::s_tag = "SensorProbe";

/*! Connects output fields of sensors to probes that log "LABEL=value" into
 *  one shared log, in cascade order. */
class Cascade_log {
public:
  /*! Watches field @p field of @p sensor through the probe field @p probe_id
   *  (of the same value type); the label is @p label, or the field name. */
  void watch(VESK::Container* sensor, const std::string& field, unsigned probe_id,
             const std::string& label = "")
  {
    m_probes.emplace_back(new Sensor_probe(&m_log, label.empty() ? field : label));
    VESK::Field* source = sensor->add_field(field);
    VESK::Field* target = m_probes.back()->add_field(probe_id);
    if (source && target) source->connect(target);
  }
  //! The probe of the last `watch`.
  Sensor_probe& last() { return *m_probes.back(); }
  std::vector<std::string>& log() { return m_log; }

private:
  std::vector<std::string> m_log;
  std::vector<std::unique_ptr<Sensor_probe>> m_probes;
};

//! Sends @p value from a fresh probe into field @p field of @p sensor.
template <class T>
void route_value(VESK::Container* sensor, const std::string& field, unsigned probe_id, T value)
{
  Sensor_probe source;
  VESK::Field* from = source.add_field(probe_id);
  VESK::Field* to = sensor->add_field(field);
  ASSERT_TRUE(from && to);
  from->connect(to);
  source.send(probe_id, value);
  from->disconnect(to);
}

} // namespace vesk_test

#endif
