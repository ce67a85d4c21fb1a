// The player's scene agents driven directly: the viewport arithmetic of the
// two views, the image directories, the texts they print.

#include "apps/player/Player2_option_parser.h"
#include "apps/player/Player2_scene.h"
#include "core/Dir_search.h"
#include "core/Scene_graph.h"
#include "nodes/Geo_set.h"
#include "nodes/Indexed_face_set.h"
#include "support/Program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The two viewports for a window size, scale and margin.
struct Viewport_case {
  // Case label, printed by PrintTo and used as the test name, so a failure names the row rather
  // than dumping the struct bytes.
  const char* name;
  unsigned int width, height;
  float scale;
  int margin;
  // Expected views, as x, y, width, height, compared field by field in the test.
  Player2_scene::Viewport left, right;
};

void PrintTo(const Viewport_case& c, std::ostream* os) { *os << c.name; }

class Player_viewport_arithmetic : public ::testing::TestWithParam<Viewport_case> {};

TEST_P(Player_viewport_arithmetic, GivesBothViews)
{
  const Viewport_case& c = GetParam();
  Player2_scene::Viewport left{}, right{};
  // The views are filled in through the two out-parameters; they start zeroed so a field the call
  // never writes fails against the table instead of holding garbage.
  Player2_scene::compute_viewports(c.width, c.height, c.scale, c.margin, left, right);
  // Pairs each computed view with its expected one so both go through the same four checks.
  for (const auto& [got, want] : {std::pair{left, c.left}, std::pair{right, c.right}}) {
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
  }
}

// Each view covers half the width times the scale and the full height times the scale, centred on
// its half and moved inwards by the margin. For Enlarged, 400*1.5 = 600 wide and 600*1.5 = 900
// high, so x = (400-600)/2 = -100, y = (600-900)/2 = -150, and the right view starts at 400-100 =
// 300. For OddWidthTruncates, 801/2 = 400, 400*1.25 = 500, 301*1.25 = 376.25 becomes 376, and y =
// (301-376)/2 = -37.5 becomes -37.
INSTANTIATE_TEST_SUITE_P(
  Table, Player_viewport_arithmetic,
  ::testing::Values(
    Viewport_case{"Halves", 800, 600, 1.0f, 0, {0, 0, 400, 600}, {400, 0, 400, 600}},
    Viewport_case{"Enlarged", 800, 600, 1.5f, 0, {-100, -150, 600, 900}, {300, -150, 600, 900}},
    Viewport_case{"Shrunk", 800, 600, 0.5f, 0, {100, 150, 200, 300}, {500, 150, 200, 300}},
    Viewport_case{"Margin", 800, 600, 1.0f, 10, {10, 0, 400, 600}, {390, 0, 400, 600}},
    Viewport_case{"NegativeMargin", 800, 600, 1.0f, -7, {-7, 0, 400, 600}, {407, 0, 400, 600}},
    // An odd width loses its last column; products truncate toward zero.
    Viewport_case{"OddWidthTruncates", 801, 301, 1.25f, 0, {-50, -37, 500, 376}, {350, -37, 500, 376}},
    // Past the range of int the sizes stay at its largest value.
    Viewport_case{"HugeScaleStaysInRange", 800, 600, 1e30f, 0,
                  {-2147483647, -2147483647, 2147483647, 2147483647},
                  {400 - 2147483647, -2147483647, 2147483647, 2147483647}}),
  [](const ::testing::TestParamInfo<Viewport_case>& info) { return std::string(info.param.name); });

// A parser that has read the given words (argv[0] first).
void parse(Player2_option_parser& parser, std::vector<std::string> words)
{
  // The pointers point into the strings of words, which stay alive until this function returns, so
  // the parser must not keep argv past the call.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  // init comes before the parse so each parser starts from its default options.
  parser.init();
  parser(static_cast<int>(argv.size()), argv.data());
}

