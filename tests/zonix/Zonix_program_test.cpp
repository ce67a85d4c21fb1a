// zonix as a user runs it: command lines, exit statuses, what it prints, and
// in batch mode the statistics of the sums it builds, checked against CGAL's
// convex hull of the pairwise vertex sums computed here.

#include "core/Rotation.h"
#include "core/Vector3f.h"
#include "exact/Cgm_oracle.h"
#include "exact/Exact_coord_transformer.h"
#include "support/Program.h"

#include <CGAL/number_utils.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using vesk_test::Counts;
using vesk_test::Point_3;
using vesk_test::Polytope;
using vesk_test::Run_options;
using vesk_test::Run_result;

namespace {

// The path of the built zonix executable; every run in this file starts it through this helper.
std::string zonix() { return vesk_test::built("apps/zonix/zonix"); }
// Sample scenes are taken from the source tree's data/vrml directory.
std::string sample(const std::string& name) { return vesk_test::source("data/vrml/" + name); }

// Compares against whole lines of the text, so a longer line that only contains @p line does not
// match; contains() accepts any substring.
bool has_line(const std::string& text, const std::string& line)
{
  const std::vector<std::string> all = vesk_test::lines(text);
  return std::find(all.begin(), all.end(), line) != all.end();
}

bool contains(const std::string& text, const std::string& part)
{
  return text.find(part) != std::string::npos;
}

/*! The three counts after @p prefix on the first line that starts with it,
 *  in the order written; false when there is none. */
bool read_counts(const std::string& text, const std::string& prefix, unsigned counts[3])
{
  // Only the first line that starts with prefix is read: the loop returns from inside, so later
  // matching lines are ignored.
  for (const std::string& line : vesk_test::lines(text)) {
    // compare is 0 only when the line begins with prefix; a line shorter than prefix compares
    // unequal and is skipped.
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    unsigned found = 0;
    std::string number;
    // The appended space flushes a number that ends the line. Digits are gathered and any other
    // character ends a number, so " 14, no. edges: 24, no. vertices: 12" yields 14, 24, 12. Signs
    // and decimal points are not digits: "-3" reads as 3, and "1.5" reads as two numbers.
    for (char c : line.substr(prefix.size()) + " ") {
      if (c >= '0' && c <= '9') number += c;
      else if (!number.empty()) {
        // Numbers past the third are counted but not stored, so counts is never written beyond its
        // three slots.
        if (found < 3) counts[found] = static_cast<unsigned>(std::stoul(number));
        ++found;
        number.clear();
      }
    }
    // Exactly three numbers are required: a line holding two, or four, fails even though the first
    // three were stored.
    return found == 3;
  }
  // No line begins with prefix.
  return false;
}

//! The sum's map counts, from "Polyhedron, no. facets: F, no. edges: E, no. vertices: V".
bool map_counts(const std::string& out, Counts& counts)
{
  // The line lists facets, edges, vertices, while Counts holds vertices, edges, facets, so the
  // order is reversed: "facets: 14, no. edges: 24, no. vertices: 12" gives {12, 24, 14}.
  unsigned c[3];
  if (!read_counts(out, "Polyhedron, no. facets:", c)) return false;
  counts = {c[2], c[1], c[0]};
  return true;
}

//! The exact hull's counts, from "Primal, no. vertices: V,  no. edges: E,  no. facets: F".
bool hull_counts(const std::string& out, Counts& counts)
{
  // This line already lists vertices, edges, facets, so the counts are copied in order. This
  // function shadows vesk_test::hull_counts, which is therefore always called qualified.
  unsigned c[3];
  if (!read_counts(out, "Primal, no. vertices:", c)) return false;
  counts = {c[0], c[1], c[2]};
  return true;
}

// Reflects each point through the origin. Pairwise sums with the negated robot give obstacle minus
// robot, the sum checked whenever --mink is false.
std::vector<Point_3> negated(const std::vector<Point_3>& points)
{
  std::vector<Point_3> result;
  for (const Point_3& p : points) result.emplace_back(-p.x(), -p.y(), -p.z());
  return result;
}

//! The counts of a hull whose facets are triangulated (what the exact hull node builds).
Counts triangulated_counts(const std::vector<Point_3>& points)
{
  // The hull's index list ends each facet with -1, so the number of -1 entries is the facet count.
  const Polytope hull = vesk_test::hull_polytope(points);
  const unsigned facets = static_cast<unsigned>(
    std::count(hull.indices.begin(), hull.indices.end(), -1));
  // Vertices are the distinct non-negative indices; sorting and then applying unique counts them,
  // so a hull point that no facet uses is not counted.
  std::vector<int> used;
  for (int i : hull.indices)
    if (i >= 0) used.push_back(i);
  std::sort(used.begin(), used.end());
  const unsigned vertices =
    static_cast<unsigned>(std::unique(used.begin(), used.end()) - used.begin());
  // Each facet is a triangle whose three edges are each shared by two facets, so E = 3F/2. For 44
  // facets this gives 66 edges, which with 24 vertices matches the cube-octahedron "Primal" line
  // checked in KnownShapes (24 - 66 + 44 = 2).
  return {vertices, facets * 3 / 2, facets};
}

// A scene of two operands, with every name zonix needs. The points are
// written so that they read back as exactly the floats given.
std::string operands_scene(const Polytope& robot, const Polytope& obstacle)
{
  // Writes one "x y z," per point inside a DEF'd Coordinate node. %.9g gives nine significant
  // digits, enough for a float to read back as the same float; the points have already been
  // rounded to floats by rounded().
  auto coordinate = [](const char* name, const Polytope& p) {
    std::ostringstream text;
    text << "DEF " << name << " Coordinate { point [";
    char buffer[64];
    for (const Point_3& q : p.points) {
      std::snprintf(buffer, sizeof buffer, " %.9g %.9g %.9g,", CGAL::to_double(q.x()),
                    CGAL::to_double(q.y()), CGAL::to_double(q.z()));
      text << buffer;
    }
    text << " ] }\n";
    return text.str();
  };
  // Writes the face indices as given, -1 separators included, for a coordIndex field.
  auto indices = [](const Polytope& p) {
    std::ostringstream text;
    for (int i : p.indices) text << ' ' << i;
    return text.str();
  };
  // Each transformer's coord_changed is routed to its map's coord, and the obstacle map sits
  // inside TRANSFORM_OBSTACLE. Dropping either DEF fails the build, as the ZonixBuild cases show
  // for the sample file.
  return std::string("#VRML V2.0 utf8\n") +
         "DEF ROBOT_NAVIGATION NavigationSensor { }\n"
         "DEF OBSTACLE_NAVIGATION NavigationSensor { }\n"
         "DEF DUAL_DRAW_MINK_KEY veskSingleKeySensor { key \"d\" }\n"
         "DEF SWITCH_KEY veskSingleKeySensor { key \"c\" boolean FALSE numberOfStates 2 }\n" +
         coordinate("ROBOT_COORD", robot) +
         "DEF ROBOT_TRANSFORMER CoordinateTransformer { coord USE ROBOT_COORD }\n"
         "Shape { geometry DEF ROBOT veskCubicalGaussianMap { coord USE ROBOT_COORD coordIndex [" +
         indices(robot) + " ] } }\n" + coordinate("OBSTACLE_COORD", obstacle) +
         "DEF OBSTACLE_TRANSFORMER CoordinateTransformer { coord USE OBSTACLE_COORD }\n"
         "DEF TRANSFORM_OBSTACLE Transform { children Shape { geometry DEF OBSTACLE "
         "veskCubicalGaussianMap { coord USE OBSTACLE_COORD coordIndex [" +
         indices(obstacle) + " ] } } }\n"
         "ROUTE ROBOT_TRANSFORMER.coord_changed TO ROBOT.coord\n"
         "ROUTE OBSTACLE_TRANSFORMER.coord_changed TO OBSTACLE.coord\n";
}

//! Points of @p polytope rounded to floats, as the scene file carries them.
Polytope rounded(Polytope polytope, double scale, double dx)
{
  // Scales each point, shifts x by dx and rounds each coordinate to float. Expected hulls are then
  // computed from these rounded points, so they use exactly the coordinates the scene file
  // carries. The polytope is taken by value, so the caller's copy is left unchanged.
  for (Point_3& p : polytope.points)
    p = Point_3(static_cast<float>(CGAL::to_double(p.x()) * scale + dx),
                static_cast<float>(CGAL::to_double(p.y()) * scale),
                static_cast<float>(CGAL::to_double(p.z()) * scale));
  return polytope;
}

// Option handling -------------------------------------------------------------

struct Option_case {
  const char* name;
  // The word "@tetrahedra" is replaced by the path of the tetrahedra sample when the test runs.
  std::vector<std::string> args;  // after the program
  int status;
  // Checked with has_line, so it must equal a full line; null skips the check.
  const char* err_line;           // a whole line of standard error, or null
  const char* out_part;           // text standard output holds, or null
};

std::ostream& operator<<(std::ostream& out, const Option_case& c) { return out << c.name; }

class ZonixOptions : public testing::TestWithParam<Option_case> {};

// Each case runs in a fresh empty working directory with ROOT unset, so no .vesk.cfg and no $ROOT
// data tree affect the result; a relative name such as "nope.wrl" is looked up in that empty
// directory.
TEST_P(ZonixOptions, StatusAndMessage)
{
  const Option_case& c = GetParam();
  std::vector<std::string> args{zonix()};
  for (const std::string& arg : c.args)
    args.push_back(arg == "@tetrahedra" ? sample("zonix_tetrahedra.wrl") : arg);
  Run_options options;
  options.cwd = vesk_test::temp_dir();
  options.unset_env = {"ROOT"};
  const Run_result result = vesk_test::run(args, options);
  EXPECT_EQ(result.status, c.status) << result.err;
  if (c.err_line) {
    EXPECT_TRUE(has_line(result.err, c.err_line)) << result.err;
  }
  if (c.out_part) {
    EXPECT_TRUE(contains(result.out, c.out_part)) << result.out;
  }
}

// Cases with null err_line and out_part check only the status. DualFovJustBelowHalfTurn pairs with
// DualFovHalfTurn: 3.14 is below pi and accepted, 3.1416 is above it and refused. 65536 is the
// first value past 16 bits, and 70000 is further past.
const Option_case s_option_cases[] = {
  {"NoFile", {}, 1, "input file missing!", nullptr},
  {"MissingFile", {"nope.wrl"}, 1, "cannot find file nope.wrl!", nullptr},
  {"MissingAbsoluteFile", {"/nope-zonix.wrl"}, 1, "cannot find file /nope-zonix.wrl!", nullptr},
  {"DirectoryIsNoFile", {"/tmp"}, 1, "cannot find file /tmp!", nullptr},
  {"UndeclaredOption", {"--frobnicate", "1", "@tetrahedra"}, 1, nullptr, nullptr},
  {"BooleanMaybe", {"-B", "maybe", "@tetrahedra"}, 1, nullptr, nullptr},
  {"RotationWithTrailingWord", {"--rotation", "0 0 1 0.5 x", "@tetrahedra"}, 1, nullptr, nullptr},
  {"RotationOfThreeNumbers", {"--rotation", "0 0 1", "@tetrahedra"}, 1, nullptr, nullptr},
  {"DualLineColorOfTwoNumbers", {"--dual-line-color", "1 0", "@tetrahedra"}, 1, nullptr, nullptr},
  {"ZeroDualFov", {"--dual-fov", "0", "@tetrahedra"}, 1, nullptr, nullptr},
  {"NegativeDualRadiusScale", {"--dual-radius-scal", "-1", "@tetrahedra"}, 1, nullptr, nullptr},
  {"ZeroPrimalRadiusScale", {"--primal-radius-scal", "0", "@tetrahedra"}, 1, nullptr, nullptr},
  {"ZeroWidth", {"-W", "0", "@tetrahedra"}, 1, nullptr, nullptr},
  {"ZeroHeight", {"--height", "0", "@tetrahedra"}, 1, nullptr, nullptr},
  // The camera takes a field of view in (0, pi); X takes 16-bit window sizes.
  {"DualFovTen", {"-B", "true", "--dual-fov", "10", "@tetrahedra"}, 1,
   "the argument ('10') for option '--dual-fov' is invalid", nullptr},
  {"DualFovHalfTurn", {"-B", "true", "--dual-fov", "3.1416", "@tetrahedra"}, 1,
   "the argument ('3.1416') for option '--dual-fov' is invalid", nullptr},
  {"DualFovNan", {"-B", "true", "--dual-fov", "nan", "@tetrahedra"}, 1,
   "the argument ('nan') for option '--dual-fov' is invalid", nullptr},
  {"WidthBeyondSixteenBits", {"-B", "true", "-W", "70000", "@tetrahedra"}, 1,
   "the argument ('70000') for option '--width' is invalid", nullptr},
  {"HeightBeyondSixteenBits", {"-B", "true", "--height", "65536", "@tetrahedra"}, 1,
   "the argument ('65536') for option '--height' is invalid", nullptr},
  {"DualFovJustBelowHalfTurn", {"-B", "true", "--dual-fov", "3.14", "@tetrahedra"}, 0, nullptr,
   nullptr},
  {"Help", {"--help"}, 0, nullptr, "update Mink. sum immediately"},
  {"HelpListsGroup", {"--help"}, 0, nullptr, "Zonix options"},
  {"HelpSpellsScal", {"--help"}, 0, nullptr, "--dual-radius-scal"},
  {"Version", {"--version"}, 0, nullptr, "1_00"},
  {"Batch", {"-B", "true", "@tetrahedra"}, 0, nullptr, nullptr},
  {"BatchImmediateUpdateWithoutOrigin",
   {"-B", "true", "--immediate-update", "true", "--origin-draw", "false", "@tetrahedra"}, 0,
   nullptr, nullptr},
};

// Each case's name becomes its test name, so names must be unique and made only of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Zonix, ZonixOptions, testing::ValuesIn(s_option_cases),
                         [](const testing::TestParamInfo<Option_case>& info) {
                           return std::string(info.param.name);
                         });

