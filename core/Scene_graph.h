#ifndef VESK_SCENE_GRAPH_H
#define VESK_SCENE_GRAPH_H

#include "core/Bindable_stack.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace VESK {

class Bindable_node;
class Viewpoint_interface;
class Configuration;
class Cull_context;
class Container;
class Context;
class Dir_search;
class Group;
class Isect_action;
class Draw_action;
class Event_sensor_interface;
class Key_sensor_interface;
class Node;
class Route;
class Simulation_interface;
class Touch_sensor_interface;
class Transform;

/*! One loaded or built scene: it owns the containers the reader creates and
 *  those named with DEF, knows them by name, makes routes between them, and
 *  holds the bind stacks, the registries of sensors, snapshots and
 *  simulation nodes, the configuration and the render context it draws with.
 *
 *  Ownership: every container registered with `add_container` (named or
 *  not), the root group, and the defaults the graph makes are deleted once,
 *  by this graph. The configuration is not owned unless the graph made it.
 *  A render context may be shared by several graphs (`init_context`); it is
 *  deleted once, by `destroy_context` or by the last graph holding it. */
class Scene_graph {
public:
  typedef std::vector<Container*> Container_list;
  typedef std::map<std::string, Container*> Container_map;

  //! \param flag true for a graph that never draws nor picks; applications pass false
  explicit Scene_graph(bool flag = false);
  /*! Deletes every owned container exactly once: the unnamed ones in
   *  registration order, then the named ones in name order; then the render
   *  context when no other graph holds it, the picking action, the default
   *  viewpoint and navigation information, the root group, the head light
   *  and the default configuration. */
  virtual ~Scene_graph();
  Scene_graph(const Scene_graph&) = delete;
  Scene_graph& operator=(const Scene_graph&) = delete;

  /// \name Building
  /// @{
  //! The top of the scene; the graph owns it (a later root replaces it).
  void set_root(Group* root);
  Group* get_root() const { return m_root; }
  /*! The transform that navigation moves (owned as a container when
   *  registered); its `translation` and `rotation` fields are created so that
   *  they can be connected. */
  void set_navigation_root(Transform* root);
  Transform* get_navigation_root() const { return m_navigation_root; }
  //! Takes ownership of \p container; null is ignored.
  void add_container(Container* container);
  /*! Takes ownership of \p container, sets its DEF name to \p name and maps
   *  the name to it; an earlier container of that name stays owned but is no
   *  longer found by the name. Null is ignored. */
  void add_container(Container* container, const std::string& name);
  //! The container named \p name, or null.
  Container* get_container(const std::string& name) const;

  /*! Routes field \p src_field of the container named \p src_name to field
   *  \p dst_field of the one named \p dst_name through \p route (see
   *  `Container::get_source_field`, `Container::get_destination_field` and
   *  `Route::set`). An unknown name fails silently; an unknown field or two
   *  fields of different types is reported on std::cerr.
   *  \return whether the route was made */
  bool route(const std::string& src_name, const std::string& src_field,
             const std::string& dst_name, const std::string& dst_field, Route* route);
  //! As above, for containers at hand; false when either is null.
  bool route(Container* src, const char* src_field, Container* dst, const char* dst_field,
             Route* route);
  /// @}

  /*! The owned containers added without a name, and those whose name a later
   *  container took, in registration order. The reader lists every node it
   *  makes here, named or not, so a named node is also in the map. */
  const Container_list& get_containers() const { return m_containers; }
  //! The named containers by DEF name.
  const Container_map& get_container_map() const { return m_container_map; }
  //! Whether the graph draws (false when it was constructed with flag true).
  bool is_drawing_enabled() const { return m_drawing_enabled; }

  /// \name Bind stacks
  /// @{
  Bindable_stack* get_navigation_info_stack() { return &m_navigation_info_stack; }
  Bindable_stack* get_viewpoint_stack() { return &m_viewpoint_stack; }
  Bindable_stack* get_background_stack() { return &m_background_stack; }
  //! The top of the navigation-information stack, or null.
  Bindable_node* get_active_navigation_info() const { return m_navigation_info_stack.top(); }
  //! The top of the viewpoint stack, or null.
  Viewpoint_interface* get_active_camera() const;
  //! The top of the background stack, or null.
  Bindable_node* get_active_background() const { return m_background_stack.top(); }
  /*! For the examine type (1) only: creates the navigation information's
   *  `translation`, `rotation` and `minZoomDistance` fields and connects the
   *  first two to the navigation root's. Other types do nothing.
   *  \pre the navigation root is set */
  void route_navigation_info(Bindable_node* navigation_info, int type);
  /// @}

