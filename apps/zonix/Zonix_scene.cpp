/*
 * Builds and runs a four-view window around two convex operands loaded from a scene file, ROBOT
 * and OBSTACLE. View 1 draws the loaded work graph, view 2 an auxiliary graph with the obstacle
 * and a reflected copy of the robot, and view 3 a configuration graph that switches between the
 * cubical Gaussian map named Minkowski map and a convex hull fed by a Coord_minkowski engine. View
 * 4 is a Gaussian space of the two operand maps. init_scene builds these in a fixed order, because
 * each graph reuses nodes, routes and the single context of the ones before it. Pointer motion
 * picks the quadrant whose sensors listen, keys '1' and '4' switch between one full-window view
 * and all four, and draw_scene spreads each accumulation sample over the quadrants with per-view
 * camera jitter.
 */
#include "apps/zonix/Zonix_scene.h"

#include "apps/common/Frame_end.h"
#include "apps/common/Window_lines.h"
#include "apps/zonix/Binding_listener.h"
#include "apps/zonix/Gaussian_space.h"
#include "apps/zonix/Zonix_option_parser.h"
#include "core/Accumulation_interface.h"
#include "core/Background_interface.h"
#include "core/Bindable_stack.h"
#include "core/Configuration.h"
#include "core/Container.h"
#include "core/Container_factory.h"
#include "core/Context.h"
#include "core/Draw_action.h"
#include "core/Element.h"
#include "core/Event_sensor_interface.h"
#include "core/Field_info.h"
#include "core/Group.h"
#include "core/Loader.h"
#include "core/Route.h"
#include "core/Scene_graph.h"
#include "core/Switch.h"
#include "core/Transform.h"
#include "core/Value_holder.h"
#include "exact/Cubical_gaussian_map_geo.h"
#include "exact/Exact_coord_transformer.h"
#include "exact/Exact_polyhedron_geo.h"
#include "interaction/Keyboard_event.h"
#include "interaction/Navigation_info.h"
#include "interaction/Passive_motion_event.h"
#include "interaction/Window_manager.h"
#include "nodes/Appearance.h"
#include "nodes/Camera.h"
#include "nodes/Cone.h"
#include "nodes/Coord_minkowski.h"
#include "nodes/Coord_transformer.h"
#include "nodes/Cylinder.h"
#include "nodes/Geometry.h"
#include "nodes/Material.h"
#include "nodes/Shape.h"
#include "nodes/Sphere.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using VESK::Container;
using VESK::Scene_graph;

//! A container of class T named @p name in @p graph, or null.
template <typename T>
T* find(const Scene_graph* graph, const char* name)
{
  // dynamic_cast yields null both when no container has the name and when it has another class, so
  // callers report both cases alike.
  return dynamic_cast<T*>(graph->get_container(name));
}

//! Writes the one line about a required node that is missing or of another class.
void report_missing(const char* step, const char* name, const char* what)
{
  std::cerr << "Zonix_scene::" << step << "(): missing or not " << what << " (" << name << ")"
            << std::endl;
}

//! Registers @p container with @p graph, which then owns it, and returns it.
template <typename T>
T* adopt(Scene_graph* graph, T* container)
{
  graph->add_container(container);
  return container;
}

//! "x y z", as attribute text.
std::string to_text(const VESK::Vector3f& v)
{
  std::ostringstream text;
  // Space-separated components, the form in which set_map_attributes passes colours to a Gaussian
  // map.
  text << v[0] << ' ' << v[1] << ' ' << v[2];
  return text.str();
}

//! Copies the value of field @p id from @p from to @p to (both of one class).
void copy_field(Container* from, Container* to, unsigned id)
{
  VESK::Field_info* info = from->get_field_info(id);
  // A field id the class does not describe is skipped without a message.
  if (!info) return;
  std::unique_ptr<VESK::Value_holder> source(info->create_value_holder(from));
  std::unique_ptr<VESK::Value_holder> target(info->create_value_holder(to));
  // Only the value moves, through set on the target's holder; both holders are freed on return by
  // their unique_ptr.
  target->set(source.get());
}

//! A new appearance with a new material (both owned by @p graph).
VESK::Appearance* new_appearance(Scene_graph* graph)
{
  auto* appearance = adopt(graph, new VESK::Appearance(false));
  appearance->set_material(adopt(graph, new VESK::Material(false)));
  return appearance;
}

//! A new shape of @p geometry and @p appearance (owned by @p graph).
VESK::Shape* new_shape(Scene_graph* graph, VESK::Geometry* geometry,
                       VESK::Appearance* appearance)
{
  auto* shape = adopt(graph, new VESK::Shape(false));
  shape->set_appearance(appearance);
  shape->set_geometry(geometry);
  return shape;
}

//! A new transform with @p child, owned by @p graph.
VESK::Transform* new_transform(Scene_graph* graph, VESK::Node* child)
{
  auto* transform = adopt(graph, new VESK::Transform(false));
  transform->add_child(child);
  return transform;
}

//! Gives @p graph a new group root, the configuration and the background of @p shared.
void share_root(Scene_graph* graph, const Scene_graph* shared)
{
  // Reusing the work graph's configuration and active background lets every view read the same
  // settings and backdrop.
  graph->set_root(new VESK::Group(false));
  graph->set_configuration(shared->get_configuration());
  // Skipped when the source graph has no active background.
  if (VESK::Bindable_node* background = shared->get_active_background())
    graph->get_background_stack()->push(background);
}

