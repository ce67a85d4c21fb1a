#include "support/Program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace vesk_test {

namespace {

std::vector<char*> c_args(const std::vector<std::string>& args)
{
  std::vector<char*> v;
  for (const auto& a : args) v.push_back(const_cast<char*>(a.c_str()));
  v.push_back(nullptr);
  return v;
}

int decode_status(int raw)
{
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

// Whether args[0] is one of the system's own tools (xdotool, sh).
bool system_tool(const std::string& path)
{
  return path.rfind("/usr/bin/", 0) == 0 || path.rfind("/bin/", 0) == 0;
}

// The NAME of a NAME=value entry (all of it when there is no '=').
std::string env_name(const std::string& entry)
{
  return entry.substr(0, entry.find('='));
}

// The child's environment: ours, less options.unset_env, then options.env,
// each entry of which replaces the variable of its name (an entry without
// '=' removes it).
std::vector<std::string> child_environment(const std::vector<std::string>& args,
                                           const Run_options& options)
{
  std::set<std::string> dropped(options.unset_env.begin(), options.unset_env.end());
  // The system's own tools run without the sanitizer runtime that a
  // sanitized test build preloads into its own programs.
  if (system_tool(args[0])) dropped.insert("LD_PRELOAD");
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (!dropped.count(env_name(*e))) env.emplace_back(*e);
  for (const std::string& entry : options.env) {
    const std::string name = env_name(entry);
    env.erase(std::remove_if(env.begin(), env.end(),
                             [&](const std::string& e) { return env_name(e) == name; }),
              env.end());
    if (entry.find('=') != std::string::npos) env.push_back(entry);
  }
  return env;
}

constexpr int output_flags = O_WRONLY | O_CREAT | O_TRUNC;

// The fork path, for what posix_spawn cannot do: a file-size limit. Everything
// the child needs is made before the fork; the child only makes system calls.
// A child that cannot start the program writes why (its errno) to a pipe that
// closes on exec, so that the parent tells a failed start from a program that
// ends with 127; returns -1 with \p error set then.
pid_t fork_with_limit(char* const argv[], char* const envp[], const Run_options& options,
                      const std::string& out_path, const std::string& err_path, int& error)
{
  rlimit limit;
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = options.file_size_limit;
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0)
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  pid_t pid = fork();
  if (pid < 0) {
    const int fork_error = errno;
    close(report[0]);
    close(report[1]);
    throw std::runtime_error(std::string("fork: ") + std::strerror(fork_error));
  }
  if (pid == 0) {
    close(report[0]);
    auto fail = [&] {
      const int e = errno;
      if (write(report[1], &e, sizeof e) < 0) {}
      _exit(127);
    };
    setpgid(0, 0);
    int in = open("/dev/null", O_RDONLY);
    if (in < 0) fail();
    int out = open(out_path.c_str(), output_flags, 0644);
    if (out < 0) fail();
    int err = open(err_path.c_str(), output_flags, 0644);
    if (err < 0) fail();
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) fail();
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) fail();
    execve(argv[0], argv, envp);
    fail();
  }
  close(report[1]);
  int child_error = 0;
  ssize_t got;
  do got = read(report[0], &child_error, sizeof child_error);
  while (got < 0 && errno == EINTR);
  close(report[0]);
  if (got == static_cast<ssize_t>(sizeof child_error)) {
    int raw;
    waitpid(pid, &raw, 0);
    error = child_error;
    return -1;
  }
  return pid;
}