// Restores the environment variable ROOT and the working directory.
class Environment_guard {
public:
  Environment_guard()
  {
    const char* root = std::getenv("ROOT");
    m_had_root = root != nullptr;
    if (root) m_root = root;
    char buffer[4096];
    // If the working directory cannot be read, "." is kept, so the destructor's chdir does
    // nothing.
    m_cwd = getcwd(buffer, sizeof(buffer)) ? buffer : ".";
  }
  ~Environment_guard()
  {
    if (m_had_root) setenv("ROOT", m_root.c_str(), 1);
    else unsetenv("ROOT");
    // Aborts rather than letting later tests run from one test's temporary directory.
    if (chdir(m_cwd.c_str()) != 0) std::abort();
  }

private:
  // Tells an unset ROOT apart from an empty one, so the destructor can unset it again.
  bool m_had_root;
  std::string m_root;
  std::string m_cwd;
};

// Where an image file name is found through the scene graph's image directories.
struct Image_case {
  const char* name;
  // Also the path typed on the command line; an empty value puts the scene in the working
  // directory.
  const char* scene_dir;  // directory part of the scene as typed ("" for none); found through "."

  bool with_root;
  // Each tag gets its own copy of the image, so a case can show which directory is searched first.
  std::vector<const char*> images_in; // "cwd", "scene", "root"
  // Directory tag where the search should succeed; an empty string means it must fail.
  const char* found_in;
};

void PrintTo(const Image_case& c, std::ostream* os) { *os << c.name; }

class Player_image_directories : public ::testing::TestWithParam<Image_case> {};