/*! Puts a new navigation root under @p graph's root, with an EXAMINE
 *  navigation information at the bottom of the graph's stack routed to it. */
VESK::Transform* add_navigation_root(Scene_graph* graph)
{
  auto* navigation_root = adopt(graph, new VESK::Transform(false));
  graph->get_root()->add_child(navigation_root);
  graph->set_navigation_root(navigation_root);
  auto* info = adopt(graph, new VESK::Navigation_info(false));
  info->set_scene_graph(graph);
  info->set_type(VESK::Navigation_info::EXAMINE);
  graph->get_navigation_info_stack()->insert(info);
  graph->route_navigation_info(info, VESK::Navigation_info::EXAMINE);
  return navigation_root;
}

//! The glyph at the origin: a ball and arrows along +y, +x and -z.
VESK::Group* make_origin_glyph(Scene_graph* graph)
{
  // One grey appearance (diffuse 0.5) serves the ball and all three arrows.
  VESK::Appearance* appearance = adopt(graph, new VESK::Appearance(false));
  auto* material = adopt(graph, new VESK::Material(false));
  material->set_diffuse_color(0.5f, 0.5f, 0.5f);
  appearance->set_material(material);

  auto* ball = adopt(graph, new VESK::Sphere(false));
  ball->set_radius(0.1f);
  auto* shaft = adopt(graph, new VESK::Cylinder(false));
  shaft->set_radius(0.1f);
  shaft->set_height(3);
  shaft->set_bottom_visible(false);
  shaft->set_top_visible(false);
  auto* head = adopt(graph, new VESK::Cone(false));
  head->set_bottom_radius(0.2f);
  head->set_height(0.4f);

  // For primitives centred on their origin, lifting the height-3 shaft by 1.5 spans it from 0 to
  // 3, and the 0.4-high cone, lifted 1.5 + 1.7 = 3.2, spans 3.0 to 3.4 at its tip.
  VESK::Transform* head_place = new_transform(graph, new_shape(graph, head, appearance));
  head_place->set_translation(0, 1.7f, 0);
  auto* arrow = adopt(graph, new VESK::Transform(false));
  arrow->set_translation(0, 1.5f, 0);
  arrow->add_child(new_shape(graph, shaft, appearance));
  arrow->add_child(head_place);

  const float quarter = static_cast<float>(M_PI / 2);
  // The same arrow node sits under the glyph and under both turning transforms, so it is drawn
  // three times: -90° about z takes +y to +x, and -90° about x takes +y to -z.
  VESK::Transform* x_arrow = new_transform(graph, arrow);
  x_arrow->set_rotation(0, 0, 1, -quarter);
  VESK::Transform* z_arrow = new_transform(graph, arrow);
  z_arrow->set_rotation(1, 0, 0, -quarter);

  auto* glyph = adopt(graph, new VESK::Group(false));
  glyph->add_child(new_shape(graph, ball, appearance));
  glyph->add_child(arrow);
  glyph->add_child(x_arrow);
  glyph->add_child(z_arrow);
  return glyph;
}

//! @p offset pixels as a fraction of @p size pixels (none of an empty view).
float fraction(float offset, unsigned int size)
{
  // Example: 1 pixel over a 400-pixel quadrant gives 0.0025; a zero size returns 0 instead of
  // dividing by zero.
  return size > 0 ? offset / static_cast<float>(size) : 0.0f;
}

// Attribute name and text pairs, added to the element in order.
typedef std::vector<std::pair<const char*, std::string>> Texts;

/*! Hands @p texts to @p map as if read from a scene file, and the operands
 *  @p geometries when given ("geometries", even empty, selects the
 *  Minkowski mode). */
void set_map_attributes(VESK::Cubical_gaussian_map_geo* map, Scene_graph* graph,
                        const Texts& texts, const VESK::Element::Cont_list* geometries = nullptr)
{
  // A stack element that only carries the texts into set_attributes.
  VESK::Element element;
  for (const auto& text : texts) element.add_attribute(text.first, text.second);
  if (geometries) element.add_attribute("geometries", *geometries);
  map->set_attributes(&element, graph);
}

} // namespace

// Starts in four-view mode (m_view_mode 4) with no quadrant active (0) and nothing built;
// init_scene fills the pointers.
Zonix_scene::Zonix_scene(Zonix_option_parser& option_parser)
  : m_option_parser(option_parser),
    m_width(0),
    m_height(0),
    m_work_graph(nullptr),
    m_aux_graph(nullptr),
    m_conf_graph(nullptr),
    m_active_quadrant(0),
    m_robot(nullptr),
    m_obstacle(nullptr),
    m_robot_transformer(nullptr),
    m_obstacle_transformer(nullptr),
    m_reflected_robot(nullptr),
    m_minkowski_map(nullptr),
    m_hull(nullptr),
    m_reflector(nullptr),
    m_coord_engine(nullptr),
    m_context(nullptr),
    m_view_mode(4),
    m_built(false),
    m_refused_operand(false)
{}

