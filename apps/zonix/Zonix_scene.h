#ifndef VESK_APPS_ZONIX_ZONIX_SCENE_H
#define VESK_APPS_ZONIX_ZONIX_SCENE_H

#include "interaction/Scene.h"

#include <exception>
#include <memory>
#include <string>

namespace VESK {
class Accumulation_interface;
class Container;
class Context;
class Coord_minkowski;
class Coord_transformer;
class Cubical_gaussian_map_geo;
class Draw_action;
class Exact_polyhedron_geo;
class Keyboard_event;
class Passive_motion_event;
class Scene_graph;
class Window_manager;
} // namespace VESK

class Gaussian_space;
class Zonix_option_parser;

/*! @brief The scene agent of zonix: loads the two operands (the nodes named
 *  ROBOT and OBSTACLE) into the work graph, builds the aux graph (the
 *  obstacle beside the reflected robot) and the configuration-space graph
 *  (their Minkowski sum as a cubical Gaussian map and as an exact hull), and
 *  draws them with the Gaussian space in the four quadrants of one window.
 *
 * Quadrants, from the bottom left: 1 work, 2 aux, 3 configuration space,
 * 4 Gaussian space (1 and 2 at the bottom). Only the view under the pointer
 * listens to its sensors. Keys "1" and "4" show the active view alone or all
 * four. All views share one render context.
 */
class Zonix_scene : public VESK::Scene {
public:
  //! Never thrown by zonix itself; `main` reports it.
  class Illegal_input : public std::exception {
  public:
    explicit Illegal_input(const std::string& text) : m_text(text) {}
    const char* what() const noexcept override { return m_text.c_str(); }

  private:
    std::string m_text;
  };

  //! @param option_parser the parsed options (borrowed; outlives the agent)
  explicit Zonix_scene(Zonix_option_parser& option_parser);
  /*! @brief Deletes what the agent built: the configuration and aux graphs
   *  (after they let go of the shared context), then the work graph.
   */
  ~Zonix_scene() override;
  Zonix_scene(const Zonix_scene&) = delete;
  Zonix_scene& operator=(const Zonix_scene&) = delete;

  using VESK::Scene::handle;
  //! "1": the active view alone; "4": all four views.
  void handle(VESK::Keyboard_event* event) override;
  //! Makes the quadrant under the pointer the active one and switches the sensors.
  void handle(VESK::Passive_motion_event* event) override;
  //! "Agent: Zonix_scene" on standard output.
  void identify() override;

  //! Nothing: the graphs are made by `init_scene`.
  void create_scene() override {}
  //! Deletes the work graph.
  void destroy_scene() override;
  /*! @brief Opens the window, builds the views, applies the configuration
   *  options and listens to keys and pointer motion.
   *
   * A step that fails writes what failed on standard error and ends the
   * build: see `is_built`.
   */
  void init_scene(VESK::Window_manager* manager) override;
  //! Stops listening and destroys the shared render context.
  void clear_scene(VESK::Window_manager* manager) override;
  //! The four views or the active one, then the accumulation protocol.
  void draw_scene(unsigned int window, bool& swap, bool& accumulating, bool one_pass) override;
  //! Stores the size and fits the cameras of the three graphs to their quadrants.
  void reshape_scene(unsigned int window, unsigned int width, unsigned int height) override;

  //! Whether one of the three graphs has a time sensor.
  bool is_simulating() const;
  //! Whether every view was built.
  bool is_built() const { return m_built; }
  /*! Whether an operand's Gaussian map could not be built from its input
   *  (reported, naming the operand, by `init_scene`). */
  bool has_refused_operand() const { return m_refused_operand; }

  /// \name Build steps (a negative result stops the build)
  /// @{
  //! Loads the input file into the work graph and makes the render context.
  int init_work();
  //! The aux graph: the obstacle and the reflected robot.
  int init_aux();
  //! The configuration graph: cameras, origin glyph, the sum and the routes.
  int init_conf();
  //! Wires the operands into the sum and computes everything once.
  void init_scenes();
  //! The Gaussian space.
  int init_gaus();
  /// @}

