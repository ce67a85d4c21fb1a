#ifndef VESK_INTERACTION_SIM_H
#define VESK_INTERACTION_SIM_H

#include "interaction/Agent.h"
#include "interaction/Event_handler.h"
#include "interaction/Window_manager.h"

#include <string>

namespace VESK {

class Scene;

/*! @brief The GLUT window manager and run loop (a process-wide singleton).
 *
 * Opens up to eight GLUT windows for the application scene (`s_scene`),
 * turns GLUT's input callbacks into events queued in the `Event_handler`,
 * drives the simulation clock from GLUT's idle callback, keeps a few keys for
 * itself (see `print_help`) and hands drawing and resizing to the scene.
 * Its state is static so that GLUT's plain C callbacks can reach it.
 *
 * Expected calling order: `instance()`, assign `s_scene`, `init(&argc, argv)`
 * (the scene's `init_scene` creates its windows there), `event_loop(...)`.
 *
 * The idle callback is installed only while something is pending: while
 * simulating, while events are queued and while an accumulation run goes on;
 * otherwise it removes itself and the program sleeps until input arrives.
 */
class Sim : public Window_manager, public Agent {
public:
  static constexpr unsigned int s_max_windows = 8;
  static constexpr unsigned int s_def_window_width = 720;
  static constexpr unsigned int s_def_window_height = 576;
  static constexpr long s_def_est_tick_duration = 33333;
  //! X addresses pixels with 16-bit signed coordinates: no window side reaches beyond.
  static constexpr unsigned int s_max_x_coordinate = 32767;

  /// \name Window tags: window slot i calls GLUT back through the trampolines of `Window<i>`
  /// @{
  struct Window0 { static constexpr unsigned int s_index = 0; };
  struct Window1 { static constexpr unsigned int s_index = 1; };
  struct Window2 { static constexpr unsigned int s_index = 2; };
  struct Window3 { static constexpr unsigned int s_index = 3; };
  struct Window4 { static constexpr unsigned int s_index = 4; };
  struct Window5 { static constexpr unsigned int s_index = 5; };
  struct Window6 { static constexpr unsigned int s_index = 6; };
  struct Window7 { static constexpr unsigned int s_index = 7; };
  /// @}

  //! One window slot: where and how big its window is, and its GLUT callbacks.
  struct Window_info {
    unsigned int m_index;  //!< slot number
    bool m_visible;
    unsigned int m_width;  //!< requested until the first reshape, then actual
    unsigned int m_height; //!< requested until the first reshape, then actual
    unsigned int m_x;
    unsigned int m_y;
    int m_glut_id;         //!< GLUT's window id, 0 until the window exists
    bool m_accumulation;   //!< the window has an accumulation buffer
    void (*m_keyboard)(unsigned char, int, int);
    void (*m_special)(int, int, int);
    void (*m_reshape)(int, int);
    void (*m_visibility)(int);
    void (*m_display)();
    void (*m_mouse)(int, int, int, int);
    void (*m_motion)(int, int);
    void (*m_passive_motion)(int, int);
  };

  /// \name State
  /// @{
  static Sim* m_instance;
  //! The application scene; the program assigns it before `init`. Not owned.
  static Scene* s_scene;
  //! The program's invocation path (argv[0]), stored by `init`.
  static const char* s_prog_name;
  static Window_info s_window_infos[s_max_windows];
  //! Windows created so far.
  static unsigned int s_num_window_infos;
  //! Last GLUT state of the left, middle and right button (`GLUT_DOWN` 0, `GLUT_UP` 1).
  static int s_mouse_state[3];
  static bool s_simulating;
  //! An accumulation run is in progress; written by the scene in `draw_scene`.
  static bool s_accumulating;
  //! An export is in progress.
  static bool s_output;
  //! gl2ps format of the next export.
  static int s_export_format;
  static bool s_do_double_buffer;
  //! Simulation time, microseconds of real time spent simulating, not suspended.
  static long s_sim_time;
  //! The running clock (`running_clock_us`) at the last tick (or start), microseconds.
  static long s_start_tick_time;
  //! Carried by every tick, microseconds.
  static long s_est_tick_duration;
  //! Minimum time between ticks, microseconds.
  static long s_required_tick_duration;
  //! New windows go full screen.
  static bool s_full_screen;
  static bool s_benching;
  static unsigned int s_num_samples;
  static int s_verbose_level;
  static Event_handler s_event_handler;
  /// @}

  //! The singleton, created on first call and never freed.
  static Sim* instance();

  ~Sim() override;

  /*! @brief Stores argv[0], initialises GLUT and calls the scene's `init_scene`.
   *  \pre `s_scene` is set.
   */
  static void init(int* argc, char** argv);

  /*! @brief Opens a window titled @p title from the next free slot and makes it current.
   *
   * Asks for a double-buffered window with depth and accumulation buffers;
   * when the display cannot give an accumulation buffer the window is made
   * without one (one line on the standard error stream) and it is always
   * drawn in one pass.
   * @return the slot index, or -1 (as unsigned) once eight windows exist
   */
  unsigned int create_window(const std::string& title) override;
  //! Does nothing.
  void destroy_window(unsigned int index) override;

