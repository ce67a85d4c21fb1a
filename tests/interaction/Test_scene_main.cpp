// A small application on the window manager, driven by the program tests as
// a user would drive player or zonix: it parses the library's options the way
// the programs do, opens its windows through Sim and reports on standard
// output what reaches its agent.
//
// Keys of its own: 'c' prints the processor time used so far, 't' the
// number of ticks received.

#include "interaction/Keyboard_event.h"
#include "interaction/Motion_event.h"
#include "interaction/Mouse_event.h"
#include "interaction/Option_parser.h"
#include "interaction/Passive_motion_event.h"
#include "interaction/Scene.h"
#include "interaction/Sim.h"
#include "interaction/Tick_event.h"

#include <GL/gl.h>
#include <boost/program_options.hpp>

#include <ctime>
#include <exception>
#include <iostream>
#include <string>

namespace po = boost::program_options;

namespace {

class Test_scene_option_parser : public VESK::Option_parser {
public:
  Test_scene_option_parser() : m_test_opts("Test scene options", 80)
  {
    m_test_opts.add_options()
      ("simulate", po::value<bool>(&m_simulate)->default_value(false), "start simulating")
      ("windows", po::value<unsigned int>(&m_windows)->default_value(1), "windows to open")
      ("triangles", po::value<unsigned int>(&m_triangles)->default_value(2), "triangles to draw");
  }

  // Adds the test options to the command-line, configuration-file and environment groups as well
  // as the visible one, so `windows = 3` in a configuration file sets m_windows just as `--windows
  // 3` does. main calls this once, before parsing.
  void init()
  {
    m_visible_opts.add(m_test_opts);
    m_cmd_line_opts.add(m_test_opts);
    m_config_file_opts.add(m_test_opts);
    m_environment_opts.add(m_test_opts);
  }

  // The window title is the first value of the positional "input-file" option when one was given,
  // otherwise the fixed "test scene".
  std::string title() const
  {
    if (!m_variable_map.count("input-file")) return "test scene";
    return m_variable_map["input-file"].as<std::vector<std::string>>().front();
  }

  // boost writes these through the pointers given to po::value while parsing. Their initial values
  // equal the declared defaults, so they hold those values before parsing too.
  bool m_simulate = false;
  unsigned int m_windows = 1;
  unsigned int m_triangles = 2;

private:
  po::options_description m_test_opts;
};

class Test_scene : public VESK::Scene {
public:
  // Only a reference to the options is kept, so they must outlive the scene; main declares them
  // first. Every subscription made here is undone in the destructor, so the event classes keep no
  // pointer to a destroyed scene.
  explicit Test_scene(const Test_scene_option_parser& options) : m_options(options)
  {
    VESK::Tick_event::subscribe(this);
    VESK::Keyboard_event::subscribe(this);
    VESK::Mouse_event::subscribe(this);
    VESK::Motion_event::subscribe(this);
    VESK::Passive_motion_event::subscribe(this);
  }

  ~Test_scene() override
  {
    VESK::Tick_event::unsubscribe(this);
    VESK::Keyboard_event::unsubscribe(this);
    VESK::Mouse_event::unsubscribe(this);
    VESK::Motion_event::unsubscribe(this);
    VESK::Passive_motion_event::unsubscribe(this);
  }

  void init_scene(VESK::Window_manager* manager) override
  {
    // Opens m_windows windows, all under the same title, and prints each id the manager returns. A
    // count of 0 opens none.
    for (unsigned int i = 0; i < m_options.m_windows; ++i)
      std::cout << "window " << static_cast<int>(manager->create_window(m_options.title())) << std::endl;
  }

  void clear_scene(VESK::Window_manager*) override { std::cout << "clear" << std::endl; }

