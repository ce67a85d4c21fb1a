// A GoogleTest program for the tests of the temporary-directory helpers: its
// tests make directories and files in them, then fail, throw or pass. It
// prints "made PATH" for each directory, "missing PATH" when a directory is
// gone before the end of the test or suite that made it, and "left PATH"
// when a directory of an earlier test is still there when the next begins.
#include "support/Program.h"
#include "support/Temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace vesk_test;

namespace {

std::vector<std::string> g_earlier; // directories of the tests that have ended

bool exists(const std::string& path)
{
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Fills dir as tests do: a file, a subdirectory without write permission
// holding a file, and a link to a directory outside.
std::string fill(const std::string& dir)
{
  std::printf("made %s\n", dir.c_str());
  write_file(dir + "/scene.wrl", "#VRML V2.0 utf8\n");
  const std::string sub = dir + "/locked";
  mkdir(sub.c_str(), 0700);
  write_file(sub + "/inside", "x");
  chmod(sub.c_str(), 0500);
  symlink(temp_root().c_str(), (dir + "/outside").c_str());
  return dir;
}

class Probe : public ::testing::Test {
protected:
  static void SetUpTestSuite() { s_suite_dir = fill(temp_dir()); }
  static void TearDownTestSuite()
  {
    if (!exists(s_suite_dir + "/scene.wrl")) std::printf("missing %s\n", s_suite_dir.c_str());
  }
  void SetUp() override
  {
    for (const auto& dir : g_earlier)
      if (exists(dir)) std::printf("left %s\n", dir.c_str());
    m_dir = fill(temp_dir());
  }
  void TearDown() override
  {
    if (!exists(m_dir + "/scene.wrl")) std::printf("missing %s\n", m_dir.c_str());
    if (!exists(s_suite_dir + "/scene.wrl")) std::printf("missing %s\n", s_suite_dir.c_str());
    g_earlier.push_back(m_dir);
  }

  std::string m_dir;
  static std::string s_suite_dir;
};

std::string Probe::s_suite_dir;

TEST_F(Probe, Passes) { SUCCEED(); }

TEST_F(Probe, FailsAnAssertion)
{
  Temp_dir own("own");
  fill(own.path());
  ASSERT_TRUE(false) << "failing on purpose";
}

TEST_F(Probe, Throws)
{
  Temp_dir own("own");
  fill(own.path());
  throw std::runtime_error("thrown on purpose");
}

// Made before any suite starts: it lasts until the program ends.
const std::string g_program_dir = fill(temp_dir());

TEST(ProbeProgramDir, LastsBeyondTheSuites)
{
  if (!exists(g_program_dir + "/scene.wrl")) std::printf("missing %s\n", g_program_dir.c_str());
}

} // namespace