// A negative field of view must produce exactly one line on standard error, and that line must
// name the option; its exact wording is not fixed here.
TEST(ZonixOptions, OptionErrorNamesTheOption)
{
  const Run_result result =
    vesk_test::run({zonix(), "--dual-fov", "-0.5", sample("zonix_tetrahedra.wrl")});
  EXPECT_EQ(result.status, 1);
  const std::vector<std::string> err = vesk_test::lines(result.err);
  ASSERT_EQ(err.size(), 1u) << result.err;
  EXPECT_TRUE(contains(err[0], "dual-fov")) << result.err;
}

// The input file is looked for in ".", then under $ROOT/data/vrml, then in
// each -I directory; the path found is the first line of standard output.
TEST(ZonixInputSearch, CurrentThenRootThenInputPaths)
{
  // The ROOT tree, the -I directory and the working directory are three separate temporary
  // directories, all removed when the test ends.
  const std::string scene = vesk_test::read_file(sample("zonix_tetrahedra.wrl"));
  const std::string root = vesk_test::temp_dir();
  const std::string extra = vesk_test::temp_dir();
  const std::string here = vesk_test::temp_dir();
  // mkdir -p is run through the shell to create $ROOT/data/vrml; system returns 0 when the command
  // succeeds.
  ASSERT_EQ(system(("mkdir -p " + root + "/data/vrml").c_str()), 0);
  vesk_test::write_file(root + "/data/vrml/pair.wrl", scene);
  vesk_test::write_file(extra + "/pair.wrl", scene);
  // The file name is relative, so which copy is found depends only on the search order; the same
  // arguments serve all three runs.
  const std::vector<std::string> args{zonix(), "-B", "true", "-I", extra, "pair.wrl"};

  Run_options options;
  options.cwd = here;
  options.env = {"ROOT=" + root};
  // First run: the working directory holds no copy and ROOT is set, so the ROOT copy wins over the
  // -I copy.
  Run_result result = vesk_test::run(args, options);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(vesk_test::lines(result.out).at(0), root + "/data/vrml/pair.wrl");

  // Clearing env drops the earlier ROOT= entry; with ROOT unset as well, the -I directory is the
  // only place left.
  options.env.clear();
  options.unset_env = {"ROOT"};
  result = vesk_test::run(args, options);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(vesk_test::lines(result.out).at(0), extra + "/pair.wrl");

  // Third run: a copy in the working directory wins even with ROOT set, and is printed as
  // "./pair.wrl".
  vesk_test::write_file(here + "/pair.wrl", scene);
  options.env = {"ROOT=" + root};
  result = vesk_test::run(args, options);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(vesk_test::lines(result.out).at(0), "./pair.wrl");
}

