#include "interaction/Sim.h"

#include "core/Gfx_conf.h"
#include "core/Output_file.h"
#include "core/Trace.h"
#include "interaction/Keyboard_event.h"
#include "interaction/Motion_event.h"
#include "interaction/Mouse_event.h"
#include "interaction/Passive_motion_event.h"
#include "interaction/Redraw_event.h"
#include "interaction/Scene.h"
#include "interaction/Start_event.h"
#include "interaction/Stop_event.h"
#include "interaction/Tick_event.h"

#include <GL/glut.h>
#include <gl2ps.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace VESK {

namespace {

const unsigned int s_display_mode = GLUT_DOUBLE | GLUT_ACCUM | GLUT_DEPTH;
const unsigned char s_escape = 27;

//! Pointer y counted from the bottom row of the window (0) upwards.
int flip_y(const Sim::Window_info& info, int y)
{
  return static_cast<int>(info.m_height) - 1 - y;
}

//! Runs one export of window 0 from a key.
void export_from_key(int format, const char* extension)
{
  Sim::s_output = true;
  Sim::s_export_format = format;
  Sim::export_ps(format, GL2PS_SIMPLE_SORT, GL2PS_DRAW_BACKGROUND, 0, Sim::s_prog_name, extension);
  Sim::s_output = false;
}

//! Reports on one line an export that \p output could not write; the program goes on.
void report_write_failure(const std::string& file_name, const Output_file& output)
{
  std::cerr << "Sim::export_ps(): cannot write file " << file_name << " (" << output.reason() << ")"
            << std::endl;
}

} // namespace

template <typename Tag>
void Sim::keyboard(unsigned char key, int x, int y) { keyboard(s_window_infos[Tag::s_index], key, x, y); }
template <typename Tag>
void Sim::special(int key, int x, int y) { special(s_window_infos[Tag::s_index], key, x, y); }
template <typename Tag>
void Sim::reshape(int width, int height)
{
  reshape(s_window_infos[Tag::s_index], static_cast<unsigned int>(width), static_cast<unsigned int>(height));
}
template <typename Tag>
void Sim::visibility(int state) { visibility(s_window_infos[Tag::s_index], state); }
template <typename Tag>
void Sim::display() { display(s_window_infos[Tag::s_index]); }
template <typename Tag>
void Sim::mouse(int button, int state, int x, int y) { mouse(s_window_infos[Tag::s_index], button, state, x, y); }
template <typename Tag>
void Sim::motion(int x, int y) { motion(s_window_infos[Tag::s_index], x, y); }
template <typename Tag>
void Sim::passive_motion(int x, int y) { passive_motion(s_window_infos[Tag::s_index], x, y); }

template <typename Tag>
Sim::Window_info Sim::make_window_info()
{
  const unsigned int i = Tag::s_index;
  //      index  visible  width               height               x       y            GLUT id  accumulation
  return {i,     false,   s_def_window_width, s_def_window_height, 10 * i, 30 + 10 * i, 0,       true,
          &keyboard<Tag>, &special<Tag>, &reshape<Tag>, &visibility<Tag>, &display<Tag>,
          &mouse<Tag>, &motion<Tag>, &passive_motion<Tag>};
}

Sim* Sim::m_instance = nullptr;
Scene* Sim::s_scene = nullptr;
const char* Sim::s_prog_name = nullptr;
Sim::Window_info Sim::s_window_infos[s_max_windows] = {
  make_window_info<Window0>(), make_window_info<Window1>(), make_window_info<Window2>(),
  make_window_info<Window3>(), make_window_info<Window4>(), make_window_info<Window5>(),
  make_window_info<Window6>(), make_window_info<Window7>()};
unsigned int Sim::s_num_window_infos = 0;
int Sim::s_mouse_state[3] = {GLUT_UP, GLUT_UP, GLUT_UP};
bool Sim::s_simulating = false;
bool Sim::s_accumulating = false;
bool Sim::s_output = false;
int Sim::s_export_format = GL2PS_EPS;
bool Sim::s_do_double_buffer = true;
long Sim::s_sim_time = 0;
long Sim::s_start_tick_time = 0;
long Sim::s_suspended_since = -1;
long Sim::s_suspended_for = 0;
long Sim::s_est_tick_duration = 0;
long Sim::s_required_tick_duration = 0;
bool Sim::s_full_screen = false;
bool Sim::s_benching = false;
unsigned int Sim::s_num_samples = 0;
int Sim::s_verbose_level = 0;
Event_handler Sim::s_event_handler;

Sim* Sim::instance()
{
  if (!m_instance) m_instance = new Sim;
  return m_instance;
}