  /// \name Defaults
  /// @{
  //! The viewpoint the graph made (owned), or null.
  Viewpoint_interface* get_default_camera() const { return m_default_camera.get(); }
  //! Takes ownership of the viewpoint made for a scene that has none.
  void set_default_camera(Viewpoint_interface* camera);
  //! The navigation information the graph made (owned), or null.
  Bindable_node* get_default_navigation_info() const { return m_default_navigation_info.get(); }
  //! Takes ownership of the navigation information made for a scene that has none.
  void set_default_navigation_info(Bindable_node* navigation_info);
  //! The head light (owned), or null.
  Node* get_head_light() const { return m_head_light.get(); }
  //! Takes ownership of the light made for a scene that has none.
  void set_head_light_node(Node* light);
  /// @}

  /// \name Registries
  /// @{
  /*! Appends \p sensor and gives it the next block of \p num_selection_ids
   *  picking ids: the blocks are consecutive, from 1. A block beyond the ids
   *  the colour map holds (the context's; before one is attached, that of
   *  the current OpenGL context, else the most any map holds) is refused
   *  with one line, takes no ids, and its sensor is never picked.
   *  Attaching a context reports the blocks beyond its map likewise.
   *  \return the first id of the block; 0 when refused */
  unsigned add_touch_sensor(Touch_sensor_interface* sensor, unsigned num_selection_ids);
  //! The number of picking ids the colour map tells apart (see `add_touch_sensor`).
  unsigned long long get_num_selection_ids() const;
  const std::vector<Touch_sensor_interface*>& get_touch_sensors() const { return m_touch_sensors; }
  //! A time sensor (any node listening to events through the interface).
  void add_time_sensor(Event_sensor_interface* sensor) { m_time_sensors.push_back(sensor); }
  const std::vector<Event_sensor_interface*>& get_time_sensors() const { return m_time_sensors; }
  //! A snapshot node, drawn after the frame by `process_snapshots`.
  void add_snaphot(Node* snapshot) { m_snapshots.push_back(snapshot); }
  const std::vector<Node*>& get_snapshots() const { return m_snapshots; }
  void add_simulation(Simulation_interface* simulation) { m_simulations.push_back(simulation); }
  const std::vector<Simulation_interface*>& get_simulations() const { return m_simulations; }
  //! The key sensor to activate when binding, or null.
  Key_sensor_interface* get_key_sensor_to_activate() const { return m_key_sensor_to_activate; }
  void set_key_sensor_to_activate(Key_sensor_interface* sensor)
  { m_key_sensor_to_activate = sensor; }
  /// @}

  /// \name Configuration and lights
  /// @{
  /*! The drawing settings (not owned): set by the configuration's attribute
   *  reader (the last one read wins) and by applications sharing one. */
  void set_configuration(Configuration* configuration) { m_configuration = configuration; }
  Configuration* get_configuration() const { return m_configuration; }
  //! Makes a default configuration (owned) the graph's.
  void set_default_configuration(Configuration* configuration);
  void set_have_lights(bool have) { m_have_lights = have; }
  bool does_have_lights() const { return m_have_lights; }
  //! 0, 1, 2, ... on successive calls.
  int get_unique_light_id() { return m_light_id++; }
  /*! The navigation root's bounding radius over the configuration's speed
   *  factor (0 when that factor is 0).
   *  \pre the navigation root and the configuration are set */
  float compute_speed_factor() const;
  //! The directories image files are looked up in (not owned), or null.
  Dir_search* get_image_dirs() const { return m_image_dirs; }
  void set_image_dirs(Dir_search* dirs) { m_image_dirs = dirs; }
  /// @}

  /// \name Render context
  /// @{
  /*! A new render context (the caller hands it to the graphs with
   *  `init_context`): depth test on, back faces culled, the default
   *  appearance applied, the back buffer read.
   *  \pre an OpenGL context is current */
  Context* create_context();
  //! Draws with \p context from now on (not owned; see the class comment).
  void init_context(Context* context);
  /*! Deletes the context the graph holds, if any; every graph holding it
   *  forgets it. The argument is not used. */
  void destroy_context(Context* context = nullptr);
  //! Forgets the context without deleting it.
  void release_context();
  Context* get_context() const { return m_context; }
  //! The picking action (owned).
  Isect_action* get_isect_action() const { return m_isect_action.get(); }
  /// @}