Zonix_scene::~Zonix_scene()
{
  VESK::Keyboard_event::unsubscribe(this);
  VESK::Passive_motion_event::unsubscribe(this);
  // The graphs built in code hold nodes of the work graph and share its
  // context: they go first, without the context.
  for (Scene_graph* graph : {m_conf_graph, m_aux_graph}) {
    if (!graph) continue;
    graph->release_context();
    delete graph;
  }
  m_conf_graph = m_aux_graph = nullptr;
  // The work graph is deleted last, so the nodes the other graphs held stay alive while those
  // graphs are torn down.
  destroy_scene();
}

void Zonix_scene::identify() { std::cout << "Agent: Zonix_scene" << std::endl; }

void Zonix_scene::destroy_scene()
{
  // Only the work graph is deleted here; m_context is nulled, not freed, as it was created through
  // that graph.
  delete m_work_graph;
  m_work_graph = nullptr;
  m_context = nullptr;
}

void Zonix_scene::init_scene(VESK::Window_manager* manager)
{
  // The window exists before init_work calls create_context.
  manager->create_window(m_option_parser.get_file_name());
  // Each step needs the ones before it: init_aux uses m_robot and work-graph nodes, and init_conf
  // routes through m_aux_graph and m_reflector. A failure returns with m_built false, so
  // reshape_scene and draw_scene do nothing.
  if (init_work() < 0 || init_aux() < 0 || init_conf() < 0) return;
  init_scenes();
  // An empty operand is only reported and sets m_refused_operand; building goes on.
  check_operands();
  if (init_gaus() < 0) return;
  // Guarding comes after the Gaussian space exists, so silencing an inactive view can reach
  // quadrant 4 as well.
  guard_navigation();
  for (Scene_graph* graph : {m_work_graph, m_aux_graph, m_conf_graph})
    m_option_parser.configure(graph);
  // Subscribing last keeps key and pointer events away from the handlers until every graph is
  // built.
  VESK::Keyboard_event::subscribe(this);
  VESK::Passive_motion_event::subscribe(this);
  m_built = true;
}

void Zonix_scene::clear_scene(VESK::Window_manager* /* manager */)
{
  // Unsubscribing first keeps events away from the graphs while their context goes away.
  VESK::Keyboard_event::unsubscribe(this);
  VESK::Passive_motion_event::unsubscribe(this);
  if (!m_work_graph) return;
  // The two borrowing graphs let go of the shared context before the work graph destroys it, the
  // same order as in the destructor.
  for (Scene_graph* graph : {m_conf_graph, m_aux_graph})
    if (graph) graph->release_context();
  m_work_graph->destroy_context();
  m_work_graph->release_context();
  m_context = nullptr;
}

bool Zonix_scene::route(Scene_graph* graph, Container* src, const char* src_name,
                        const char* src_field, Container* dst, const char* dst_name,
                        const char* dst_field, const char* step)
{
  // The route is made before the call for graph->route to fill; on success the registering graph
  // owns it, which lets init_conf keep routes between work and conf nodes in m_aux_graph.
  auto* route = new VESK::Route(false);
  if (graph->route(src, src_field, dst, dst_field, route)) {
    graph->add_container(route);
    return true;
  }
  // A refused route is deleted and reported with the caller's step and the given names; false lets
  // the caller end its init step with -1.
  delete route;
  std::cerr << "Zonix_scene::" << step << "(): cannot route " << src_name << "." << src_field
            << " to " << dst_name << "." << dst_field << std::endl;
  return false;
}

VESK::Cubical_gaussian_map_geo* Zonix_scene::first_operand() const
{
  // In Minkowski mode the robot map itself is the first operand, otherwise the reflected robot is;
  // the operands, engine coordinates and Gaussian space all take it from here, so they agree.
  return m_option_parser.is_mink() ? m_robot : m_reflected_robot;
}

void Zonix_scene::check_operands()
{
  for (const auto& operand : {std::make_pair(m_robot, "ROBOT"), std::make_pair(m_obstacle, "OBSTACLE")}) {
    // Dirty maps are cleaned first, so is_empty is asked of a cleaned map.
    if (operand.first->is_dirty()) operand.first->clean();
    if (!operand.first->is_empty()) continue;
    // The message names init_scene, the only caller.
    std::cerr << "Zonix_scene::init_scene(): cannot build the Gaussian map of the operand ("
              << operand.second << ")" << std::endl;
    m_refused_operand = true;
  }
}

int Zonix_scene::init_work()
{
  std::cout << m_option_parser.get_full_name() << std::endl;
  // The scene's coordinate transformers turn the operands exactly: a turned
  // convex polytope stays one, with planar facets.
  VESK::Container_factory::get_instance()->doregister(new VESK::Exact_coord_transformer(true));
  m_work_graph = new Scene_graph(false);
  // A negative loader result is passed back unchanged, before any context is made.
  const int result = VESK::Loader::load(m_option_parser.get_full_name(), m_work_graph);
  if (result < 0) return result;

  // The one context made here is shared by all three graphs and the Gaussian space; the others
  // only init_context with it.
  m_context = m_work_graph->create_context();
  m_work_graph->init_context(m_context);
  m_work_graph->create_defaults();
  m_work_graph->start_simulation();

  // Both operands must be cubical Gaussian maps named ROBOT and OBSTACLE; a node of any other
  // class is reported like an absent one.
  m_robot = find<VESK::Cubical_gaussian_map_geo>(m_work_graph, "ROBOT");
  if (!m_robot) {
    report_missing("init_work", "ROBOT", "a cubical Gaussian map");
    return -1;
  }
  m_obstacle = find<VESK::Cubical_gaussian_map_geo>(m_work_graph, "OBSTACLE");
  if (!m_obstacle) {
    report_missing("init_work", "OBSTACLE", "a cubical Gaussian map");
    return -1;
  }
  return 0;
}