Sim::Sim()
{
  s_start_tick_time = 0;
  s_sim_time = 0;
  s_est_tick_duration = s_def_est_tick_duration;
  Stop_event::subscribe(this);
  Start_event::subscribe(this);
  Redraw_event::subscribe(this);
}

Sim::~Sim()
{
  Stop_event::unsubscribe(this);
  Start_event::unsubscribe(this);
  Redraw_event::unsubscribe(this);
}

void Sim::init(int* argc, char** argv)
{
  assert(s_scene && "Sim::init(): expected the scene to be set");
  s_prog_name = argv[0];
  glutInit(argc, argv);
  s_scene->init_scene(instance());
}

unsigned int Sim::create_window(const std::string& title)
{
  if (s_num_window_infos >= s_max_windows) {
    std::cerr << "Exceeded maximum number of windows!" << std::endl;
    return static_cast<unsigned int>(-1);
  }
  Window_info& info = s_window_infos[s_num_window_infos];
  glutInitWindowSize(static_cast<int>(info.m_width), static_cast<int>(info.m_height));
  glutInitWindowPosition(static_cast<int>(info.m_x), static_cast<int>(info.m_y));
  glutInitDisplayMode(s_display_mode);
  // freeglut ends the process when it cannot find a visual; try first.
  info.m_accumulation = glutGet(GLUT_DISPLAY_MODE_POSSIBLE) != 0;
  if (!info.m_accumulation) {
    std::cerr << "Sim::create_window(): accumulation unavailable, drawing in one pass ("
              << title << ")" << std::endl;
    glutInitDisplayMode(s_display_mode & ~GLUT_ACCUM);
  }
  info.m_glut_id = glutCreateWindow(title.c_str());
  if (s_full_screen) glutFullScreen();
  glutReshapeFunc(info.m_reshape);
  glutDisplayFunc(info.m_display);
  glutKeyboardFunc(info.m_keyboard);
  glutMouseFunc(info.m_mouse);
  glutMotionFunc(info.m_motion);
  glutPassiveMotionFunc(info.m_passive_motion);
  glutSpecialFunc(info.m_special);
  glutVisibilityFunc(info.m_visibility);
  return s_num_window_infos++;
}

void Sim::destroy_window(unsigned int) {}

void Sim::event_loop(bool simulate)
{
  if (simulate) start();
  glutMainLoop();
}

void Sim::start()
{
  s_simulating = true;
  s_sim_time = 0;
  // The clock counts real time while simulating only: the time spent
  // stopped is not carried by the first tick.
  s_start_tick_time = running_clock_us();
  resume();
}

void Sim::stop()
{
  s_simulating = false;
  suspend();
}

void Sim::resume()
{
  if (s_suspended_since >= 0) {
    s_suspended_for += clock_us() - s_suspended_since;
    s_suspended_since = -1;
  }
  glutIdleFunc(idle);
}

void Sim::suspend()
{
  if (s_suspended_since < 0) s_suspended_since = clock_us();
  glutIdleFunc(nullptr);
}

void Sim::next()
{
  s_required_tick_duration = 0;
  idle();
}

void Sim::idle()
{
  if (s_simulating) {
    const long now = running_clock_us();
    const long elapsed = now - s_start_tick_time;
    if (s_required_tick_duration - elapsed > 0) {
      Event_handler::process();
      post_redisplay();
      return;
    }
    // No tick while accumulating: the scene's clock stands still until the run is done.
    if (!s_accumulating) {
      s_start_tick_time = now;
      s_sim_time += elapsed;
      Event_handler::issue(new Tick_event(s_est_tick_duration, s_sim_time));
      ++Tick_event::s_num_ticks;
      s_required_tick_duration = 0;
    }
  }
  if (!Event_handler::is_empty()) {
    Event_handler::process();
    post_redisplay();
  }
  else if (s_accumulating) post_redisplay();
  else suspend();
}

void Sim::set_required_tick_duration(long duration) { s_required_tick_duration = duration * 1000; }

void Sim::set_window_size(unsigned int index, unsigned int width, unsigned int height)
{
  assert(index < s_max_windows && "Sim::set_window_size(): expected a window slot");
  s_window_infos[index].m_width = width;
  s_window_infos[index].m_height = height;
}

void Sim::set_window_size(unsigned int width, unsigned int height)
{
  for (unsigned int i = 0; i < s_max_windows; ++i) set_window_size(i, width, height);
}

void Sim::set_window_position(unsigned int index, unsigned int x, unsigned int y)
{
  assert(index < s_max_windows && "Sim::set_window_position(): expected a window slot");
  s_window_infos[index].m_x = x;
  s_window_infos[index].m_y = y;
}

