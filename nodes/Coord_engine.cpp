/*
 * Implements the output handling shared by the coordinate engines: sizing or creating the owned
 * output before an execution, and announcing it afterwards.
 */
#include "nodes/Coord_engine.h"

#include "core/Field.h"
#include "nodes/Coord_array.h"

#include <cassert>
#include <iostream>
#include <limits>
#include <new>

namespace VESK {

Coord_engine::Coord_engine(bool proto) :
  Container(proto),
  m_enabled(true),
  m_changed(false),
  m_execute(false),
  m_output(nullptr)
{}

Coord_engine::~Coord_engine() = default;

bool Coord_engine::prepare_output(std::uint64_t count, const char* who)
{
  // resize takes an unsigned count, so a 64-bit count above that range is refused before any
  // allocation.
  if (count > std::numeric_limits<unsigned>::max()) {
    std::cerr << who << "(): too many points to hold (" << count << ")" << std::endl;
    return false;
  }
  try {
    if (m_output) m_output->resize(static_cast<unsigned>(count));
    else {
      // The array is held in a unique_ptr until it is adopted, so a throwing resize frees it and
      // the output stays null.
      std::unique_ptr<Coord_array> output(new Coord_array(false));
      output->resize(static_cast<unsigned>(count));
      adopt_output(output.release());
    }
  }
  catch (const std::bad_alloc&) {
    std::cerr << who << "(): cannot allocate the points (" << count << ")" << std::endl;
    return false;
  }
  return true;
}

void Coord_engine::adopt_output(Coord_array* output)
{
  assert(!m_output);
  m_owned_output.reset(output);
  m_output = output;
}

void Coord_engine::announce(unsigned output_id, unsigned changed_id)
{
  // The output field goes first, so any receiver of "changed" finds the new points already sent.
  if (Field* field = get_field(output_id)) field->cascade();
  m_changed = true;
  if (Field* field = get_field(changed_id)) field->cascade();
}

} // namespace VESK
