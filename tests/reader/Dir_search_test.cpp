// Finding scene files in an ordered list of directories.

#include "core/Dir_search.h"

#include "support/Program.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace {

using VESK::Dir_search;

// Fixture that gives each test two fresh temporary directories, laid out so that a name can be
// blocked by a non-file in the first and present as a regular file in the second.
class DirSearch : public testing::Test {
protected:
  void SetUp() override
  {
    m_first = vesk_test::temp_dir();
    m_second = vesk_test::temp_dir();
    // In m_first, scene.wrl is a directory and pipe.wrl is a FIFO, while m_second holds both as
    // regular files; both.wrl is a regular file in each, so only the order of directories decides
    // which path wins.
    vesk_test::write_file(m_second + "/scene.wrl", "#VRML V2.0 utf8\n");
    vesk_test::write_file(m_first + "/both.wrl", "");
    vesk_test::write_file(m_second + "/both.wrl", "");
    // ASSERT here stops the test when the layout cannot be built, so the expectations never run
    // against a half-made setup.
    ASSERT_EQ(mkdir((m_first + "/scene.wrl").c_str(), 0755), 0); // a directory in the way
    ASSERT_EQ(mkfifo((m_first + "/pipe.wrl").c_str(), 0644), 0);  // a FIFO in the way
    vesk_test::write_file(m_second + "/pipe.wrl", "");
  }

  std::string m_first;
  std::string m_second;
};

// An absolute name is handed back as given: find succeeds though the file does not exist and no
// directory was ever added.
TEST_F(DirSearch, AbsoluteNameTakenUncheckedEvenWithoutDirectories)
{
  Dir_search search;
  std::string path;
  EXPECT_TRUE(search.find("/no/such/file.wrl", path));
  EXPECT_EQ(path, "/no/such/file.wrl");
}

TEST_F(DirSearch, RelativeNameWithoutDirectoriesIsNotFound)
{
  Dir_search search;
  std::string path = "unchanged";
  EXPECT_FALSE(search.find("scene.wrl", path));
}

// Directories by role: the one holding scene.wrl as a directory, the one
// holding it as a file, and one that does not exist.
enum Dir { FIRST, SECOND, MISSING };

// One row of the table: the directories to add, in order, the name looked up, the expected result,
// and the directory the output path must lie in, which is checked even when nothing is found.
struct Find_case {
  const char* name;
  std::vector<Dir> dirs;
  const char* file;
  bool found;
  Dir in; // the directory of the resulting path
};

// Lets googletest print a case by its name in failure messages.
void PrintTo(const Find_case& c, std::ostream* out) { *out << c.name; }

class DirSearchFind : public DirSearch, public testing::WithParamInterface<Find_case> {
protected:
  std::string dir(Dir d) const
  {
    // MISSING maps to a fixed absolute path that the cases assume does not exist.
    return d == FIRST ? m_first : d == SECOND ? m_second : "/nonexistent-dir";
  }
};

TEST_P(DirSearchFind, LooksInInsertionOrder)
{
  Dir_search search;
  for (Dir d : GetParam().dirs) search.add(dir(d).c_str());
  std::string path;
  EXPECT_EQ(search.find(GetParam().file, path), GetParam().found);
  // The path is compared on failure too: NotFoundLeavesTheLastCandidate adds SECOND then FIRST, so
  // the expected path is m_first + "/missing.wrl", the last place tried.
  EXPECT_EQ(path, dir(GetParam().in) + "/" + GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DirSearchFind,
    testing::Values(
        Find_case{"SkipsDirectoriesAndMissingFiles", {MISSING, FIRST, SECOND}, "scene.wrl", true,
                  SECOND},
        Find_case{"SkipsFifos", {FIRST, SECOND}, "pipe.wrl", true, SECOND},
        Find_case{"FifoAloneIsNotFound", {FIRST}, "pipe.wrl", false, FIRST},
        Find_case{"FirstDirectoryWins", {SECOND, FIRST}, "both.wrl", true, SECOND},
        Find_case{"FirstDirectoryWinsTheOtherWay", {FIRST, SECOND}, "both.wrl", true, FIRST},
        Find_case{"NotFoundLeavesTheLastCandidate", {SECOND, FIRST}, "missing.wrl", false, FIRST}),
    [](const auto& info) { return std::string(info.param.name); });

// /dev/null exists but is a character device, so find reports false while path still names it.
TEST_F(DirSearch, DeviceIsNotAFile)
{
  Dir_search search;
  search.add("/dev");
  std::string path;
  EXPECT_FALSE(search.find("null", path));
  EXPECT_EQ(path, "/dev/null");
}

TEST_F(DirSearch, RelativeNameWithSubdirectory)
{
  Dir_search search;
  search.add(vesk_test::temp_dir().c_str());
  search.add(m_first.c_str());
  std::string path;
  // "." resolves to the added directories themselves, which are rejected because they are not
  // files.
  EXPECT_FALSE(search.find(".", path)) << "the directory itself is not a file";
  // With "/" added last, the relative name built from m_second minus its leading slash is found
  // only there; the joined path keeps a double slash, so "/a/b" gives "//a/b/scene.wrl".
  search.add("/");
  EXPECT_TRUE(search.find((m_second.substr(1) + "/scene.wrl").c_str(), path));
  EXPECT_EQ(path, "//" + m_second.substr(1) + "/scene.wrl");
}

} // namespace
