#ifndef VESK_TEST_TEST_NODES_H
#define VESK_TEST_TEST_NODES_H

// Small stand-ins for the node classes the core calls through its
// interfaces (lights, shapes, the camera, materials, textures, texture
// generators, touch sensors). They record what the core asks of them.

#include "core/Camera_interface.h"
#include "core/Context.h"
#include "core/Cull_context.h"
#include "core/Draw_action.h"
#include "core/Isect_action.h"
#include "core/Light_interface.h"
#include "core/Material_interface.h"
#include "core/Node.h"
#include "core/Shape_interface.h"
#include "core/Tex_gen_interface.h"
#include "core/Texture_interface.h"
#include "core/Touch_sensor_interface.h"

#include <GL/gl.h>

#include <string>
#include <vector>

namespace vesk_test {

//! What a stand-in saw when it was drawn or picked.
struct Visit {
  std::string who;
  int pass_no = 0;             // Draw_action pass, or -1 for picking
  int render_node_id = -1;
  unsigned selection_id = 0;   // current id of a picking action
  float modelview[16] = {};    // GL_MODELVIEW_MATRIX at the time
};

//! A log shared by the stand-ins of one test.
typedef std::vector<Visit> Visit_log;

//! A node that logs its draws and picks.
class Test_node : public VESK::Node {
public:
  Test_node(std::string name, Visit_log* log) : m_name(std::move(name)), m_log(log) {}
  Container* clone() override { return new Test_node(m_name, m_log); }
  const char* get_tag() const override { return "TestNode"; }

  void draw(VESK::Draw_action* action) override { log(action->get_pass_no(), action); }
  void isect(VESK::Isect_action* action) override
  {
    Visit& v = log(-1, nullptr);
    v.selection_id = action->get_current_id();
  }
  //! A preset bound, reported changed once after each `set_bound`; counts the recomputations.
  bool calculate_sphere_bound() override
  {
    if (!m_dirty_sphere_bound) return false;
    m_dirty_sphere_bound = false;
    ++m_bound_computations;
    bool changed = m_bound_changed;
    m_bound_changed = false;
    return changed;
  }
  //! Sets the bound and marks it stale, as a node whose bound changes does.
  void set_bound(const VESK::Vector3f& center, float radius)
  {
    m_sphere_bound.set_center(center);
    m_sphere_bound.set_radius(radius);
    m_bound_changed = true;
    set_sphere_bound_modified();
  }
  int bound_computations() const { return m_bound_computations; }
  void cull(VESK::Cull_context& collector) override { collector.add_shape(this); }

  const std::string& name() const { return m_name; }

  //! Whether visits record the modelview matrix (GL tests only: it needs a GL context).
  static inline bool s_read_modelview = false;

protected:
  Visit& log(int pass_no, VESK::Draw_action* action)
  {
    Visit v;
    v.who = m_name;
    v.pass_no = pass_no;
    if (action) v.render_node_id = action->get_current_render_node_id();
    if (s_read_modelview) glGetFloatv(GL_MODELVIEW_MATRIX, v.modelview);
    m_log->push_back(v);
    return m_log->back();
  }

  std::string m_name;
  Visit_log* m_log;
  bool m_bound_changed = false;
  int m_bound_computations = 0;
};

/*! A shape: a square of side `size` centred on the local origin in the
 *  z = `depth` plane, in one RGBA colour. A transparent one (alpha below 1)
 *  asks for the second pass in pass 0 and is drawn blended there. */
class Test_shape : public Test_node, public VESK::Shape_interface {
public:
  Test_shape(std::string name, Visit_log* log, const float rgba[4] = nullptr,
             float size = 1.0f, float depth = 0.0f) :
    Test_node(std::move(name), log), m_size(size), m_depth(depth)
  {
    const float white[4] = { 1, 1, 1, 1 };
    if (!rgba) rgba = white;
    for (int i = 0; i < 4; ++i) m_rgba[i] = rgba[i];
  }
  Container* clone() override { return new Test_shape(m_name, m_log, m_rgba, m_size, m_depth); }

  bool is_text_object() const override { return m_text; }
  void set_text_object(bool text) { m_text = text; }
  bool is_transparent() const { return m_text || m_rgba[3] < 1.0f; }

