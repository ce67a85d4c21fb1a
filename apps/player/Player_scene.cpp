/*
 * Takes one scene file through its life as a window agent. The constructor sets the search
 * directories and subscribes to ticks; create_scene finds the file and makes an empty graph.
 * init_scene opens the window, loads the file, sets up the context and applies the user's options.
 * reshape_scene and draw_scene render each frame; clear_scene releases the context and
 * destroy_scene deletes the graph. m_scene_graph and m_context are the shared state, and several
 * methods return early while they are null. Optional node types are compiled in only when their
 * headers exist.
 */
#include "apps/player/Player_scene.h"

#include "apps/player/Player_option_parser.h"
#include "apps/common/Frame_end.h"
#include "apps/common/Window_lines.h"
#include "core/Configuration.h"
#include "core/Container.h"
#include "core/Context.h"
#include "core/Draw_action.h"
#include "core/Event_sensor_interface.h"
#include "core/Loader.h"
#include "core/Scene_graph.h"
#include "interaction/Sim.h"
#include "interaction/Tick_event.h"
#include "interaction/Window_manager.h"
#include "nodes/Accumulation.h"
#include "nodes/Box.h"
#include "nodes/Camera.h"
#include "nodes/Indexed_face_set.h"

// Node classes that are built into the library only in some configurations:
// the player reports on them when they are there.
#if __has_include("nodes/Texture.h")
#include "nodes/Texture.h"
#define PLAYER_WITH_TEXTURE 1
#endif
#if __has_include("exact/Cubical_gaussian_map_geo.h")
#include "exact/Cubical_gaussian_map_geo.h"
#define PLAYER_WITH_GAUSSIAN_MAP 1
#endif
#if __has_include("exact/Exact_polyhedron_geo.h")
#include "exact/Exact_polyhedron_geo.h"
#define PLAYER_WITH_EXACT_POLYHEDRON 1
#endif

#include <GL/gl.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

/*! Calls @p visit on every container of the graph's list, then on every
 *  named one: a named node is met once where it is defined and once at each
 *  USE (the reader lists it again there). */
void visit_containers(const VESK::Scene_graph& graph,
                      const std::function<void(VESK::Container*)>& visit)
{
  // The list and the map may both hold one node, so a visitor can be called more than once for it;
  // the info printers then print each visit.
  for (VESK::Container* container : graph.get_containers()) visit(container);
  for (const auto& entry : graph.get_container_map()) visit(entry.second);
}

//! Names of the primitive types, indexed by the geometry set's primitive-type number.
const char* const s_primitive_type_names[] = {
  "TRIANGLE STRIP", "TRIANGLE FAN", "TRIANGLES", "QUAD STRIP", "QUADS", "POLYGONS"};
// print_geometry_info uses this bound, so a type number past the table prints as a number instead
// of being read out of range.
const unsigned int s_num_primitive_type_names =
  sizeof(s_primitive_type_names) / sizeof(s_primitive_type_names[0]);

} // namespace

Player_scene::Illegal_input::Illegal_input(const std::string& message,
                                           const std::string& file_name)
  : m_message(message), m_file_name(file_name), m_text(message + " (" + file_name + ")!")
{}

Player_scene::Player_scene(Player_option_parser& option_parser)
  : m_width(0),
    m_height(0),
    m_scene_graph(nullptr),
    m_context(nullptr),
    m_option_parser(option_parser)
{
  // The current directory and $ROOT/data/vrml, when ROOT is set, are added here; the input-path
  // directories are added later, in create_scene.
  m_input_dirs.add(".");
  if (const char* root = std::getenv("ROOT"))
    m_input_dirs.add((std::string(root) + "/data/vrml").c_str());
  // The agent stays subscribed for its whole life; the destructor unsubscribes, so ticks never
  // reach a destroyed agent.
  VESK::Tick_event::subscribe(this);
}

Player_scene::~Player_scene() { VESK::Tick_event::unsubscribe(this); }