int Zonix_scene::init_aux()
{
  // The obstacle's placement node is taken from the work graph and added under this graph too, so
  // one node places the obstacle in both views.
  auto* obstacle_place = find<VESK::Node>(m_work_graph, "TRANSFORM_OBSTACLE");
  if (!obstacle_place) {
    report_missing("init_aux", "TRANSFORM_OBSTACLE", "a node");
    return -1;
  }
  m_aux_graph = new Scene_graph(false);
  Scene_graph* graph = m_aux_graph;
  share_root(graph, m_work_graph);
  VESK::Transform* navigation_root = add_navigation_root(graph);
  navigation_root->add_child(obstacle_place);
  // AXES is optional and, like the obstacle node, shared with the work graph.
  if (auto* axes = find<VESK::Group>(m_work_graph, "AXES")) navigation_root->add_child(axes);

  // The reflected robot looks like the robot when ROBOT_APP exists; otherwise it gets a fresh
  // appearance with a default material.
  auto* appearance = find<VESK::Appearance>(m_work_graph, "ROBOT_APP");
  if (!appearance) appearance = new_appearance(graph);
  m_reflected_robot = adopt(graph, new VESK::Cubical_gaussian_map_geo(false));
  // Named after the robot in what it reports; no DEF name in any graph.
  m_reflected_robot->set_name("reflected ROBOT");
  // It starts from the robot's own coordinate array with each facet's indices reversed and ccw
  // set: a reflection flips orientation, so reversed indices keep facets counterclockwise seen
  // from outside.
  m_reflected_robot->set_coord_array(m_robot->get_coord_array());
  m_reflected_robot->set_reverse_coord_indices(m_robot->get_coord_indices());
  m_reflected_robot->set_ccw(true);
  navigation_root->add_child(new_shape(graph, m_reflected_robot, appearance));

  // The reflector reads the robot's coordinates and writes the reflected set into the reflected
  // robot through the coord_changed route below.
  m_reflector = adopt(graph, new VESK::Exact_coord_transformer(false));
  m_reflector->set_reflection(true);
  m_reflector->set_input(m_robot->get_coord_array());

  // Chain: ROBOT.coord feeds the reflector, whose output feeds the reflected robot, so a new robot
  // coordinate array is reflected again.
  if (!route(graph, m_reflector, "reflector", "coord_changed", m_reflected_robot,
             "reflected robot", "coord", "init_aux") ||
      !route(graph, m_robot, "ROBOT", "coord", m_reflector, "reflector", "coord", "init_aux"))
    return -1;
  m_obstacle_transformer = find<VESK::Coord_transformer>(m_work_graph, "OBSTACLE_TRANSFORMER");
  if (!m_obstacle_transformer) {
    report_missing("init_aux", "OBSTACLE_TRANSFORMER", "a coordinate transformer");
    return -1;
  }
  m_robot_transformer = find<VESK::Coord_transformer>(m_work_graph, "ROBOT_TRANSFORMER");
  if (!m_robot_transformer) {
    report_missing("init_aux", "ROBOT_TRANSFORMER", "a coordinate transformer");
    return -1;
  }
  // The robot transformer's translated and rotated events also reach the reflector, so moving the
  // robot reflects it again.
  if (!route(graph, m_robot_transformer, "ROBOT_TRANSFORMER", "translated", m_reflector,
             "reflector", "translated", "init_aux") ||
      !route(graph, m_robot_transformer, "ROBOT_TRANSFORMER", "rotated", m_reflector,
             "reflector", "rotated", "init_aux"))
    return -1;

  // Until the reflector runs, the reflected robot holds the robot's points
  // with the facets turned: fitting the default camera would build that
  // inside-out map.
  m_reflector->execute();

  // The aux graph takes the work graph's context rather than making one.
  graph->init_context(m_context);
  graph->create_defaults();
  graph->start_simulation();
  return 0;
}

