// The run loop as a user meets it: a small scene program on the window
// manager, started on the test display and driven with keys and the pointer.

#include "interaction/Help_text.h"
#include "support/Export_page.h"
#include "support/Program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using vesk_test::Program;
using vesk_test::Run_result;

namespace {

// Every test starts this built scene program, either by this path or, in the export tests, through
// a link to it in a temporary directory.
std::string scene_program() { return vesk_test::built("tests/test_scene"); }

// A title no other window on the display has.
std::string unique_title(const std::string& stem)
{
  // The process id and the last six digits of the steady clock's count keep titles apart between
  // test processes and between calls in one process, so find_window cannot match a window from
  // another run; for example stem "keys", pid 4321 and a count ending in 052317 give
  // "keys-4321-52317", since to_string adds no zero padding.
  return stem + "-" + std::to_string(getpid()) + "-" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000);
}

// The fixed sleeps below give the program time to handle what was sent before the next step.
void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The lines of out that start with prefix.
std::vector<std::string> lines_starting(const std::string& out, const std::string& prefix)
{
  std::vector<std::string> found;
  // compare() with a length past the end of a shorter line gives non-zero, so lines shorter than
  // the prefix are skipped; an empty prefix matches every line.
  for (const auto& line : vesk_test::lines(out))
    if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
  return found;
}

// Escape, then the finished run. The program ends on the key press, before
// xdotool can send the release, so the key is released here: a key left down
// on the server would repeat into the next program's window.
Run_result quit(Program& program, const std::string& window)
{
  program.key(window, "Escape");
  Run_result result = program.wait();
  vesk_test::run({"/usr/bin/xdotool", "keyup", "Escape"});
  return result;
}

// One row of the option table: name becomes the test name, args follow the program path, status is
// the expected exit status, out_start must be a prefix of stdout and err must be all of stderr.
struct Option_case {
  const char* name;
  std::vector<std::string> args;
  int status;
  const char* out_start;
  const char* err;
};

class Scene_program_options : public ::testing::TestWithParam<Option_case> {};

TEST_P(Scene_program_options, EndWithTheProgramsStatusBeforeAnyWindow)
{
  const Option_case& c = GetParam();
  std::vector<std::string> args{scene_program()};
  args.insert(args.end(), c.args.begin(), c.args.end());
  vesk_test::Run_options options;
  options.cwd = vesk_test::temp_dir();
  // The program runs in a fresh temporary directory rather than in the test's own working
  // directory.
  const Run_result result = vesk_test::run(args, options);
  EXPECT_EQ(result.status, c.status);
  // An empty out_start compares zero characters and so always matches, which leaves the failing
  // rows to be judged by status and stderr alone.
  EXPECT_EQ(result.out.compare(0, std::string(c.out_start).size(), c.out_start), 0) << result.out;
  EXPECT_EQ(result.err, c.err);
  // The scene program prints "window 0" when its first window opens, as the window test below
  // checks; its absence shows that each option ends the run before any window opens.
  EXPECT_EQ(result.out.find("window 0"), std::string::npos);
}

// Rows that would otherwise go on to open a window pass "x" after the option, in the place where
// the tests below pass a title; BooleanWithoutValue puts its option last so that its value is
// missing.
INSTANTIATE_TEST_SUITE_P(
  Table, Scene_program_options,
  ::testing::Values(
    Option_case{"Version", {"--version"}, 0, "1_00\n", ""},
    Option_case{"Help", {"--help", "x"}, 0, "\nVESK generic options:\n  --author", ""},
    Option_case{"Author", {"--author"}, 0, "The VESK developers\n", ""},
    Option_case{"License", {"--license"}, 0, "VESK may be used", ""},
    Option_case{"BadTraceName", {"--trace", "Sim", "x"}, 1, "", "invalid value\n"},
    Option_case{"UnknownOption", {"--bogus", "x"}, 1, "", "unrecognised option '--bogus'\n"},
    Option_case{"BooleanWithoutValue", {"x", "--fps-display"}, 1, "",
                "the required argument for option '--fps-display' is missing\n"}),
  [](const ::testing::TestParamInfo<Option_case>& info) { return std::string(info.param.name); });