  // A grey background with a grid of small red triangles; the lower half of
  // the window is green so that tests can tell up from down.
  void draw_scene(unsigned int window, bool& swap, bool& accumulating, bool one_pass) override
  {
    if (one_pass) std::cout << "draw " << window << " one-pass" << std::endl;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Both matrices are reset to identity, so vertices are in normalized device coordinates, -1 to
    // 1 on each axis with y pointing up. The rectangle from y = -1 to 0 is therefore the lower
    // half.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(0.0f, 1.0f, 0.0f);
    glRectf(-1.0f, -1.0f, 1.0f, 0.0f);
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_TRIANGLES);
    // side is the smallest whole number whose square is at least n, which makes the grid square.
    // For n = 2: side is 2 and step is 1.0, so triangles start at (-1,-1) and (0,-1), each with
    // legs of 0.5. For n = 5: side is 3 and step is 2/3. For n = 0: side stays 1 and the loop
    // draws nothing.
    const unsigned int n = m_options.m_triangles;
    unsigned int side = 1;
    while (side * side < n) ++side;
    const float step = 2.0f / static_cast<float>(side);
    for (unsigned int i = 0; i < n; ++i) {
      const float x = -1.0f + step * static_cast<float>(i % side);
      const float y = -1.0f + step * static_cast<float>(i / side);
      glVertex2f(x, y);
      glVertex2f(x + step * 0.5f, y);
      glVertex2f(x, y + step * 0.5f);
    }
    glEnd();
    // The results go back through the reference parameters: on every call swap is set and
    // accumulating is cleared.
    swap = true;
    accumulating = false;
  }

  void reshape_scene(unsigned int window, unsigned int width, unsigned int height) override
  {
    std::cout << "reshape " << window << ' ' << width << ' ' << height << std::endl;
  }

  void print_scene_help() override { std::cout << "  c\t- print processor time" << std::endl; }

  void handle(VESK::Tick_event* event) override
  {
    // Kept only for the 't' key, which reports the count and the latest estimated tick duration.
    ++m_ticks;
    m_last_tick_duration = event->get_est_tick_duration();
  }

  void handle(VESK::Keyboard_event* event) override
  {
    std::cout << "key " << event->get_key() << ' ' << event->get_x() << ' ' << event->get_y()
              << std::endl;
    // clock() divided by CLOCKS_PER_SEC gives processor seconds. For example, 250000 clocks at
    // 1000000 per second prints "cpu 0.25".
    if (event->get_key() == 'c')
      std::cout << "cpu " << static_cast<double>(std::clock()) / CLOCKS_PER_SEC << std::endl;
    if (event->get_key() == 't')
      std::cout << "ticks " << m_ticks << ' ' << m_last_tick_duration << std::endl;
  }

  void handle(VESK::Mouse_event* event) override
  {
    std::cout << "mouse " << event->get_button() << ' ' << event->get_state() << ' '
              << event->get_x() << ' ' << event->get_y() << std::endl;
  }

  void handle(VESK::Motion_event* event) override
  {
    std::cout << "motion " << event->get_x() << ' ' << event->get_y() << std::endl;
  }

  void handle(VESK::Passive_motion_event* event) override
  {
    std::cout << "passive " << event->get_x() << ' ' << event->get_y() << std::endl;
  }

  void identify() override {}

private:
  // Read by init_scene and draw_scene on every call, so changing the options after construction
  // changes what is drawn.
  const Test_scene_option_parser& m_options;
  unsigned long m_ticks = 0;
  long m_last_tick_duration = 0;
};

} // namespace

int main(int argc, char** argv)
{
  Test_scene_option_parser options;
  options.init();
  try {
    // A Generic_option_exception ends the program with status 0 before any window opens. Any other
    // std::exception prints its message on standard error and exits with 1.
    options(argc, argv);
  }
  catch (const VESK::Generic_option_parser::Generic_option_exception&) {
    return 0;
  }
  catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    return 1;
  }
  // The scene is built only after parsing, because it reads the parsed counts. Sim's static scene
  // pointer is set before init and event_loop, and the local scene lives until main returns, which
  // covers the whole loop.
  Test_scene scene(options);
  VESK::Sim::instance();
  VESK::Sim::s_scene = &scene;
  VESK::Sim::init(&argc, argv);
  VESK::Sim::event_loop(options.m_simulate);
  return 0;
}