void Sim::set_window_position(unsigned int x, unsigned int y)
{
  for (unsigned int i = 0; i < s_max_windows; ++i) set_window_position(i, x, y);
}

void Sim::set_full_screen(bool full_screen) { s_full_screen = full_screen; }
void Sim::set_benching(bool benching) { s_benching = benching; }
void Sim::set_num_samples(unsigned int num_samples) { s_num_samples = num_samples; }
void Sim::set_verbose_level(int level) { s_verbose_level = level; }

namespace {

//! Whether the current GL has framebuffer objects: GL 3.0 and later, or an extension.
bool has_framebuffer_objects()
{
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (version && std::atoi(version) >= 3) return true;
  const GLubyte* extensions = glGetString(GL_EXTENSIONS);
  if (!extensions) return false;
  return Gfx_conf::is_extension_supported(extensions, "GL_ARB_framebuffer_object") ||
         Gfx_conf::is_extension_supported(extensions, "GL_EXT_framebuffer_object");
}

} // namespace

void Sim::get_largest_window_size(unsigned int& width, unsigned int& height)
{
  // Beyond its largest viewport the GL draws only part of the window, and
  // Mesa's software rasteriser has no margin past it: it counts the size of
  // the window's buffers in 32 bits, so a colour buffer of 4 GiB (32767 by
  // 32705 and more, rows and columns padded to 64) or an accumulation
  // buffer of 4 GiB (8 bytes a pixel, 25000 by 25000) wraps to a small one
  // that drawing overruns.
  GLint viewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  // A GL without framebuffer objects does not know the name of their bound:
  // it is asked only of one that has them, so that the query raises no error
  // and the errors the program has yet to read stay with it.
  GLint renderbuffer = 0;
  if (has_framebuffer_objects()) glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
  const auto side = [renderbuffer](GLint gl) {
    const GLint most = renderbuffer > 0 ? std::min(gl, renderbuffer) : gl;
    return std::min(static_cast<unsigned int>(std::max(most, 0)), s_max_x_coordinate);
  };
  width = side(viewport[0]);
  height = side(viewport[1]);
}

void Sim::handle(Stop_event*) { stop(); }
void Sim::handle(Start_event*) { start(); }
void Sim::handle(Redraw_event*) { post_redisplay(); }

void Sim::identify()
{
  const Trace* trace = Trace::get_instance();
  if (trace->is_enabled(Trace::SIM) || trace->is_enabled(Trace::EVENT))
    std::cout << "Agent: Sim" << std::endl;
}

void Sim::keyboard(Window_info&, unsigned char key, int x, int y)
{
  switch (key) {
  case s_escape: destroy(); return;
  case 'E': export_from_key(GL2PS_EPS, "eps"); break;
  case 'P': export_from_key(GL2PS_PDF, "pdf"); break;
  case 'R': start(); return;
  case 'S': stop(); return;
  case 'h': print_help(); break;
  case 'n': next(); return;
  case 'p': std::cerr << "Not supported!" << std::endl; break;
  case 'r': resume(); return;
  case 's': suspend(); return;
  default: break;
  }
  Event_handler::issue(new Keyboard_event(key, x, y, true));
  resume();
}

void Sim::special(Window_info&, int, int, int) {}

void Sim::mouse(Window_info& info, int button, int state, int x, int y)
{
  if (button >= 0 && button < 3) s_mouse_state[button] = state;
  Event_handler::issue(new Mouse_event(button, state, x, flip_y(info, y)));
  resume();
}

void Sim::motion(Window_info& info, int x, int y)
{
  Event_handler::issue(new Motion_event(x, flip_y(info, y)));
  resume();
}

void Sim::passive_motion(Window_info& info, int x, int y)
{
  Event_handler::issue(new Passive_motion_event(x, flip_y(info, y)));
  resume();
}

void Sim::reshape(Window_info& info, unsigned int width, unsigned int height)
{
  // A window resized beyond what the GL draws into (the start-up check on
  // the size does not see a resize) is brought back to the largest size.
  // The resize reaches the server before the next frame asks for the
  // window's size, so no frame is drawn into the larger window.
  unsigned int max_width = 0, max_height = 0;
  get_largest_window_size(max_width, max_height);
  if (width > max_width || height > max_height) {
    width = std::min(width, max_width);
    height = std::min(height, max_height);
    const int current = glutGetWindow();
    if (info.m_glut_id > 0 && current != info.m_glut_id) glutSetWindow(info.m_glut_id);
    glutReshapeWindow(static_cast<int>(width), static_cast<int>(height));
    if (current > 0 && current != info.m_glut_id) glutSetWindow(current);
  }
  info.m_width = width;
  info.m_height = height;
  glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
  s_scene->reshape_scene(info.m_index, width, height);
  resume();
}

