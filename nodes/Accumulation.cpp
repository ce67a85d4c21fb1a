/*
 * Antialiases a still frame by drawing it several times with sub-pixel projection offsets and
 * averaging the results in the OpenGL accumulation buffer. `set_num_iters` picks a jitter table
 * and the per-sample weight. `pre_render` clears the buffer at the start of a run, and
 * `post_render` adds each drawn sample and returns the average after the last. `get_jitter` gives
 * the offset for the sample about to be drawn, indexed by the same sample counter. The field table
 * for `enabled`, `delay` and `quality` is built once per class.
 */
#include "nodes/Accumulation.h"

#include "core/Attribute_text.h"
#include "core/Container_proto.h"
#include "core/Context.h"
#include "core/Draw_action.h"
#include "core/Element.h"
#include "core/Field_declarer.h"

#include <GL/gl.h>

#include <cstdlib>

namespace VESK {

const char* Accumulation::s_tag = "veskAccumulation";
Container_proto* Accumulation::s_prototype = nullptr;

const bool Accumulation::s_def_enabled = true;
const unsigned int Accumulation::s_def_delay = 800;
const Accumulation::Quality Accumulation::s_def_quality = Accumulation::QUALITY_HIGH;

// Indexed by the `Quality` values, so position 0 is high and 1 is low.
const char* Accumulation::s_quality_names[2] = {"high", "low"};

// Sub-pixel jitter offsets (x, y), in pixels.
const Accumulation::Jitter Accumulation::s_j2[2] = {
  {0.246490f, 0.249999f},
  {-0.246490f, -0.249999f},
};

const Accumulation::Jitter Accumulation::s_j3[3] = {
  {-0.373411f, -0.250550f},
  {0.256263f, 0.368119f},
  {0.117148f, -0.117570f},
};

const Accumulation::Jitter Accumulation::s_j4[4] = {
  {-0.208147f, 0.353730f},
  {0.203849f, -0.353780f},
  {-0.292626f, -0.149945f},
  {0.296924f, 0.149994f},
};

const Accumulation::Jitter Accumulation::s_j8[8] = {
  {-0.334818f, 0.435331f},
  {0.286438f, -0.393495f},
  {0.459462f, 0.141540f},
  {-0.414498f, -0.192829f},
  {-0.183790f, 0.082102f},
  {-0.079263f, -0.317383f},
  {0.102254f, 0.299133f},
  {0.164216f, -0.054399f},
};

const Accumulation::Jitter Accumulation::s_j15[15] = {
  {0.285561f, 0.188437f},
  {0.360176f, -0.065688f},
  {-0.111751f, 0.275019f},
  {-0.055918f, -0.215197f},
  {-0.080231f, -0.470965f},
  {0.138721f, 0.409168f},
  {0.384120f, 0.458500f},
  {-0.454968f, 0.134088f},
  {0.179271f, -0.331196f},
  {-0.307049f, -0.364927f},
  {0.105354f, -0.010099f},
  {-0.154180f, 0.021794f},
  {-0.370135f, -0.116425f},
  {0.451636f, -0.300013f},
  {-0.370610f, 0.387504f},
};

const Accumulation::Jitter Accumulation::s_j24[24] = {
  {0.030245f, 0.136384f},
  {0.018865f, -0.348867f},
  {-0.350114f, -0.472309f},
  {0.222181f, 0.149524f},
  {-0.393670f, -0.266873f},
  {0.404568f, 0.230436f},
  {0.098381f, 0.465337f},
  {0.462671f, 0.442116f},
  {0.400373f, -0.212720f},
  {-0.409988f, 0.263345f},
  {-0.115878f, -0.001981f},
  {0.348425f, -0.009237f},
  {-0.464016f, 0.066467f},
  {-0.138674f, -0.468006f},
  {0.144932f, -0.022780f},
  {-0.250195f, 0.150161f},
  {-0.181400f, -0.264219f},
  {0.196097f, -0.234139f},
  {-0.311082f, -0.078815f},
  {0.268379f, 0.366778f},
  {-0.040601f, 0.327109f},
  {-0.234392f, 0.354659f},
  {-0.003102f, -0.154402f},
  {0.297997f, -0.417965f},
};

const Accumulation::Jitter Accumulation::s_j66[66] = {
  {0.266377f, -0.218171f},
  {-0.170919f, -0.429368f},
  {0.047356f, -0.387135f},
  {-0.430063f, 0.363413f},
  {-0.221638f, -0.313768f},
  {0.124758f, -0.197109f},
  {-0.400021f, 0.482195f},
  {0.247882f, 0.152010f},
  {-0.286709f, -0.470214f},
  {-0.426790f, 0.004977f},
  {-0.361249f, -0.104549f},
  {-0.040643f, 0.123453f},
  {-0.189296f, 0.438963f},
  {-0.453521f, -0.299889f},
  {0.408216f, -0.457699f},
  {0.328973f, -0.101914f},
  {-0.055540f, -0.477952f},
  {0.194421f, 0.453510f},
  {0.404051f, 0.224974f},
  {0.310136f, 0.419700f},
  {-0.021743f, 0.403898f},
  {-0.466210f, 0.248839f},
  {0.341369f, 0.081490f},
  {0.124156f, -0.016859f},
  {-0.461321f, -0.176661f},
  {0.013210f, 0.234401f},
  {0.174258f, -0.311854f},
  {0.294061f, 0.263364f},
  {-0.114836f, 0.328189f},
  {0.041206f, -0.106205f},
  {0.079227f, 0.345021f},
  {-0.109319f, -0.242380f},
  {0.425005f, -0.332397f},
  {0.009146f, 0.015098f},
  {-0.339084f, -0.355707f},
  {-0.224596f, -0.189548f},
  {0.083475f, 0.117028f},
  {0.295962f, -0.334699f},
  {0.452998f, 0.025397f},
  {0.206511f, -0.104668f},
  {0.447544f, -0.096004f},
  {-0.108006f, -0.002471f},
  {-0.380810f, 0.130036f},
  {-0.242440f, 0.186934f},
  {-0.200363f, 0.070863f},
  {-0.344844f, -0.230814f},
  {0.408660f, 0.345826f},
  {-0.233016f, 0.305203f},
  {0.158475f, -0.430762f},
  {0.486972f, 0.139163f},
  {-0.301610f, 0.009319f},
  {0.282245f, -0.458671f},
  {0.482046f, 0.443890f},
  {-0.121527f, 0.210223f},
  {-0.477606f, -0.424878f},
  {-0.083941f, -0.121440f},
  {-0.345773f, 0.253779f},
  {0.234646f, 0.034549f},
  {0.394102f, -0.210901f},
  {-0.312571f, 0.397656f},
  {0.200906f, 0.333293f},
  {0.018703f, -0.261792f},
  {-0.209349f, -0.065383f},
  {0.076248f, 0.478538f},
  {-0.073036f, -0.355064f},
  {0.145087f, 0.221726f},
};

// Must stay in ascending order of size: `set_num_iters` takes the first entry large enough.
const Accumulation::Table Accumulation::s_sizes[7] = {
  {2, s_j2}, {3, s_j3}, {4, s_j4}, {8, s_j8}, {15, s_j15}, {24, s_j24}, {66, s_j66}};

Accumulation::Accumulation(bool proto) :
  Container(proto),
  m_jitter_table(s_j8),
  m_table_size(8),
  m_enabled(s_def_enabled),
  m_delay(s_def_delay),
  m_quality(s_def_quality),
  m_num_samples(8),
  m_active(false),
  m_weight(0.125f),
  m_accumulated_weight(0),
  m_sample_counter(0),
  m_done(false)
{
  set_num_iters(8);
}

Accumulation::~Accumulation() = default;

Container* Accumulation::clone() { return new Accumulation(false); }

void Accumulation::init_prototype()
{
  if (s_prototype) return;
  // No parent prototype, so only the three fields declared here are known.
  s_prototype = new Container_proto(nullptr);
  Field_declarer<Accumulation> declare_field(s_prototype);
  //            id       name       member                       on change
  declare_field(ENABLED, "enabled", &Accumulation::m_enabled,   &Accumulation::set_rendering_required);
  declare_field(DELAY,   "delay",   &Accumulation::m_delay,     nullptr);
  declare_field(QUALITY, "quality", &Accumulation::m_quality,   &Accumulation::set_rendering_required);
}

void Accumulation::delete_prototype()
{
  delete s_prototype;
  s_prototype = nullptr;
}

Container_proto* Accumulation::get_prototype()
{
  if (!s_prototype) Accumulation::init_prototype();
  return s_prototype;
}

void Accumulation::set_attributes(Element* elem, Scene_graph* /* sg */)
{
  // The container's hook consumes nothing; this class reads its own only.
  for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
    const std::string& name = elem->get_name(ai);
    const std::string& value = elem->get_value(ai);
    if (name == "enabled") {
      m_enabled = compare_to_true(value);
      elem->mark_delete(ai);
    }
    else if (name == "delay") {
      read_attribute("Accumulation::set_attributes", name, value, m_delay);
      elem->mark_delete(ai);
    }
    else if (name == "quality") {
      // The text is compared with each name; the matching index becomes the quality, and an
      // unknown word leaves it unchanged.
      const std::string word = elem->get_text(ai);
      for (int i = 0; i < 2; ++i)
        if (word == s_quality_names[i]) m_quality = i;
      elem->mark_delete(ai);
    }
  }
  elem->delete_marked();
}

