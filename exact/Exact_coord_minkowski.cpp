/*
 * Computes the exact Minkowski sum of two point sets when both inputs are exact coordinate arrays
 * holding exact points, and otherwise leaves the work to the float engine of `Coord_minkowski`.
 * Each of the three fields it declares runs `execute` on change. The sums become the exact points
 * of an `Exact_coord_array` output. The output's float points are then derived from them before
 * the change is announced.
 */
#include "exact/Exact_coord_minkowski.h"

#include "core/Container_factory.h"
#include "core/Container_proto.h"
#include "core/Field_declarer.h"
#include "exact/Exact_coord_array.h"
#include "exact/Exact_kernel.h"

#include <iostream>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace VESK {

const char* Exact_coord_minkowski::s_tag = "ExactCoordinateMinkowski";
Container_proto* Exact_coord_minkowski::s_prototype = nullptr;

Exact_coord_minkowski::Exact_coord_minkowski(bool proto) : Coord_minkowski(proto) {}

Exact_coord_minkowski::~Exact_coord_minkowski() = default;

Container* Exact_coord_minkowski::clone() { return new Exact_coord_minkowski(false); }

Exact_coord_minkowski* Exact_coord_minkowski::prototype()
{ return new Exact_coord_minkowski(true); }

void Exact_coord_minkowski::init_prototype()
{
  if (s_prototype) return;
  s_prototype = new Container_proto(Coord_minkowski::get_prototype());
  Field_declarer<Exact_coord_minkowski> declare_field(s_prototype);
  //            id             name            member                            on change
  declare_field(EXACT_EXECUTE, "exactExecute", &Exact_coord_minkowski::m_execute, &Exact_coord_minkowski::execute);
  declare_field(EXACT_COORD1,  "exactCoord1",  &Exact_coord_minkowski::m_coord1,  &Exact_coord_minkowski::execute);
  declare_field(EXACT_COORD2,  "exactCoord2",  &Exact_coord_minkowski::m_coord2,  &Exact_coord_minkowski::execute);
}

void Exact_coord_minkowski::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Exact_coord_minkowski::get_prototype()
{
  if (!s_prototype) Exact_coord_minkowski::init_prototype();
  return s_prototype;
}

void Exact_coord_minkowski::set_attributes(Element* elem, Scene_graph* sg)
{ Coord_minkowski::set_attributes(elem, sg); }

const char* Exact_coord_minkowski::get_tag() const { return s_tag; }

bool Exact_coord_minkowski::prepare_output(std::uint64_t count, const char* who)
{
  // The output is made an exact array when there is none, and its exact points are cleared, so
  // that a float computation never leaves sums of an earlier exact run beside its new float
  // points.
  if (!m_output) adopt_output(new Exact_coord_array(false));
  if (auto* output = dynamic_cast<Exact_coord_array*>(m_output)) output->clear_exact_points();
  return Coord_minkowski::prepare_output(count, who);
}

void Exact_coord_minkowski::execute(Field_info* info)
{
  std::cout << "Exact_coord_minkowski::transform " << (m_enabled ? 1 : 0) << std::endl;
  if (!m_enabled) return;

  auto* first = dynamic_cast<Exact_coord_array*>(m_coord1);
  auto* second = dynamic_cast<Exact_coord_array*>(m_coord2);
  // Any input that is not an exact array, or has no exact points, sends the whole sum down the
  // float path.
  if (!first || !second || first->get_exact_points().empty() ||
      second->get_exact_points().empty()) {
    Coord_minkowski::execute(info);
    return;
  }

  const std::vector<Exact_point>& a = first->get_exact_points();
  const std::vector<Exact_point>& b = second->get_exact_points();
  // The product is taken in 64 bits so that it cannot wrap before it is compared with the largest
  // count the float array can index.
  const std::uint64_t count = std::uint64_t(a.size()) * b.size();
  if (count > std::numeric_limits<unsigned>::max()) {
    std::cerr << "Exact_coord_minkowski::execute(): too many points to hold (" << count << ")"
              << std::endl;
    // Returns with the output as it was.
    return;
  }
  if (!m_output) adopt_output(new Exact_coord_array(false));
  // The output is made here or by the float engine's preparation above,
  // always as an exact array.
  auto* output = static_cast<Exact_coord_array*>(m_output);
  std::vector<Exact_point>& sums = output->get_exact_points();
  try {
    // The sums go into a local vector that is swapped in only when complete, so a failed
    // allocation leaves the previous exact points untouched.
    std::vector<Exact_point> result;
    result.reserve(static_cast<std::size_t>(count));
    // Sums are ordered by the first input, then the second: with 2 and 3 points, the sum of a[1]
    // and b[2] is at index 1 * 3 + 2 = 5.
    for (const Exact_point& p : a) {
      for (const Exact_point& q : b) result.emplace_back(q.x() + p.x(), q.y() + p.y(), q.z() + p.z());
    }
    sums.swap(result);
  }
  catch (const std::bad_alloc&) {
    std::cerr << "Exact_coord_minkowski::execute(): cannot allocate the points (" << count << ")"
              << std::endl;
    return;
  }
  // The float points follow the new exact points before listeners hear of the change.
  output->derive_float_points();
  announce(COORD_CHANGED, CHANGED);
}

} // namespace VESK

namespace VESK {

//! Registers a prototype of the class with the factory during static initialisation.
class Reg_Exact_coord_minkowski {
public:
  Reg_Exact_coord_minkowski() { Container_factory::get_instance()->doregister(Exact_coord_minkowski::prototype()); }
  virtual ~Reg_Exact_coord_minkowski() = default;
};

static Reg_Exact_coord_minkowski instance_Exact_coord_minkowski;

} // namespace VESK
