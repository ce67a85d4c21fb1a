#include "support/Program.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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

// Starts args with stdout and stderr sent to the given files; returns the pid.
int spawn(const std::vector<std::string>& args, const Run_options& options,
          const std::string& out_path, const std::string& err_path)
{
  if (args.empty()) throw std::invalid_argument("spawn: no program");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid == 0) {
    setpgid(0, 0);
    int in = open("/dev/null", O_RDONLY);
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(127);
    if (options.file_size_limit) {
      rlimit limit;
      getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = options.file_size_limit;
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    for (const auto& name : options.unset_env) unsetenv(name.c_str());
    // The system's own tools (xdotool, import, sh) run without the sanitizer
    // runtime that a sanitized test build preloads into its own programs.
    if (args[0].rfind("/usr/bin/", 0) == 0 || args[0].rfind("/bin/", 0) == 0)
      unsetenv("LD_PRELOAD");
    for (const auto& entry : options.env) putenv(const_cast<char*>(entry.c_str()));
    auto argv = c_args(args);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

// Waits for pid until the deadline; kills its process group after that.
int reap(int pid, double timeout_seconds)
{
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
  int pid = spawn(args, options, out, err);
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
  m_pid = spawn(args, options, m_out_path, m_err_path);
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
  const Temp_dir dir("shot");
  const std::string path = dir.path("shot.ppm");
  run({"/usr/bin/import", "-silent", "-window", window, "-depth", "8", "ppm:" + path});
  Image_rgb image;
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> image.width >> image.height >> maxval;
  in.get();
  if (magic == "P6" && maxval == 255 && image.width > 0 && image.height > 0) {
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    in.read(reinterpret_cast<char*>(image.rgb.data()), image.rgb.size());
  } else {
    image = Image_rgb{};
  }
  return image;
}

Image_rgb Program::wait_for_frame(const std::string& window,
                                  const std::function<bool(const Image_rgb&)>& ready,
                                  double timeout_seconds)
{
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration<double>(timeout_seconds);
  Image_rgb last = screenshot(window);
  while (std::chrono::steady_clock::now() < deadline && running()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Image_rgb shot = screenshot(window);
    const bool steady = shot.width > 0 && shot == last;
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