const char* Accumulation::get_tag() const { return s_tag; }

void Accumulation::set_num_iters(unsigned int n)
{
  // No sample at all would divide by zero: a run takes at least one.
  if (n == 0) n = 1;
  // Starts from the largest table so that a count above every size still gets one.
  const Table* chosen = &s_sizes[6];
  for (const Table& entry : s_sizes) {
    if (entry.size >= n) {
      chosen = &entry;
      break;
    }
  }
  // Clamps only when no table is large enough: n = 5 takes the 8-entry table with 5 samples and
  // weight 0.2; n = 100 takes the 66-entry table with 66 samples.
  if (n > chosen->size) n = chosen->size;
  m_jitter_table = chosen->table;
  m_table_size = chosen->size;
  m_num_samples = n;
  m_weight = 1.0f / static_cast<float>(n);
}

void Accumulation::enactivate()
{
  m_active = true;
  // Resetting the counter makes the next `pre_render` clear the accumulation buffer.
  m_sample_counter = 0;
  m_accumulated_weight = 0;
}

void Accumulation::pre_render(Draw_action* /* action */)
{
  // Only the first sample of a run clears; later samples must add to what is there.
  if (m_sample_counter != 0) return;
  glClearAccum(0, 0, 0, 0);
  glClear(GL_ACCUM_BUFFER_BIT);
}