int Zonix_scene::init_conf()
{
  m_conf_graph = new Scene_graph(false);
  Scene_graph* graph = m_conf_graph;
  share_root(graph, m_work_graph);

  // Two cameras go on the viewpoint stack, primal and dual with their own radius scale (the dual
  // also a field of view); routes below bind the one matching what the map draws.
  auto* primal_camera = adopt(graph, new VESK::Camera(false));
  primal_camera->set_scene_graph(graph);
  primal_camera->set_radius_scale(m_option_parser.get_primal_radius_scale());
  graph->get_viewpoint_stack()->insert(primal_camera);
  auto* dual_camera = adopt(graph, new VESK::Camera(false));
  dual_camera->set_scene_graph(graph);
  dual_camera->set_radius_scale(m_option_parser.get_dual_radius_scale());
  graph->get_viewpoint_stack()->insert(dual_camera);
  dual_camera->set_field_of_view(m_option_parser.get_dual_fov());

  VESK::Transform* navigation_root = add_navigation_root(graph);
  // The option rotation turns the whole view; MINK_ORIENT, when present, later drives this same
  // field.
  navigation_root->set_rotation(m_option_parser.get_rotation());

  if (m_option_parser.is_origin_draw()) navigation_root->add_child(make_origin_glyph(graph));
  if (auto* axes = find<VESK::Group>(m_work_graph, "AXES")) navigation_root->add_child(axes);
  // Child 0 of the switch is the map and child 1 the hull shape; whichChoice starts at 0 and
  // SWITCH_KEY can change it.
  auto* choice = adopt(graph, new VESK::Switch(false));
  navigation_root->add_child(choice);

  auto* appearance = find<VESK::Appearance>(m_work_graph, "CONF_APP");
  if (!appearance) appearance = new_appearance(graph);
  // The hull geometry is flagged to take the convex hull of the points the engine routes into its
  // coord field.
  m_hull = adopt(graph, new VESK::Exact_polyhedron_geo(false));
  // Named in what they report, as in the route messages; no DEF name in any graph.
  m_hull->set_name("hull");
  m_hull->set_convex_hull(true);
  VESK::Shape* hull_shape = new_shape(graph, m_hull, appearance);
  m_coord_engine = adopt(graph, new VESK::Coord_minkowski(false));

  // Both are looked up by name with no class check.
  auto* robot_navigation = m_work_graph->get_container("ROBOT_NAVIGATION");
  auto* obstacle_navigation = m_work_graph->get_container("OBSTACLE_NAVIGATION");
  // These routes are kept in m_aux_graph though they link work and conf nodes; ending a robot or
  // obstacle drag runs the engine again, which pushes new coordinates into the hull.
  if (!route(m_aux_graph, m_coord_engine, "engine", "coord_changed", m_hull, "hull", "coord",
             "init_conf") ||
      !route(m_aux_graph, robot_navigation, "ROBOT_NAVIGATION", "translationDone",
             m_coord_engine, "engine", "execute", "init_conf") ||
      !route(m_aux_graph, robot_navigation, "ROBOT_NAVIGATION", "rotationDone", m_coord_engine,
             "engine", "execute", "init_conf") ||
      !route(m_aux_graph, obstacle_navigation, "OBSTACLE_NAVIGATION", "translationDone",
             m_coord_engine, "engine", "execute", "init_conf") ||
      !route(m_aux_graph, obstacle_navigation, "OBSTACLE_NAVIGATION", "rotationDone",
             m_coord_engine, "engine", "execute", "init_conf"))
    return -1;

  m_minkowski_map = adopt(graph, new VESK::Cubical_gaussian_map_geo(false));
  m_minkowski_map->set_name("Minkowski map");
  // Both dual line colours get the same option colour, e.g. (1, 0, 0) becomes "1 0 0".
  const std::string line_color = to_text(m_option_parser.get_dual_line_color());
  // The operands come later.
  const VESK::Element::Cont_list no_operands;
  set_map_attributes(m_minkowski_map, graph,
                     {{"drawDualHaloed", m_option_parser.is_dual_haloed_draw() ? "TRUE" : "FALSE"},
                      {"dualLineColor1", line_color},
                      {"dualLineColor2", line_color},
                      {"drawDualCube",
                       m_option_parser.is_dual_background_draw() ? "TRUE" : "FALSE"}},
                     &no_operands);
  choice->add_child(new_shape(graph, m_minkowski_map, appearance));
  choice->add_child(hull_shape);
  choice->set_which_choice(0);

  // SWITCH_KEY is optional: without it only a message is printed and the switch stays on the map,
  // but a route it cannot take is fatal.
  if (Container* switch_key = m_work_graph->get_container("SWITCH_KEY")) {
    auto* route = new VESK::Route(false);
    if (!graph->route(switch_key, "intState", choice, "whichChoice", route)) {
      delete route;
      std::cerr << "ROUTE switch_key.intState TO switch.whichChoice failed!" << std::endl;
      return -1;
    }
    graph->add_container(route);
  }
  else {
    std::cerr << "Missing Switch \"switch_key\"!" << std::endl;
  }

  // These three routes are required: the key toggles dual drawing, and the map's trueDrawPrimal
  // and trueDrawDual events bind the matching camera.
  if (!route(graph, m_work_graph->get_container("DUAL_DRAW_MINK_KEY"), "DUAL_DRAW_MINK_KEY",
             "state", m_minkowski_map, "Minkowski map", "drawDual", "init_conf") ||
      !route(graph, m_minkowski_map, "Minkowski map", "trueDrawPrimal", primal_camera,
             "primal camera", "set_bind", "init_conf") ||
      !route(graph, m_minkowski_map, "Minkowski map", "trueDrawDual", dual_camera,
             "dual camera", "set_bind", "init_conf"))
    return -1;
  if (Container* orientation = m_work_graph->get_container("MINK_ORIENT")) {
    if (!route(graph, orientation, "MINK_ORIENT", "value_changed", navigation_root,
               "navigation root", "rotation", "init_conf"))
      return -1;
  }

  // With immediate update the map follows every finished drag of either operand; otherwise it is
  // only invalidated when the reflector or the obstacle transformer reports a change.
  if (m_option_parser.is_immediate_update()) {
    for (const auto& navigation : {std::make_pair(robot_navigation, "ROBOT_NAVIGATION"),
                                   std::make_pair(obstacle_navigation, "OBSTACLE_NAVIGATION")}) {
      if (!route(m_aux_graph, navigation.first, navigation.second, "translationDone",
                 m_minkowski_map, "Minkowski map", "translated", "init_conf") ||
          !route(m_aux_graph, navigation.first, navigation.second, "rotationDone",
                 m_minkowski_map, "Minkowski map", "rotated", "init_conf"))
        return -1;
    }
  }
  else if (!route(m_aux_graph, m_reflector, "reflector", "changed", m_minkowski_map,
                  "Minkowski map", "invalidate", "init_conf") ||
           !route(m_aux_graph, m_obstacle_transformer, "OBSTACLE_TRANSFORMER", "changed",
                  m_minkowski_map, "Minkowski map", "invalidate", "init_conf")) {
    return -1;
  }
  return 0;
}