// .vesk.cfg sets options; the command line wins over it.
TEST(ZonixConfigurationFile, FileSetsCommandLineWins)
{
  // zonix picks up .vesk.cfg because the run's working directory is set to this directory.
  const std::string dir = vesk_test::temp_dir();
  vesk_test::write_file(dir + "/.vesk.cfg", "mink = true\n");
  Run_options options;
  options.cwd = dir;
  const std::string file = sample("zonix_tetrahedra.wrl");

  // -v 1 makes zonix print the "Polyhedron" line that map_counts reads.
  Run_result result = vesk_test::run({zonix(), "-B", "true", "-v", "1", file}, options);
  Counts counts{};
  ASSERT_TRUE(map_counts(result.out, counts)) << result.out << result.err;
  EXPECT_EQ(counts, (Counts{4, 6, 4}));  // robot + obstacle: a tetrahedron

  // "--mink false" on the command line overrides "mink = true" from the file, so the sum becomes
  // the 12-vertex one also seen in KnownShapes.
  result = vesk_test::run({zonix(), "-B", "true", "-v", "1", "--mink", "false", file}, options);
  ASSERT_TRUE(map_counts(result.out, counts)) << result.out << result.err;
  EXPECT_EQ(counts, (Counts{12, 24, 14}));  // obstacle - robot
}

