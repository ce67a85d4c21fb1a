#ifndef VESK_TEST_PROGRAM_H
#define VESK_TEST_PROGRAM_H

#include "support/Temp_dir.h"

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace vesk_test {

//! What a finished program left behind.
struct Run_result {
  int status = -1;      //!< exit status (0..255), or 128 + signal when killed
  std::string out;      //!< everything written to standard output
  std::string err;      //!< everything written to standard error
};

//! Options of a program run.
struct Run_options {
  std::string cwd;                      //!< working directory; empty: the test's
  std::vector<std::string> env;         //!< extra NAME=value entries
  std::vector<std::string> unset_env;   //!< names removed from the environment
  double timeout_seconds = 60;          //!< killed (SIGKILL) after this long
  //! The program's file-size limit (RLIMIT_FSIZE) in bytes; 0: the test's own.
  unsigned long file_size_limit = 0;
};

/*! Runs \p args to completion. args[0] is the program's path, not looked up
 *  in PATH ("/usr/bin/xdotool", "./scene"). A program that cannot be started
 *  (no such file, a bare name, a working directory that cannot be entered)
 *  fails the running test and counts as ending with status 127. */
Run_result run(const std::vector<std::string>& args, const Run_options& options = {});

//! Splits \p text into lines without their line ends.
std::vector<std::string> lines(const std::string& text);

//! An 8-bit RGB image.
struct Image_rgb {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb; //!< rows from the top, 3 bytes a pixel
  //! Colour at (x, y), y counted from the top.
  std::array<std::uint8_t, 3> at(int x, int y) const;
  bool operator==(const Image_rgb& other) const
  { return width == other.width && height == other.height && rgb == other.rgb; }
};

//! Whether some pixel of \p image is not black.
bool has_content(const Image_rgb& image);

/*! A program running in the background on the test display, driven as a user
 *  would: find its window by title, send keys and pointer moves with xdotool,
 *  read its window's pixels through the test's own X connection. */
class Program {
public:
  /*! Starts \p args as `run` does, a program that cannot be started failing
   *  the test; such a Program has ended, with status 127. */
  explicit Program(const std::vector<std::string>& args, const Run_options& options = {});
  ~Program(); // kills the program when it still runs
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  /*! Waits (xdotool search --sync) until a visible window with this exact
   *  title exists; returns its X id, or an empty string after the timeout. */
  std::string find_window(const std::string& title, double timeout_seconds = 60);

  //! Sends a key by X keysym name ("Escape", "h", "E") to the window.
  void key(const std::string& window, const std::string& keysym);
  //! Moves the pointer to (x, y), counted from the window's top left.
  void move(const std::string& window, int x, int y);
  //! Presses and holds (down) or releases (up) a mouse button.
  void button(int button, bool down);
  //! Clicks a mouse button.
  void click(int button);

  /*! Captures what the window (its X id in decimal, or "root" for the whole
   *  screen) shows on the screen, as 8-bit RGB; an empty image when it cannot
   *  be read (no such window, or not mapped). */
  Image_rgb screenshot(const std::string& window);
  /*! Waits for a drawn frame: takes screenshots of the window until one is
   *  accepted by \p ready and equals the one before it (nothing is being
   *  drawn any more), and returns it. After the timeout, or when the program
   *  has ended, returns the last screenshot, which the test's checks then
   *  reject. */
  Image_rgb wait_for_frame(const std::string& window,
                           const std::function<bool(const Image_rgb&)>& ready,
                           double timeout_seconds = 60);
  //! Geometry of the window: x, y (root coordinates), width, height.
  std::array<int, 4> geometry(const std::string& window);

  //! What the program has written to standard output so far.
  std::string output_so_far() const;
  /*! Waits until standard output holds \p text at least \p count times;
   *  false after the timeout or when the program ended first. */
  bool wait_for_output(const std::string& text, int count = 1, double timeout_seconds = 60);

  //! Waits for the program to end; kills it after the timeout.
  Run_result wait(double timeout_seconds = 30);
  bool running();
  //! The process id of the program.
  int pid() const { return m_pid; }

private:
  Temp_dir m_files{"program"}; //!< holds the two files below
  int m_pid = -1;
  std::string m_out_path;
  std::string m_err_path;
  bool m_done = false;
  Run_result m_result;
};

/*! A scene file name no other window on the display has as its title:
 *  \p stem, the process id and a count, then ".wrl". */
std::string unique_scene_name(const std::string& stem);

//! How `run_scene` runs a program on a scene.
struct Scene_options {
  /*! The program's environment and working directory, where the scene is
   *  written; an empty cwd: a fresh temporary directory. */
  Run_options run;
  //! The start of the scene's file name.
  std::string stem = "scene";
  //! Called with the program and its window once the window shows, before Escape.
  std::function<void(Program& program, const std::string& window)> while_shown;
};

//! What a program run on a scene left behind.
struct Scene_run : Run_result {
  std::string dir;     //!< the working directory, which holds the scene file
  std::string name;    //!< the scene's file name: the last argument and the window's title
  bool shown = false;  //!< a window of that title showed
};

/*! Writes \p scene under a unique name into the working directory, runs
 *  \p args (args[0] the program) with the name appended, waits for the
 *  window titled with the name (a test failure when none shows), calls
 *  `while_shown`, ends the program with Escape (when it still runs) and
 *  returns the finished run. */
Scene_run run_scene(const std::string& scene, const std::vector<std::string>& args,
                    const Scene_options& options = {});

/*! Runs a shell-free command as `run` does (a program that cannot be started
 *  fails the test) and returns its standard output, its exit status ignored. */
std::string capture(const std::vector<std::string>& args);

//! Path of a built program (relative to the build tree), e.g. "apps/player/player".
std::string built(const std::string& relative);
//! Path of a file in the source tree, e.g. "data/vrml/sample.wrl".
std::string source(const std::string& relative);

//! Reads a whole file; empty when it cannot be read.
std::string read_file(const std::string& path);
//! Writes a file (creating or truncating it).
void write_file(const std::string& path, const std::string& text);
//! The names in a directory, "." and ".." left out; empty when it cannot be read.
std::set<std::string> listing(const std::string& dir);

} // namespace vesk_test

#endif