void Zonix_scene::init_scenes()
{
  // The reflector runs once more and the reflected map is cleaned before it becomes an operand, so
  // the map receives the current reflected points.
  m_reflector->execute();
  if (m_reflected_robot->is_dirty()) m_reflected_robot->clean();
  VESK::Cubical_gaussian_map_geo* first = first_operand();
  const VESK::Element::Cont_list operands{first, m_obstacle};
  // The real operands now take the place of the empty list given in init_conf.
  set_map_attributes(m_minkowski_map, m_conf_graph, {}, &operands);
  // Running both transformers and then the engine fills the hull with the placed operands'
  // coordinates before the conf graph starts.
  m_robot_transformer->execute();
  m_obstacle_transformer->execute();
  m_coord_engine->set_coord1(first->get_coord_array());
  m_coord_engine->set_coord2(m_obstacle->get_coord_array());
  m_coord_engine->execute();

  // The conf graph is set up only now, after its geometry holds data.
  m_conf_graph->init_context(m_context);
  m_conf_graph->create_defaults();
  m_conf_graph->start_simulation();
  // Binding happens once all three graphs run, in view order.
  for (Scene_graph* graph : {m_work_graph, m_aux_graph, m_conf_graph}) graph->bind();

  // Statistics print only for a nonzero verbose level.
  if (m_option_parser.get_verbose_level() == 0) return;
  m_hull->print_stat();
  m_minkowski_map->print_stat();
}

int Zonix_scene::init_gaus()
{
  // The reflected robot draws its dual lines with the robot's colours and width.
  for (unsigned id : {VESK::Cubical_gaussian_map_geo::DUAL_LINE_COLOR1,
                      VESK::Cubical_gaussian_map_geo::DUAL_LINE_COLOR2,
                      VESK::Cubical_gaussian_map_geo::DUAL_LINE_WIDTH})
    copy_field(m_robot, m_reflected_robot, id);
  // None of the three operand maps draws a dual cube; the Minkowski map keeps its option setting.
  set_map_attributes(m_reflected_robot, m_aux_graph, {{"drawDualCube", "FALSE"}});
  for (VESK::Cubical_gaussian_map_geo* map : {m_robot, m_obstacle})
    set_map_attributes(map, m_work_graph, {{"drawDualCube", "FALSE"}});

  // The Gaussian space shows the same two operands as the Minkowski map, in the same order, and
  // shares the context.
  m_gaussian_space.reset(new Gaussian_space);
  m_gaussian_space->add_gaussian_map(first_operand());
  m_gaussian_space->add_gaussian_map(m_obstacle);
  m_gaussian_space->init_context(m_context);
  // Always succeeds; the int return matches the other init steps.
  return 0;
}

bool Zonix_scene::is_simulating() const
{
  // True when any built graph holds a time sensor; graphs not built yet are skipped.
  for (const Scene_graph* graph : {m_work_graph, m_aux_graph, m_conf_graph})
    if (graph && !graph->get_time_sensors().empty()) return true;
  return false;
}

// Keys and pointer ----------------------------------------------------------

void Zonix_scene::handle(VESK::Keyboard_event* event)
{
  // Only presses act; releases and other keys are ignored.
  if (!event->get_pressed()) return;
  switch (event->get_key()) {
  case '1':
    // Repeating the current mode's key does nothing, so subscriptions are never doubled.
    if (m_view_mode == 1) return;
    m_view_mode = 1;
    // In single-view mode the pointer no longer picks a quadrant: the active one stays until '4'.
    VESK::Passive_motion_event::unsubscribe(this);
    // Before the pointer chose a view, the key's own: the work view.
    if (m_active_quadrant == 0) activate(1);
    // An accumulation in progress restarts, as the view it was building has changed.
    restart_accumulation();
    break;
  case '4':
    if (m_view_mode == 4) return;
    m_view_mode = 4;
    VESK::Passive_motion_event::subscribe(this);
    restart_accumulation();
    break;
  default: break;
  }
}

void Zonix_scene::restart_accumulation()
{
  VESK::Configuration* configuration = m_work_graph ? m_work_graph->get_configuration() : nullptr;
  VESK::Accumulation_interface* accumulation =
    configuration ? configuration->get_accumulation() : nullptr;
  // Only an active accumulation restarts; with no graph, configuration or accumulation nothing
  // happens.
  if (accumulation && accumulation->is_active()) accumulation->enactivate();
}