// A value out of its range in .vesk.cfg is an option error, as on the command line.
TEST(ZonixConfigurationFile, OutOfRangeValueIsAnOptionError)
{
  // Each pair holds a config line and the only error line expected. In these messages the option
  // is named without dashes ('dual-fov'), unlike the command-line message ('--dual-fov').
  const std::pair<const char*, const char*> cases[] = {
    {"dual-fov = 10\n", "the argument ('10') for option 'dual-fov' is invalid"},
    {"width = 100000\n", "the argument ('100000') for option 'width' is invalid"},
    {"primal-radius-scal = -2\n", "the argument ('-2') for option 'primal-radius-scal' is invalid"},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh directory, so each run sees only its own .vesk.cfg.
    const std::string dir = vesk_test::temp_dir();
    vesk_test::write_file(dir + "/.vesk.cfg", c.first);
    Run_options options;
    options.cwd = dir;
    const Run_result result =
      vesk_test::run({zonix(), "-B", "true", sample("zonix_tetrahedra.wrl")}, options);
    EXPECT_EQ(result.status, 1) << c.first;
    // Standard error must consist of exactly this one line; any other output there fails the case.
    EXPECT_EQ(vesk_test::lines(result.err), std::vector<std::string>{c.second}) << result.err;
  }
}

// Failed builds -----------------------------------------------------------------

struct Build_case {
  const char* name;
  // Only its first occurrence in the sample is replaced, and the case stops at an assertion if the
  // sample no longer holds this text.
  const char* from;        // text of the tetrahedra sample
  const char* to;          // what it is replaced with
  int status;
  // This line is checked even when the expected status is 0.
  const char* err_line;    // a whole line of standard error
};

std::ostream& operator<<(std::ostream& out, const Build_case& c) { return out << c.name; }

class ZonixBuild : public testing::TestWithParam<Build_case> {};