TEST(Scene_program, OpensItsWindowWithTheDefaultSizePositionAndTitle)
{
  const std::string title = unique_title("window");
  // The first argument after the path is the window title, which find_window looks up.
  Program program({scene_program(), title});
  const std::string window = program.find_window(title);
  ASSERT_FALSE(window.empty());
  // geometry reads x, y, width and height in that order: the window opens at 0,30 and is 720 by
  // 576.
  const auto geometry = program.geometry(window);
  EXPECT_EQ(geometry[0], 0);
  EXPECT_EQ(geometry[1], 30);
  EXPECT_EQ(geometry[2], 720);
  EXPECT_EQ(geometry[3], 576);
  // Screenshots are taken again until one is 720 by 576 and its bottom-right sample has full
  // green, that is until a drawn frame is shown rather than an empty window.
  const auto shot = program.wait_for_frame(window, [](const vesk_test::Image_rgb& image) {
    return image.width == 720 && image.height == 576 && image.at(700, 570)[1] == 255;
  });
  EXPECT_EQ(shot.width, 720);
  EXPECT_EQ(shot.height, 576);
  // The drawn frame was swapped in: grey above, green below.
  EXPECT_EQ(shot.at(700, 10), (std::array<std::uint8_t, 3>{128, 128, 128}));
  EXPECT_EQ(shot.at(700, 570), (std::array<std::uint8_t, 3>{0, 255, 0}));
  const Run_result result = quit(program, window);
  EXPECT_EQ(result.status, 0);
  const auto out = vesk_test::lines(result.out);
  ASSERT_GE(out.size(), 3u);
  // Output starts with the id of the window that opened, includes a reshape of window 0 to the
  // full 720 by 576, and ends with "clear".
  EXPECT_EQ(out.front(), "window 0");
  EXPECT_EQ(lines_starting(result.out, "reshape").front(), "reshape 0 720 576");
  EXPECT_EQ(out.back(), "clear");
  EXPECT_EQ(result.err, "");
}

TEST(Scene_program, KeysReachTheAgentExceptTheReservedOnes)
{
  const std::string title = unique_title("keys");
  Program program({scene_program(), title});
  const std::string window = program.find_window(title);
  ASSERT_FALSE(window.empty());
  // R, S, r, s and n are kept by the window manager and never reach the agent, while a, p, V, X,
  // space and Z do, as the expected "apVX Z" shows.
  for (const char* key : {"a", "R", "S", "r", "s", "n", "p", "V", "X", "space", "Z"})
    program.key(window, key);
  // Keys arrive in order: once the last has reached the agent, all have.
  ASSERT_TRUE(program.wait_for_output("key Z "));
  const Run_result result = quit(program, window);
  EXPECT_EQ(result.status, 0);
  std::string keys;
  // Each agent line reads "key <char> ...", so character 4 is the key itself; space supplies the
  // blank between X and Z.
  for (const auto& line : lines_starting(result.out, "key ")) keys += line.substr(4, 1);
  EXPECT_EQ(keys, "apVX Z");
  // Across all of these presses, stderr must hold exactly one "Not supported!" line.
  EXPECT_EQ(result.err, "Not supported!\n");
  EXPECT_EQ(vesk_test::lines(result.out).back(), "clear");
}

TEST(Scene_program, HelpKeyPrintsTheKeysThenTheScenesAndReachesTheAgent)
{
  const std::string title = unique_title("help");
  const std::string program_path = scene_program();
  Program program({program_path, title});
  const std::string window = program.find_window(title);
  ASSERT_FALSE(window.empty());
  // h prints the window manager's key help, then the scene's own c entry, and only then reaches
  // the agent, so the expected text is one block with no gaps.
  program.key(window, "h");
  ASSERT_TRUE(program.wait_for_output("key h "));
  const Run_result result = quit(program, window);
  EXPECT_EQ(result.status, 0);
  const std::string help = vesk_test::window_manager_help(program_path) +
                           "  c\t- print processor time\n"
                           "key h ";
  EXPECT_NE(result.out.find(help), std::string::npos) << result.out;
}