void Zonix_scene::handle(VESK::Passive_motion_event* event)
{
  // Example: in an 800x600 window, x 500 and y 100 give right and bottom, so quadrant 2. A
  // negative coordinate turns huge when cast to unsigned and counts as right or top.
  const bool left = static_cast<unsigned int>(event->get_x()) < m_width / 2;
  const bool bottom = static_cast<unsigned int>(event->get_y()) < m_height / 2;
  // This numbering matches set_quadrant_viewport: 1 and 2 take the low y half, 2 and 4 the high x
  // half.
  activate(bottom ? (left ? 1 : 2) : (left ? 3 : 4));
}

void Zonix_scene::activate(unsigned int quadrant)
{
  // Moving within the same quadrant changes nothing.
  if (quadrant == m_active_quadrant) return;
  // On the first choice all three other quadrants are silenced, as none was singled out before;
  // after that only the quadrant being left needs it.
  if (m_active_quadrant == 0) {
    for (unsigned int other = 1; other <= 4; ++other)
      if (other != quadrant) disable_sensors(other);
  }
  else {
    disable_sensors(m_active_quadrant);
  }
  m_active_quadrant = quadrant;
  enable_sensors(quadrant);
}

void Zonix_scene::guard_navigation()
{
  // The listener captures this scene and is owned by the work graph, which the destructor deletes
  // before the scene is gone.
  auto* listener =
    adopt(m_work_graph, new Binding_listener([this] { silence_inactive_views(); }));
  std::vector<Container*> navigation;
  for (VESK::Bindable_node* node : m_work_graph->get_navigation_info_stack()->get_nodes())
    navigation.push_back(node);
  // Named navigation nodes join those on the stack; a name not found is skipped.
  for (const char* name : {"ROBOT_NAVIGATION", "OBSTACLE_NAVIGATION"})
    if (Container* node = m_work_graph->get_container(name)) navigation.push_back(node);
  // A node listed twice, e.g. a named one also on the stack, gets one route only: each entry is
  // checked against the ones before it.
  for (std::size_t i = 0; i < navigation.size(); ++i) {
    if (std::find(navigation.begin(), navigation.begin() + i, navigation[i]) !=
        navigation.begin() + i)
      continue;
    auto* route = new VESK::Route(false);
    if (m_work_graph->route(navigation[i], "isBound", listener, "isBound", route))
      m_work_graph->add_container(route);
    else
      delete route;  // not a bindable node: nothing binds it
  }
}

void Zonix_scene::silence_inactive_views()
{
  // A navigation node that becomes bound listens at once; in a view that
  // is not under the pointer it must not.
  if (m_active_quadrant == 0) return;
  // Every quadrant but the active one is disabled, quadrant 4 through the Gaussian space.
  for (unsigned int quadrant = 1; quadrant <= 4; ++quadrant)
    if (quadrant != m_active_quadrant) disable_sensors(quadrant);
}

Scene_graph* Zonix_scene::graph_of(unsigned int quadrant) const
{
  // Quadrant 4 and the unset 0 have no scene graph; callers read null as the Gaussian space or as
  // nothing.
  switch (quadrant) {
  case 1: return m_work_graph;
  case 2: return m_aux_graph;
  case 3: return m_conf_graph;
  default: return nullptr;
  }
}

void Zonix_scene::enable_sensors(unsigned int quadrant)
{
  if (Scene_graph* graph = graph_of(quadrant)) graph->enable_sensors();
  else if (quadrant == 4 && m_gaussian_space) m_gaussian_space->enable_sensors();
}

void Zonix_scene::disable_sensors(unsigned int quadrant)
{
  if (Scene_graph* graph = graph_of(quadrant)) graph->disable_sensors();
  else if (quadrant == 4 && m_gaussian_space) m_gaussian_space->disable_sensors();
}

// Drawing -------------------------------------------------------------------

void Zonix_scene::set_quadrant_viewport(unsigned int quadrant)
{
  // Each quadrant is half the window, rounded down: at 801x601 each is 400x300 and the last column
  // and row stay undrawn.
  const unsigned int hw = m_width / 2, hh = m_height / 2;
  const unsigned int x = (quadrant == 2 || quadrant == 4) ? hw : 0;
  const unsigned int y = (quadrant == 3 || quadrant == 4) ? hh : 0;
  m_context->set_viewport(x, y, hw, hh);
}

void Zonix_scene::reshape_scene(unsigned int /* window */, unsigned int width,
                                unsigned int height)
{
  // The size is kept even before building, so the first draw after init_scene uses it.
  m_width = width;
  m_height = height;
  if (!m_built) return;
  // Each camera is initialised while its own quadrant's viewport is set, so it takes that
  // quadrant's shape; quadrant 4's viewport is set last but its camera is not initialised here.
  for (unsigned int quadrant = 1; quadrant <= 3; ++quadrant) {
    set_quadrant_viewport(quadrant);
    if (VESK::Viewpoint_interface* camera = graph_of(quadrant)->get_active_camera())
      camera->init(m_context);
  }
  set_quadrant_viewport(4);
}

void Zonix_scene::draw_scene(unsigned int /* window */, bool& swap, bool& accumulating,
                             bool one_pass)
{
  // Defaults for an early return: a frame to swap and no accumulation in progress.
  swap = true;
  accumulating = false;
  if (!m_built) return;
  VESK::Draw_action action(m_work_graph->get_configuration());
  action.set_context(m_context);
  action.set_process_snapshots(false);
  if (m_view_mode == 4)
    draw_all(action);
  else
    draw_one(action);
  VESK::end_frame(m_work_graph, &action, swap, accumulating, one_pass);
}