  /// \name Views
  /// @{
  VESK::Scene_graph* get_work_graph() const { return m_work_graph; }
  VESK::Scene_graph* get_aux_graph() const { return m_aux_graph; }
  VESK::Scene_graph* get_conf_graph() const { return m_conf_graph; }
  Gaussian_space* get_gaussian_space() const { return m_gaussian_space.get(); }
  //! 0 before the pointer first moved over the window, else 1 to 4.
  unsigned int get_active_quadrant() const { return m_active_quadrant; }
  //! 4 (all views) or 1 (the active view alone).
  unsigned int get_view_mode() const { return m_view_mode; }
  /// @}

protected:
  //! All four views, each in its quadrant, and the separators.
  void draw_all(VESK::Draw_action& action);
  //! The active view in the whole window, and the grid when asked for.
  void draw_one(VESK::Draw_action& action);
  //! Black lines dividing the window in 5 columns and 4 rows, unlit.
  void draw_grid();
  //! Black lines between the quadrants.
  void draw_separators();

private:
  //! Sets the context's viewport to quadrant @p quadrant (1 to 4).
  void set_quadrant_viewport(unsigned int quadrant);
  //! The scene graph drawn in quadrant @p quadrant, or null (also for 4).
  VESK::Scene_graph* graph_of(unsigned int quadrant) const;
  void enable_sensors(unsigned int quadrant);
  void disable_sensors(unsigned int quadrant);
  /*! Makes @p quadrant the active one: only its view's sensors listen
   *  (before the first, every view's do). */
  void activate(unsigned int quadrant);
  /*! Routes the "isBound" outputs of the work view's navigation nodes to a
   *  binding listener that keeps the views other than the active one deaf. */
  void guard_navigation();
  //! Stops the sensors of every view but the active one (none before the first).
  void silence_inactive_views();
  /*! Makes the camera of the active quadrant current together with its
   *  viewport, so that navigation in that quadrant uses them. */
  void restore_active_view();

  /*! Starts an accumulation run in progress over from its first sample: the
   *  samples of one run must all show the same views, or its averaged frame
   *  blends the views drawn before a switch with those drawn after it. */
  void restart_accumulation();

  //! One sample of an accumulation run that the agent draws itself.
  struct Sample {
    VESK::Accumulation_interface* accumulation; //!< the work graph's configuration's, or null
    bool enabled;                               //!< its enabled flag, saved
    bool run;                                   //!< whether a run is active
    float x, y;                                 //!< the sample's offset in pixels; 0 outside a run
  };
  /*! Switches the accumulation node off for the frame, so that no graph's
   *  `draw` runs samples of its own; sets the viewport to the whole window
   *  and, during a run, clears the accumulation buffer before its first
   *  sample. Each view then sets its camera's jitter from the offset. */
  Sample begin_sample(VESK::Draw_action& action);
  //! Adds the frame to the run, when one is active, and restores the node's flag.
  void end_sample(const Sample& sample, VESK::Draw_action& action);
  /*! Routes @p src_field of @p src to @p dst_field of @p dst through
   *  @p graph, which keeps the route; reports a failure on standard error.
   *  @return whether the route was made */
  bool route(VESK::Scene_graph* graph, VESK::Container* src, const char* src_name,
             const char* src_field, VESK::Container* dst, const char* dst_name,
             const char* dst_field, const char* step);
  //! The first operand of the sum: the robot with `mink`, else the reflected robot.
  VESK::Cubical_gaussian_map_geo* first_operand() const;
  /*! Builds the operands' maps when out of date and reports, one line each,
   *  an operand whose map is empty: its input was refused. */
  void check_operands();

  Zonix_option_parser& m_option_parser;
  unsigned int m_width;
  unsigned int m_height;
  VESK::Scene_graph* m_work_graph;                  //!< owned
  VESK::Scene_graph* m_aux_graph;                   //!< owned
  VESK::Scene_graph* m_conf_graph;                  //!< owned
  std::unique_ptr<Gaussian_space> m_gaussian_space; //!< owned
  unsigned int m_active_quadrant;
  VESK::Cubical_gaussian_map_geo* m_robot;          //!< the work graph's
  VESK::Cubical_gaussian_map_geo* m_obstacle;       //!< the work graph's
  VESK::Coord_transformer* m_robot_transformer;     //!< the work graph's
  VESK::Coord_transformer* m_obstacle_transformer;  //!< the work graph's
  VESK::Cubical_gaussian_map_geo* m_reflected_robot; //!< the aux graph's
  VESK::Cubical_gaussian_map_geo* m_minkowski_map;  //!< the configuration graph's
  VESK::Exact_polyhedron_geo* m_hull;               //!< the configuration graph's
  VESK::Coord_transformer* m_reflector;             //!< the aux graph's
  VESK::Coord_minkowski* m_coord_engine;            //!< the configuration graph's
  VESK::Context* m_context;                         //!< held by the work graph
  unsigned int m_view_mode;
  bool m_built;                                     //!< every build step succeeded
  bool m_refused_operand;                           //!< an operand's map could not be built
};

#endif