TEST_P(ZonixBuild, ReportsWhatFailed)
{
  const Build_case& c = GetParam();
  std::string scene = vesk_test::read_file(sample("zonix_tetrahedra.wrl"));
  // find returns npos when the text is missing; the assertion stops the case before replace could
  // be called with that position.
  const std::string::size_type at = scene.find(c.from);
  ASSERT_NE(at, std::string::npos);
  scene.replace(at, std::string(c.from).size(), c.to);
  const std::string dir = vesk_test::temp_dir();
  vesk_test::write_file(dir + "/broken.wrl", scene);

  // The same broken scene must fail the same way in batch and in window mode.
  for (const char* batch : {"true", "false"}) {
    const Run_result result =
      vesk_test::run({zonix(), "-B", batch, dir + "/broken.wrl"}, Run_options{"", {}, {}, 60});
    EXPECT_EQ(result.status, c.status) << "batch " << batch << "\n" << result.err;
    EXPECT_TRUE(has_line(result.err, c.err_line)) << result.err;
    // A build that goes on (status 0) would leave the windowed run open, so the loop stops after
    // the batch run.
    if (c.status == 0) break;  // a running window is not waited for
  }
}

// Each case retypes or removes one DEF of the sample. The last case shows that a missing
// SWITCH_KEY is reported on standard error while the run still ends with status 0.
const Build_case s_build_cases[] = {
  {"RobotOfAnotherClass", "DEF ROBOT veskCubicalGaussianMap", "DEF ROBOT IndexedFaceSet", 1,
   "Zonix_scene::init_work(): missing or not a cubical Gaussian map (ROBOT)"},
  {"MissingTransformObstacle", "DEF TRANSFORM_OBSTACLE ", "", 1,
   "Zonix_scene::init_aux(): missing or not a node (TRANSFORM_OBSTACLE)"},
  {"MissingDualDrawKey", "DEF DUAL_DRAW_MINK_KEY ", "", 1,
   "Zonix_scene::init_conf(): cannot route DUAL_DRAW_MINK_KEY.state to Minkowski map.drawDual"},
  {"MissingSwitchKeyGoesOn", "DEF SWITCH_KEY ", "", 0, "Missing Switch \"switch_key\"!"},
};

INSTANTIATE_TEST_SUITE_P(Zonix, ZonixBuild, testing::ValuesIn(s_build_cases),
                         [](const testing::TestParamInfo<Build_case>& info) {
                           return std::string(info.param.name);
                         });

// Operands whose maps cannot be built. In batch mode the run fails and names
// the operand; each refusal is reported once per map that was refused (the
// robot's refusal also comes from its reflection in the aux view), and every
// line names the map it comes from.
struct Refused_case {
  const char* name;
  const char* file;
  // Edits are applied one after another to the same text, so a later edit searches the result of
  // the earlier ones; each edit must find its text.
  std::vector<std::pair<const char*, const char*>> edits;  // text replaced, in order
  // The DEF name expected inside the init_scene() message. "ROBOT" also allows each error line to
  // appear twice.
  const char* operand;
  // Chooses -v 1 or -v 0, so a refusal is checked both with and without the statistics.
  bool verbose;
  const char* reason = nullptr;  // a whole line of standard error saying why, or null
};

std::ostream& operator<<(std::ostream& out, const Refused_case& c) { return out << c.name; }

class ZonixRefusedOperand : public testing::TestWithParam<Refused_case> {};

TEST_P(ZonixRefusedOperand, BatchFailsNamingTheOperand)
{
  const Refused_case& c = GetParam();
  std::string scene = vesk_test::read_file(sample(c.file));
  for (const auto& edit : c.edits) {
    const std::string::size_type at = scene.find(edit.first);
    ASSERT_NE(at, std::string::npos) << edit.first;
    scene.replace(at, std::string(edit.first).size(), edit.second);
  }
  const std::string dir = vesk_test::temp_dir();
  vesk_test::write_file(dir + "/refused.wrl", scene);
  const Run_result result = vesk_test::run(
    {zonix(), "-B", "true", "-v", c.verbose ? "1" : "0", dir + "/refused.wrl"});
  EXPECT_EQ(result.status, 1) << result.err;
  // This message must appear whatever the verbosity; the reason line is checked only when the case
  // gives one.
  const std::string named = std::string("Zonix_scene::init_scene(): cannot build the Gaussian map "
                                        "of the operand (") + c.operand + ")";
  EXPECT_TRUE(has_line(result.err, named)) << result.err;
  // Once per refused map: the robot and its reflection, or the obstacle.
  const std::vector<std::string> err = vesk_test::lines(result.err);
  // A line may repeat at most twice for the robot (its map and its reflection) and at most once
  // for the obstacle.
  const long most = std::string(c.operand) == "ROBOT" ? 2 : 1;
  for (const std::string& line : err) {
    EXPECT_LE(std::count(err.begin(), err.end(), line), most) << line;
    // A line ending in "()" would be a message with nothing named after it; every line must name
    // the map it comes from.
    EXPECT_FALSE(line.size() >= 2 && line.compare(line.size() - 2, 2, "()") == 0) << line;
  }
  if (c.reason) {
    EXPECT_TRUE(has_line(result.err, c.reason)) << result.err;
  }
}