Zonix_scene::Sample Zonix_scene::begin_sample(VESK::Draw_action& action)
{
  VESK::Configuration* configuration = m_work_graph->get_configuration();
  // Without a configuration or accumulation the sample is empty, and nothing is jittered or
  // restored.
  Sample sample{configuration ? configuration->get_accumulation() : nullptr, false, false, 0, 0};
  m_context->set_viewport(0, 0, m_width, m_height);
  if (!sample.accumulation) return sample;
  sample.enabled = sample.accumulation->is_enabled();
  // Switched off while the views draw, so the graphs drawn below run no samples of their own;
  // end_sample puts back the saved flag.
  sample.accumulation->set_enabled(false);
  sample.run = sample.accumulation->is_active();
  if (sample.run) {
    // pre_render runs with the viewport set to the whole window.
    sample.accumulation->pre_render(&action);
    sample.accumulation->get_jitter(sample.x, sample.y);
  }
  return sample;
}

void Zonix_scene::end_sample(const Sample& sample, VESK::Draw_action& action)
{
  if (!sample.accumulation) return;
  if (sample.run) sample.accumulation->post_render(&action);
  sample.accumulation->set_enabled(sample.enabled);
}

void Zonix_scene::draw_all(VESK::Draw_action& action)
{
  // The four views are parts of one sample of the accumulated frame; each
  // camera is shifted by the sample's offset over its quadrant.
  const Sample sample = begin_sample(action);
  // The pixel jitter is scaled to a quadrant, half the window: 1 pixel in an 800-wide window is
  // 1/400 of a quadrant.
  const float dx = fraction(sample.x, m_width / 2);
  const float dy = fraction(sample.y, m_height / 2);

  action.set_draw_background(true);
  for (unsigned int quadrant = 1; quadrant <= 3; ++quadrant) {
    Scene_graph* graph = graph_of(quadrant);
    set_quadrant_viewport(quadrant);
    if (sample.run) {
      if (VESK::Viewpoint_interface* camera = graph->get_active_camera())
        camera->set_jitter(dx, dy);
    }
    graph->draw(&action);
    // Light targets are turned off after each view, so the lights of one graph do not carry into
    // the next.
    m_context->disable_light_targets();
    // The background is drawn once, with the first view.
    action.set_draw_background(false);
  }
  set_quadrant_viewport(4);
  if (sample.run) m_gaussian_space->get_camera()->set_jitter(dx, dy);
  m_gaussian_space->draw(&action);
  m_context->disable_light_targets();

  // Separators are drawn over the whole window with a 2-pixel line, then the width goes back to 1.
  m_context->set_viewport(0, 0, m_width, m_height);
  m_context->draw_line_width(2);
  draw_separators();
  m_context->draw_line_width(1);

  end_sample(sample, action);
  // Ends with the context on the pointer's quadrant rather than on quadrant 4.
  restore_active_view();
}

void Zonix_scene::restore_active_view()
{
  // Nothing to restore before the pointer has picked a quadrant.
  if (m_active_quadrant == 0) return;
  set_quadrant_viewport(m_active_quadrant);
  // Quadrant 4 has no graph, so the Gaussian space's camera is made active.
  if (Scene_graph* graph = graph_of(m_active_quadrant))
    m_context->set_active_camera(graph->get_active_camera());
  else
    m_context->set_active_camera(m_gaussian_space->get_camera());
}

void Zonix_scene::draw_one(VESK::Draw_action& action)
{
  m_context->set_viewport(0, 0, m_width, m_height);
  action.set_draw_background(true);
  // Quadrants 1 to 3 draw their own graph over the whole window.
  if (Scene_graph* graph = graph_of(m_active_quadrant)) {
    // The graph runs the samples of an accumulation run itself.
    graph->draw(&action);
    m_context->disable_light_targets();
  }
  else {
    // No graph to run the samples: this view is one, as the four views are,
    // so that a run ends (and the frame shows) here too.
    const Sample sample = begin_sample(action);
    m_context->make_current();
    // Quadrant 4 takes the work graph's active background or a plain clear, and jitter scaled to
    // the whole window, since the view fills it.
    if (m_active_quadrant == 4) {
      if (auto* background =
            dynamic_cast<VESK::Background_interface*>(m_work_graph->get_active_background()))
        background->draw(&action);
      else
        m_context->clear_color_depth_buffer();
      if (sample.run)
        m_gaussian_space->get_camera()->set_jitter(fraction(sample.x, m_width),
                                                   fraction(sample.y, m_height));
      m_gaussian_space->draw(&action);
      m_context->disable_light_targets();
    }
    else {
      // No view yet: an empty window rather than whatever the buffer held.
      m_context->clear_color_depth_buffer();
    }
    end_sample(sample, action);
  }
  // The grid, when asked for, is drawn over the whole window after every single view.
  m_context->set_viewport(0, 0, m_width, m_height);
  if (m_option_parser.is_grid()) draw_grid();
}

void Zonix_scene::draw_grid()
{
  // Lighting is off only while the grid lines are drawn.
  m_context->draw_light_enable(false);
  VESK::draw_grid_lines(m_width, m_height);
  m_context->draw_light_enable(true);
}

// Lines between the quadrants, sized to the window.
void Zonix_scene::draw_separators() { VESK::draw_separator_lines(m_width, m_height); }
