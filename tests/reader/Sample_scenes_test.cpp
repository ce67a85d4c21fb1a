// Every bundled sample scene loads through the headless driver, and the graph
// it prints holds what the file says.
#include "support/Program.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

using vesk_test::Run_result;

namespace {

// Collects the names, not paths, of the ".wrl" files in data/vrml, sorted; the list is empty if
// the directory cannot be opened, which the first test then fails on.
std::vector<std::string> sample_scenes()
{
  std::vector<std::string> names;
  const std::string dir = vesk_test::source("data/vrml");
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* entry = readdir(d)) {
      const std::string name = entry->d_name;
      // The length must exceed 4, so a file named just ".wrl" is skipped.
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".wrl") == 0)
        names.push_back(name);
    }
    closedir(d);
  }
  // readdir gives no set order, so sorting keeps the scenes and their traces in the same order on
  // every run.
  std::sort(names.begin(), names.end());
  return names;
}

Run_result dump(const std::string& scene)
{
  return vesk_test::run({vesk_test::built("tools/vesk_dump"),
                         vesk_test::source("data/vrml/" + scene)});
}

// The block the driver prints for the first container with this header line.
std::string block(const std::string& out, const std::string& header)
{
  // Takes the lines after the first line equal to the header and stops at the first that does not
  // begin with two blanks. For "Cone", "  bottom_radius 1.2", "  height 2.4", "Cylinder" it gives
  // the two indented lines. It returns empty if the header is absent.
  const auto lines = vesk_test::lines(out);
  std::string text;
  auto it = std::find(lines.begin(), lines.end(), header);
  if (it == lines.end()) return text;
  for (++it; it != lines.end() && it->compare(0, 2, "  ") == 0; ++it) text += *it + "\n";
  return text;
}

bool has_line(const std::string& text, const std::string& line)
{
  const auto lines = vesk_test::lines(text);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

} // namespace

TEST(SampleScenes, EveryOneLoadsIntoARootAndANavigationRoot)
{
  const auto scenes = sample_scenes();
  ASSERT_GE(scenes.size(), 1u);
  for (const auto& scene : scenes) {
    SCOPED_TRACE(scene);
    const Run_result r = dump(scene);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // An empty output would make lines.front() undefined, so the assertion ends this test first.
    const auto lines = vesk_test::lines(r.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "root veskGroup");
    // "root veskGroup" is not equal to "veskGroup", so block() finds the root's own container
    // line, which comes later.
    EXPECT_TRUE(has_line(block(r.out, "veskGroup"), "  children [ DEF NAVIGATION_ROOT ]"));
  }
}

TEST(SampleScenes, PrimitivesSceneHoldsItsShapesLightsAndViewpoint)
{
  const Run_result r = dump("primitives.wrl");
  ASSERT_EQ(r.status, 0);
  // Lights come first among a group's children, the four transforms follow.
  EXPECT_TRUE(has_line(block(r.out, "Transform DEF NAVIGATION_ROOT"),
                       "  children [ PointLight, DirectionalLight, Transform, Transform, "
                       "Transform, Transform ]"));
  EXPECT_TRUE(has_line(block(r.out, "Viewpoint"), "  position 0 0 15"));
  EXPECT_TRUE(has_line(block(r.out, "DirectionalLight"), "  direction -1 -1 -1"));
  EXPECT_TRUE(has_line(block(r.out, "PointLight"), "  location 4 4 6"));
  EXPECT_TRUE(has_line(block(r.out, "Box"), "  size 2 2 2"));
  EXPECT_TRUE(has_line(block(r.out, "Sphere"), "  radius 1.3"));
  const std::string cone = block(r.out, "Cone");
  EXPECT_TRUE(has_line(cone, "  bottom_radius 1.2"));
  EXPECT_TRUE(has_line(cone, "  height 2.4"));
  EXPECT_TRUE(has_line(block(r.out, "Cylinder"), "  height 2.2"));
  // The first material is the box's red one.
  EXPECT_TRUE(has_line(block(r.out, "Material"), "  diffuseColor 0.9 0.2 0.2"));
}

TEST(SampleScenes, AntialiasedSceneHoldsAnEnabledAccumulation)
{
  const Run_result r = dump("antialiased.wrl");
  ASSERT_EQ(r.status, 0);
  EXPECT_TRUE(has_line(block(r.out, "veskAccumulation"), "  enabled TRUE"));
  // The block is non-empty only if a "SpotLight" line exists and at least one indented line
  // follows it.
  EXPECT_FALSE(block(r.out, "SpotLight").empty());
}