void Player_scene::handle(VESK::Tick_event* event)
{
  // Tick reports are printed only at verbose level 2 or higher.
  if (m_option_parser.get_verbose_level() < 2) return;
  std::cout << "Handling Tick event: " << "Sim time: " << event->get_sim_time() << std::endl;
}

void Player_scene::identify() { std::cout << "Agent: Player_scene" << std::endl; }

void Player_scene::create_scene()
{
  const std::string file_name = m_option_parser.get_file_name();
  // With no file, no graph is made and m_scene_graph stays null, which init_scene, print_stat,
  // clear_scene and is_simulating all check.
  if (file_name.empty()) return;

  const auto& variable_map = m_option_parser.get_variable_map();
  if (variable_map.count("input-path")) {
    for (const std::string& dir : variable_map["input-path"].as<std::vector<std::string>>())
      m_input_dirs.add(dir.c_str());
  }
  // A name found in no search directory throws Illegal_input before any graph exists.
  if (!m_input_dirs.find(file_name.c_str(), m_full_path))
    throw Illegal_input("cannot find file ", file_name);
  std::cout << m_full_path << std::endl;

  // The graph starts empty; the file is loaded into it in init_scene, once a window exists.
  // update_dir_search runs after the graph is made so the image directories reach it.
  m_scene_graph = new VESK::Scene_graph(false);
  update_dir_search();
}

void Player_scene::destroy_scene()
{
  delete m_scene_graph;
  m_scene_graph = nullptr;
  // The context came from the graph and is released through it in clear_scene, so only the pointer
  // is dropped here.
  m_context = nullptr;
}

void Player_scene::update_dir_search()
{
  // The search is rebuilt from scratch, so repeated calls do not stack up directories. Example:
  // "models/a.wrl" adds "models"; "./a.wrl" gives ".", which is skipped as already present;
  // "a.wrl" adds nothing beyond ".".
  m_image_dirs = VESK::Dir_search();
  m_image_dirs.add(".");
  const std::string::size_type slash = m_full_path.rfind('/');
  if (slash != std::string::npos) {
    const std::string dir = m_full_path.substr(0, slash);
    if (dir != ".") m_image_dirs.add(dir.c_str());
  }
  if (const char* root = std::getenv("ROOT"))
    m_image_dirs.add((std::string(root) + "/data/images").c_str());
  if (m_scene_graph) m_scene_graph->set_image_dirs(&m_image_dirs);
}

void Player_scene::init_scene(VESK::Window_manager* manager)
{
  // The window is made, given the file name, before any early return, so a missing graph or a
  // failed load still gets a window.
  manager->create_window(m_option_parser.get_file_name());
  if (!m_scene_graph) return;
  // A negative loader result returns before any context is made, so m_context stays null.
  if (VESK::Loader::load(m_full_path.c_str(), m_scene_graph) < 0) return;
  print_stat();

  m_context = m_scene_graph->create_context();
  m_scene_graph->init_context(m_context);
  m_scene_graph->create_defaults();
  m_scene_graph->start_simulation();
  m_scene_graph->bind();
  indulge_user();
}

void Player_scene::indulge_user()
{
  m_option_parser.configure(m_scene_graph);

  if (m_option_parser.is_display_texture_info()) {
#ifdef PLAYER_WITH_TEXTURE
    visit_containers(*m_scene_graph, [](VESK::Container* container) {
      if (auto* texture = dynamic_cast<VESK::Texture*>(container)) texture->print_info();
    });
#endif
  }
  if (m_option_parser.is_display_geometry_info()) {
    visit_containers(*m_scene_graph, [this](VESK::Container* container) {
      if (auto* ifs = dynamic_cast<VESK::Indexed_face_set*>(container))
        print_geometry_info(ifs);
      else if (auto* box = dynamic_cast<VESK::Box*>(container))
        print_geometry_info(box);
    });
  }
  if (m_option_parser.is_bench()) {
    // Benchmark mode passes the sample count from the options on to the simulation.
    VESK::Sim::set_benching(true);
    VESK::Sim::set_num_samples(m_option_parser.get_samples());
  }
}

