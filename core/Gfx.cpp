#include "core/Gfx.h"

#include <cassert>

namespace VESK {

Gfx::Gfx() : m_pending_mask(0), m_app_mask(0)
{
  set_defaults();
}

void Gfx::set_defaults()
{
#define VESK_GFX_DEFAULT(ELEMENT, NAME, PARAM, DEFAULT, DRAWN) m_##NAME = DEFAULT;
  VESK_GFX_ELEMENTS(VESK_GFX_DEFAULT)
#undef VESK_GFX_DEFAULT
}

// Each setter stores the value and marks its element pending.
#define VESK_GFX_SETTER(ELEMENT, NAME, PARAM, DEFAULT, DRAWN)                  \
  void Gfx::set_##NAME(PARAM value) { m_##NAME = value; m_pending_mask |= bit(ELEMENT); }
VESK_GFX_ELEMENTS(VESK_GFX_SETTER)
#undef VESK_GFX_SETTER

void Gfx::copy_element(Element e, const Gfx& o)
{
  assert(e < NUM_ELEMENTS);
  // One copier per element, in bit order.
  typedef void (*Copy)(Gfx& to, const Gfx& from);
#define VESK_GFX_COPY(ELEMENT, NAME, PARAM, DEFAULT, DRAWN)                    \
  [](Gfx& to, const Gfx& from) { to.m_##NAME = from.m_##NAME; },
  static const Copy s_copy[NUM_ELEMENTS] = { VESK_GFX_ELEMENTS(VESK_GFX_COPY) };
#undef VESK_GFX_COPY
  s_copy[e](*this, o);
}

} // namespace VESK
