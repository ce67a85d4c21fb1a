#ifndef VESK_APPS_PLAYER_PLAYER_SCENE_H
#define VESK_APPS_PLAYER_PLAYER_SCENE_H

#include "core/Dir_search.h"
#include "interaction/Scene.h"

#include <exception>
#include <string>

namespace VESK {
class Box;
class Context;
class Draw_action;
class Indexed_face_set;
class Scene_graph;
class Tick_event;
class Window_manager;
} // namespace VESK

class Player_option_parser;

/*! @brief The player's scene agent: finds the input file on a search path,
 *  loads it into one scene graph, reports on what was loaded and draws it in
 *  the whole window.
 *
 * The input file is looked up in ".", then in `$ROOT/data/vrml` when the
 * environment variable `ROOT` is set, then in each `input-path` directory.
 * The agent listens to ticks (it prints them at verbose level 2).
 */
class Player_scene : public VESK::Scene {
public:
  //! An input file that cannot be found; `what()` reads "<message> (<file name>)!".
  class Illegal_input : public std::exception {
  public:
    Illegal_input(const std::string& message, const std::string& file_name);
    const char* what() const noexcept override { return m_text.c_str(); }
    const std::string& get_message() const { return m_message; }
    const std::string& get_file_name() const { return m_file_name; }

  private:
    std::string m_message;
    std::string m_file_name;
    std::string m_text; //!< what `what()` returns
  };

  //! @param option_parser the parsed options (borrowed; outlives the agent)
  explicit Player_scene(Player_option_parser& option_parser);
  //! Unsubscribes from ticks; the scene graph is not deleted (see `destroy_scene`).
  ~Player_scene() override;
  Player_scene(const Player_scene&) = delete;
  Player_scene& operator=(const Player_scene&) = delete;

  using VESK::Scene::handle;
  //! At verbose level 2 or more: "Handling Tick event: Sim time: <time>" on standard output.
  void handle(VESK::Tick_event* event) override;
  //! "Agent: Player_scene" on standard output.
  void identify() override;

  /*! @brief Resolves the input file and creates the scene graph.
   *
   * Writes the path found and a newline on standard output. Nothing happens
   * for an empty file name.
   * @throws Illegal_input "cannot find file" when the file is found nowhere
   */
  void create_scene() override;
  //! Deletes the scene graph.
  void destroy_scene() override;

  /*! @brief Opens the window (titled with the file name as typed), loads the
   *  file, prints the statistics, creates the render context, completes the
   *  scene and applies the options.
   *
   * A file that cannot be loaded (the loader has reported it) stops here,
   * without a render context: see `is_loaded`.
   */
  void init_scene(VESK::Window_manager* manager) override;
  //! Destroys the render context.
  void clear_scene(VESK::Window_manager* manager) override;
  //! One view in the whole window, with the accumulation protocol.
  void draw_scene(unsigned int window, bool& swap, bool& accumulating, bool one_pass) override;
  //! Stores the size, sets the viewport to the whole window and fits the camera.
  void reshape_scene(unsigned int window, unsigned int width, unsigned int height) override;

  //! Whether the scene holds an enabled time sensor (the simulation clock is then started).
  bool is_simulating() const;
  //! Whether `init_scene` loaded the scene and made its render context.
  bool is_loaded() const { return m_scene_graph && m_context; }

  /*! @brief Fills the image directories: ".", the input file's directory
   *  (unless it is "."), then `$ROOT/data/images`; the scene graph looks
   *  image files up there.
   */
  void update_dir_search();
  /*! @brief Applies the options to the loaded scene: the configuration
   *  options, the texture and geometry information, the bench settings.
   */
  void indulge_user();
  //! When verbose: statistics of the exact nodes named GEOM, ROBOT, OBSTACLE, MINK and MINK_CH.
  void print_stat();
  //! Black lines dividing the window in 5 columns and 4 rows, unlit.
  void draw_grid();
  //! "Geometry: Box" on standard output.
  void print_geometry_info(VESK::Box* box);
  /*! @brief "Geometry: Indexed_face_set, No. primitives: <n>, Types: <type>"
   *  on standard output; a type without a name prints its number.
   */
  void print_geometry_info(VESK::Indexed_face_set* ifs);

  //! The scene graph (owned until `destroy_scene`), or null.
  VESK::Scene_graph* get_scene_graph() const { return m_scene_graph; }
  //! The path under which the input file was found.
  const std::string& get_full_path() const { return m_full_path; }

protected:
  /*! @brief The end of a frame: sets @p swap and @p accumulating as the
   *  accumulation protocol says and processes the snapshots when no run goes
   *  on or a run is done.
   *  @return whether an accumulation run started or goes on
   */
  bool end_frame(VESK::Draw_action* action, bool& swap, bool& accumulating, bool one_pass);

  unsigned int m_width;
  unsigned int m_height;
  VESK::Scene_graph* m_scene_graph; //!< owned; deleted by `destroy_scene`
  VESK::Context* m_context;         //!< made in `init_scene`, held by the scene graph
  VESK::Dir_search m_image_dirs;
  Player_option_parser& m_option_parser;
  std::string m_full_path;
  VESK::Dir_search m_input_dirs;
};

#endif
