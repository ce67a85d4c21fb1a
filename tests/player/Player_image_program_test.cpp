// The player with textures, backgrounds and snapshots, run as a user runs it:
// the files it writes, what it prints and what its window shows. Textures
// are JPEG files written here with libjpeg.
#include "support/Case_name.h"
#include "support/Jpeg_file.h"
#include "support/Lease_holder.h"
#include "support/Program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using vesk_test::Program;
using vesk_test::Run_options;
using vesk_test::Run_result;

namespace {

std::string player() { return vesk_test::built("apps/player/player"); }

//! What arms the snapshot: a node named ARM and its route into SNAP.trigger.
const char* const s_armed_when_bound =
  "DEF ARM veskColorBackground { color 0 0 0 1 }\n"
  "ROUTE ARM.isBound TO SNAP.trigger\n";
const char* const s_armed_by_time_sensor =
  "DEF ARM TimeSensor { loop TRUE }\n"
  "ROUTE ARM.isActive TO SNAP.trigger\n";

/*! Red over the upper half of each view, blue over the lower half; a
 *  snapshot with the given attributes, armed by \p arming (by default when
 *  the background is bound, so the first complete frame is written). */
std::string snapshot_scene(const std::string& attributes,
                           const std::string& arming = s_armed_when_bound)
{
  return "#VRML V2.0 utf8\n"
         "Viewpoint { position 0 0 3 }\n"
         "Transform { translation 0 1 0 children Shape { appearance Appearance {\n"
         "  material Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } }\n"
         "  geometry Box { size 100 2 0.1 } } }\n"
         "Transform { translation 0 -1 0 children Shape { appearance Appearance {\n"
         "  material Material { diffuseColor 0 0 0 emissiveColor 0 0 1 } }\n"
         "  geometry Box { size 100 2 0.1 } } }\n"
         "DEF SNAP veskSnapshot { " + attributes + " }\n" + arming;
}

//! Size of a file, or -1 when it does not exist.
long file_size(const std::string& path)
{
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

//! Waits until the file holds at least \p size bytes; false after the timeout.
bool wait_for_file(const std::string& path, long size, double timeout_seconds = 30)
{
  const auto end = std::chrono::steady_clock::now() +
                   std::chrono::milliseconds(static_cast<long>(timeout_seconds * 1000));
  while (std::chrono::steady_clock::now() < end) {
    if (file_size(path) >= size) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

/*! The player on scene text in a fresh directory (its working directory),
 *  with the given options before the file name. */
class Player_run {
public:
  Player_run(const std::string& scene, const std::vector<std::string>& options,
             const std::string& subdir = "")
    : m_dir(vesk_test::temp_dir()), m_name(vesk_test::unique_scene_name("images"))
  {
    const std::string relative = subdir.empty() ? m_name : subdir + "/" + m_name;
    m_title = relative;  // the file name as typed
    if (!subdir.empty()) mkdir((m_dir + "/" + subdir).c_str(), 0755);
    vesk_test::write_file(m_dir + "/" + relative, scene);
    m_args = {player()};
    m_args.insert(m_args.end(), options.begin(), options.end());
    m_args.push_back(relative);
  }

  //! The program's own file-size limit in bytes (set in it alone).
  void limit_file_size(unsigned long bytes) { m_file_size_limit = bytes; }
  //! The program is run as \p program (a path relative to the directory).
  void run_as(const std::string& program) { m_args[0] = program; }
  /*! The program runs in a mount namespace of its own, where \p subdir is a
   *  file system (a tmpfs) that holds what the subdirectory holds at the
   *  start and has no inode to spare: no other file can be made in it. Its
   *  files are read through `seen()` while it runs. Needs root. */
  void use_full_disk(const std::string& subdir) { m_full_disk = subdir; }

  //! Starts the program and waits for its window; false when none appears.
  bool start()
  {
    Run_options options;
    options.cwd = m_dir;
    options.file_size_limit = m_file_size_limit;
    std::vector<std::string> args = m_args;
    if (!m_full_disk.empty()) {
      // The shell runs without the sanitizer runtime that a sanitized test
      // build preloads; the program gets it back.
      const char* preload = std::getenv("LD_PRELOAD");
      options.env.push_back(std::string("VESK_PROGRAM_PRELOAD=") + (preload ? preload : ""));
      args.insert(args.begin(), {"/usr/bin/unshare", "--mount", "--propagation", "private",
                                 "/bin/sh", "-c", s_full_disk_script, "sh", m_full_disk});
    }
    m_program.reset(new Program(args, options));
    m_window = m_program->find_window(m_title);
    return !m_window.empty();
  }

  /*! The path of \p name in the directory as the running program sees it:
   *  on its own disk, reached through its own root. */
  std::string seen(const std::string& name) const
  {
    if (m_full_disk.empty()) return path(name);
    return "/proc/" + std::to_string(m_program->pid()) + "/root" + path(name);
  }

  //! Escape, then the finished run.
  Run_result quit()
  {
    m_program->key(m_window, "Escape");
    return m_program->wait();
  }

  //! Waits until the window shows the pixel (x, y) near the colour: a frame was drawn.
  bool wait_for_color(int x, int y, int r, int g, int b, std::string* got = nullptr)
  {
    for (int attempt = 0; attempt < 150; ++attempt) {
      const vesk_test::Image_rgb image = m_program->screenshot(m_window);
      if (x < image.width && y < image.height) {
        const auto c = image.at(x, y);
        if (got) *got = std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
        if (std::abs(c[0] - r) <= 24 && std::abs(c[1] - g) <= 24 && std::abs(c[2] - b) <= 24)
          return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  }

  std::string path(const std::string& name) const { return m_dir + "/" + name; }
  Program& program() { return *m_program; }
  const std::string& window() const { return m_window; }
  const std::string& dir() const { return m_dir; }

private:
  std::string m_dir;
  std::string m_name;
  std::string m_title;
  std::vector<std::string> m_args;
  std::unique_ptr<Program> m_program;
  std::string m_window;
  unsigned long m_file_size_limit = 0;
  std::string m_full_disk;

  /*! Mounts a tmpfs over the directory $1 with one inode for each name it
   *  holds and one for its root, copies its names in and runs the rest of
   *  the words. The mount goes with the program's namespace. */
  static constexpr const char* s_full_disk_script =
    "set -e\n"
    "dir=$1; shift\n"
    "cp -a \"$dir\" \"$dir.staged\"\n"
    "mount -t tmpfs -o size=4m,nr_inodes=$(($(ls -A \"$dir\" | wc -l) + 1)) tmpfs \"$dir\"\n"
    "cp -a \"$dir.staged/.\" \"$dir/\"\n"
    "rm -r \"$dir.staged\"\n"
    "LD_PRELOAD=$VESK_PROGRAM_PRELOAD exec \"$@\"\n";
};

//! Whether this process may mount a tmpfs in a mount namespace of its own (at \p where).
bool can_mount_tmpfs(const std::string& where)
{
  if (geteuid() != 0 || access("/usr/bin/unshare", X_OK) != 0) return false;
  return vesk_test::run({"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c",
                         "mount -t tmpfs tmpfs \"$1\"", "sh", where}).status == 0;
}

/*! The exact header of a P6 snapshot of a window of the given size, and
 *  whether \p bytes are such a file: that header, then the pixels from the
 *  window's top row down, red above, blue below, in both views. */
std::string pixmap_header(int width, int height)
{
  return "P6\n# Generated by VESK\n" + std::to_string(width) + " " + std::to_string(height) +
         " 255\n";
}

void expect_red_over_blue_pixmap(const std::string& bytes, int width, int height)
{
  const std::string header = pixmap_header(width, height);
  ASSERT_EQ(bytes.size(), header.size() + std::size_t(width) * height * 3);
  EXPECT_EQ(bytes.substr(0, header.size()), header);
  // The first rows are red, the last blue, in both views.
  for (int x : {width / 20, width / 2, width - 1 - width / 20}) {
    EXPECT_EQ(bytes.substr(header.size() + x * 3, 3), std::string("\xFF\0\0", 3)) << x;
    EXPECT_EQ(bytes.substr(header.size() + ((height - 1) * width + x) * 3, 3),
              std::string("\0\0\xFF", 3))
      << x;
  }
}

struct Arming_case {
  const char* name;
  const char* arming;
};

void PrintTo(const Arming_case& c, std::ostream* os) { *os << c.name; }

class Player_snapshot_arming : public testing::TestWithParam<Arming_case> {};

TEST_P(Player_snapshot_arming, WritesThePixmapOfTheFirstFrameTopRowsFirst)
{
  Player_run run(snapshot_scene("fileName \"shot\"", GetParam().arming), {"-W", "200", "-H", "100"});
  ASSERT_TRUE(run.start());
  const long size = static_cast<long>(pixmap_header(200, 100).size()) + 200 * 100 * 3;
  ASSERT_TRUE(wait_for_file(run.path("shot.ppm"), size));
  const Run_result result = run.quit();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  expect_red_over_blue_pixmap(vesk_test::read_file(run.path("shot.ppm")), 200, 100);
}

INSTANTIATE_TEST_SUITE_P(
  Routes, Player_snapshot_arming,
  testing::Values(Arming_case{"BackgroundBound", s_armed_when_bound},
                  Arming_case{"TimeSensorActive", s_armed_by_time_sensor}),
  vesk_test::Case_name());

// A looping time sensor arms the snapshot at every tick: one file a frame,
// numbered from 0 without a gap, until Escape ends the player.
TEST(PlayerSnapshot, SequenceNumbersTheFilesOfATimeSensorFromZeroWithoutGaps)
{
  Player_run run(snapshot_scene("fileName \"shot\" sequence TRUE",
                                "DEF ARM TimeSensor { loop TRUE }\n"
                                "ROUTE ARM.trueFractionChanged TO SNAP.trigger\n"),
                 {"-W", "60", "-H", "30"});
  ASSERT_TRUE(run.start());
  const long size = static_cast<long>(pixmap_header(60, 30).size()) + 60 * 30 * 3;
  EXPECT_TRUE(wait_for_file(run.path("shot_2.ppm"), size));
  const Run_result result = run.quit();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  std::set<std::string> files;
  if (DIR* dir = opendir(run.dir().c_str())) {
    while (const dirent* entry = readdir(dir))
      if (std::string(entry->d_name).rfind("shot", 0) == 0) files.insert(entry->d_name);
    closedir(dir);
  }
  EXPECT_GE(files.size(), 3u);
  for (std::size_t k = 0; k < files.size(); ++k) {
    const std::string name = "shot_" + std::to_string(k) + ".ppm";
    ASSERT_EQ(files.count(name), 1u) << name << " missing of " << files.size();
    expect_red_over_blue_pixmap(vesk_test::read_file(run.path(name)), 60, 30);
  }
  for (const std::string& name : files) std::remove(run.path(name).c_str());
}

TEST(PlayerSnapshot, WritesAPaddedBitmapForAnOddWidth)
{
  Player_run run(snapshot_scene("fileName \"shot\" fileFormat \"bmp\""),
                 {"-W", "721", "-H", "100"});
  ASSERT_TRUE(run.start());
  const long row = 2164;  // 721 * 3 = 2163 bytes padded to a multiple of 4
  ASSERT_TRUE(wait_for_file(run.path("shot.bmp"), 54 + row * 100));
  EXPECT_EQ(run.quit().status, 0);
  const std::string bytes = vesk_test::read_file(run.path("shot.bmp"));
  ASSERT_EQ(static_cast<long>(bytes.size()), 54 + row * 100);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  const auto dword = [&bytes](std::size_t at) {
    unsigned v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  EXPECT_EQ(dword(2), 54u + 2164u * 100u);
  EXPECT_EQ(dword(18), 721u);
  EXPECT_EQ(dword(34), 2164u * 100u);
  // The top row is stored last; its red pixels as blue, green, red.
  EXPECT_EQ(bytes.substr(54 + 99 * row + 10 * 3, 3), std::string("\0\0\xFF", 3));
  EXPECT_EQ(bytes.substr(54 + 10 * 3, 3), std::string("\xFF\0\0", 3));
}

TEST(PlayerSnapshot, WritesAJpegOfTheWindowsSizeIntoItsDirectory)
{
  Player_run run(snapshot_scene("dirName \"out/\" fileName \"shot\" fileFormat \"jpg\""),
                 {"-W", "320", "-H", "240"});
  mkdir(run.path("out").c_str(), 0755);
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(wait_for_file(run.path("out/shot.jpg"), 300));
  EXPECT_EQ(run.quit().status, 0);
  const std::string bytes = vesk_test::read_file(run.path("out/shot.jpg"));
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8");
  const std::size_t sof = bytes.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  const auto u16 = [&bytes](std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) << 8 | static_cast<unsigned char>(bytes[at + 1]);
  };
  EXPECT_EQ(u16(sof + 5), 240);
  EXPECT_EQ(u16(sof + 7), 320);
}

TEST(PlayerSnapshot, MissingDirectoryIsReportedAndTheProgramEndsWell)
{
  Player_run run(snapshot_scene("dirName \"missing\" fileName \"shot\""), {"-W", "200", "-H", "100"});
  ASSERT_TRUE(run.start());
  // The snapshot is processed right after the frame that shows.
  ASSERT_TRUE(run.wait_for_color(10, 10, 255, 0, 0));
  const Run_result result = run.quit();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "Failed to open file missing/shot.ppm for writing!\n");
}

TEST(PlayerSnapshot, UnsupportedFormatLeavesAnExistingFileAlone)
{
  Player_run run(snapshot_scene("fileName \"shot\" fileFormat \"png\""), {"-W", "200", "-H", "100"});
  vesk_test::write_file(run.path("shot.png"), "an older picture");
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(run.wait_for_color(10, 10, 255, 0, 0));
  const Run_result result = run.quit();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "Attempting to write to a file with an illegal format!\n");
  EXPECT_EQ(vesk_test::read_file(run.path("shot.png")), "an older picture");
}

using vesk_test::listing;

//! How the disk refuses what a key writes.
enum class Refusal {
  SIZE_LIMIT,  // a file-size limit of the player alone, below the size of what the key writes
  NO_INODE     // the file's directory a disk with every inode used: no temporary file there
};

struct Refused_write_case {
  const char* name;
  const char* key;        // what the user presses
  const char* file;       // the file it writes, relative to the directory
  const char* out;        // standard output it leaves, after the window's lines
  const char* err;        // the one line on standard error
  Refusal refusal;
};

void PrintTo(const Refused_write_case& c, std::ostream* os) { *os << c.name; }

/*! A scene of two snapshots that the key k arms: one of the window into
 *  \p file's directory ("shot" of the default format), then a tiny one
 *  into ./tiny.ppm, written after it: once that is there the first was
 *  tried. */
std::string key_scene(const std::string& file)
{
  const std::size_t slash = file.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : file.substr(0, slash);
  return snapshot_scene("dirName \"" + dir + "\" fileName \"shot\"",
                        "DEF KEY veskSingleKeySensor { key \"k\" }\n"
                        "ROUTE KEY.press TO SNAP.trigger\n"
                        "DEF TINY veskSnapshot { fileName \"tiny\"\n"
                        "  image Image { width 2 height 2 } }\n"
                        "ROUTE KEY.press TO TINY.trigger\n");
}

const char* const s_older_picture = "an older picture";

/*! The player on `key_scene(file)` in a 200 x 100 window, run as
 *  bin/player (its exports go beside that path as typed), \p file holding
 *  an older picture. */
class Key_run : public Player_run {
public:
  explicit Key_run(const std::string& file) : Player_run(key_scene(file), {"-W", "200", "-H", "100"})
  {
    EXPECT_EQ(mkdir(path("bin").c_str(), 0755), 0);
    EXPECT_EQ(symlink(player().c_str(), path("bin/player").c_str()), 0);
    run_as("bin/player");
    vesk_test::write_file(path(file), s_older_picture);
  }

  /*! Starts the player, waits for its first frame, presses \p key and waits
   *  until what it does is done: the snapshot key's tiny snapshot is
   *  written, or help asked for after an export is shown. False when any
   *  step fails or the player ended. */
  bool start_and_press(const std::string& key)
  {
    if (!start() || !wait_for_color(10, 10, 255, 0, 0)) return false;
    program().key(window(), key);
    if (key == "k") {
      if (!wait_for_file(path("tiny.ppm"), 31 + 2 * 2 * 3)) return false;
    }
    else {
      program().key(window(), "h");
      if (!program().wait_for_output("Esc\t-exit ")) return false;
    }
    return program().running();
  }
};

class Player_refused_write : public testing::TestWithParam<Refused_write_case> {};

/* When the disk refuses what a key writes: one line, the earlier file as it
 * was, no other file, and the player goes on until Escape ends it with
 * status 0. */
TEST_P(Player_refused_write, IsOneLineAndTheEarlierFileStays)
{
  const Refused_write_case& c = GetParam();
  Key_run run(c.file);
  const std::set<std::string> before = listing(run.dir());
  const std::set<std::string> before_bin = listing(run.path("bin"));
  if (c.refusal == Refusal::NO_INODE) {
    if (!can_mount_tmpfs(run.path("bin"))) GTEST_SKIP() << "a tmpfs of its own needs root";
    run.use_full_disk("bin");
  }
  else {
    run.limit_file_size(1000);  // a 200 x 100 picture or page takes more
  }
  ASSERT_TRUE(run.start_and_press(c.key));
  EXPECT_EQ(vesk_test::read_file(run.seen(c.file)), s_older_picture);
  std::set<std::string> after = listing(run.seen("."));
  after.erase("tiny.ppm");
  EXPECT_EQ(after, before);
  EXPECT_EQ(listing(run.seen("bin")), before_bin);
  const Run_result result = run.quit();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, c.err);
  EXPECT_EQ(result.out.find("Done!"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find(c.out), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("Saving image") != std::string::npos, *c.out != '\0') << result.out;
}

INSTANTIATE_TEST_SUITE_P(
  Keys, Player_refused_write,
  testing::Values(
    Refused_write_case{"SnapshotKey", "k", "shot.ppm", "",
                       "Snapshot::write_image(): cannot write file ./shot.ppm (File too large)\n",
                       Refusal::SIZE_LIMIT},
    Refused_write_case{"EncapsulatedPostScript", "E", "bin/player.eps",
                       "Saving image to file bin/player.eps... \n",
                       "Sim::export_ps(): cannot write file bin/player.eps (File too large)\n",
                       Refusal::SIZE_LIMIT},
    Refused_write_case{"Pdf", "P", "bin/player.pdf", "Saving image to file bin/player.pdf... \n",
                       "Sim::export_ps(): cannot write file bin/player.pdf (File too large)\n",
                       Refusal::SIZE_LIMIT},
    // The file itself would open: the disk has no inode for the temporary file.
    Refused_write_case{"SnapshotKeyNoInode", "k", "bin/shot.ppm", "",
                       "Snapshot::write_image(): cannot write file bin/shot.ppm (No space left on device)\n",
                       Refusal::NO_INODE},
    Refused_write_case{"EncapsulatedPostScriptNoInode", "E", "bin/player.eps", "",
                       "Sim::export_ps(): cannot write file bin/player.eps (No space left on device)\n",
                       Refusal::NO_INODE},
    Refused_write_case{"PdfNoInode", "P", "bin/player.pdf", "",
                       "Sim::export_ps(): cannot write file bin/player.pdf (No space left on device)\n",
                       Refusal::NO_INODE}),
  vesk_test::Case_name());

struct Leased_file_case {
  const char* name;
  const char* key;        // what the user presses
  const char* file;       // the file it writes, relative to the directory
  const char* magic;      // what the written file begins with
};

void PrintTo(const Leased_file_case& c, std::ostream* os) { *os << c.name; }

class Player_leased_file : public testing::TestWithParam<Leased_file_case> {};

/* Another process holds a lease on the file a key writes and lets go 0.3 s
 * after it is asked to: the key waits, as a plain open waits, and writes
 * the whole file; the player goes on. */
TEST_P(Player_leased_file, IsWaitedForAndWritten)
{
  const Leased_file_case& c = GetParam();
  Key_run run(c.file);
  vesk_test::Lease_holder holder(run.path(c.file), []() { usleep(300000); });
  if (!holder.held()) GTEST_SKIP() << "no lease here: " << std::strerror(holder.error());
  ASSERT_TRUE(run.start_and_press(c.key)) << run.program().output_so_far();
  EXPECT_TRUE(holder.asked());
  const Run_result result = run.quit();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  const std::string bytes = vesk_test::read_file(run.path(c.file));
  EXPECT_EQ(bytes.compare(0, std::strlen(c.magic), c.magic), 0) << bytes.substr(0, 40);
  if (std::string(c.key) != "k") {
    EXPECT_NE(result.out.find("Saving image to file " + std::string(c.file) + "... Done!\n"),
              std::string::npos)
      << result.out;
  }
}

INSTANTIATE_TEST_SUITE_P(
  Keys, Player_leased_file,
  testing::Values(Leased_file_case{"SnapshotKey", "k", "shot.ppm", "P6\n"},
                  Leased_file_case{"EncapsulatedPostScript", "E", "bin/player.eps", "%!PS-Adobe-3.0 "},
                  Leased_file_case{"Pdf", "P", "bin/player.pdf", "%PDF-"}),
  vesk_test::Case_name());

// Red, green over blue, white.
const std::vector<std::uint8_t> s_four_colors = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};

const char* const s_textured_box =
  "#VRML V2.0 utf8\n"
  "Viewpoint { position 0 0 2.5 }\n"
  "Shape { appearance Appearance { material Material { diffuseColor 1 1 1 }\n"
  "  texture ImageTexture { url \"four.jpg\" veskMagFilter \"nearest\" } }\n"
  "  geometry Box { size 2 2 2 } }\n";

struct Tiny_jpeg_case {
  const char* name;
  bool progressive;
  bool end_marker;        // false: the file's last two bytes are cut off
};

void PrintTo(const Tiny_jpeg_case& c, std::ostream* os) { *os << c.name; }

class Player_tiny_jpeg : public testing::TestWithParam<Tiny_jpeg_case> {};

// A file that lacks only its end-of-image marker is shown as it is, silently.
TEST_P(Player_tiny_jpeg, ShowsItsFourColoursOnABox)
{
  const Tiny_jpeg_case& c = GetParam();
  Player_run run(s_textured_box, {"-W", "400", "-H", "200", "-X", "20", "-Y", "20"});
  vesk_test::Jpeg_settings settings;
  settings.progressive = c.progressive;
  ASSERT_TRUE(vesk_test::write_jpeg(run.path("four.jpg"), 2, 2, s_four_colors,
                                    vesk_test::Jpeg_space::rgb, settings));
  if (!c.end_marker) {
    std::string bytes = vesk_test::read_file(run.path("four.jpg"));
    ASSERT_EQ(bytes.substr(bytes.size() - 2), "\xFF\xD9");
    bytes.resize(bytes.size() - 2);
    vesk_test::write_file(run.path("four.jpg"), bytes);
  }
  ASSERT_TRUE(run.start());
  // The left view's quarters, from its top left.
  std::string got;
  EXPECT_TRUE(run.wait_for_color(75, 75, 255, 0, 0, &got)) << got;
  EXPECT_TRUE(run.wait_for_color(125, 75, 0, 255, 0, &got)) << got;
  EXPECT_TRUE(run.wait_for_color(75, 125, 0, 0, 255, &got)) << got;
  EXPECT_TRUE(run.wait_for_color(125, 125, 255, 255, 255, &got)) << got;
  const Run_result result = run.quit();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
}

INSTANTIATE_TEST_SUITE_P(
  Files, Player_tiny_jpeg,
  testing::Values(Tiny_jpeg_case{"Baseline", false, true},
                  Tiny_jpeg_case{"BaselineWithoutEndMarker", false, false},
                  Tiny_jpeg_case{"ProgressiveWithoutEndMarker", true, false}),
  vesk_test::Case_name());

TEST(PlayerTexture, PrintsTheSizeOfEachTextureFoundBesideTheScene)
{
  const char* scene =
    "#VRML V2.0 utf8\n"
    "Shape { appearance Appearance { texture ImageTexture { url \"four.jpg\" } }\n"
    "  geometry Box { } }\n"
    "Shape { appearance Appearance { texture DEF BIG ImageTexture { url \"big.jpg\" } }\n"
    "  geometry Box { } }\n"
    "Shape { appearance Appearance { texture USE BIG } geometry Box { } }\n";
  // Found beside the scene in its subdirectory, run from the parent.
  Player_run run(scene, {"--display-texture-info", "true"}, "scenes");
  ASSERT_TRUE(vesk_test::write_jpeg(run.path("scenes/four.jpg"), 2, 2, s_four_colors));
  ASSERT_TRUE(vesk_test::write_jpeg(run.path("scenes/big.jpg"), 256, 256,
                                    std::vector<std::uint8_t>(256 * 256 * 3, 90)));
  ASSERT_TRUE(run.start());
  const Run_result result = run.quit();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  // The named texture is reported twice: once among the containers the
  // reader made, once from the map of names.
  const auto lines = vesk_test::lines(result.out);
  ASSERT_EQ(lines.size(), 5u) << result.out;
  EXPECT_EQ(lines[1], "Texture size: 12");
  EXPECT_EQ(lines[2], "Texture size: 196608");
  EXPECT_EQ(lines[3], "Texture size: 196608");
  EXPECT_EQ(lines[4], "0");
}

TEST(PlayerTexture, UnreadableFilesAreReportedAndTheSceneKeepsDrawing)
{
  const char* scene =
    "#VRML V2.0 utf8\n"
    "Shape { appearance Appearance { material Material { diffuseColor 1 1 1 }\n"
    "  texture ImageTexture { url \"missing.jpg\" } } geometry Box { } }\n"
    "Shape { appearance Appearance { material Material { diffuseColor 1 1 1 }\n"
    "  texture ImageTexture { url \"corrupt.jpg\" } } geometry Box { } }\n"
    "Shape { appearance Appearance { material Material { diffuseColor 1 1 1 }\n"
    "  texture ImageTexture { url \"pipe.jpg\" } } geometry Box { } }\n";
  Player_run run(scene, {"-W", "200", "-H", "100"});
  vesk_test::write_file(run.path("corrupt.jpg"), "not a JPEG file at all");
  // A FIFO nobody writes to: reading it would block before the first frame.
  ASSERT_EQ(mkfifo(run.path("pipe.jpg").c_str(), 0644), 0);
  ASSERT_TRUE(run.start());
  // The white box, untextured, in the left view.
  EXPECT_TRUE(run.wait_for_color(50, 50, 255, 255, 255));
  ASSERT_TRUE(run.program().running());
  const Run_result result = run.quit();
  EXPECT_EQ(result.status, 0);
  const auto lines = vesk_test::lines(result.err);
  int missing = 0, corrupt = 0, fifo = 0;
  for (const std::string& line : lines) {
    if (line == "Cannot find file ./missing.jpg!") ++missing;
    else if (line == "Cannot find file ./pipe.jpg!") ++fifo;
    else if (line == "Not a JPEG file: starts with 0x6e 0x6f") ++corrupt;
    else ADD_FAILURE() << line;
  }
  EXPECT_GE(missing, 1);
  EXPECT_GE(fifo, 1);
  EXPECT_EQ(corrupt, 1);
}

struct Refused_picture_case {
  const char* name;
  bool arithmetic;
  bool progressive;
  int claimed_side;       // of a square the 8 x 8 picture's header claims
  std::size_t pad_to;     // zero bytes after its end marker up to this size (0: none)
  const char* line;       // on standard error
};

void PrintTo(const Refused_picture_case& c, std::ostream* os) { *os << c.name; }

class Player_refused_picture : public testing::TestWithParam<Refused_picture_case> {};

/* A small JPEG whose header claims a huge picture: one line, the box drawn
 * untextured at once, and Escape ends the player as usual. */
TEST_P(Player_refused_picture, IsOneLineAndTheBoxIsDrawnPlain)
{
  const Refused_picture_case& c = GetParam();
  const char* scene =
    "#VRML V2.0 utf8\n"
    "Shape { appearance Appearance { material Material { diffuseColor 1 1 1 }\n"
    "  texture ImageTexture { url \"lie.jpg\" veskMinFilter \"mipmapLinear\" } }\n"
    "  geometry Box { } }\n";
  Player_run run(scene, {"-W", "200", "-H", "100"});
  vesk_test::Jpeg_settings settings;
  settings.arithmetic = c.arithmetic;
  settings.progressive = c.progressive;
  ASSERT_TRUE(vesk_test::write_jpeg(run.path("lie.jpg"), 8, 8, std::vector<std::uint8_t>(192, 90),
                                    vesk_test::Jpeg_space::rgb, settings));
  std::string bytes = vesk_test::read_file(run.path("lie.jpg"));
  ASSERT_TRUE(vesk_test::claim_size(bytes, c.claimed_side, c.claimed_side));
  if (bytes.size() < c.pad_to) bytes.resize(c.pad_to, '\0');
  vesk_test::write_file(run.path("lie.jpg"), bytes);
  ASSERT_TRUE(run.start());
  EXPECT_TRUE(run.wait_for_color(50, 50, 255, 255, 255));
  const Run_result result = run.quit();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, std::string(c.line) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
  Files, Player_refused_picture,
  testing::Values(
    Refused_picture_case{"Huffman", false, false, 18918, 0,
                         "Url_image::update(): picture data ends early (18918x18918) in file "
                         "./lie.jpg"},
    Refused_picture_case{"Arithmetic", true, false, 18918, 0,
                         "Url_image::update(): picture data ends early (18918x18918) in file "
                         "./lie.jpg"},
    // Long enough for its claim; its scans would take more than libjpeg may.
    Refused_picture_case{"ProgressiveInSeveralScans", false, true, 20000, 2900000,
                         "Url_image::update(): image in several scans too large (20000x20000) "
                         "in file ./lie.jpg"}),
  vesk_test::Case_name());

} // namespace