  void draw(VESK::Draw_action* action) override
  {
    if (is_transparent() && action->get_pass_no() == 0) {
      action->set_second_pass_required(true);
      log(0, action);
      return;
    }
    log(action->get_pass_no(), action);
    VESK::Context* context = action->get_context();
    if (context) {
      if (is_transparent())
        context->draw_blend_funcs(VESK::Gfx::SBF_SRC_ALPHA, VESK::Gfx::DBF_ONE_MINUS_SRC_ALPHA);
      else context->draw_blend_funcs(VESK::Gfx::SBF_ONE, VESK::Gfx::DBF_ZERO);
    }
    const float h = m_size / 2;
    glColor4fv(m_rgba);
    glBegin(GL_QUADS);
    glVertex3f(-h, -h, m_depth);
    glVertex3f(h, -h, m_depth);
    glVertex3f(h, h, m_depth);
    glVertex3f(-h, h, m_depth);
    glEnd();
  }

private:
  float m_rgba[4];
  float m_size;
  float m_depth;
  bool m_text = false;
};

//! A light: it logs its draws; culling adds it to the collector.
class Test_light : public Test_node, public VESK::Light_interface {
public:
  Test_light(std::string name, Visit_log* log, bool on = true) :
    Test_node(std::move(name), log), m_on(on) {}
  Container* clone() override { return new Test_light(m_name, m_log, m_on); }
  bool get_on() const override { return m_on; }
  void set_on(bool on) { m_on = on; }
  void cull(VESK::Cull_context& collector) override { collector.add_light(this); }

private:
  bool m_on;
};

//! A touch sensor node with a given first selection id.
class Test_touch_sensor : public Test_node, public VESK::Touch_sensor_interface {
public:
  Test_touch_sensor(std::string name, Visit_log* log, unsigned first_id) :
    Test_node(std::move(name), log), m_first_id(first_id) {}
  Container* clone() override { return new Test_touch_sensor(m_name, m_log, m_first_id); }
  unsigned get_first_selection_id() const override { return m_first_id; }
  unsigned get_num_selection_ids() const override { return 1; }
  void set_is_over(bool) override {}
  void set_selection_id(unsigned) override {}
  bool is_enabled() const override { return true; }
  void register_events() override {}
  void unregister_events() override {}

private:
  unsigned m_first_id;
};

//! A camera at a given eye position.
class Test_camera : public VESK::Camera_interface {
public:
  explicit Test_camera(const VESK::Vector3f& position) : m_position(position) {}
  VESK::Vector3f get_position() const override { return m_position; }

private:
  VESK::Vector3f m_position;
};

//! A material that counts its draws by face and reports changes on request.
class Test_material : public VESK::Material_interface {
public:
  bool is_changed() override { bool c = m_changed; m_changed = false; return c; }
  void draw(Face face, VESK::Context*) override { m_faces.push_back(face); }
  void mark_changed() { m_changed = true; }

  std::vector<Face> m_faces;
  bool m_changed = true;  // changed at construction, as a real material
};

//! A texture that counts its draws; dirty until drawn, or when marked.
class Test_texture : public VESK::Texture_interface {
public:
  void draw(VESK::Context*) override { ++m_draws; m_dirty = false; }
  bool is_dirty() const override { return m_dirty; }
  bool empty() override { return false; }
  int get_num_components() override { return 3; }
  bool is_sphere_environment() const override { return false; }

  int m_draws = 0;
  bool m_dirty = true;
};

//! A texture-coordinate generator with given modes; counts its draws.
class Test_tex_gen : public VESK::Tex_gen_interface {
public:
  Test_tex_gen(int s, int t, int r, int q) : m_modes{ s, t, r, q } {}
  void draw(VESK::Context*) override { ++m_draws; }
  int get_modes() const override { return m_modes[0]; }
  int get_modet() const override { return m_modes[1]; }
  int get_moder() const override { return m_modes[2]; }
  int get_modeq() const override { return m_modes[3]; }

  int m_modes[4];
  int m_draws = 0;
};

} // namespace vesk_test

#endif