void Player_scene::print_stat()
{
  // Nothing is printed at verbose level 0; otherwise each of the five names is looked up, and a
  // node is reported only when it is an exact polyhedron or a Gaussian map.
  if (m_option_parser.get_verbose_level() == 0 || !m_scene_graph) return;
  for (const char* name : {"GEOM", "ROBOT", "OBSTACLE", "MINK", "MINK_CH"}) {
    VESK::Container* container = m_scene_graph->get_container(name);
    (void) container;
#ifdef PLAYER_WITH_EXACT_POLYHEDRON
    // A node that is an exact polyhedron is reported once as such and skips the Gaussian-map
    // check.
    if (auto* polyhedron = dynamic_cast<VESK::Exact_polyhedron_geo*>(container)) {
      polyhedron->print_stat();
      continue;
    }
#endif
#ifdef PLAYER_WITH_GAUSSIAN_MAP
    if (auto* cgm = dynamic_cast<VESK::Cubical_gaussian_map_geo*>(container)) cgm->print_stat();
#endif
  }
}

void Player_scene::print_geometry_info(VESK::Box* /* box */)
{
  std::cout << "Geometry: Box" << std::endl;
}

void Player_scene::print_geometry_info(VESK::Indexed_face_set* ifs)
{
  // A generated mesh counts its polygons when it is built.
  if (ifs->is_dirty()) ifs->clean();
  // The type is read after any clean, so it matches the primitive count printed with it.
  const unsigned int type = ifs->get_primitive_type();
  std::cout << "Geometry: Indexed_face_set" << ", No. primitives: " << ifs->get_num_primitives()
            << ", Types: ";
  if (type < s_num_primitive_type_names)
    std::cout << s_primitive_type_names[type];
  else
    std::cout << type;
  std::cout << std::endl;
}

void Player_scene::clear_scene(VESK::Window_manager* /* manager */)
{
  if (!m_scene_graph) return;
  // The context is destroyed and released through the graph; the graph itself remains until
  // destroy_scene.
  m_scene_graph->destroy_context();
  m_scene_graph->release_context();
  m_context = nullptr;
}

bool Player_scene::is_simulating() const
{
  if (!m_scene_graph) return false;
  // A disabled time sensor never ticks: the clock would only keep the idle
  // callback busy.
  for (VESK::Event_sensor_interface* sensor : m_scene_graph->get_time_sensors())
    if (sensor->is_enabled()) return true;
  return false;
}

void Player_scene::reshape_scene(unsigned int /* window */, unsigned int width,
                                 unsigned int height)
{
  m_width = width;
  m_height = height;
  // The size is stored even before a load, so the first draw after loading uses the current window
  // size.
  if (!is_loaded()) return;
  m_context->set_viewport(0, 0, width, height);
  if (VESK::Viewpoint_interface* camera = m_scene_graph->get_active_camera()) camera->init(m_context);
}

void Player_scene::draw_scene(unsigned int /* window */, bool& swap, bool& accumulating,
                              bool one_pass)
{
  swap = true;
  accumulating = false;
  if (!is_loaded()) return;

  VESK::Draw_action action(m_scene_graph->get_configuration());
  action.set_context(m_context);
  // Snapshots are left to end_frame, which processes them only when the frame is final.
  action.set_process_snapshots(false);
  m_scene_graph->draw(&action);
  if (m_option_parser.is_grid()) draw_grid();
  end_frame(&action, swap, accumulating, one_pass);
}

bool Player_scene::end_frame(VESK::Draw_action* action, bool& swap, bool& accumulating,
                             bool one_pass)
{
  return VESK::end_frame(m_scene_graph, action, swap, accumulating, one_pass);
}

void Player_scene::draw_grid()
{
  // Lighting is switched off so that the lines keep their black colour, then back on. The full
  // window is set with glViewport directly, since a view may have narrowed the viewport.
  if (!m_context) return;
  m_context->draw_light_enable(false);
  glViewport(0, 0, static_cast<GLsizei>(m_width), static_cast<GLsizei>(m_height));
  VESK::draw_grid_lines(m_width, m_height);
  m_context->draw_light_enable(true);
}