  //! Starts the simulation when @p simulate is true, then enters GLUT's main loop (never returns).
  static void event_loop(bool simulate);

  /// \name Simulation clock and idle callback
  /// @{
  /*! Simulating on, simulation time 0, the clock counting from now (time
   *  spent stopped is not simulated), `resume()`. */
  static void start();
  //! Simulating off, `suspend()`.
  static void stop();
  /*! Installs the idle callback; the running clock, stopped by `suspend`,
   *  goes on from where it stood. */
  static void resume();
  /*! Removes the idle callback and stops the running clock: the time until
   *  the next `resume` is not simulated. */
  static void suspend();
  //! Required tick duration 0, then one idle step.
  static void next();
  //! One idle step: a tick when due, the queued events, a redisplay.
  static void idle();
  //! @p duration in milliseconds.
  static void set_required_tick_duration(long duration);
  /// @}

  /// \name Window slots, for windows created afterwards
  /// @{
  static void set_window_size(unsigned int index, unsigned int width, unsigned int height);
  //! Every slot.
  static void set_window_size(unsigned int width, unsigned int height);
  static void set_window_position(unsigned int index, unsigned int x, unsigned int y);
  //! Every slot (instead of the staggered default positions).
  static void set_window_position(unsigned int x, unsigned int y);
  static void set_full_screen(bool full_screen);
  /// @}

  /*! @brief The largest window, in pixels a side, that the GL of the current
   *  context draws into and the X server shows: the GL's largest viewport
   *  and renderbuffer, at most `s_max_x_coordinate`.
   *  \pre a GL context is current
   */
  static void get_largest_window_size(unsigned int& width, unsigned int& height);

  /// \name Stored only
  /// @{
  static void set_benching(bool benching);
  static void set_num_samples(unsigned int num_samples);
  static void set_verbose_level(int level);
  /// @}

  /// \name Agent
  /// @{
  void handle(Stop_event*) override;
  void handle(Start_event*) override;
  void handle(Redraw_event*) override;
  //! Prints "Agent: Sim" when the sim or event trace is on.
  void identify() override;
  /// @}

  /// \name Input, per window (GLUT's coordinates, y from the top)
  /// @{
  //! Reserved keys act here; every other key (and `E`, `P`, `h`, `p`) is queued.
  static void keyboard(Window_info& info, unsigned char key, int x, int y);
  //! Special keys are ignored.
  static void special(Window_info& info, int key, int x, int y);
  //! Queues a mouse event with y counted from the bottom (height - 1 - y).
  static void mouse(Window_info& info, int button, int state, int x, int y);
  static void motion(Window_info& info, int x, int y);
  static void passive_motion(Window_info& info, int x, int y);
  /*! A side beyond `get_largest_window_size` is taken at the largest size,
   *  and the window is brought back to it; the record, the viewport and the
   *  scene get the size drawn into. */
  static void reshape(Window_info& info, unsigned int width, unsigned int height);
  static void visibility(Window_info& info, int state);
  //! Calls the scene's `draw_scene` and swaps when the scene asks for it.
  static void display(Window_info& info);
  /// @}

  //! Writes the key help and then the scene's on standard output.
  static void print_help();

  /*! @brief Writes window 0 as a gl2ps vector file named @p base_name "." @p extension.
   *
   * The format is `s_export_format`; @p format is not used. The feedback
   * buffer starts at 1 MiB and grows by 1 MiB, the frame being drawn again,
   * as long as gl2ps reports an overflow. A file that cannot be opened ends
   * the process with status 1. The file is written through `Output_file`:
   * a gl2ps error or a write that cannot finish (a full disk, a file-size
   * limit) is reported on one line, the program goes on and the earlier
   * file stays as it was (or, where it cannot be put back, whole in a copy
   * that the line names). A disk that refuses the file at the start for
   * lack of room (no free block or inode, a quota) is reported on that line
   * too, without the "Saving" line.
   */
  static void export_ps(int format, int sort, int options, int num_colors,
                        const char* base_name, const char* extension);

  //! The scene's `clear_scene`, then exit status 0.
  static void destroy();

private:
  Sim();

  /// \name GLUT trampolines, instantiated once per window tag
  /// @{
  template <typename Tag> static void keyboard(unsigned char key, int x, int y);
  template <typename Tag> static void special(int key, int x, int y);
  template <typename Tag> static void reshape(int width, int height);
  template <typename Tag> static void visibility(int state);
  template <typename Tag> static void display();
  template <typename Tag> static void mouse(int button, int state, int x, int y);
  template <typename Tag> static void motion(int x, int y);
  template <typename Tag> static void passive_motion(int x, int y);
  template <typename Tag> static Window_info make_window_info();
  /// @}

  //! Posts a redisplay of every window.
  static void post_redisplay();
  //! A monotonic real-time clock, microseconds.
  static long clock_us();
  /*! The monotonic clock less the time spent suspended, microseconds: it
   *  stands still from `suspend` to `resume`. */
  static long running_clock_us();

  //! The monotonic clock when the idle callback was removed, or -1 while it is installed.
  static long s_suspended_since;
  //! Microseconds spent suspended before `s_suspended_since`.
  static long s_suspended_for;
};

} // namespace VESK

#endif