void Sim::visibility(Window_info& info, int state) { info.m_visible = (state == GLUT_VISIBLE); }

void Sim::display(Window_info& info)
{
  const bool button_down = s_mouse_state[0] != GLUT_UP || s_mouse_state[1] != GLUT_UP ||
                           s_mouse_state[2] != GLUT_UP;
  const bool one_pass = s_output || button_down || !info.m_accumulation;
  bool swap = false;
  // A window without an accumulation buffer never takes part in a run.
  bool no_run = false;
  bool& accumulating = info.m_accumulation ? s_accumulating : no_run;
  s_scene->draw_scene(info.m_index, swap, accumulating, one_pass);
  if (s_do_double_buffer && swap) glutSwapBuffers();
}

void Sim::print_help()
{
  std::cout << "  h\t- display help\n"
               "  r\t- resume\n"
               "  s\t- suspend\n"
               "  n\t- next\n"
               "  p\t- previous (not supported yet)\n"
               "\n"
               "  R\t-start simulation\n"
               "  S\t-stop simulation\n"
               "\n"
               "  E\t-output encapsulated postscript\n"
               "  P\t-output pdf\n"
               "  V\t-output VRML format (not supported yet)\n"
               "  X\t-output X3D format (not supported yet)\n"
               "  Esc\t-exit "
            << (s_prog_name ? s_prog_name : "") << std::endl;
  if (s_scene) s_scene->print_scene_help();
}

void Sim::export_ps(int, int sort, int options, int num_colors, const char* base_name,
                    const char* extension)
{
  assert(s_num_window_infos > 0 && "Sim::export_ps(): expected window 0 to exist");
  // Window 0 is exported, whichever window is current.
  const int current = glutGetWindow();
  glutSetWindow(s_window_infos[0].m_glut_id);

  // The whole window, not the viewport the last frame left behind: a scene
  // that draws several views leaves the viewport of one of them.
  const Window_info& window = s_window_infos[0];
  GLint viewport[4] = {0, 0, static_cast<GLint>(window.m_width), static_cast<GLint>(window.m_height)};
  const std::string file_name = std::string(base_name ? base_name : "") + "." + extension;
  // The page is gathered whole before the file changes: a write that fails
  // leaves the earlier file as it was (see Output_file).
  Output_file output(file_name);
  if (!output.open()) {
    // A disk without room for what the write needs (no free block or
    // inode, a quota) fails it as it would fail the commit.
    if (output.lacks_room()) {
      report_write_failure(file_name, output);
      if (current > 0) glutSetWindow(current);
      return;
    }
    std::cout << "Unable to open file " << file_name << " for writing" << std::endl;
    std::exit(1);
  }
  std::cout << "Saving image to file " << file_name << "... " << std::flush;

  GLint buffer_size = 0;
  GLint state = GL2PS_OVERFLOW;
  while (state == GL2PS_OVERFLOW) {
    buffer_size += 1048576;
    gl2psBeginPage(file_name.c_str(), "test", viewport, s_export_format, sort, options, GL_RGBA,
                   0, nullptr, num_colors, num_colors, num_colors, buffer_size, output.stream(),
                   file_name.c_str());
    s_window_infos[0].m_display();
    state = gl2psEndPage();
  }
  if (current > 0) glutSetWindow(current);

  if (state == GL2PS_ERROR || state == GL2PS_UNINITIALIZED) {
    std::cout << std::endl;
    std::cerr << "Sim::export_ps(): gl2ps failed, nothing written (" << file_name << ")"
              << std::endl;
    return;
  }
  if (!output.commit()) {
    std::cout << std::endl;
    report_write_failure(file_name, output);
    return;
  }
  std::cout << "Done!" << std::endl;
  if (!output.kept().empty())
    std::cerr << "Sim::export_ps(): the earlier file is kept as " << output.kept() << std::endl;
}

void Sim::destroy()
{
  if (s_scene) s_scene->clear_scene(instance());
  std::exit(0);
}

void Sim::post_redisplay()
{
  for (unsigned int i = 0; i < s_num_window_infos; ++i)
    glutPostWindowRedisplay(s_window_infos[i].m_glut_id);
}

long Sim::clock_us()
{
  // Real time, not processor time: a renderer drawing in several threads
  // (or on a graphics card) would make animations run faster (or slower)
  // than the clock on the wall.
  const auto since_epoch = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(since_epoch).count());
}

long Sim::running_clock_us()
{
  const long now = clock_us();
  const long suspended_now = s_suspended_since >= 0 ? now - s_suspended_since : 0;
  return now - s_suspended_for - suspended_now;
}

} // namespace VESK