TEST(Scene_program, PointerYIsCountedFromTheBottomRow)
{
  const std::string title = unique_title("pointer");
  Program program({scene_program(), title});
  const std::string window = program.find_window(title);
  ASSERT_FALSE(window.empty());
  // The window is 576 rows high, so agent y is 575 minus window y: 0 gives 575, 575 gives 0 and
  // 300 gives 275.
  program.move(window, 10, 0);
  program.move(window, 11, 575);
  // The xdotool button 1 appears as agent button 0, with state 0 for a press and 1 for a release,
  // as the expected mouse lines show.
  program.button(1, true);
  program.move(window, 12, 300);
  program.button(1, false);
  // Waiting for the release line makes sure that the press and the motion before it have been
  // printed before Escape is sent.
  ASSERT_TRUE(program.wait_for_output("mouse 0 1 "));
  const Run_result result = quit(program, window);
  EXPECT_EQ(result.status, 0);
  const auto passive = lines_starting(result.out, "passive ");
  // Passive and motion lines are only searched for, while the mouse lines must be exactly the
  // press followed by the release.
  EXPECT_NE(std::find(passive.begin(), passive.end(), "passive 10 575"), passive.end()) << result.out;
  EXPECT_NE(std::find(passive.begin(), passive.end(), "passive 11 0"), passive.end()) << result.out;
  EXPECT_EQ(lines_starting(result.out, "mouse "),
            (std::vector<std::string>{"mouse 0 0 11 0", "mouse 0 1 12 275"}));
  const auto motion = lines_starting(result.out, "motion ");
  EXPECT_NE(std::find(motion.begin(), motion.end(), "motion 12 275"), motion.end()) << result.out;
}

TEST(Scene_program, TicksArriveWhileSimulatingAndStopAfterS)
{
  const std::string title = unique_title("ticks");
  // With --simulate true the scene ticks from start-up; each t press prints one line that starts
  // with "ticks " followed by a count.
  Program program({scene_program(), title, "--simulate", "true"});
  const std::string window = program.find_window(title);
  ASSERT_FALSE(window.empty());
  // The half-second pauses let ticks build up between readings, so the first two counts can
  // differ.
  pause_ms(500);
  program.key(window, "t");
  ASSERT_TRUE(program.wait_for_output("ticks ", 1));
  pause_ms(500);
  program.key(window, "t");
  ASSERT_TRUE(program.wait_for_output("ticks ", 2));
  // S stops the simulation; the t right after it reads the count at the stop, and the t a second
  // later must read the same count.
  program.key(window, "S");
  program.key(window, "t");
  ASSERT_TRUE(program.wait_for_output("ticks ", 3));
  pause_ms(1000);
  program.key(window, "t");
  const Run_result result = quit(program, window);
  EXPECT_EQ(result.status, 0);
  const auto ticks = lines_starting(result.out, "ticks ");
  ASSERT_EQ(ticks.size(), 4u) << result.out << result.err;
  // "ticks " is six characters long, so atol starts reading at the count; the last field of the
  // first line must be 33333.
  const auto count = [](const std::string& line) { return std::atol(line.c_str() + 6); };
  EXPECT_GT(count(ticks[0]), 0);
  EXPECT_EQ(ticks[0].substr(ticks[0].rfind(' ')), " 33333");
  // Ticks go on while simulating, and none arrives once S has stopped it.
  EXPECT_GT(count(ticks[1]), count(ticks[0]));
  EXPECT_EQ(count(ticks[3]), count(ticks[2]));
}

