#include "core/Color_map.h"

#include "core/Context.h"

#include <algorithm>
#include <cassert>

namespace VESK {

namespace {

// The most id bits a channel carries, so that the three channels fit in 32 bits.
const int s_max_id_bits = 10;

} // namespace

Color_map::Color_map(const Context* context)
{
  assert(context);
  init(context->get_red_bits(), context->get_green_bits(), context->get_blue_bits());
}

Color_map::Color_map(int red_bits, int green_bits, int blue_bits)
{
  init(red_bits, green_bits, blue_bits);
}

void Color_map::init(int red_bits, int green_bits, int blue_bits)
{
  const int depths[3] = { red_bits, green_bits, blue_bits };
  m_enabled = true;
  int below = 0;  // id bits held by the channels before this one
  for (int i = 0; i < 3; ++i) {
    // One bit less than the channel's depth: the half step keeps the
    // read-back value inside the id's interval.
    const int bits = std::min(depths[i] - 1, s_max_id_bits);
    if (bits < 1) m_enabled = false;
    m_bits[i] = std::max(bits, 0);
    m_mask[i] = ((1u << m_bits[i]) - 1u) << below;
    below += m_bits[i];
    m_shift[i] = 32 - below;
  }
  if (!m_enabled)
    for (int i = 0; i < 3; ++i) { m_bits[i] = 0; m_mask[i] = 0; m_shift[i] = 0; }
}

void Color_map::get_color(unsigned id, unsigned rgb[3]) const
{
  for (int i = 0; i < 3; ++i)
    rgb[i] = m_enabled ? ((id & m_mask[i]) << m_shift[i]) + (1u << (31 - m_bits[i])) : 0u;
}

unsigned Color_map::get_index(const unsigned rgb[3]) const
{
  if (!m_enabled) return 0;
  unsigned id = 0;
  for (int i = 0; i < 3; ++i) id |= (rgb[i] >> m_shift[i]) & m_mask[i];
  return id;
}

unsigned long long Color_map::get_num_ids() const
{
  return m_enabled ? 1ull << (m_bits[0] + m_bits[1] + m_bits[2]) : 0ull;
}

unsigned long long Color_map::get_max_num_ids() { return 1ull << (3 * s_max_id_bits); }

} // namespace VESK
