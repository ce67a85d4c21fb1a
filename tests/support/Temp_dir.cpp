#include "support/Temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace vesk_test {

std::string temp_root()
{
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

Temp_dir::Temp_dir(const std::string& stem)
{
  std::string name = temp_root() + "/vesk_" + stem + "_XXXXXX";
  if (!mkdtemp(name.data()))
    throw std::runtime_error("mkdtemp " + name + ": " + std::strerror(errno));
  m_path = name;
  m_owner = getpid();
}

Temp_dir::~Temp_dir() { remove(); }

Temp_dir::Temp_dir(Temp_dir&& other) noexcept
  : m_path(std::exchange(other.m_path, {})), m_owner(std::exchange(other.m_owner, -1))
{
}

Temp_dir& Temp_dir::operator=(Temp_dir&& other) noexcept
{
  if (this != &other) {
    remove();
    m_path = std::exchange(other.m_path, {});
    m_owner = std::exchange(other.m_owner, -1);
  }
  return *this;
}

namespace {

// Gives the owner every right on dir and the directories below it (links are
// not followed), so that what a test made read-only can be removed.
void make_removable(const fs::path& dir)
{
  std::error_code ec;
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    if (it->symlink_status(type_ec).type() == fs::file_type::directory)
      make_removable(it->path());
  }
}

} // namespace

void Temp_dir::remove()
{
  if (m_path.empty() || m_owner != getpid()) return;
  make_removable(m_path);
  std::error_code ec;
  fs::remove_all(m_path, ec);
  if (ec) std::cerr << "Temp_dir: cannot remove " << m_path << ": " << ec.message() << '\n';
  m_path.clear();
}

namespace {

/* The directories handed out by temp_dir(), one list per open scope: the
 * program, the running suite, the running test. A scope's directories are
 * removed when it closes. */
class Scoped_dirs : public ::testing::EmptyTestEventListener {
public:
  static Scoped_dirs& instance()
  {
    // Handed to GoogleTest, which deletes its listeners at exit.
    static Scoped_dirs* dirs = [] {
      auto* d = new Scoped_dirs;
      ::testing::UnitTest::GetInstance()->listeners().Append(d);
      return d;
    }();
    return *dirs;
  }

  std::string make()
  {
    m_scopes.back().emplace_back("dir");
    return m_scopes.back().back().path();
  }

  void OnTestSuiteStart(const ::testing::TestSuite&) override { open(); }
  void OnTestSuiteEnd(const ::testing::TestSuite&) override { close(); }
  void OnTestStart(const ::testing::TestInfo&) override { open(); }
  void OnTestEnd(const ::testing::TestInfo&) override { close(); }
  void OnTestProgramEnd(const ::testing::UnitTest&) override { m_scopes.resize(1); m_scopes[0].clear(); }

private:
  Scoped_dirs() : m_scopes(1) {}
  void open() { m_scopes.emplace_back(); }
  void close() { if (m_scopes.size() > 1) m_scopes.pop_back(); }

  std::vector<std::vector<Temp_dir>> m_scopes;
};

// Listen from the start, so that the first scope to open is known even when
// the first directory is asked for later.
const bool listening = (Scoped_dirs::instance(), true);

} // namespace

std::string temp_dir()
{
  (void)listening;
  return Scoped_dirs::instance().make();
}

} // namespace vesk_test