// 1e39 is above the largest finite float, so the NonFinite edits give a coordinate that is not
// finite when read as a float. These edits are run both quiet and verbose. SegmentRobot and
// PointRobot also require the clean() line as their reason.
const Refused_case s_refused_cases[] = {
  {"NonConvexRobot", "zonix_prism_box.wrl", {{"1.6 0 1.2", "1.6 0.3 1.2"}}, "ROBOT", true},
  {"EmptyObstacle", "zonix_prism_box.wrl",
   {{"coordIndex [ 0, 1, 3, 2, -1,", "coordIndex [ ] dropped [ 0, 1, 3, 2, -1,"}}, "OBSTACLE",
   true},
  {"FlatRobot", "zonix_tetrahedra.wrl", {{"0 0 1.5 ]", "1 1 0 ]"}}, "ROBOT", true},
  {"InwardObstacle", "zonix_tetrahedra.wrl",
   {{"coordIndex [ 0, 2, 1, -1,\n        0, 1, 3, -1,\n        0, 3, 2, -1,\n        1, 2, 3, -1 ]\n"
     "      dualLineColor1 0 0 0.6",
     "coordIndex [ 0, 1, 2, -1,\n        0, 3, 1, -1,\n        0, 2, 3, -1,\n        1, 3, 2, -1 ]\n"
     "      dualLineColor1 0 0 0.6"}},
   "OBSTACLE", true},
  {"OutOfRangeRobot", "zonix_tetrahedra.wrl", {{"1, 2, 3, -1 ]", "1, 2, 9, -1 ]"}}, "ROBOT",
   true},
  {"NonFiniteRobot", "zonix_tetrahedra.wrl", {{"0 0 1.5 ]", "1e39 0 1.5 ]"}}, "ROBOT", false},
  {"NonFiniteObstacle", "zonix_tetrahedra.wrl", {{"2 0.5 1.5 ]", "2 0.5 1e39 ]"}}, "OBSTACLE",
   false},
  // With the statistics asked for, the exact hull of the pairwise sums must
  // refuse the coordinate too, instead of ending the program.
  {"NonFiniteRobotVerbose", "zonix_tetrahedra.wrl", {{"0 0 1.5 ]", "1e39 0 1.5 ]"}}, "ROBOT",
   true},
  {"NonFiniteObstacleVerbose", "zonix_tetrahedra.wrl", {{"2 0.5 1.5 ]", "2 0.5 1e39 ]"}},
   "OBSTACLE", true},
  // Coordinates whose one face has fewer than 3 vertices: no facets at all.
  {"SegmentRobot", "zonix_prism_box.wrl",
   {{"point [ 0 0 0,\n          1.6 0 0,", "point [ 0 0 0,\n          1.6 0 0 ] dropped ["},
    {"coordIndex [ 2, 1, 0, -1,", "coordIndex [ 0, 1, -1 ] dropped [ 2, 1, 0, -1,"}},
   "ROBOT", true, "Cubical_gaussian_map_geo::clean(): has coordinates but no facets (ROBOT)"},
  {"PointRobot", "zonix_prism_box.wrl",
   {{"point [ 0 0 0,", "point [ 0 0 0 ] dropped ["},
    {"coordIndex [ 2, 1, 0, -1,", "coordIndex [ 0, -1 ] dropped [ 2, 1, 0, -1,"}},
   "ROBOT", false, "Cubical_gaussian_map_geo::clean(): has coordinates but no facets (ROBOT)"},
};

INSTANTIATE_TEST_SUITE_P(Zonix, ZonixRefusedOperand, testing::ValuesIn(s_refused_cases),
                         [](const testing::TestParamInfo<Refused_case>& info) {
                           return std::string(info.param.name);
                         });

// An unknown node type makes parsing fail; both modes must end with a non-zero status, which need
// not be 1, and mention "Failed to parse".
TEST(ZonixBuild, FailedLoadEndsNonZero)
{
  const std::string dir = vesk_test::temp_dir();
  vesk_test::write_file(dir + "/bad.wrl", "#VRML V2.0 utf8\nShape { geometry Frobnicate { } }\n");
  for (const char* batch : {"true", "false"}) {
    const Run_result result = vesk_test::run({zonix(), "-B", batch, dir + "/bad.wrl"});
    EXPECT_NE(result.status, 0) << "batch " << batch;
    EXPECT_TRUE(contains(result.err, "Failed to parse")) << result.err;
  }
}

// Sums in batch mode ----------------------------------------------------------------

struct Sample_case {
  const char* name;
  const char* file;
  // True checks robot plus obstacle; false checks obstacle plus the negated robot.
  bool mink;
};

std::ostream& operator<<(std::ostream& out, const Sample_case& c) { return out << c.name; }

class ZonixSampleSums : public testing::TestWithParam<Sample_case> {};

//! The points of the coordinate named @p def in @p scene.
std::vector<Point_3> scene_points(const std::string& scene, const std::string& def)
{
  // Finds "DEF name Coordinate", then the first '[' after it and the first ']' after that. Commas
  // become spaces and the points are read three floats at a time; a trailing incomplete triple is
  // dropped.
  std::string::size_type at = scene.find("DEF " + def + " Coordinate");
  at = scene.find('[', at);
  const std::string::size_type end = scene.find(']', at);
  std::string text = scene.substr(at + 1, end - at - 1);
  std::replace(text.begin(), text.end(), ',', ' ');
  std::istringstream in(text);
  std::vector<Point_3> points;
  float x, y, z;
  while (in >> x >> y >> z) points.emplace_back(x, y, z);
  return points;
}

