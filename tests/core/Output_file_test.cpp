// Whole files written over what is on disk: links, modes, owners, an
// unwritable directory, a full disk and a file-size limit. Each case runs in
// a child process of its own, which alone gets the limit, the small file
// system (a tmpfs in a mount namespace of its own) or the user without
// privileges; it reports what it finds and the test compares.
#include "core/Output_file.h"
#include "support/Case_name.h"
#include "support/Program.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

using VESK::Output_file;

namespace {

const uid_t s_nobody = 65534;
const uid_t s_somebody = 65533;

//! What is on disk before the write, under the case's directory.
enum class Setup {
  PLAIN,           // pic
  LINK,            // pic -> real
  DANGLING_LINK,   // pic -> real, real missing
  HARD_LINK,       // pic and other, one file
  LOCKED_DIR,      // locked/pic in a directory that takes no new file
  LOCKED_DIR_NEW,  // locked/ without pic
  FOREIGN_OWNER,   // pic owned by nobody, writable by all
  FIFO,            // pic is a FIFO
  NO_DIR           // nodir/pic, nodir missing
};

struct Write_case {
  const char* name;
  Setup setup;
  mode_t mode;              // of the earlier file
  bool unprivileged;        // the child writes as another user than root
  rlim_t size_limit;        // RLIMIT_FSIZE of the child; 0: none
  const char* disk_size;    // a tmpfs of this size holds the files; null: none
  std::size_t old_size;     // bytes of the earlier file
  std::size_t new_size;     // bytes written
  bool written;
  int error;                // expected when not written; -1: any
};

void PrintTo(const Write_case& c, std::ostream* os) { *os << c.name; }

//! The names in a directory, "." and ".." left out, in one line.
std::string listing(const std::string& dir)
{
  std::string text;
  for (const std::string& name : vesk_test::listing(dir)) text += (text.empty() ? "" : " ") + name;
  return text;
}

// A file's bytes in a few words: its size and its first and last byte.
std::string summary(const std::string& bytes)
{
  if (bytes.empty()) return "empty";
  return std::to_string(bytes.size()) + " " + bytes.front() + bytes.back();
}

//! What the child found after the write, one field a line.
struct Observation {
  bool ran = false;
  std::string problem;   // a set-up step that failed in the child
  bool written = false;
  int error = 0;
  std::string pic;       // summary of the bytes read through the written name
  std::string other;     // summary through the second name (link target, hard link)
  bool pic_is_link = false;
  unsigned mode = 0;     // of the file the name reaches
  unsigned links = 0;
  unsigned owner = 0;
  std::string names;     // the directory's listing
};

std::string serialise(const Observation& o)
{
  std::ostringstream os;
  os << o.problem << "\n" << o.written << "\n" << o.error << "\n" << o.pic << "\n" << o.other
     << "\n" << o.pic_is_link << "\n" << o.mode << "\n" << o.links << "\n" << o.owner << "\n"
     << o.names << "\n";
  return os.str();
}

Observation deserialise(const std::string& text)
{
  Observation o;
  std::istringstream is(text);
  std::string line;
  auto next = [&]() { std::getline(is, line); return line; };
  o.problem = next();
  o.written = next() == "1";
  o.error = std::atoi(next().c_str());
  o.pic = next();
  o.other = next();
  o.pic_is_link = next() == "1";
  o.mode = static_cast<unsigned>(std::atoi(next().c_str()));
  o.links = static_cast<unsigned>(std::atoi(next().c_str()));
  o.owner = static_cast<unsigned>(std::atoi(next().c_str()));
  o.names = next();
  o.ran = !text.empty();
  return o;
}

//! Sets up the case in \p dir, writes and observes; runs in the child.
Observation write_in_child(const Write_case& c, const std::string& dir)
{
  Observation o;
  const std::string old_bytes(c.old_size, 'o');
  std::string work = dir;
  if (c.setup == Setup::LOCKED_DIR || c.setup == Setup::LOCKED_DIR_NEW) work = dir + "/locked";
  if (c.setup == Setup::NO_DIR) work = dir + "/nodir";
  if (work != dir && c.setup != Setup::NO_DIR) mkdir(work.c_str(), 0777);
  const std::string pic = work + "/pic";
  std::string other;
  switch (c.setup) {
   case Setup::LINK:
    other = work + "/real";
    vesk_test::write_file(other, old_bytes);
    chmod(other.c_str(), c.mode);
    symlink("real", pic.c_str());
    break;
   case Setup::DANGLING_LINK:
    other = work + "/real";
    symlink("real", pic.c_str());
    break;
   case Setup::HARD_LINK:
    other = work + "/other";
    vesk_test::write_file(pic, old_bytes);
    chmod(pic.c_str(), c.mode);
    link(pic.c_str(), other.c_str());
    break;
   case Setup::FIFO:
    mkfifo(pic.c_str(), c.mode);
    break;
   case Setup::LOCKED_DIR_NEW:
   case Setup::NO_DIR:
    break;
   default:
    vesk_test::write_file(pic, old_bytes);
    chmod(pic.c_str(), c.mode);
    break;
  }
  if (c.setup == Setup::FOREIGN_OWNER && chown(pic.c_str(), s_nobody, s_nobody) != 0)
    o.problem = "chown";
  if (c.setup == Setup::LOCKED_DIR || c.setup == Setup::LOCKED_DIR_NEW) chmod(work.c_str(), 0555);
  if (c.unprivileged && geteuid() == 0) {
    const uid_t user = c.setup == Setup::FOREIGN_OWNER ? s_somebody : s_nobody;
    if (setgid(user) != 0 || setuid(user) != 0) o.problem = "setuid";
  }
  if (c.size_limit) {
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = c.size_limit;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) o.problem = "setrlimit";
  }
  if (!o.problem.empty()) return o;