TEST_P(Player_image_directories, FollowTheCurrentSceneAndRootDirectories)
{
  const Image_case& c = GetParam();
  // Declared before any chdir or setenv so that everything the test changes is undone when it
  // ends.
  Environment_guard guard;
  const std::string cwd = vesk_test::temp_dir();
  const std::string root = vesk_test::temp_dir();
  ASSERT_EQ(chdir(cwd.c_str()), 0);
  const std::string scene_dir = c.scene_dir;
  if (!scene_dir.empty()) {
    ASSERT_EQ(mkdir(scene_dir.c_str(), 0755), 0);
  }
  ASSERT_EQ(mkdir((root + "/data").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((root + "/data/images").c_str(), 0755), 0);
  const std::string scene = scene_dir.empty() ? "f.wrl" : scene_dir + "/f.wrl";
  vesk_test::write_file(scene, "#VRML V2.0 utf8\n");
  if (c.with_root) setenv("ROOT", root.c_str(), 1);
  else unsetenv("ROOT");

  const std::string image = "texture.jpg";
  // Each listed directory gets its own copy of the image, so the first one searched wins.
  for (const std::string where : c.images_in) {
    // The root tag resolves to the data/images directory under ROOT, the only place created
    // beneath it.
    const std::string dir = where == "cwd" ? "." : where == "scene" ? scene_dir : root + "/data/images";
    vesk_test::write_file(dir + "/" + image, "not really an image");
  }

  Player2_option_parser parser;
  // The scene is given by a relative path, which the search reports with "./" in front.
  parse(parser, {"player", scene});
  Player2_scene agent(parser);
  agent.create_scene();
  ASSERT_NE(agent.get_scene_graph(), nullptr);
  const VESK::Dir_search* dirs = agent.get_scene_graph()->get_image_dirs();
  ASSERT_NE(dirs, nullptr);
  std::string path;
  const bool found = dirs->find(image.c_str(), path);
  const std::string where = c.found_in;
  if (where.empty()) {
    EXPECT_FALSE(found) << path;
  }
  else {
    ASSERT_TRUE(found);
    // Paths found in the current or scene directory come back with "./" in front; the root
    // directory comes back absolute as ROOT named it.
    const std::string expected = where == "cwd"     ? "./" + image
                                 : where == "scene" ? "./" + scene_dir + "/" + image
                                                    : root + "/data/images/" + image;
    EXPECT_EQ(path, expected);
  }
  // Pairs with create_scene so the scene graph is released before the guard restores the
  // directory.
  agent.destroy_scene();
}

INSTANTIATE_TEST_SUITE_P(
  Table, Player_image_directories,
  ::testing::Values(
    Image_case{"CurrentDirectoryFirst", "scenes", true, {"cwd", "scene", "root"}, "cwd"},
    Image_case{"SceneDirectoryNext", "scenes", true, {"scene", "root"}, "scene"},
    Image_case{"RootLast", "scenes", true, {"root"}, "root"},
    Image_case{"SceneInCurrentDirectory", "", true, {"root"}, "root"},
    Image_case{"NowhereWithoutRoot", "", false, {}, ""},
    Image_case{"NoRootNoRootDirectory", "scenes", false, {"root"}, ""}),
  [](const ::testing::TestParamInfo<Image_case>& info) { return std::string(info.param.name); });

// Captures std::cout for the life of the guard.
class Cout_capture {
public:
  // m_text is declared before m_old, so it already exists when its buffer is handed to std::cout
  // here.
  Cout_capture() : m_old(std::cout.rdbuf(m_text.rdbuf())) {}
  // The destructor body runs before m_text is destroyed, so std::cout never holds a dead buffer.
  ~Cout_capture() { std::cout.rdbuf(m_old); }
  std::string str() const { return m_text.str(); }

private:
  std::ostringstream m_text;
  std::streambuf* m_old;
};

// Each primitive type of a face set by name; the line types, which have no
// name in the table, by number.
struct Type_case {
  const char* name;
  VESK::Geo_set::Primitive_type type;
  const char* text;
};

void PrintTo(const Type_case& c, std::ostream* os) { *os << c.name; }

class Player_geometry_info : public ::testing::TestWithParam<Type_case> {};

TEST_P(Player_geometry_info, NamesThePrimitiveType)
{
  const Type_case& c = GetParam();
  Player2_option_parser parser;
  parse(parser, {"player", "unused.wrl"});
  Player2_scene agent(parser);
  VESK::Indexed_face_set ifs;
  // Only the primitive type is set; the face set has no primitives, hence the count 0 in the text.
  ifs.set_primitive_type(c.type);
  Cout_capture capture;
  agent.print_geometry_info(&ifs);
  EXPECT_EQ(capture.str(),
            std::string("Geometry: Indexed_face_set, No. primitives: 0, Types: ") + c.text + "\n");
}

// The line types have no name in the table, so the text carries their enumerator value instead.
INSTANTIATE_TEST_SUITE_P(
  Table, Player_geometry_info,
  ::testing::Values(Type_case{"TriangleStrips", VESK::Geo_set::PT_TRIANGLE_STRIPS, "TRIANGLE STRIP"},
                    Type_case{"TriangleFans", VESK::Geo_set::PT_TRIANGLE_FANS, "TRIANGLE FAN"},
                    Type_case{"Triangles", VESK::Geo_set::PT_TRIANGLES, "TRIANGLES"},
                    Type_case{"QuadStrips", VESK::Geo_set::PT_QUAD_STRIPS, "QUAD STRIP"},
                    Type_case{"Quads", VESK::Geo_set::PT_QUADS, "QUADS"},
                    Type_case{"Polygons", VESK::Geo_set::PT_POLYGONS, "POLYGONS"},
                    Type_case{"Lines", VESK::Geo_set::PT_LINES, "6"},
                    Type_case{"LineLoops", VESK::Geo_set::PT_LINE_LOOPS, "8"}),
  [](const ::testing::TestParamInfo<Type_case>& info) { return std::string(info.param.name); });

TEST(PlayerScene, IdentifiesItself)
{
  Player2_option_parser parser;
  parse(parser, {"player", "unused.wrl"});
  Player2_scene agent(parser);
  Cout_capture capture;
  agent.identify();
  EXPECT_EQ(capture.str(), "Agent: Player_scene\n");
}

TEST(PlayerScene, IllegalInputNamesTheFile)
{
  const Player_scene::Illegal_input error("cannot find file ", "a/b.wrl");
  // The message is the first text, a space, the file name in parentheses and "!"; the trailing
  // space already in the first text gives the double space.
  EXPECT_STREQ(error.what(), "cannot find file  (a/b.wrl)!");
}

} // namespace