// Two checks: the map's counts must equal vesk_test::hull_counts of the pairwise sums, and the
// "Primal" line must equal the triangulated count of the same hull. Standard error must be empty,
// so a warning also fails the case.
TEST_P(ZonixSampleSums, AgreeWithHullOfPairwiseSums)
{
  const Sample_case& c = GetParam();
  const std::string file = sample(c.file);
  const std::string scene = vesk_test::read_file(file);
  const std::vector<Point_3> robot = scene_points(scene, "ROBOT_COORD");
  const std::vector<Point_3> obstacle = scene_points(scene, "OBSTACLE_COORD");
  ASSERT_FALSE(robot.empty());
  ASSERT_FALSE(obstacle.empty());
  const std::vector<Point_3> sums =
    vesk_test::pairwise_sums(c.mink ? robot : negated(robot), obstacle);

  const Run_result result = vesk_test::run(
    {zonix(), "--batch", "true", "-v", "1", "--mink", c.mink ? "true" : "false", file});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(result.err.empty()) << result.err;
  Counts counts{};
  ASSERT_TRUE(map_counts(result.out, counts)) << result.out;
  EXPECT_EQ(counts, vesk_test::hull_counts(sums));
  ASSERT_TRUE(hull_counts(result.out, counts)) << result.out;
  EXPECT_EQ(counts, triangulated_counts(sums));
}

// PrismBox is checked here only with --mink false; its --mink true case is among the turned
// operands.
const Sample_case s_sample_cases[] = {
  {"Tetrahedra", "zonix_tetrahedra.wrl", false},
  {"TetrahedraMink", "zonix_tetrahedra.wrl", true},
  {"CubeOctahedron", "zonix_cube_octahedron.wrl", false},
  {"CubeOctahedronMink", "zonix_cube_octahedron.wrl", true},
  {"PrismBox", "zonix_prism_box.wrl", false},
};

INSTANTIATE_TEST_SUITE_P(Zonix, ZonixSampleSums, testing::ValuesIn(s_sample_cases),
                         [](const testing::TestParamInfo<Sample_case>& info) {
                           return std::string(info.param.name);
                         });

// Operands turned and moved as a drag turns and moves them, through their
// transformers: each stays the same convex polytope, and the sum's counts
// are those of the hull of the pairwise sums of the turned points, as the
// rational rotation gives them to the maps.
struct Turn_case {
  const char* name;
  const char* file;
  bool mink;
  // Indices 0 to 2 give the axis, 3 the angle, and 4 to 6 the translation, as transformer_text and
  // turned() read them.
  float robot[7];     // rotation axis, angle, translation
  float obstacle[7];
};

std::ostream& operator<<(std::ostream& out, const Turn_case& c) { return out << c.name; }

class ZonixTurnedOperands : public testing::TestWithParam<Turn_case> {};

// Uses the stream's default precision of six significant digits; every value in the cases has
// fewer, so 0.05f prints as 0.05 and reads back as the same float.
std::string transformer_text(const float* t)
{
  std::ostringstream text;
  text << " rotation " << t[0] << ' ' << t[1] << ' ' << t[2] << ' ' << t[3] << " translation "
       << t[4] << ' ' << t[5] << ' ' << t[6];
  return text.str();
}

// The expected points come from Exact_coord_transformer::turn with the same rotation and
// translation written into the scene, so expectation and program share one rotation.
std::vector<Point_3> turned(const std::vector<Point_3>& points, const float* t)
{
  return VESK::Exact_coord_transformer::turn(points, VESK::Rotation(t[0], t[1], t[2], t[3]),
                                       VESK::Vector3f(t[4], t[5], t[6]));
}