  // The write: the default SIGXFSZ action is left in place.
  Output_file file(pic);
  o.written = file.open();
  if (o.written) {
    const std::string new_bytes = "N" + std::string(c.new_size - 2, 'n') + "E";
    std::fwrite(new_bytes.data(), 1, new_bytes.size(), file.stream());
    o.written = file.commit();
  }
  o.error = file.error();

  struct stat info;
  // Read regular files only: reading a FIFO would wait for a writer.
  const auto bytes = [&info](const std::string& path) {
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? vesk_test::read_file(path)
                                                                   : std::string();
  };
  o.pic = summary(bytes(pic));
  if (!other.empty()) o.other = summary(bytes(other));
  o.pic_is_link = lstat(pic.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
  if (stat(pic.c_str(), &info) == 0) {
    o.mode = info.st_mode & 07777;
    o.links = static_cast<unsigned>(info.st_nlink);
    o.owner = info.st_uid;
  }
  o.names = listing(work);
  return o;
}

//! Runs the case in a child and returns what it observed.
Observation run_case(const Write_case& c, const std::string& dir)
{
  int channel[2];
  if (pipe(channel) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(channel[0]);
    Observation o;
    const std::string where = dir + "/files";
    if (c.disk_size) {
      if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          mount("tmpfs", where.c_str(), "tmpfs", 0, (std::string("size=") + c.disk_size).c_str()) != 0)
        o.problem = std::string("mount: ") + std::strerror(errno);
    }
    // Paths relative to the directory, entered before any privilege is
    // dropped: the temporary directory's parents need not admit the user.
    if (o.problem.empty() && chdir(where.c_str()) != 0)
      o.problem = std::string("chdir: ") + std::strerror(errno);
    if (o.problem.empty()) o = write_in_child(c, ".");
    const std::string text = serialise(o);
    const ssize_t sent = write(channel[1], text.data(), text.size());
    _exit(sent == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  close(channel[1]);
  std::string text;
  char buffer[512];
  ssize_t got;
  while ((got = read(channel[0], buffer, sizeof(buffer))) > 0) text.append(buffer, got);
  close(channel[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
    << (WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status)) :
                              "status " + std::to_string(WEXITSTATUS(status)));
  return deserialise(text);
}

class Output_file_write : public testing::TestWithParam<Write_case> {};

TEST_P(Output_file_write, KeepsWhatTheUserGaveTheFile)
{
  const Write_case& c = GetParam();
  const std::string dir = vesk_test::temp_dir();
  // The unprivileged child must reach it.
  chmod(dir.c_str(), 0777);
  mkdir((dir + "/files").c_str(), 0777);
  chmod((dir + "/files").c_str(), 0777);
  const Observation o = run_case(c, dir);
  ASSERT_TRUE(o.ran);
  ASSERT_EQ(o.problem, "");
  const std::string old_summary = c.old_size ? summary(std::string(c.old_size, 'o')) : "empty";
  const std::string new_summary = std::to_string(c.new_size) + " NE";
  EXPECT_EQ(o.written, c.written);
  if (!c.written && c.error >= 0) {
    EXPECT_EQ(o.error, c.error) << std::strerror(o.error);
  }

  // The bytes through the name, and through the second name.
  const bool no_file = c.setup == Setup::FIFO || c.setup == Setup::NO_DIR ||
                       c.setup == Setup::LOCKED_DIR_NEW ||
                       (c.setup == Setup::DANGLING_LINK && !c.written);
  EXPECT_EQ(o.pic, c.written ? new_summary : no_file ? "empty" : old_summary);
  if (c.setup == Setup::LINK || c.setup == Setup::HARD_LINK || c.setup == Setup::DANGLING_LINK) {
    EXPECT_EQ(o.other, o.pic);
  }

  // What the file keeps.
  if (!no_file || c.written) {
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(o.mode, c.setup == Setup::DANGLING_LINK ? (0666 & ~mask) : c.mode);
    EXPECT_EQ(o.links, c.setup == Setup::HARD_LINK ? 2u : 1u);
    EXPECT_EQ(o.owner, c.setup == Setup::FOREIGN_OWNER ? s_nobody : 0u);
  }
  EXPECT_EQ(o.pic_is_link, c.setup == Setup::LINK || c.setup == Setup::DANGLING_LINK);

  // Nothing else is left in the directory.
  std::string names = "pic";
  if (c.setup == Setup::LINK || (c.setup == Setup::DANGLING_LINK && c.written)) names = "pic real";
  if (c.setup == Setup::DANGLING_LINK && !c.written) names = "pic";
  if (c.setup == Setup::HARD_LINK) names = "other pic";
  if (c.setup == Setup::LOCKED_DIR_NEW || c.setup == Setup::NO_DIR) names = "";
  EXPECT_EQ(o.names, names);
}

INSTANTIATE_TEST_SUITE_P(
  Rows, Output_file_write,
  testing::Values(
    //         name                 setup                  mode   unpriv limit disk     old     new     written error
    Write_case{"PlainFile",         Setup::PLAIN,          0644, false, 0,    nullptr, 3,      5000,   true,  0},
    Write_case{"PrivateFile",       Setup::PLAIN,          0600, false, 0,    nullptr, 3,      5000,   true,  0},
    Write_case{"ReadOnlyFileAsRoot", Setup::PLAIN,         0444, false, 0,    nullptr, 3,      5000,   true,  0},
    Write_case{"ReadOnlyFileAsUser", Setup::PLAIN,         0444, true,  0,    nullptr, 3,      5000,   false, EACCES},
    Write_case{"Symlink",           Setup::LINK,           0640, false, 0,    nullptr, 3,      5000,   true,  0},
    Write_case{"DanglingSymlink",   Setup::DANGLING_LINK,  0,    false, 0,    nullptr, 0,      5000,   true,  0},
    Write_case{"HardLink",          Setup::HARD_LINK,      0640, false, 0,    nullptr, 3,      5000,   true,  0},
    Write_case{"UnwritableDirectory", Setup::LOCKED_DIR,   0666, true,  0,    nullptr, 3,      5000,   true,  0},
    Write_case{"UnwritableDirectoryNewFile", Setup::LOCKED_DIR_NEW, 0, true, 0, nullptr, 0,    5000,   false, EACCES},
    Write_case{"ForeignOwner",      Setup::FOREIGN_OWNER,  0666, true,  0,    nullptr, 3,      5000,   true,  0},
    // Old and new do not fit at once, the new one fits in the old one's room.
    Write_case{"FullDiskRoomInPlace", Setup::PLAIN,        0600, false, 0,    "64k",   40000,  40000,  true,  0},
    Write_case{"FullDisk",          Setup::PLAIN,          0600, false, 0,    "64k",   40000,  100000, false, ENOSPC},
    Write_case{"FullDiskHardLink",  Setup::HARD_LINK,      0600, false, 0,    "64k",   40000,  100000, false, ENOSPC},
    Write_case{"FileSizeLimit",     Setup::PLAIN,          0644, false, 1000, nullptr, 3,      5000,   false, EFBIG},
    Write_case{"FileSizeLimitHardLink", Setup::HARD_LINK,  0644, false, 1000, nullptr, 3,      5000,   false, EFBIG},
    Write_case{"Fifo",              Setup::FIFO,           0644, false, 0,    nullptr, 0,      5000,   false, -1},
    Write_case{"MissingDirectory",  Setup::NO_DIR,         0,    false, 0,    nullptr, 0,      5000,   false, ENOENT}),
  vesk_test::Case_name());

} // namespace