// The usual path: posix_spawn, which spares the copy of the test's address
// space that fork makes, and which a sanitized test process pays for dearly.
// Returns -1 with \p error set when the program could not be started.
pid_t spawn_process(char* const argv[], char* const envp[], const Run_options& options,
                    const std::string& out_path, const std::string& err_path, int& error)
{
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  int failed = posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  failed = failed ? failed : posix_spawnattr_setpgroup(&attr, 0);
  failed = failed ? failed : posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  failed = failed ? failed
                  : posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), output_flags, 0644);
  failed = failed ? failed
                  : posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), output_flags, 0644);
  if (!failed && !options.cwd.empty())
    failed = posix_spawn_file_actions_addchdir_np(&actions, options.cwd.c_str());
  if (failed) {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    throw std::runtime_error(std::string("posix_spawn setup: ") + std::strerror(failed));
  }
  pid_t pid = -1;
  // A child that fails before or at exec makes posix_spawn return its error,
  // with the child already reaped.
  error = posix_spawn(&pid, argv[0], &actions, &attr, argv, envp);
  if (error) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  return pid;
}

/* Starts args in a process group of its own, stdin from /dev/null, stdout and
 * stderr sent to the given files, in options.cwd; returns the pid, or -1 when
 * the program could not be started (a missing program, a file that cannot be
 * opened, a working directory that cannot be entered), with \p why saying
 * why. args[0] is the program's path: PATH is not searched, and a name
 * without a '/' (which exec would take as a file in the working directory)
 * is refused. */
pid_t spawn(const std::vector<std::string>& args, const Run_options& options,
            const std::string& out_path, const std::string& err_path, std::string& why)
{
  if (args.empty()) throw std::invalid_argument("spawn: no program");
  if (args[0].find('/') == std::string::npos) {
    why = "not a path (PATH is not searched)";
    return -1;
  }
  const std::vector<std::string> env = child_environment(args, options);
  auto argv = c_args(args);
  auto envp = c_args(env);
  int error = 0;
  const pid_t pid =
    options.file_size_limit
      ? fork_with_limit(argv.data(), envp.data(), options, out_path, err_path, error)
      : spawn_process(argv.data(), envp.data(), options, out_path, err_path, error);
  if (pid < 0) why = std::strerror(error);
  return pid;
}

/* Starts args as spawn() does; a program that cannot be started fails the
 * running test, for a test that goes on without the program it ran (a tool
 * that was to move the pointer, a program under test that was never built)
 * checks nothing. */
pid_t start(const std::vector<std::string>& args, const Run_options& options,
            const std::string& out_path, const std::string& err_path)
{
  std::string why;
  const pid_t pid = spawn(args, options, out_path, err_path, why);
  if (pid < 0) ADD_FAILURE() << "cannot start " << args[0] << ": " << why;
  return pid;
}

// The exit status of a program that could not be started, as a shell gives it.
constexpr int not_started = 127;

// The test's own connection to $DISPLAY for reading windows, opened on first
// use and closed at exit; null when there is no display.
class X_connection {
public:
  static Display* get()
  {
    static X_connection connection;
    return connection.m_display;
  }
  ~X_connection()
  {
    if (m_display) XCloseDisplay(m_display);
  }

private:
  X_connection() : m_display(XOpenDisplay(nullptr)) {}
  Display* m_display;
};

/* Records X protocol errors on our connection instead of ending the process
 * (Xlib's default), for as long as it lives; errors on other connections (the
 * test's GLUT window) go to the handler that was there before. */
class X_error_trap {
public:
  explicit X_error_trap(Display* display) : m_display(display)
  {
    s_active = this;
    m_previous = XSetErrorHandler(&X_error_trap::handle);
  }
  ~X_error_trap()
  {
    XSync(m_display, False); // collect the errors of what we sent
    XSetErrorHandler(m_previous);
    s_active = nullptr;
  }
  X_error_trap(const X_error_trap&) = delete;
  X_error_trap& operator=(const X_error_trap&) = delete;

  //! Whether any request sent so far failed.
  bool failed()
  {
    XSync(m_display, False);
    return m_failed;
  }

private:
  static int handle(Display* display, XErrorEvent* event)
  {
    if (s_active && display == s_active->m_display) {
      s_active->m_failed = true;
      return 0;
    }
    return s_active && s_active->m_previous ? s_active->m_previous(display, event) : 0;
  }

  static X_error_trap* s_active;
  Display* m_display;
  XErrorHandler m_previous = nullptr;
  bool m_failed = false;
};