// Processor time used over a quiet stretch of about two seconds.
double cpu_over_quiet_stretch(const std::vector<std::string>& extra_args)
{
  // Returns -1 if no window appears, the run fails, or the two c presses do not produce exactly
  // two cpu lines; the callers' ASSERT_GE then reports the failure.
  const std::string title = unique_title("cpu");
  std::vector<std::string> args{scene_program(), title};
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  Program program(args);
  const std::string window = program.find_window(title);
  if (window.empty()) return -1;
  // The first c comes 300 ms after the window appears, so the two readings cover only the two
  // seconds in between.
  pause_ms(300);
  program.key(window, "c");
  pause_ms(2000);
  program.key(window, "c");
  const Run_result result = quit(program, window);
  const auto cpu = lines_starting(result.out, "cpu ");
  if (result.status != 0 || cpu.size() != 2) return -1;
  // "cpu " is four characters long; the difference between the two readings is the processor time
  // used between the presses.
  return std::atof(cpu[1].c_str() + 4) - std::atof(cpu[0].c_str() + 4);
}

TEST(Scene_program, IdleCallbackGoesQuietWhenNothingIsPending)
{
  const double still = cpu_over_quiet_stretch({});
  ASSERT_GE(still, 0);
  // Less than 0.1 s of processor time in about 2 s shows that the loop is not spinning while
  // nothing is pending.
  EXPECT_LT(still, 0.1);
  // The measure does see a busy loop: a simulating scene ticks all the time.
  const double simulating = cpu_over_quiet_stretch({"--simulate", "true"});
  ASSERT_GE(simulating, 0);
  EXPECT_GT(simulating, 0.5);
}

// Exports run from a directory holding a link to the program, started as
// "./scene" so that the files land beside it.
class Scene_export : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Each test gets a fresh directory for the link, so one export test's files cannot satisfy or
    // block another's; a failing ASSERT in SetUp stops the test before the test body runs.
    m_dir = vesk_test::temp_dir();
    ASSERT_EQ(symlink(scene_program().c_str(), (m_dir + "/scene").c_str()), 0);
  }

  Run_result export_with(const std::vector<std::string>& keys, unsigned int triangles)
  {
    const std::string title = unique_title("export");
    vesk_test::Run_options options;
    options.cwd = m_dir;
    // Started as ./scene from m_dir, so the exports are written there as ./scene.eps or
    // ./scene.pdf; --triangles sets how many triangles the scene draws.
    Program program({"./scene", title, "--triangles", std::to_string(triangles)}, options);
    const std::string window = program.find_window(title);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only compile in functions that
    // return void.
    EXPECT_FALSE(window.empty());
    int exports = 0;
    for (const auto& key : keys) {
      program.key(window, key);
      // Only E and P export; each waits for one more "Done!" than the last, so a second export in
      // the same run waits for its own finish.
      if (key == "E" || key == "P") {
        // A large export takes a while, the more so in a sanitized build.
        program.wait_for_output("Done!", ++exports, 120);
      }
      // Half a second follows every key so that its effect lands before the next key or the quit.
      pause_ms(500);
    }
    // A run that has already ended on its own, such as an export that could not open its file and
    // ended with status 1, is not sent Escape.
    if (program.running()) return quit(program, window);
    // Ended on a key press: release the key, as quit() does.
    Run_result result = program.wait();
    vesk_test::run({"/usr/bin/xdotool", "keyup", keys.back()});
    return result;
  }

  std::string m_dir;
};

