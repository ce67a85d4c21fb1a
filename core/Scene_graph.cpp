#include "core/Scene_graph.h"

#include "core/Accumulation_interface.h"
#include "core/Background_interface.h"
#include "core/Bindable_node.h"
#include "core/Color_map.h"
#include "core/Configuration.h"
#include "core/Container.h"
#include "core/Container_factory.h"
#include "core/Context.h"
#include "core/Cull_context.h"
#include "core/Draw_action.h"
#include "core/Event_sensor_interface.h"
#include "core/Field.h"
#include "core/Group.h"
#include "core/Head_light_interface.h"
#include "core/Isect_action.h"
#include "core/Key_sensor_interface.h"
#include "core/Light_interface.h"
#include "core/Navigation_info_interface.h"
#include "core/Route.h"
#include "core/Simulation_interface.h"
#include "core/Sphere_bound.h"
#include "core/Touch_sensor_interface.h"
#include "core/Transform.h"
#include "core/Viewpoint_interface.h"

#include <GL/gl.h>

#include <algorithm>
#include <cassert>
#include <iostream>
#include <unordered_set>

namespace VESK {

namespace {

// The graphs holding each render context, so that a shared context is
// deleted once and no graph keeps it after it is gone. Never destroyed:
// graphs may outlive static destruction.
std::map<Context*, std::vector<Scene_graph*>>& context_holders()
{
  static auto* holders = new std::map<Context*, std::vector<Scene_graph*>>;
  return *holders;
}

// Field ids of the navigation information that the examine type routes.
const unsigned navigation_translation = 2;
const unsigned navigation_rotation = 3;
const unsigned navigation_min_zoom_distance = 6;
// The examine navigation type.
const int examine_type = 1;

// The tags of the defaults made through the factory, which knows their classes.
const char* const navigation_info_tag = "NavigationInfo";
const char* const viewpoint_tag = "Viewpoint";
const char* const head_light_tag = "PointLight";

// The frame rate is measured over this many frame intervals.
const int frames_per_measure = 20;

} // namespace

Scene_graph::Scene_graph(bool flag) :
  m_drawing_enabled(!flag),
  m_root(nullptr),
  m_navigation_root(nullptr),
  m_context(nullptr),
  m_have_lights(false),
  m_light_id(0),
  m_isect_action(new Isect_action),
  m_next_selection_id(1),
  m_configuration(nullptr),
  m_image_dirs(nullptr),
  m_key_sensor_to_activate(nullptr),
  m_frame_counter(0),
  m_start_time(0),
  m_frame_rate(0),
  m_drawn_since_last_pick(true)
{}

Scene_graph::~Scene_graph()
{
  if (auto* navigation = dynamic_cast<Event_sensor_interface*>(get_active_navigation_info()))
    navigation->unregister_events();
  // A container may be registered both without and with a name, under
  // several names, or also be the root or a default: each is deleted once.
  std::unordered_set<Container*> deleted;
  auto delete_once = [&deleted](Container* container) {
    if (container && deleted.insert(container).second) delete container;
  };
  // Newest first: the reader registers a group after its children, so a
  // group goes before them and lets go of them in one step, rather than each
  // child leaving the group's list on its own. A named node the reader made
  // stands in the list too: it goes with the named ones, after every
  // container that may refer to it.
  std::unordered_set<const Container*> named;
  for (const auto& entry : m_container_map) named.insert(entry.second);
  for (auto it = m_containers.rbegin(); it != m_containers.rend(); ++it)
    if (!named.count(*it)) delete_once(*it);
  m_containers.clear();
  for (auto& entry : m_container_map) delete_once(entry.second);
  m_container_map.clear();
  destroy_or_release_context();
  m_isect_action.reset();
  Viewpoint_interface* camera = m_default_camera.release();
  if (auto* container = dynamic_cast<Container*>(camera)) delete_once(container);
  else delete camera;
  delete_once(m_default_navigation_info.release());
  delete_once(m_root);
  m_root = nullptr;
  m_navigation_root = nullptr;
  delete_once(m_head_light.release());
  delete_once(m_default_configuration.release());
}

void Scene_graph::set_root(Group* root)
{
  if (root == m_root) return;
  // The previous root stays owned when it is also a registered container.
  if (m_root) add_container(m_root);
  m_root = root;
}

void Scene_graph::set_navigation_root(Transform* root)
{
  m_navigation_root = root;
  if (!root) return;
  root->add_field(Transform::TRANSLATION);
  root->add_field(Transform::ROTATION);
}

void Scene_graph::add_container(Container* container)
{
  if (container) m_containers.push_back(container);
}

void Scene_graph::add_container(Container* container, const std::string& name)
{
  if (!container) return;
  container->set_name(name);
  Container*& entry = m_container_map[name];
  // The container that had the name may still be in the scene: keep owning it.
  if (entry && entry != container &&
      std::find(m_containers.begin(), m_containers.end(), entry) == m_containers.end())
    m_containers.push_back(entry);
  entry = container;
}

Container* Scene_graph::get_container(const std::string& name) const
{
  auto it = m_container_map.find(name);
  return it == m_container_map.end() ? nullptr : it->second;
}

bool Scene_graph::route(const std::string& src_name, const std::string& src_field,
                        const std::string& dst_name, const std::string& dst_field, Route* route)
{
  Container* src = get_container(src_name);
  if (!src) return false;
  Container* dst = get_container(dst_name);
  if (!dst) return false;
  return this->route(src, src_field.c_str(), dst, dst_field.c_str(), route);
}

bool Scene_graph::route(Container* src, const char* src_field, Container* dst,
                        const char* dst_field, Route* route)
{
  if (!src || !dst) return false;
  Field* source = src->get_source_field(src_field);
  if (!source) return false;
  Field* destination = dst->get_destination_field(dst_field);
  if (!destination) return false;
  return route->set(src, source, dst, destination);
}

Viewpoint_interface* Scene_graph::get_active_camera() const
{
  // Only cameras go on the viewpoint stack.
  return dynamic_cast<Viewpoint_interface*>(m_viewpoint_stack.top());
}

void Scene_graph::route_navigation_info(Bindable_node* navigation_info, int type)
{
  if (type != examine_type) return;
  assert(m_navigation_root);
  if (!navigation_info || !m_navigation_root) return;
  Field* translation = navigation_info->add_field(navigation_translation);
  Field* rotation = navigation_info->add_field(navigation_rotation);
  navigation_info->add_field(navigation_min_zoom_distance);
  if (translation) translation->connect(m_navigation_root->add_field(Transform::TRANSLATION));
  if (rotation) rotation->connect(m_navigation_root->add_field(Transform::ROTATION));
}

void Scene_graph::set_default_camera(Viewpoint_interface* camera) { m_default_camera.reset(camera); }

void Scene_graph::set_default_navigation_info(Bindable_node* navigation_info)
{
  m_default_navigation_info.reset(navigation_info);
}

void Scene_graph::set_head_light_node(Node* light) { m_head_light.reset(light); }

namespace {

//! Reports a sensor's range of selection ids beyond the @p num_ids a colour map holds.
void report_unpickable(const char* where, unsigned first, unsigned count, unsigned long long num_ids)
{
  std::cerr << where << ": selection ids beyond the " << num_ids << " the colour map holds ("
            << first << " + " << count << "); the touch sensor is not picked" << std::endl;
}

//! Whether ids [first, first + count) are a registered range within @p num_ids.
bool fits(unsigned first, unsigned count, unsigned long long num_ids)
{
  return first != 0 && first + static_cast<unsigned long long>(count) <= num_ids;
}

} // namespace

unsigned Scene_graph::add_touch_sensor(Touch_sensor_interface* sensor, unsigned num_selection_ids)
{
  m_touch_sensors.push_back(sensor);
  const unsigned first = m_next_selection_id;
  // Colours of ids beyond the map would alias those of smaller ids.
  const unsigned long long num_ids = get_num_selection_ids();
  if (!fits(first, num_selection_ids, num_ids)) {
    report_unpickable("Scene_graph::add_touch_sensor()", first, num_selection_ids, num_ids);
    return 0;
  }
  m_next_selection_id += num_selection_ids;
  return first;
}

unsigned long long Scene_graph::get_num_selection_ids() const
{
  if (const Color_map* map = m_context ? m_isect_action->get_color_map() : nullptr)
    return map->get_num_ids();
  // Before the context is attached, a scene is loaded into the window it
  // will be drawn in: its OpenGL context, when one is current, tells the depths.
  if (glGetString(GL_VERSION)) {
    GLint bits[3] = {0, 0, 0};
    glGetIntegerv(GL_RED_BITS, &bits[0]);
    glGetIntegerv(GL_GREEN_BITS, &bits[1]);
    glGetIntegerv(GL_BLUE_BITS, &bits[2]);
    return Color_map(bits[0], bits[1], bits[2]).get_num_ids();
  }
  return Color_map::get_max_num_ids();
}

void Scene_graph::check_selection_ids() const
{
  const unsigned long long num_ids = get_num_selection_ids();
  for (const Touch_sensor_interface* sensor : m_touch_sensors) {
    const unsigned first = sensor->get_first_selection_id();
    if (first != 0 && !fits(first, sensor->get_num_selection_ids(), num_ids))
      report_unpickable("Scene_graph::init_context()", first, sensor->get_num_selection_ids(), num_ids);
  }
}

void Scene_graph::set_default_configuration(Configuration* configuration)
{
  m_default_configuration.reset(configuration);
  m_configuration = configuration;
}

float Scene_graph::compute_speed_factor() const
{
  assert(m_navigation_root && m_configuration);
  if (!m_navigation_root || !m_configuration) return 0;
  const float factor = m_configuration->get_speed_factor();
  if (factor == 0) return 0;
  return m_navigation_root->get_sphere_bound().get_radius() / factor;
}

Context* Scene_graph::create_context()
{
  Context* context = new Context;
  context->set_depth_enable(true);
  context->set_cull_face(Gfx::CF_BACK);
  context->draw_app(nullptr);
  glReadBuffer(GL_BACK);
  return context;
}

void Scene_graph::init_context(Context* context)
{
  if (context == m_context) return;
  release_context();
  m_context = context;
  m_isect_action->set_context(context);
  if (context) context_holders()[context].push_back(this);
  if (context) check_selection_ids();
}

void Scene_graph::destroy_context(Context* /* context */)
{
  Context* context = m_context;
  if (!context) return;
  // Every graph drawing with it forgets it, so that none keeps it dangling.
  auto it = context_holders().find(context);
  if (it != context_holders().end()) {
    const std::vector<Scene_graph*> holders = it->second;
    for (Scene_graph* graph : holders) graph->release_context();
  }
  context->delete_context();
  delete context;
}

void Scene_graph::release_context()
{
  if (!m_context) return;
  auto it = context_holders().find(m_context);
  if (it != context_holders().end()) {
    std::vector<Scene_graph*>& holders = it->second;
    holders.erase(std::remove(holders.begin(), holders.end(), this), holders.end());
    if (holders.empty()) context_holders().erase(it);
  }
  m_context = nullptr;
  if (m_isect_action) m_isect_action->set_context(nullptr);
}

void Scene_graph::destroy_or_release_context()
{
  if (!m_context) return;
  auto it = context_holders().find(m_context);
  const bool shared = it != context_holders().end() && it->second.size() > 1;
  if (shared) release_context();
  else destroy_context();
}

// Start-up ------------------------------------------------------------------

void Scene_graph::create_defaults()
{
  assert(m_root && m_navigation_root);
  if (!get_active_navigation_info()) {
    // Made through the factory, which knows the navigation classes.
    Container* made = Container_factory::get_instance()->create(navigation_info_tag);
    if (auto* navigation = dynamic_cast<Bindable_node*>(made)) {
      if (auto* hooks = dynamic_cast<Navigation_info_interface*>(navigation))
        hooks->set_scene_graph(this);
      set_default_navigation_info(navigation);
      m_navigation_info_stack.insert(navigation);
      route_navigation_info(navigation, examine_type);
    }
    else {
      delete made;
    }
  }
  if (!get_active_camera()) {
    Container* made = Container_factory::get_instance()->create(viewpoint_tag);
    auto* node = dynamic_cast<Bindable_node*>(made);
    auto* camera = dynamic_cast<Viewpoint_interface*>(made);
    if (node && camera) {
      camera->set_scene_graph(this);
      set_default_camera(camera);
      camera->utilize();
      m_viewpoint_stack.insert(node);
    }
    else {
      delete made;
    }
  }
  if (!m_configuration) set_default_configuration(new Configuration(false));
  if (!m_have_lights) {
    Container* made = Container_factory::get_instance()->create(head_light_tag);
    auto* node = dynamic_cast<Node*>(made);
    auto* light = dynamic_cast<Head_light_interface*>(made);
    if (node && light) {
      set_head_light_node(node);
      set_head_light(m_configuration);
      light->set_ambient_intensity(1);
      if (m_root) m_root->add_child(node);
      set_have_lights(true);
    }
    else {
      delete made;
    }
  }
  // The configuration's minimum zoom distance reaches the navigation when
  // cascaded (by the options, say).
  Field* min_zoom = m_configuration->add_field(Configuration::MIN_ZOOM_DISTANCE);
  if (Bindable_node* navigation = get_active_navigation_info()) {
    Field* target = navigation->get_field(navigation_min_zoom_distance);
    if (min_zoom && target && target != min_zoom) {
      min_zoom->disconnect(target);
      min_zoom->connect(target);
    }
  }
  if (m_navigation_root)
    m_navigation_root->set_center(m_navigation_root->get_sphere_bound().get_center());
}

void Scene_graph::start_simulation()
{
  for (Simulation_interface* simulation : m_simulations) simulation->start();
}

void Scene_graph::bind()
{
  m_navigation_info_stack.bind_top();
  m_viewpoint_stack.bind_top();
  m_background_stack.bind_top();
  if (m_key_sensor_to_activate) m_key_sensor_to_activate->activate();
}

void Scene_graph::set_head_light(Configuration* configuration)
{
  auto* light = dynamic_cast<Head_light_interface*>(m_head_light.get());
  if (!light) return;
  if (!configuration || configuration->is_fixed_head_light())
    light->set_location(Vector3f(0, 0, 1000));
}

// Frame ---------------------------------------------------------------------

void Scene_graph::draw(Draw_action* action)
{
  if (!m_context) return;
  action->set_context(m_context);
  if (!m_drawing_enabled) {
    m_context->make_current();
    m_context->clear_color_depth_buffer();
    return;
  }

  Configuration* configuration = action->get_configuration();
  Gfx::Poly_mode poly_mode = Gfx::PM_FILL;
  Accumulation_interface* accumulation = nullptr;
  if (configuration) {
    poly_mode = configuration->get_poly_mode();
    accumulation = configuration->get_accumulation();
    m_context->set_poly_mode(poly_mode);
  }
  const bool accumulating =
    accumulation && accumulation->is_enabled() && poly_mode == Gfx::PM_FILL;
  if (poly_mode != Gfx::PM_FILL) m_context->set_cull_face(Gfx::CF_NONE);

  initialize_rendering(action);
  if (accumulating && accumulation->is_active()) accumulation->pre_render(action);
  render_scene_graph(action);
  if (accumulating && accumulation->is_active()) accumulation->post_render(action);

  if (poly_mode != Gfx::PM_FILL) m_context->set_cull_face(Gfx::CF_BACK);
  if ((!accumulating || accumulation->is_done()) && action->is_process_snapshots()) {
    action->set_snapshot_from_front(false);  // snapshots read the back buffer
    process_snapshots(action);
  }
  if (accumulation && !accumulation->is_active()) accumulation->reset_delay_time();

  if (m_frame_counter == 0) {
    m_start_time = std::clock();
  }
  else if (m_frame_counter == frames_per_measure) {
    // Processor time, in microseconds.
    const std::clock_t elapsed = std::clock() - m_start_time;
    if (elapsed != 0) m_frame_rate = frames_per_measure / (float(elapsed) / 1000000.0f);
    m_frame_counter = -1;
    if (configuration && configuration->is_display_fps())
      std::cout << "fps: " << m_frame_rate << std::endl;
  }
  ++m_frame_counter;
  m_drawn_since_last_pick = true;
}

void Scene_graph::initialize_rendering(Draw_action* action)
{
  if (!m_context) return;
  action->reset_pass_no();
  m_context->make_current();
  Viewpoint_interface* camera = get_active_camera();
  m_context->set_active_camera(camera);
  set_head_light(action->get_configuration());
  if (action->is_draw_background()) {
    if (auto* background = dynamic_cast<Background_interface*>(get_active_background()))
      background->draw(action);
    else
      m_context->clear_color_depth_buffer();
  }
  action->set_view_matrix(nullptr);  // until the camera loads one
  if (action->is_apply_camera() && camera) camera->draw(action);
}

void Scene_graph::render_scene_graph(Draw_action* action)
{
  Cull_context frame(this, m_head_light.get());
  frame.cull(m_root, get_active_camera());
  update_light_targets(frame);
  frame.draw(action);
}

void Scene_graph::update_light_targets(const Cull_context& frame)
{
  if (!m_context) return;
  auto* head_light = dynamic_cast<Light_interface*>(m_head_light.get());
  for (int i = 0; i < Context::s_num_light_slots; ++i) {
    Light_interface* owner = m_context->get_light(i);
    if (!owner) continue;
    // Owners are only compared until found in the frame: a light that left
    // the scene may be gone.
    bool in_frame = owner == head_light;
    for (const Cull_context::Light_node& node : frame.get_lights()) {
      if (in_frame) break;
      in_frame = dynamic_cast<Light_interface*>(node.m_light) == owner;
    }
    if (!in_frame || !owner->get_on()) m_context->disable_light_target(owner);
  }
}

void Scene_graph::process_snapshots(Draw_action* action)
{
  for (Node* snapshot : m_snapshots) snapshot->draw(action);
}

// Picking -------------------------------------------------------------------

void Scene_graph::isect(unsigned x, unsigned y)
{
  if (!m_drawn_since_last_pick || m_touch_sensors.empty()) return;
  m_drawn_since_last_pick = false;
  if (!m_drawing_enabled || !m_context) return;

  Isect_action* action = m_isect_action.get();
  if (m_pick_view) m_pick_view(x, y);
  if (Viewpoint_interface* camera = get_active_camera()) camera->draw(action);
  unsigned x0 = 0, y0 = 0, width = 0, height = 0;
  m_context->get_viewport(x0, y0, width, height);
  if (width == 0) return;

  // A pointer outside the viewport is over nothing: nothing is drawn nor
  // read there. The viewport's origin may lie left of or below the window
  // (kept unsigned, read as signed by OpenGL).
  unsigned index = 0;
  const long left = static_cast<int>(x0), bottom = static_cast<int>(y0);
  const long px = static_cast<long>(x), py = static_cast<long>(y);
  if (px >= left && px - left < long(width) && py >= bottom && py - bottom < long(height)) {
    m_context->make_current();
    glViewport(x0, y0, width, height);
    // The current colour is saved too: the selection colours must not reach
    // the next frame's unlit shapes. Only the pixel under the pointer is
    // cleared and filled.
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT |
                 GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(GLint(x), GLint(y), 1, 1);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_NORMALIZE);
    glDisable(GL_DITHER);
    glShadeModel(GL_FLAT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    m_context->clear_color_depth_buffer();
    if (m_navigation_root) m_navigation_root->isect(action);
    glPopAttrib();

    GLuint rgb[3] = {0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(GLint(x), GLint(y), 1, 1, GL_RGB, GL_UNSIGNED_INT, rgb);
    const unsigned pixel[3] = {rgb[0], rgb[1], rgb[2]};
    index = action->get_index(pixel);
  }
  const unsigned long long num_ids = get_num_selection_ids();
  for (Touch_sensor_interface* sensor : m_touch_sensors) {
    const unsigned first = sensor->get_first_selection_id();
    const unsigned count = sensor->get_num_selection_ids();
    // A range the map cannot tell apart is never over: its colours alias others.
    const bool over = fits(first, count, num_ids) && first <= index && index - first < count;
    sensor->set_is_over(over);
    if (over) sensor->set_selection_id(index);
  }
}

// Sensors -------------------------------------------------------------------

void Scene_graph::enable_sensors()
{
  if (auto* navigation = dynamic_cast<Event_sensor_interface*>(get_active_navigation_info()))
    navigation->register_events();
  for (Touch_sensor_interface* sensor : m_touch_sensors)
    if (sensor->is_enabled()) sensor->register_events();
  for (Event_sensor_interface* sensor : m_time_sensors)
    if (sensor->is_enabled()) sensor->register_events();
}

void Scene_graph::disable_sensors()
{
  if (auto* navigation = dynamic_cast<Event_sensor_interface*>(get_active_navigation_info()))
    navigation->unregister_events();
  for (Touch_sensor_interface* sensor : m_touch_sensors)
    if (sensor->is_enabled()) sensor->unregister_events();
  for (Event_sensor_interface* sensor : m_time_sensors)
    if (sensor->is_enabled()) sensor->unregister_events();
}

} // namespace VESK