X_error_trap* X_error_trap::s_active = nullptr;

// One channel of a TrueColor pixel, given by its mask, read as 0..255.
class Channel {
public:
  explicit Channel(unsigned long mask)
  {
    if (!mask) return;
    while (!((mask >> m_shift) & 1)) ++m_shift;
    m_max = mask >> m_shift;
  }
  std::uint8_t operator()(unsigned long pixel) const
  {
    const unsigned long value = (pixel >> m_shift) & m_max;
    if (m_max == 255 || !m_max) return static_cast<std::uint8_t>(value);
    return static_cast<std::uint8_t>((value * 255 + m_max / 2) / m_max);
  }

private:
  int m_shift = 0;
  unsigned long m_max = 0;
};

// The window named by its X id in decimal, as xdotool prints it, or "root"
// for the whole screen; 0 when the text names no window.
Window window_id(Display* display, const std::string& window)
{
  if (window == "root") return DefaultRootWindow(display);
  if (window.empty() || window.find_first_not_of("0123456789") != std::string::npos) return 0;
  errno = 0;
  const unsigned long id = std::strtoul(window.c_str(), nullptr, 10);
  return errno ? 0 : static_cast<Window>(id);
}

/* Reads what the window shows on screen, the parts outside the screen left
 * out; an empty image when it cannot be read (no such window, not mapped,
 * no display). */
Image_rgb capture_window(const std::string& window)
{
  Display* display = X_connection::get();
  if (!display) return {};
  const Window xid = window_id(display, window);
  if (!xid) return {};

  X_error_trap trap(display);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, xid, &attributes) || trap.failed() ||
      attributes.map_state != IsViewable)
    return {};
  const Visual* visual = attributes.visual;
  if (visual->c_class != TrueColor && visual->c_class != DirectColor) return {};
  // The part of the window on its screen, in window coordinates.
  int root_x = 0, root_y = 0;
  Window child;
  if (!XTranslateCoordinates(display, xid, attributes.root, 0, 0, &root_x, &root_y, &child) ||
      trap.failed())
    return {};
  const int x0 = std::max(0, -root_x), y0 = std::max(0, -root_y);
  const int x1 = std::min(attributes.width, WidthOfScreen(attributes.screen) - root_x);
  const int y1 = std::min(attributes.height, HeightOfScreen(attributes.screen) - root_y);
  if (x1 <= x0 || y1 <= y0) return {};

  XImage* shot = XGetImage(display, xid, x0, y0, x1 - x0, y1 - y0, AllPlanes, ZPixmap);
  if (trap.failed() || !shot) {
    if (shot) XDestroyImage(shot);
    return {};
  }
  Image_rgb image;
  image.width = shot->width;
  image.height = shot->height;
  image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
  const Channel red(visual->red_mask), green(visual->green_mask), blue(visual->blue_mask);
  // Pixels of 32 bits in our own byte order (a 24-bit screen's) are read
  // straight from the image; any other layout through Xlib, pixel by pixel.
  const std::uint32_t one = 1;
  const bool lsb_host = *reinterpret_cast<const std::uint8_t*>(&one) == 1;
  const bool direct = shot->bits_per_pixel == 32 &&
                      shot->byte_order == (lsb_host ? LSBFirst : MSBFirst);
  std::uint8_t* to = image.rgb.data();
  for (int y = 0; y < image.height; ++y) {
    const char* row = shot->data + static_cast<std::size_t>(y) * shot->bytes_per_line;
    for (int x = 0; x < image.width; ++x) {
      std::uint32_t word = 0;
      if (direct) std::memcpy(&word, row + 4 * static_cast<std::size_t>(x), 4);
      const unsigned long pixel = direct ? word : XGetPixel(shot, x, y);
      *to++ = red(pixel);
      *to++ = green(pixel);
      *to++ = blue(pixel);
    }
  }
  XDestroyImage(shot);
  return image;
}

