#ifndef VESK_TEST_PROBE_CONTAINERS_H
#define VESK_TEST_PROBE_CONTAINERS_H

// Small container classes for the core tests, written the way node classes
// are: static tag and table, prototype flag, one declare_field line per field.

#include "core/Container.h"
#include "core/Container_proto.h"
#include "core/Field_declarer.h"
#include "core/Rotation.h"
#include "core/Vector3f.h"

#include <cstdio>
#include <string>
#include <vector>

namespace vesk_test {

//! Everything the probes' change callbacks saw, in call order.
inline std::vector<std::string>& change_log()
{
  static std::vector<std::string> log;
  return log;
}

//! A grouping class whose table, like the group's, holds only id 1 "veskVisible".
class Probe_group : public VESK::Container {
public:
  enum { VISIBLE = 1 };
  static const char* s_tag;
  static inline VESK::Container_proto* s_prototype = nullptr;

  explicit Probe_group(bool proto = false) : Container(proto) {}
  Container* clone() override { return new Probe_group(false); }
  const char* get_tag() const override { return s_tag; }

  void init_prototype() override
  {
    if (s_prototype) return;
    s_prototype = new VESK::Container_proto(Container::get_prototype());
    VESK::Field_declarer<Probe_group> declare_field(s_prototype);
    declare_field(VISIBLE, "veskVisible", &Probe_group::m_visible, &Probe_group::log_visible);
  }
  VESK::Container_proto* get_prototype() override
  {
    if (!s_prototype) Probe_group::init_prototype();
    return s_prototype;
  }

  void log_visible(VESK::Field_info*)
  {
    change_log().push_back(get_name() + ".veskVisible=" + (m_visible ? "TRUE" : "FALSE"));
  }

  bool m_visible = true;
};
inline const char* Probe_group::s_tag = "veskProbeGroup";

/*! A transform-like class: parent table of one entry (first id 1), own ids 3
 *  and 4, and a second descriptor with id 3 that the id table must not take. */
class Probe_transform : public Probe_group {
public:
  enum { TRANSLATION = 3, ROTATION = 4 };
  static const char* s_tag;
  static inline VESK::Container_proto* s_prototype = nullptr;

  explicit Probe_transform(bool proto = false) : Probe_group(proto) {}
  Container* clone() override { return new Probe_transform(false); }
  const char* get_tag() const override { return s_tag; }

  void init_prototype() override
  {
    if (s_prototype) return;
    s_prototype = new VESK::Container_proto(Probe_group::get_prototype());
    VESK::Field_declarer<Probe_transform> declare_field(s_prototype);
    declare_field(TRANSLATION, "translation", &Probe_transform::m_translation, nullptr);
    declare_field(ROTATION, "rotation", &Probe_transform::m_rotation, nullptr);
    declare_field(TRANSLATION, "shadow", &Probe_transform::m_shadow, nullptr);
  }
  VESK::Container_proto* get_prototype() override
  {
    if (!s_prototype) Probe_transform::init_prototype();
    return s_prototype;
  }

  VESK::Vector3f m_translation;
  VESK::Rotation m_rotation;
  float m_shadow = 0;
};
inline const char* Probe_transform::s_tag = "ProbeTransform";

//! A collision-like class: a table of its own without descriptors.
class Probe_collision : public Probe_group {
public:
  static const char* s_tag;
  static inline VESK::Container_proto* s_prototype = nullptr;

  explicit Probe_collision(bool proto = false) : Probe_group(proto) {}
  Container* clone() override { return new Probe_collision(false); }
  const char* get_tag() const override { return s_tag; }

  void init_prototype() override
  {
    if (s_prototype) return;
    s_prototype = new VESK::Container_proto(Probe_group::get_prototype());
  }
  VESK::Container_proto* get_prototype() override
  {
    if (!s_prototype) Probe_collision::init_prototype();
    return s_prototype;
  }
};
inline const char* Probe_collision::s_tag = "ProbeCollision";

//! A class without a table, like the route.
class Probe_plain : public VESK::Container {
public:
  static const char* s_tag;
  explicit Probe_plain(bool proto = false) : Container(proto) {}
  Container* clone() override { return new Probe_plain(false); }
  const char* get_tag() const override { return s_tag; }
};
inline const char* Probe_plain::s_tag = "ProbePlain";

/*! A class with one field of each kind the tests route: the float "value"
 *  (its callback logs "NAME.value=V", reading the member), "fraction" and
 *  "fraction_changed" (both floats, for the event-name rules), "count"
 *  (int), "total" (unsigned), "label" (string), "target" (any container),
 *  "group" (a Probe_group only), "position" (Vector3f) and the blocked
 *  "start" (double). */
class Probe : public VESK::Container {
public:
  enum { VALUE, FRACTION, FRACTION_CHANGED, COUNT, TOTAL, LABEL, TARGET, GROUP, POSITION, START };
  static const char* s_tag;
  static inline VESK::Container_proto* s_prototype = nullptr;

  explicit Probe(bool proto = false) : Container(proto) {}
  Container* clone() override { return new Probe(false); }
  const char* get_tag() const override { return s_tag; }

  void init_prototype() override
  {
    if (s_prototype) return;
    s_prototype = new VESK::Container_proto(Container::get_prototype());
    VESK::Field_declarer<Probe> declare_field(s_prototype);
    //            id                name                member                     on change
    declare_field(VALUE,            "value",            &Probe::m_value,           &Probe::log_value);
    declare_field(FRACTION,         "fraction",         &Probe::m_fraction,        nullptr);
    declare_field(FRACTION_CHANGED, "fraction_changed", &Probe::m_fraction_changed, nullptr);
    declare_field(COUNT,            "count",            &Probe::m_count,           nullptr);
    declare_field(TOTAL,            "total",            &Probe::m_total,           nullptr);
    declare_field(LABEL,            "label",            &Probe::m_label,           &Probe::set_rendering_required);
    declare_field(TARGET,           "target",           &Probe::m_target,          nullptr);
    declare_field(GROUP,            "group",            &Probe::m_group,           nullptr);
    declare_field(POSITION,         "position",         &Probe::m_position,        nullptr);
    declare_field(START,            "start",            &Probe::m_start,           nullptr, true);
  }
  VESK::Container_proto* get_prototype() override
  {
    if (!s_prototype) Probe::init_prototype();
    return s_prototype;
  }

  virtual void log_value(VESK::Field_info*)
  {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", m_value);
    change_log().push_back(get_name() + ".value=" + text);
  }

  float m_value = 0;
  float m_fraction = 0;
  float m_fraction_changed = 0;
  int m_count = 0;
  unsigned int m_total = 0;
  std::string m_label;
  VESK::Container* m_target = nullptr;
  Probe_group* m_group = nullptr;
  VESK::Vector3f m_position;
  double m_start = 0;
};
inline const char* Probe::s_tag = "veskProbe";

//! Counts live instances, to check what a scene graph deletes.
class Counted : public VESK::Container {
public:
  static inline int s_live = 0;
  explicit Counted(bool proto = false) : Container(proto) { ++s_live; }
  ~Counted() override { --s_live; }
  Container* clone() override { return new Counted(false); }
  const char* get_tag() const override { return "Counted"; }
};

} // namespace vesk_test

#endif