TEST_F(Scene_export, KeysWriteEpsAndPdfOfTheWindowEvenBeyondTheFirstBuffer)
{
  // 70000 triangles give about 1.6 M floats of feedback: more than the first 1 MiB buffer.
  struct Format {
    const char* key;
    const char* extension;
    const char* magic;
    bool beyond_first_buffer;
  };
  // EPS always uses 70000 triangles; for PDF, k_pdf_page_beyond_first_buffer decides between 70000
  // and 2 triangles.
  const Format formats[] = {
    {"E", "eps", "%!PS-Adobe-3.0 EPSF-3.0", true},
    {"P", "pdf", "%PDF-", vesk_test::k_pdf_page_beyond_first_buffer},
  };
  for (const Format& format : formats) {
    SCOPED_TRACE(format.extension);
    const Run_result result = export_with({format.key}, format.beyond_first_buffer ? 70000 : 2);
    EXPECT_EQ(result.status, 0);
    const std::string text = vesk_test::read_file(m_dir + "/scene." + format.extension);
    EXPECT_EQ(text.compare(0, std::string(format.magic).size(), format.magic), 0)
      << text.substr(0, 40);
    // One page: a single trailer.
    EXPECT_EQ(text.find("%%EOF"), text.rfind("%%EOF"));
    // find equals rfind also when both are npos, so this check is needed to require that a trailer
    // exists at all.
    EXPECT_NE(text.find("%%EOF"), std::string::npos);
    if (format.extension == std::string("eps")) {
      EXPECT_EQ(text.find("showpage"), text.rfind("showpage"));
    }
    // The export drew window 0 again, in one pass, until the buffer sufficed.
    const auto out = vesk_test::lines(result.out);
    // The saving line carries, on the same line, the first draw of window 0 in one pass.
    const std::string saving = std::string("Saving image to file ./scene.") + format.extension + "... ";
    auto start = std::find_if(out.begin(), out.end(), [&](const std::string& line) {
      return line.compare(0, saving.size(), saving) == 0;
    });
    ASSERT_NE(start, out.end()) << result.out;
    EXPECT_EQ(*start, saving + "draw 0 one-pass");
    auto done = std::find(start, out.end(), "Done!");
    ASSERT_NE(done, out.end());
    // A frame that overflowed the first buffer must show at least one more one-pass draw of window
    // 0 between the saving line and Done!.
    if (format.beyond_first_buffer) {
      EXPECT_GE(std::count(start + 1, done, "draw 0 one-pass"), 1) << "drawn only once";
    }
    // The key reached the agent too.
    EXPECT_EQ(lines_starting(result.out, std::string("key ") + format.key).size(), 1u);
  }
}

TEST_F(Scene_export, SmallFrameIsWrittenInOnePass)
{
  const Run_result result = export_with({"E"}, 2);
  EXPECT_EQ(result.status, 0);
  // With 2 triangles the first draw is enough, so Done! comes on the very next line.
  EXPECT_NE(result.out.find("Saving image to file ./scene.eps... draw 0 one-pass\nDone!\n"),
            std::string::npos)
    << result.out;
  // 23 is the length of the EPS header that the table above checks.
  EXPECT_EQ(vesk_test::read_file(m_dir + "/scene.eps").compare(0, 23, "%!PS-Adobe-3.0 EPSF-3.0"), 0);
}

TEST_F(Scene_export, FileThatCannotBeOpenedEndsWithStatusOne)
{
  // A directory named scene.eps makes opening that path for writing fail.
  ASSERT_EQ(mkdir((m_dir + "/scene.eps").c_str(), 0755), 0); // a directory is in the way
  const Run_result result = export_with({"E"}, 2);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.out.find("Unable to open file ./scene.eps for writing\n"), std::string::npos)
    << result.out;
  // The absence of a "Saving image" line shows that the file is opened before the save is
  // announced.
  EXPECT_EQ(result.out.find("Saving image"), std::string::npos);
}

TEST(Scene_program, NinthWindowIsRefused)
{
  const std::string title = unique_title("nine");
  // Nine windows are requested; the ninth gets id -1 and one error line, and the program still
  // ends with status 0.
  Program program({scene_program(), title, "--windows", "9"});
  const std::string window = program.find_window(title);
  ASSERT_FALSE(window.empty());
  const Run_result result = quit(program, window);
  EXPECT_EQ(result.status, 0);
  const auto windows = lines_starting(result.out, "window ");
  ASSERT_EQ(windows.size(), 9u);
  // Ids run from 0 to 7, so eight windows is the most that open.
  EXPECT_EQ(windows[7], "window 7");
  EXPECT_EQ(windows[8], "window -1");
  EXPECT_EQ(result.err, "Exceeded maximum number of windows!\n");
}

} // namespace