// The robot's transformer gets c.robot and the obstacle's gets c.obstacle; the fields are inserted
// just after each node's opening brace, and each marker must be present.
TEST_P(ZonixTurnedOperands, SumAgreesWithHullOfTurnedPoints)
{
  const Turn_case& c = GetParam();
  std::string scene = vesk_test::read_file(sample(c.file));
  for (const auto& t : {std::make_pair("DEF ROBOT_TRANSFORMER CoordinateTransformer {", c.robot),
                        std::make_pair("DEF OBSTACLE_TRANSFORMER CoordinateTransformer {",
                                       c.obstacle)}) {
    const std::string::size_type at = scene.find(t.first);
    ASSERT_NE(at, std::string::npos);
    scene.insert(at + std::string(t.first).size(), transformer_text(t.second));
  }
  const std::string dir = vesk_test::temp_dir();
  vesk_test::write_file(dir + "/turned.wrl", scene);
  // The insertion touches only the transformer nodes, so the points read back are the sample's own
  // points before turning.
  const std::vector<Point_3> robot = turned(scene_points(scene, "ROBOT_COORD"), c.robot);
  const std::vector<Point_3> obstacle = turned(scene_points(scene, "OBSTACLE_COORD"), c.obstacle);
  const std::vector<Point_3> sums =
    vesk_test::pairwise_sums(c.mink ? robot : negated(robot), obstacle);

  const Run_result result = vesk_test::run(
    {zonix(), "-B", "true", "-v", "1", "--mink", c.mink ? "true" : "false", dir + "/turned.wrl"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  Counts counts{};
  ASSERT_TRUE(map_counts(result.out, counts)) << result.out;
  // Only the map counts are compared here; the "Primal" line is not checked for turned operands.
  EXPECT_EQ(counts, vesk_test::hull_counts(sums));
}

// The cases include non-unit axes such as (1, 2, 3) and (0.2, -1, 0.1), a negative angle, an angle
// of 3.0, and translations on one or both operands.
const Turn_case s_turn_cases[] = {
  {"PrismBox", "zonix_prism_box.wrl", false, {0.3f, 0.5f, 0.2f, 0.7f, 0.1f, 0.2f, 0.3f},
   {-0.4f, 0.1f, 0.9f, 1.3f, 0, 0, 0}},
  {"PrismBoxMink", "zonix_prism_box.wrl", true, {1, 0, 0, 0.05f, 0, 0, 0},
   {0, 1, 0, -0.31f, -0.5f, 0, 0}},
  {"CubeOctahedron", "zonix_cube_octahedron.wrl", false, {0, 0, 1, 0.4f, 0, 0, 0},
   {0.3f, -0.7f, 0.2f, 0.9f, 0, 0.25f, 0}},
  {"CubeOctahedronMink", "zonix_cube_octahedron.wrl", true, {0.2f, -1, 0.1f, 3.0f, 0, 0, 0},
   {0.5f, 0.5f, -0.1f, 0.6f, 0, 0, 0}},
  {"Tetrahedra", "zonix_tetrahedra.wrl", false, {1, 2, 3, 1.0f, 0, 0, 0.5f},
   {-1, 0, 1, 0.2f, 0, 0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Zonix, ZonixTurnedOperands, testing::ValuesIn(s_turn_cases),
                         [](const testing::TestParamInfo<Turn_case>& info) {
                           return std::string(info.param.name);
                         });

// The figures the samples were made for.
TEST(ZonixSampleSums, KnownShapes)
{
  // Euler's formula holds for both expected lines: 12 - 24 + 14 = 2 and 24 - 48 + 26 = 2. The
  // "Primal" line is checked only for the cube octahedron.
  Run_result result =
    vesk_test::run({zonix(), "-B", "true", "-v", "1", sample("zonix_tetrahedra.wrl")});
  EXPECT_TRUE(has_line(result.out, "Polyhedron, no. facets: 14, no. edges: 24, no. vertices: 12"))
    << result.out;
  result = vesk_test::run({zonix(), "-B", "true", "-v", "1", sample("zonix_cube_octahedron.wrl")});
  EXPECT_TRUE(has_line(result.out, "Polyhedron, no. facets: 26, no. edges: 48, no. vertices: 24"))
    << result.out;
  EXPECT_TRUE(has_line(result.out, "Primal, no. vertices: 24,  no. edges: 66,  no. facets: 44"))
    << result.out;
}

// Random simplicial polytopes of up to 12 points, in both modes. The
// sanitized build, where every run of the program is slow, takes one pair.
#if defined(__SANITIZE_ADDRESS__)
const unsigned s_num_random_pairs = 1;
#else
// Each pair costs two zonix runs, one per mode.
const unsigned s_num_random_pairs = 4;
#endif

// For seed s the robot has 4 + 2s points and the obstacle has 12 - s points, scaled by 0.8 and
// shifted 2.5 along x: seed 1 gives 6 and 11 points, seed 4 gives 12 and 8.
TEST(ZonixRandomSums, AgreeOnVertexCounts)
{
  // A single directory holds the scene file of every seed.
  const std::string dir = vesk_test::temp_dir();
  for (unsigned seed = 1; seed <= s_num_random_pairs; ++seed) {
    // The points are rounded to floats, so the expected sums use exactly the coordinates the scene
    // file carries.
    const Polytope robot = rounded(
      vesk_test::hull_polytope(vesk_test::random_sphere_points(4 + 2 * seed, seed)), 1.0, 0);
    const Polytope obstacle = rounded(
      vesk_test::hull_polytope(vesk_test::random_sphere_points(12 - seed, 100 + seed)), 0.8, 2.5);
    const std::string file = dir + "/random" + std::to_string(seed) + ".wrl";
    vesk_test::write_file(file, operands_scene(robot, obstacle));
    for (bool mink : {false, true}) {
      const Run_result result = vesk_test::run(
        {zonix(), "-B", "true", "-v", "1", "--mink", mink ? "true" : "false", file});
      ASSERT_EQ(result.status, 0) << result.err;
      const std::vector<Point_3> sums =
        vesk_test::pairwise_sums(mink ? robot.points : negated(robot.points), obstacle.points);
      Counts counts{};
      ASSERT_TRUE(map_counts(result.out, counts)) << result.out;
      // Only vertex counts are compared: both the map line and the "Primal" line must match the
      // vertex count of the hull of the pairwise sums.
      EXPECT_EQ(counts.vertices, vesk_test::hull_counts(sums).vertices)
        << "seed " << seed << " mink " << mink;
      ASSERT_TRUE(hull_counts(result.out, counts)) << result.out;
      EXPECT_EQ(counts.vertices, vesk_test::hull_counts(sums).vertices)
        << "seed " << seed << " mink " << mink;
    }
  }
}

} // namespace