void Accumulation::post_render(Draw_action* action)
{
  // The render context keeps blending on exactly when its blend pair is not
  // (ONE, ZERO); without one, OpenGL is asked.
  const Context* context = action ? action->get_context() : nullptr;
  // Blending counts as on when the source or destination factor is anything other than (ONE,
  // ZERO).
  const bool blend = context ? !(context->get_current_state().m_src_blend_func == Gfx::SBF_ONE &&
                                 context->get_current_state().m_dst_blend_func == Gfx::DBF_ZERO)
                             : glIsEnabled(GL_BLEND);
  // Blending is switched off while accumulating and restored at the end.
  glDisable(GL_BLEND);
  ++m_sample_counter;
  // The weights are summed as they are added, so the return below divides by their actual total;
  // with 3 samples each weighs 1/3 and the total is about 1.
  m_accumulated_weight += m_weight;
  glAccum(GL_ACCUM, m_weight);
  // Set only here, so the flag from a finished run survives `enactivate` until the next sample.
  m_done = (m_sample_counter == m_num_samples);
  if (is_done()) glAccum(GL_RETURN, 1.0f / m_accumulated_weight);
  if (blend) glEnable(GL_BLEND);
}

void Accumulation::get_jitter(float& x, float& y) const
{
  // A caller that keeps drawing after the last sample must not read past
  // the table: the offsets start over.
  const Jitter& offset = m_jitter_table[m_sample_counter % m_num_samples];
  x = offset.x;
  y = offset.y;
}

void Accumulation::set_default(bool enabled, unsigned int delay, Quality quality)
{
  m_enabled = enabled;
  m_delay = delay;
  m_quality = quality;
}

// The number of samples and the chosen table are left as they are.
void Accumulation::set_default() { set_default(s_def_enabled, s_def_delay, s_def_quality); }

} // namespace VESK