  /// \name Start-up
  /// @{
  /*! Completes a loaded scene, once, after the context is attached: a
   *  navigation information (examine), a viewpoint and a configuration when
   *  the scene has none, a head light (ambient intensity 1, first child of
   *  the root) when it has no light, the configuration's `minZoomDistance`
   *  field, and the navigation root centred on its bound.
   *  \pre the root and the navigation root are set */
  void create_defaults();
  //! Starts every simulation node, in registration order.
  void start_simulation();
  /*! Binds the tops of the navigation-information, viewpoint and background
   *  stacks, then activates the key sensor registered for activation. */
  void bind();
  /*! Places the head light at (0, 0, 1000) when \p configuration is null or
   *  asks for a fixed head light; nothing without a head light. */
  void set_head_light(Configuration* configuration);
  /// @}

  /// \name Frame and picking
  /// @{
  /*! Draws one frame with \p action: polygon mode, background (or clear),
   *  viewpoint, lights and shapes in two passes, accumulation, snapshots and
   *  the frame rate ("fps: " on standard output every 21 frames while the
   *  configuration displays it). Nothing without a context. */
  void draw(Draw_action* action);
  //! Pass 0, the context current, the head light, the background and the viewpoint.
  void initialize_rendering(Draw_action* action);
  /*! Collects the lights and shapes of the graph and draws them; the lights
   *  that are off or not in the scene any more stop lighting it. */
  void render_scene_graph(Draw_action* action);
  //! Draws every snapshot node, in registration order.
  void process_snapshots(Draw_action* action);
  /*! Picks the touch sensors at window pixel (x, y), y counted from the
   *  bottom, by drawing the graph in selection colours and reading the pixel
   *  back: at most once per drawn frame. A pixel outside the viewport is
   *  over no sensor. OpenGL state and the current colour are restored. */
  void isect(unsigned x, unsigned y);
  /*! Called by `isect` with the pointer position before it picks, for a
   *  graph drawn in several views: it sets the render context's viewport
   *  and fits the camera to the view under the pointer. */
  typedef std::function<void(unsigned x, unsigned y)> Pick_view;
  void set_pick_view(Pick_view pick_view) { m_pick_view = std::move(pick_view); }
  //! The frame rate last measured (0 before 21 frames).
  float get_frame_rate() const { return m_frame_rate; }
  /// @}

  /// \name Sensors of the graph, switched in bulk
  /// @{
  //! Subscribes the active navigation information and the enabled touch and time sensors.
  void enable_sensors();
  //! Unsubscribes the active navigation information and the enabled touch and time sensors.
  void disable_sensors();
  /// @}

private:
  /*! Switches off the lights of the context that are off or that \p frame
   *  did not collect, so that only the frame's lights light it. */
  void update_light_targets(const Cull_context& frame);
  //! Reports the touch sensors whose ids lie beyond the colour map.
  void check_selection_ids() const;
  //! Deletes the context unless another graph still holds it; then forgets it.
  void destroy_or_release_context();

  Container_list m_containers;    // owned
  Container_map m_container_map;  // owned
  bool m_drawing_enabled;

  Bindable_stack m_navigation_info_stack;
  Bindable_stack m_viewpoint_stack;
  Bindable_stack m_background_stack;
  Group* m_root;                  // owned
  Transform* m_navigation_root;   // owned as a container
  std::unique_ptr<Node> m_head_light;
  std::unique_ptr<Viewpoint_interface> m_default_camera;
  std::unique_ptr<Bindable_node> m_default_navigation_info;
  std::unique_ptr<Configuration> m_default_configuration;
  Context* m_context;             // shared; see the class comment
  bool m_have_lights;
  int m_light_id;
  std::unique_ptr<Isect_action> m_isect_action;

  std::vector<Touch_sensor_interface*> m_touch_sensors;  // owned as containers
  unsigned m_next_selection_id;
  std::vector<Event_sensor_interface*> m_time_sensors;   // owned as containers
  std::vector<Node*> m_snapshots;                        // owned as containers
  std::vector<Simulation_interface*> m_simulations;      // owned as containers
  Configuration* m_configuration;              // not owned (see m_default_configuration)
  Dir_search* m_image_dirs;                    // not owned
  Key_sensor_interface* m_key_sensor_to_activate;        // owned as a container

  std::int16_t m_frame_counter;
  std::clock_t m_start_time;
  float m_frame_rate;
  bool m_drawn_since_last_pick;
  Pick_view m_pick_view;
};

} // namespace VESK

#endif