// Waits for pid until the deadline; kills its process group after that.
int reap(pid_t pid, double timeout_seconds)
{
  if (pid < 0) return not_started;
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::milliseconds(static_cast<long>(timeout_seconds * 1000));
  int raw = 0;
  while (true) {
    pid_t r = waitpid(pid, &raw, WNOHANG);
    if (r == pid) return decode_status(raw);
    if (r < 0) return -1;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      waitpid(pid, &raw, 0);
      return decode_status(raw);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

} // namespace

Run_result run(const std::vector<std::string>& args, const Run_options& options)
{
  const Temp_dir files("run");
  const std::string out = files.path("out"), err = files.path("err");
  const pid_t pid = start(args, options, out, err);
  Run_result result;
  result.status = reap(pid, options.timeout_seconds);
  result.out = read_file(out);
  result.err = read_file(err);
  return result;
}

std::string capture(const std::vector<std::string>& args)
{
  return run(args).out;
}

std::vector<std::string> lines(const std::string& text)
{
  std::vector<std::string> v;
  std::istringstream is(text);
  std::string line;
  while (std::getline(is, line)) v.push_back(line);
  return v;
}

std::array<std::uint8_t, 3> Image_rgb::at(int x, int y) const
{
  std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0};
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

Program::Program(const std::vector<std::string>& args, const Run_options& options)
  : m_out_path(m_files.path("out")), m_err_path(m_files.path("err"))
{
  m_pid = start(args, options, m_out_path, m_err_path);
  if (m_pid < 0) { // never started: nothing to wait for or kill
    m_done = true;
    m_result.status = not_started;
    m_result.out = read_file(m_out_path);
    m_result.err = read_file(m_err_path);
  }
}

Program::~Program()
{
  if (!m_done) {
    kill(-m_pid, SIGKILL);
    kill(m_pid, SIGKILL);
    int raw;
    waitpid(m_pid, &raw, 0);
  }
}

std::string Program::find_window(const std::string& title, double timeout_seconds)
{
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::milliseconds(static_cast<long>(timeout_seconds * 1000));
  // Match the whole title: xdotool takes a regular expression.
  std::string pattern = "^";
  for (char c : title) {
    if (std::strchr(".^$*+?()[]{}|\\", c)) pattern += '\\';
    pattern += c;
  }
  pattern += "$";
  while (std::chrono::steady_clock::now() < deadline && running()) {
    std::string out = capture({"/usr/bin/xdotool", "search", "--onlyvisible", "--name", pattern});
    auto ids = lines(out);
    if (!ids.empty() && !ids.front().empty()) {
      // Give the program a moment to draw its first frame.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      return ids.front();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return {};
}

void Program::key(const std::string& window, const std::string& keysym)
{
  run({"/usr/bin/xdotool", "windowfocus", "--sync", window});
  run({"/usr/bin/xdotool", "key", "--window", window, keysym});
  // A program that ends on the key press never sees the release; release the
  // key explicitly so the server does not keep repeating it into the next window.
  run({"/usr/bin/xdotool", "keyup", keysym});
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void Program::move(const std::string& window, int x, int y)
{
  run({"/usr/bin/xdotool", "mousemove", "--sync", "--window", window,
       std::to_string(x), std::to_string(y)});
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void Program::button(int button, bool down)
{
  run({"/usr/bin/xdotool", down ? "mousedown" : "mouseup", std::to_string(button)});
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void Program::click(int button)
{
  run({"/usr/bin/xdotool", "click", std::to_string(button)});
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

Image_rgb Program::screenshot(const std::string& window)
{
  return capture_window(window);
}

Image_rgb Program::wait_for_frame(const std::string& window,
                                  const std::function<bool(const Image_rgb&)>& ready,
                                  double timeout_seconds)
{
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration<double>(timeout_seconds);
  // A frame counts as drawn once the window has shown it unchanged for this
  // long: a program under load can pause longer than one poll between the
  // frames of a redraw.
  const auto settle = std::chrono::milliseconds(400);
  Image_rgb last = screenshot(window);
  auto shown_since = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < deadline && running()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Image_rgb shot = screenshot(window);
    const auto now = std::chrono::steady_clock::now();
    if (shot.width == 0 || !(shot == last)) shown_since = now;
    const bool steady = shot.width > 0 && now - shown_since >= settle;
    last = std::move(shot);
    if (steady && ready(last)) break;
  }
  return last;
}

bool has_content(const Image_rgb& image)
{
  for (std::uint8_t c : image.rgb)
    if (c != 0) return true;
  return false;
}

std::array<int, 4> Program::geometry(const std::string& window)
{
  std::string out = capture({"/usr/bin/xdotool", "getwindowgeometry", "--shell", window});
  std::array<int, 4> g{0, 0, 0, 0};
  for (const auto& line : lines(out)) {
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string name = line.substr(0, eq);
    int value = std::atoi(line.c_str() + eq + 1);
    if (name == "X") g[0] = value;
    else if (name == "Y") g[1] = value;
    else if (name == "WIDTH") g[2] = value;
    else if (name == "HEIGHT") g[3] = value;
  }
  return g;
}

std::string Program::output_so_far() const { return read_file(m_out_path); }

bool Program::wait_for_output(const std::string& text, int count, double timeout_seconds)
{
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::milliseconds(static_cast<long>(timeout_seconds * 1000));
  while (true) {
    const std::string out = output_so_far();
    int found = 0;
    for (auto at = out.find(text); at != std::string::npos; at = out.find(text, at + text.size()))
      ++found;
    if (found >= count) return true;
    if (!running() || std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool Program::running()
{
  if (m_done) return false;
  int raw = 0;
  pid_t r = waitpid(m_pid, &raw, WNOHANG);
  if (r == m_pid) {
    m_done = true;
    m_result.status = decode_status(raw);
    m_result.out = read_file(m_out_path);
    m_result.err = read_file(m_err_path);
    return false;
  }
  return true;
}

Run_result Program::wait(double timeout_seconds)
{
  if (!m_done) {
    m_result.status = reap(m_pid, timeout_seconds);
    m_done = true;
    m_result.out = read_file(m_out_path);
    m_result.err = read_file(m_err_path);
  }
  return m_result;
}

std::string unique_scene_name(const std::string& stem)
{
  static int count = 0;
  return stem + "-" + std::to_string(getpid()) + "-" + std::to_string(++count) + ".wrl";
}

Scene_run run_scene(const std::string& scene, const std::vector<std::string>& args,
                    const Scene_options& options)
{
  Scene_run result;
  Run_options run_options = options.run;
  if (run_options.cwd.empty()) run_options.cwd = temp_dir();
  result.dir = run_options.cwd;
  result.name = unique_scene_name(options.stem);
  write_file(result.dir + "/" + result.name, scene);
  std::vector<std::string> command = args;
  command.push_back(result.name);
  Program program(command, run_options);
  const std::string window = program.find_window(result.name);
  result.shown = !window.empty();
  if (!result.shown) {
    ADD_FAILURE() << "no window titled " << result.name;
    static_cast<Run_result&>(result) = program.wait(5);
    return result;
  }
  if (options.while_shown) options.while_shown(program, window);
  if (program.running()) program.key(window, "Escape");
  static_cast<Run_result&>(result) = program.wait();
  return result;
}

std::string built(const std::string& relative)
{
  return std::string(VESK_BINARY_DIR) + "/" + relative;
}

std::string source(const std::string& relative)
{
  return std::string(VESK_SOURCE_DIR) + "/" + relative;
}

std::string read_file(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream os;
  os << in.rdbuf();
  return os.str();
}

void write_file(const std::string& path, const std::string& text)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::set<std::string> listing(const std::string& dir)
{
  std::set<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* entry = readdir(d))
      if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
        names.insert(entry->d_name);
    closedir(d);
  }
  return names;
}

} // namespace vesk_test
