// Whole files written over what is on disk: links, modes, owners, extended
// attributes, long names, an unwritable directory, a full disk and a
// file-size limit. Each case runs in a child process of its own, which alone
// gets the limit, the small file system (a tmpfs, an ext2 image that cannot
// reserve room, or a copy-on-write btrfs image, in a mount namespace of its
// own, which goes with the child) or the user without privileges; it reports
// what it finds and the test compares. Run by a user who is not root, the
// cases that need privileges skip and the rest write as that user.
//
// Then, in the test's own process: a file that changes between open() and
// commit(), system calls that a signal interrupts or that fail (answered by
// the definitions of fsync and fallocate below, which stand in for the C
// library's in this program), and a new file under a default ACL.
#include "core/Output_file.h"
#include "support/Case_name.h"
#include "support/Lease_holder.h"
#include "support/Program.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <linux/loop.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <iostream>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

using VESK::Output_file;

// This program's system calls that Output_file makes: its calls reach these,
// which fail as a test scripts them (a signal's EINTR, a device's EIO, a
// full disk or quota), or let another writer act meanwhile, and otherwise
// make the system call. A case run in a child process scripts them there.
namespace {

struct Scripted_failure {
  const char* call = nullptr;  // the call's name; null: none
  int error = 0;               // 0: the call is made, then `after` runs
  int times = 0;               // calls still to fail (or to be followed by `after`)
  int skip = 0;                // calls of it first let through untouched
  void (*after)() = nullptr;   // what another process does right after the call
};
Scripted_failure s_failure;
Scripted_failure s_also;     // a second call scripted at the same time
void (*s_after)() = nullptr; // what follows the call scripted last

//! What becomes of a call.
enum class Script { MADE, FAILS, FOLLOWED };

//! What \p failure makes of this call of \p call (errno set for one that fails).
Script scripted_by(Scripted_failure& failure, const char* call)
{
  if (failure.times == 0 || !failure.call || std::strcmp(failure.call, call) != 0)
    return Script::MADE;
  if (failure.skip > 0) {
    --failure.skip;
    return Script::MADE;
  }
  --failure.times;
  s_after = failure.after;
  if (failure.error == 0) return failure.after ? Script::FOLLOWED : Script::MADE;
  errno = failure.error;
  return Script::FAILS;
}

//! What becomes of this call of \p call (errno set for one that fails).
Script scripted(const char* call)
{
  s_after = nullptr;
  const Script first = scripted_by(s_failure, call);
  return first != Script::MADE || s_after ? first : scripted_by(s_also, call);
}

//! Runs what another writer does, keeping errno; returns \p result.
long meanwhile(long result)
{
  const int error = errno;
  s_after();
  errno = error;
  return result;
}

//! No call scripted any more.
void script_nothing()
{
  s_failure = Scripted_failure();
  s_also = Scripted_failure();
}

} // namespace

extern "C" int fsync(int fd)
{
  if (scripted("fsync") == Script::FAILS) return -1;
  return static_cast<int>(syscall(SYS_fsync, fd));
}

// Another writer takes the room a reservation or a punched hole leaves.
extern "C" int fallocate(int fd, int mode, off_t offset, off_t length)
{
  const Script script = scripted("fallocate");
  if (script == Script::FAILS) return -1;
  const long result = syscall(SYS_fallocate, fd, mode, offset, length);
  return static_cast<int>(script == Script::FOLLOWED ? meanwhile(result) : result);
}

extern "C" ssize_t write(int fd, const void* data, size_t size)
{
  if (scripted("write") == Script::FAILS) return -1;
  return syscall(SYS_write, fd, data, size);
}

// Another writer writes the file right after a write.
extern "C" ssize_t pwrite(int fd, const void* data, size_t size, off_t offset)
{
  const Script script = scripted("pwrite");
  if (script == Script::FAILS) return -1;
  const long result = syscall(SYS_pwrite64, fd, data, size, offset);
  return script == Script::FOLLOWED ? meanwhile(result) : result;
}

extern "C" ssize_t pread(int fd, void* data, size_t size, off_t offset)
{
  if (scripted("pread") == Script::FAILS) return -1;
  return syscall(SYS_pread64, fd, data, size, offset);
}

// F_GETFL scripted alone; other commands are made as asked.
extern "C" int fcntl(int fd, int command, ...)
{
  va_list arguments;
  va_start(arguments, command);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  if (command == F_GETFL && scripted("F_GETFL") == Script::FAILS) return -1;
  return static_cast<int>(syscall(SYS_fcntl, fd, command, argument));
}

// Unnamed files scripted ("O_TMPFILE") apart from other opens.
extern "C" int open(const char* path, int flags, ...)
{
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
  va_end(arguments);
  if ((flags & O_TMPFILE) == O_TMPFILE && scripted("O_TMPFILE") == Script::FAILS) return -1;
  return static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

extern "C" int unlink(const char* path)
{
  if (scripted("unlink") == Script::FAILS) return -1;
  return static_cast<int>(syscall(SYS_unlink, path));
}

// Another process takes the name just before a link.
extern "C" int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags)
{
  const Script script = scripted("linkat");
  if (script != Script::MADE && s_after) meanwhile(0);
  if (script == Script::FAILS) return -1;
  return static_cast<int>(syscall(SYS_linkat, from_dir, from, to_dir, to, flags));
}

extern "C" int ftruncate(int fd, off_t size)
{
  if (scripted("ftruncate") == Script::FAILS) return -1;
  return static_cast<int>(syscall(SYS_ftruncate, fd, size));
}

extern "C" int fchown(int fd, uid_t owner, gid_t group)
{
  if (scripted("fchown") == Script::FAILS) return -1;
  return static_cast<int>(syscall(SYS_fchown, fd, owner, group));
}

extern "C" int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags)
{
  if (scripted("fsetxattr") == Script::FAILS) return -1;
  return static_cast<int>(syscall(SYS_fsetxattr, fd, name, value, size, flags));
}

// Another process takes the name just before the rename.
extern "C" int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags)
{
  const Script script = scripted("renameat2");
  if (script != Script::MADE && s_after) meanwhile(0);
  if (script == Script::FAILS) return -1;
  return static_cast<int>(syscall(SYS_renameat2, from_dir, from, to_dir, to, flags));
}


namespace {

const uid_t s_nobody = 65534;
const uid_t s_somebody = 65533;

//! A file system of its own for the case, mounted over the case's directory.
struct Disk {
  const char* type;     // "tmpfs", "ext2" (which cannot reserve room), "btrfs" or "xfs"; null: none
  const char* size;     // in KiB
  std::size_t free_kib; // filled up to this much room after the set-up; 0: not filled
  std::size_t quota_kib = 0;  // btrfs: the quota group's limit after the set-up; 0: none
  unsigned inodes = 0;        // tmpfs: the files it holds, its root among them; 0: any number
};
const Disk s_no_disk{nullptr, nullptr, 0};
const Disk s_tmpfs_64k{"tmpfs", "64", 0};
const Disk s_tmpfs_1m{"tmpfs", "1024", 0};
// Reserves room in place, and fails a reservation partway: 150 KiB free.
const Disk s_ext4_full_150k{"ext4", "4096", 150};
const Disk s_ext2_200k{"ext2", "200", 0};
// Copy-on-write: every write takes new blocks, over the file's own too.
const Disk s_btrfs{"btrfs", "131072", 0};
const Disk s_btrfs_full_256k{"btrfs", "131072", 256};
const Disk s_btrfs_full_700k{"btrfs", "131072", 700};
// Room for the earlier file, and for 250 KiB more under the quota.
const Disk s_btrfs_quota{"btrfs", "131072", 0, 1300};
// Blocks shared between files (reflink).
const Disk s_xfs{"xfs", "307200", 0};
// No file more than the earlier one.
const Disk s_tmpfs_no_inode{"tmpfs", "64", 0, 0, 2};
const Disk s_tmpfs_no_inode_linked{"tmpfs", "64", 0, 0, 3};  // a second name takes one too

//! Extended attributes the earlier file carries (bits).
enum Attributes : unsigned { NO_ATTRIBUTES = 0, ACL = 1, USER_ATTRIBUTE = 2 };

//! What is on disk before the write, under the case's directory.
enum class Setup {
  PLAIN,           // pic
  LINK,            // pic -> real
  DANGLING_LINK,   // pic -> real, real missing
  HARD_LINK,       // pic and other, one file
  SPARSE_LINK,     // pic and other, one file with a hole of all but its first and last 4 KiB
  LOCKED_DIR,      // locked/pic in a directory that takes no new file
  LOCKED_DIR_NEW,  // locked/ without pic
  FOREIGN_OWNER,   // pic owned by nobody, writable by all
  FIFO,            // pic is a FIFO
  LEASED,          // pic, on which another process holds a lease that it lets go 0.3 s after it is asked to
  NO_DIR,          // nodir/pic, nodir missing
  NEW_FILE         // no pic yet
};

struct Write_case {
  const char* name;
  Setup setup;
  mode_t mode;              // of the earlier file
  unsigned attributes;      // Attributes of the earlier file
  bool unprivileged;        // the child writes as another user than root
  bool writer_owns;         // the earlier file belongs to the user who writes
  rlim_t size_limit;        // RLIMIT_FSIZE of the child; 0: none
  Disk disk;                // the file system that holds the files
  std::size_t name_length;  // of the written name; 0: "pic"
  std::size_t old_size;     // bytes of the earlier file
  std::size_t new_size;     // bytes written
  bool written;
  int error;                // expected when not written; -1: any
  Scripted_failure failure = {};  // of the write's own calls
  bool kept = false;        // the earlier file is left in a copy that kept() names (and the reason, after a failure)
  Scripted_failure also = {};     // a second call scripted with the first
  const char* temporary_directory = nullptr;  // $TMPDIR, relative to the case's directory; null: a fresh one
};

void PrintTo(const Write_case& c, std::ostream* os) { *os << c.name; }

//! The directory part of \p path with its slash.
std::string directory_of(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

//! The name the case writes.
std::string pic_name(const Write_case& c)
{
  return c.name_length ? std::string(c.name_length, 'p') : "pic";
}

//! Whether the earlier file has a hole.
bool sparse(const Write_case& c) { return c.setup == Setup::SPARSE_LINK; }

//! Where the earlier file's hole begins and ends.
std::pair<std::size_t, std::size_t> hole_of(const Write_case& c)
{
  return {4096, (c.old_size - 4096) / 4096 * 4096};
}

//! The earlier file's bytes: letters that differ from their neighbours, so
//! that bytes put back in the wrong place show, and zeros in a hole.
std::string earlier_bytes(const Write_case& c)
{
  std::string bytes(c.old_size, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 23);
  if (sparse(c)) {
    const auto hole = hole_of(c);
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(hole.first),
              bytes.begin() + static_cast<std::ptrdiff_t>(hole.second), '\0');
  }
  return bytes;
}

//! The bytes the case writes.
std::string new_bytes(std::size_t size) { return "N" + std::string(size - 2, 'n') + "E"; }

//! Whether the case can only be set up by root, and why.
const char* needs_root(const Write_case& c)
{
  if (c.disk.type) return "mounting a file system of its own needs root";
  if (c.setup == Setup::FOREIGN_OWNER) return "giving a file to another user needs root";
  if (c.mode == 0444 && !c.unprivileged) return "writing a read-only file needs root";
  if (c.writer_owns) return "giving a file to another user needs root";
  return nullptr;
}

//! An access ACL in the kernel's extended-attribute form: \p mode's owner,
//! group and other, "nobody" with read and write, and the group's bits as
//! the mask, the owning group itself with read only.
std::string acl_for(mode_t mode)
{
  std::string acl;
  const auto put = [&acl](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) acl += static_cast<char>((value >> (8 * i)) & 0xff);
  };
  const std::uint32_t none = 0xffffffff;
  put(2, 4);  // version
  const std::uint32_t entries[][3] = {{0x01, (mode >> 6) & 7, none},  // owner
                                      {0x02, 6, s_nobody},            // user nobody
                                      {0x04, 4, none},                // owning group
                                      {0x10, (mode >> 3) & 7, none},  // mask
                                      {0x20, mode & 7, none}};        // other
  for (const auto& e : entries) {
    put(e[0], 2);
    put(e[1], 2);
    put(e[2], 4);
  }
  return acl;
}

//! Every extended attribute of the file \p path reaches, "name=hex value" a
//! word, sorted; "?" when they cannot be read.
std::string attributes_of(const std::string& path)
{
  std::vector<char> list(65536);
  const ssize_t size = listxattr(path.c_str(), list.data(), list.size());
  if (size < 0) return errno == ENOTSUP ? "" : "?";
  std::set<std::string> words;
  for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(std::strlen(&list[at])) + 1) {
    std::vector<char> value(65536);
    const ssize_t got = getxattr(path.c_str(), &list[at], value.data(), value.size());
    std::string word = std::string(&list[at]) + "=";
    static const char digits[] = "0123456789abcdef";
    for (ssize_t i = 0; i < got; ++i) {
      word += digits[static_cast<unsigned char>(value[i]) >> 4];
      word += digits[static_cast<unsigned char>(value[i]) & 15];
    }
    words.insert(got < 0 ? word + "?" : word);
  }
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

//! The names in a directory, "." and ".." left out, in one line.
std::string listing(const std::string& dir)
{
  std::string text;
  for (const std::string& name : vesk_test::listing(dir)) text += (text.empty() ? "" : " ") + name;
  return text;
}

// A file's bytes in a few words: its size, its first and last byte and a
// hash of them all (FNV-1a), so that equal summaries mean equal bytes.
std::string summary(const std::string& bytes)
{
  if (bytes.empty()) return "empty";
  std::uint64_t hash = 14695981039346656037u;
  for (const char b : bytes) hash = (hash ^ static_cast<unsigned char>(b)) * 1099511628211u;
  std::ostringstream os;
  os << bytes.size() << " " << bytes.front() << bytes.back() << " " << std::hex << hash;
  return os.str();
}

//! What the child found after the write, one field a line.
struct Observation {
  bool ran = false;
  std::string problem;   // a set-up step that failed in the child ("skip: " why it cannot run)
  bool written = false;
  int error = 0;
  std::string reason;    // Output_file::reason()
  std::string pic;       // summary of the bytes read through the written name
  std::string other;     // summary through the second name (link target, hard link)
  bool pic_is_link = false;
  unsigned mode = 0;     // of the file the name reaches
  unsigned links = 0;
  unsigned owner = 0;
  std::string names;     // the directory's listing
  unsigned mode_before = 0;       // of the earlier file, as set up
  std::string attributes_before;  // attributes_of() the earlier file, as set up
  std::string attributes;         // attributes_of() the written file
  std::string temp_names;         // the temporary directory's listing
  std::string kept;               // summary of the copy that kept() names
  std::string kept_name;          // its name
  bool lacks_room = false;        // Output_file::lacks_room()
  std::string kept_owner;         // its owner, group and mode, in octal
  std::string pic_owner;          // those of the file the name reaches
  long long blocks_before = 0;    // the earlier file's room on disk, in 512-byte blocks
  long long blocks = 0;           // the file's afterwards
};

std::string serialise(const Observation& o)
{
  std::ostringstream os;
  os << o.problem << "\n" << o.written << "\n" << o.error << "\n" << o.reason << "\n" << o.pic
     << "\n" << o.other
     << "\n" << o.pic_is_link << "\n" << o.mode << "\n" << o.links << "\n" << o.owner << "\n"
     << o.names << "\n" << o.mode_before << "\n" << o.attributes_before << "\n" << o.attributes
     << "\n" << o.temp_names << "\n" << o.kept << "\n" << o.kept_name << "\n" << o.lacks_room
     << "\n" << o.kept_owner << "\n" << o.pic_owner << "\n" << o.blocks_before << "\n" << o.blocks
     << "\n";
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
  o.reason = next();
  o.pic = next();
  o.other = next();
  o.pic_is_link = next() == "1";
  o.mode = static_cast<unsigned>(std::atoi(next().c_str()));
  o.links = static_cast<unsigned>(std::atoi(next().c_str()));
  o.owner = static_cast<unsigned>(std::atoi(next().c_str()));
  o.names = next();
  o.mode_before = static_cast<unsigned>(std::atoi(next().c_str()));
  o.attributes_before = next();
  o.attributes = next();
  o.temp_names = next();
  o.kept = next();
  o.kept_name = next();
  o.lacks_room = next() == "1";
  o.kept_owner = next();
  o.pic_owner = next();
  o.blocks_before = std::atoll(next().c_str());
  o.blocks = std::atoll(next().c_str());
  o.ran = !text.empty();
  return o;
}

//! Writes \p bytes to \p path, skipping the \p hole (whose bytes are zeros);
//! returns the failure, "" when none.
std::string write_sparse(const std::string& path, const std::string& bytes,
                         std::pair<std::size_t, std::size_t> hole)
{
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool written = fd >= 0 && ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 &&
                 pwrite(fd, bytes.data(), hole.first, 0) == static_cast<ssize_t>(hole.first);
  const std::size_t rest = bytes.size() - hole.second;
  written = written && pwrite(fd, bytes.data() + hole.second, rest, static_cast<off_t>(hole.second)) ==
                         static_cast<ssize_t>(rest);
  struct stat info;
  written = written && fstat(fd, &info) == 0 &&
            static_cast<std::size_t>(info.st_blocks) * 512 < bytes.size() / 2;  // a hole indeed
  if (fd >= 0) close(fd);
  return written ? "" : "sparse file";
}

/*! Fills the file system of \p dir, then frees \p free_kib KiB: a file of that
 *  size is written first, the disk filled behind it, and the file removed.
 *  Returns the failure, "" when none. */
std::string fill_disk(const std::string& dir, std::size_t free_kib)
{
  const std::string room = dir + "/room", filler = dir + "/filler";
  const std::string block(4096, 'f');
  int fd = open(room.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  std::size_t room_size = 0;
  while (fd >= 0 && room_size < free_kib * 1024 &&
         write(fd, block.data(), std::min(block.size(), free_kib * 1024 - room_size)) > 0)
    room_size = static_cast<std::size_t>(lseek(fd, 0, SEEK_CUR));
  const bool room_made = fd >= 0 && room_size == free_kib * 1024 && fsync(fd) == 0;
  if (fd >= 0) close(fd);
  if (!room_made) return std::string("room: ") + std::strerror(errno);
  // Large writes, then small ones into what is left, until the disk is full.
  fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return std::string("filler: ") + std::strerror(errno);
  const std::string chunk(1 << 20, 'f');
  while (write(fd, chunk.data(), chunk.size()) > 0) {}
  while (write(fd, block.data(), block.size()) > 0) {}
  const int error = errno;
  fsync(fd);
  close(fd);
  if (error != ENOSPC) return std::string("filling: ") + std::strerror(error);
  if (unlink(room.c_str()) != 0) return std::string("unlink: ") + std::strerror(errno);
  // Room freed is room again once the file system has committed the removal.
  fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool synced = fd >= 0 && syncfs(fd) == 0;
  if (fd >= 0) close(fd);
  return synced ? "" : std::string("syncfs: ") + std::strerror(errno);
}

/*! Limits the quota group of the btrfs subvolume that holds \p dir to
 *  \p kib KiB, what it holds already counted. Returns the failure, "" when
 *  none. */
std::string limit_quota(const std::string& dir, std::size_t kib)
{
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool synced = fd >= 0 && syncfs(fd) == 0;
  if (fd >= 0) close(fd);
  if (!synced) return std::string("syncfs: ") + std::strerror(errno);
  const vesk_test::Run_result limited =
    vesk_test::run({"/usr/bin/btrfs", "qgroup", "limit", std::to_string(kib) + "k", dir});
  return limited.status == 0 ? "" : "btrfs qgroup limit: " + limited.err;
}

//! Another writer, beside the case's directory, takes every bit of room left.
void take_all_room()
{
  const int fd = open("../taker", O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string chunk(1 << 16, 't');
  while (write(fd, chunk.data(), chunk.size()) > 0) {}
  while (write(fd, chunk.data(), 512) > 0) {}
  close(fd);
}

//! Sets up the case in \p dir, writes and observes; runs in the child.
Observation write_in_child(const Write_case& c, const std::string& dir)
{
  Observation o;
  const std::string old_bytes = earlier_bytes(c);
  std::string work = dir;
  if (c.setup == Setup::LOCKED_DIR || c.setup == Setup::LOCKED_DIR_NEW) work = dir + "/locked";
  if (c.setup == Setup::NO_DIR) work = dir + "/nodir";
  if (work != dir && c.setup != Setup::NO_DIR) mkdir(work.c_str(), 0777);
  const std::string pic = work + "/" + pic_name(c);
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
   case Setup::SPARSE_LINK:
    other = work + "/other";
    o.problem = write_sparse(pic, old_bytes, hole_of(c));
    chmod(pic.c_str(), c.mode);
    link(pic.c_str(), other.c_str());
    break;
   case Setup::FIFO:
    mkfifo(pic.c_str(), c.mode);
    break;
   case Setup::LOCKED_DIR_NEW:
   case Setup::NO_DIR:
   case Setup::NEW_FILE:
    break;
   default:
    vesk_test::write_file(pic, old_bytes);
    chmod(pic.c_str(), c.mode);
    break;
  }
  if ((c.setup == Setup::FOREIGN_OWNER || (c.writer_owns && geteuid() == 0)) &&
      chown(pic.c_str(), s_nobody, s_nobody) != 0)
    o.problem = "chown";
  // chown clears set-id bits; they are the earlier file's.
  if (c.writer_owns && geteuid() == 0) chmod(pic.c_str(), c.mode);
  if ((c.attributes & ACL) && setxattr(pic.c_str(), "system.posix_acl_access", acl_for(c.mode).data(),
                                       acl_for(c.mode).size(), 0) != 0)
    o.problem = errno == ENOTSUP ? "skip: the file system holds no ACL" : "setxattr ACL";
  if ((c.attributes & USER_ATTRIBUTE) && setxattr(pic.c_str(), "user.origin", "camera 2", 8, 0) != 0)
    o.problem = errno == ENOTSUP ? "skip: the file system holds no user attributes"
                                 : "setxattr user.origin";
  if (c.setup == Setup::LOCKED_DIR || c.setup == Setup::LOCKED_DIR_NEW) chmod(work.c_str(), 0555);
  // The disk filled beside the case's directory, then some room made.
  if (c.disk.free_kib && o.problem.empty()) o.problem = fill_disk(dir + "/..", c.disk.free_kib);
  if (c.disk.quota_kib && o.problem.empty()) o.problem = limit_quota(dir, c.disk.quota_kib);
  struct stat info;
  if (stat(pic.c_str(), &info) == 0) {
    o.mode_before = info.st_mode & 07777;
    o.blocks_before = static_cast<long long>(info.st_blocks);
  }
  o.attributes_before = attributes_of(pic);
  if (c.unprivileged && geteuid() == 0) {
    const uid_t user = c.setup == Setup::FOREIGN_OWNER ? s_somebody : s_nobody;
    if (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0) o.problem = "setuid";
  }
  if (c.size_limit) {
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = c.size_limit;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) o.problem = "setrlimit";
  }
  if (!o.problem.empty()) return o;
  std::unique_ptr<vesk_test::Lease_holder> holder;
  if (c.setup == Setup::LEASED) {
    holder.reset(new vesk_test::Lease_holder(pic, []() { usleep(300000); }));
    if (!holder->held()) {
      o.problem = std::string("skip: no lease here: ") + std::strerror(holder->error());
      return o;
    }
  }

  // The write: the default SIGXFSZ action is left in place.
  std::string copy;
  {
    const std::string bytes = new_bytes(c.new_size);
    s_failure = c.failure;
    s_also = c.also;
    Output_file file(pic);
    o.written = file.open();
    if (o.written) {
      std::fwrite(bytes.data(), 1, bytes.size(), file.stream());
      o.written = file.commit();
    }
    script_nothing();
    o.error = file.error();
    o.reason = file.reason();
    o.lacks_room = file.lacks_room();
    copy = file.kept();
  }
  if (holder && !holder->asked()) o.problem = "the lease holder was never asked to let go";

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
    o.attributes = attributes_of(pic);
  }
  o.names = listing(work);
  o.temp_names = listing(std::getenv("TMPDIR"));
  // The copy left: after a failure the reason names it too.
  const auto owner = [](const struct stat& of) {
    std::ostringstream os;
    os << of.st_uid << " " << of.st_gid << " " << std::oct << (of.st_mode & 07777);
    return os.str();
  };
  if (stat(pic.c_str(), &info) == 0) {
    o.pic_owner = owner(info);
    o.blocks = static_cast<long long>(info.st_blocks);
  }
  if (!copy.empty()) {
    o.kept = summary(bytes(copy));
    o.kept_name = copy.substr(directory_of(copy).size());
    if (stat(copy.c_str(), &info) == 0) o.kept_owner = owner(info);
    const std::string named = "; the earlier file is kept as " + copy;
    if (o.reason.size() > named.size() &&
        o.reason.compare(o.reason.size() - named.size(), named.size(), named) == 0)
      o.reason.resize(o.reason.size() - named.size());
    else if (!o.written)
      o.reason += " (the copy is not named)";
  }
  return o;
}

//! Attaches \p image to a free loop device, which goes when its last user does.
int attach_loop(const std::string& image)
{
  const int control = open("/dev/loop-control", O_RDWR | O_CLOEXEC);
  const int backing = open(image.c_str(), O_RDWR | O_CLOEXEC);
  int device = -1;
  // Another process may take the free device first: ask again.
  for (int attempt = 0; control >= 0 && backing >= 0 && device < 0 && attempt < 20; ++attempt) {
    const int number = ioctl(control, LOOP_CTL_GET_FREE);
    if (number < 0) break;
    device = open(("/dev/loop" + std::to_string(number)).c_str(), O_RDWR | O_CLOEXEC);
    if (device < 0) continue;
    loop_config config;
    std::memset(&config, 0, sizeof(config));
    config.fd = static_cast<std::uint32_t>(backing);
    config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
    if (ioctl(device, LOOP_CONFIGURE, &config) != 0) {
      close(device);
      device = -1;
    }
  }
  const int error = errno;
  if (control >= 0) close(control);
  if (backing >= 0) close(backing);
  errno = error;
  return device;
}

//! Makes the disk image \p image for \p disk; returns the failure, "" when none.
std::string make_image(const Disk& disk, const std::string& image)
{
  vesk_test::Run_result made;
  const std::string type = disk.type;
  if (type == "btrfs" || type == "xfs") {
    const int fd = open(image.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const bool sized = fd >= 0 && ftruncate(fd, std::stoll(disk.size) * 1024) == 0;
    if (fd >= 0) close(fd);
    if (!sized) return std::string("image: ") + std::strerror(errno);
    // Without the sanitizer runtime a sanitized test build preloads: mkfs.xfs aborts under it.
    vesk_test::Run_options plain;
    plain.unset_env = {"LD_PRELOAD"};
    if (type == "btrfs") made = vesk_test::run({"/usr/sbin/mkfs.btrfs", "-q", "-f", image}, plain);
    else made = vesk_test::run({"/usr/sbin/mkfs.xfs", "-q", "-f", "-m", "reflink=1", image}, plain);
    if (made.status != 0) return "mkfs." + type + ": status " + std::to_string(made.status) + " " + made.err;
    return "";
  }
  const char* mke2fs = access("/usr/sbin/mke2fs", X_OK) == 0 ? "/usr/sbin/mke2fs" : "/sbin/mke2fs";
  made = vesk_test::run({mke2fs, "-q", "-F", "-t", disk.type, "-b", "1024", "-m", "0", image, disk.size});
  if (made.status != 0) return "mke2fs: status " + std::to_string(made.status) + " " + made.err;
  return "";
}

//! Mounts \p disk over \p where in a mount namespace of the calling process's
//! own, which takes the mount with it when the process ends, however it
//! ends; a disk other than a tmpfs is made in \p image first. Returns the
//! failure, "" when none; "skip: " and why when this machine cannot mount
//! a btrfs image.
std::string mount_disk(const Disk& disk, const std::string& image, const std::string& where)
{
  if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("unshare: ") + std::strerror(errno);
  const std::string size = std::string(disk.size) + "k";
  if (std::string(disk.type) == "tmpfs") {
    std::string options = "size=" + size;
    if (disk.inodes) options += ",nr_inodes=" + std::to_string(disk.inodes);
    if (mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) != 0)
      return std::string("mount: ") + std::strerror(errno);
    return "";
  }
  const std::string made = make_image(disk, image);
  if (!made.empty()) return made;
  // Not every machine lends loop devices or mounts btrfs or xfs; ext2 it must.
  const std::string type = disk.type;
  const std::string cannot = type == "btrfs" || type == "xfs" ? "skip: cannot mount " + type + ": " : "";
  const int device = attach_loop(image);
  if (device < 0) return cannot + "loop device: " + std::strerror(errno);
  const std::string name = "/proc/self/fd/" + std::to_string(device);
  char path[64] = {};
  if (readlink(name.c_str(), path, sizeof(path) - 1) < 0 ||
      mount(path, where.c_str(), disk.type, 0, nullptr) != 0) {
    const int error = errno;
    close(device);
    return cannot + "mount: " + std::strerror(error);
  }
  close(device);
  // Only the case's own files in it, and room for the user without privileges.
  if ((rmdir((where + "/lost+found").c_str()) != 0 && errno != ENOENT) ||
      chmod(where.c_str(), 0777) != 0)
    return std::string("prepare: ") + std::strerror(errno);
  if (disk.quota_kib) {
    const vesk_test::Run_result enabled = vesk_test::run({"/usr/bin/btrfs", "quota", "enable", where});
    if (enabled.status != 0) return "skip: no btrfs quota groups here: " + enabled.err;
  }
  return "";
}

//! What a child process wrote on its standard output, and how it ended.
struct Child_result {
  std::string out;
  std::string ended;  // "" for status 0, else the signal or status
};

//! Runs \p body in a child process: a fault that ends the program must not
//! end the test program.
Child_result in_child(const std::function<void()>& body)
{
  Child_result result;
  int channel[2];
  if (pipe(channel) != 0) return {"", "pipe"};
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(channel[0]);
    dup2(channel[1], STDOUT_FILENO);
    int status = 0;
    try {
      body();
    }
    catch (const std::exception& e) {
      // Not back into the test program, which would run on in the child.
      std::cout << "threw " << e.what();
      status = 2;
    }
    std::fflush(nullptr);
    _exit(status);
  }
  close(channel[1]);
  char buffer[512];
  ssize_t got;
  while ((got = read(channel[0], buffer, sizeof(buffer))) > 0) result.out.append(buffer, got);
  close(channel[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) result.ended = "killed by signal " + std::to_string(WTERMSIG(status));
  else if (WEXITSTATUS(status) != 0) result.ended = "status " + std::to_string(WEXITSTATUS(status));
  return result;
}

//! Runs the case in a child and returns what it observed.
Observation run_case(const Write_case& c, const std::string& dir)
{
  const Child_result child = in_child([&c, &dir]() {
    Observation o;
    const std::string where = dir + "/files";
    // A temporary directory of the case's own, for a copy the directory of
    // the file cannot take.
    const std::string temp = dir + "/temp";
    if (mkdir(temp.c_str(), 0777) != 0 || chmod(temp.c_str(), 01777) != 0)
      o.problem = std::string("temporary directory: ") + std::strerror(errno);
    if (c.disk.type && o.problem.empty()) o.problem = mount_disk(c.disk, dir + "/disk.img", where);
    // Paths relative to the directory, entered before any privilege is
    // dropped: the temporary directory's parents need not admit the user.
    if (o.problem.empty() && chdir(where.c_str()) != 0)
      o.problem = std::string("chdir: ") + std::strerror(errno);
    // A disk to be filled keeps its filler beside the case's directory.
    if (o.problem.empty() && c.disk.free_kib &&
        (mkdir("case", 0777) != 0 || chmod("case", 0777) != 0 || chdir("case") != 0))
      o.problem = std::string("case directory: ") + std::strerror(errno);
    // Named from there as well: an unprivileged writer may not pass the
    // parents of an absolute path.
    const std::string up = c.disk.free_kib ? "../../" : "../";
    // A file where a directory is expected, for a temporary directory that is none.
    vesk_test::write_file(dir + "/file", "not a directory");
    const std::string relative_temp = up + (c.temporary_directory ? c.temporary_directory : "temp");
    if (o.problem.empty() && setenv("TMPDIR", relative_temp.c_str(), 1) != 0)
      o.problem = std::string("TMPDIR: ") + std::strerror(errno);
    if (o.problem.empty()) o = write_in_child(c, ".");
    std::cout << serialise(o);
  });
  EXPECT_EQ(child.ended, "");
  return deserialise(child.out);
}

class Output_file_write : public testing::TestWithParam<Write_case> {};

TEST_P(Output_file_write, KeepsWhatTheUserGaveTheFile)
{
  const Write_case& c = GetParam();
  if (geteuid() != 0 && needs_root(c)) GTEST_SKIP() << needs_root(c);
  const std::string dir = vesk_test::temp_dir();
  // The unprivileged child must reach it.
  chmod(dir.c_str(), 0777);
  mkdir((dir + "/files").c_str(), 0777);
  chmod((dir + "/files").c_str(), 0777);
  const Observation o = run_case(c, dir);
  ASSERT_TRUE(o.ran);
  if (o.problem.compare(0, 6, "skip: ") == 0) GTEST_SKIP() << o.problem.substr(6);
  ASSERT_EQ(o.problem, "");
  const std::string old_summary = c.old_size ? summary(earlier_bytes(c)) : "empty";
  const std::string new_summary = summary(new_bytes(c.new_size));
  EXPECT_EQ(o.written, c.written);
  if (!c.written && c.error >= 0) {
    EXPECT_EQ(o.error, c.error) << std::strerror(o.error);
    // A temporary directory that is missing, or no directory, is named.
    const std::string missing = c.temporary_directory ?
      std::string(" (the temporary directory ") + (c.disk.free_kib ? "../../" : "../") +
        c.temporary_directory + ")" : "";
    EXPECT_EQ(o.reason, std::strerror(c.error) + missing);
  }
  // The disk's reasons (no room, no inode, a quota) are told from the file's.
  EXPECT_EQ(o.lacks_room, !o.written && (o.error == ENOSPC || o.error == EDQUOT));

  // The bytes through the name, and through the second name: the earlier
  // ones byte for byte when the write failed.
  const bool two_names = c.setup == Setup::HARD_LINK || c.setup == Setup::SPARSE_LINK;
  const bool no_file = c.setup == Setup::FIFO || c.setup == Setup::NO_DIR ||
                       c.setup == Setup::LOCKED_DIR_NEW || c.setup == Setup::NEW_FILE ||
                       (c.setup == Setup::DANGLING_LINK && !c.written);
  if (c.kept) {
    // The earlier bytes, for the file's owner to read.
    EXPECT_EQ(o.kept, old_summary);
    EXPECT_EQ(o.kept_owner, o.pic_owner.substr(0, o.pic_owner.rfind(' ')) + " 600");
  }
  else {
    EXPECT_EQ(o.kept_name, "");
  }
  if (!c.kept || c.written) {
    EXPECT_EQ(o.pic, c.written ? new_summary : no_file ? "empty" : old_summary);
  }
  // A file system that reserves room in place gives back what a failed
  // reservation took: at most a block of its own records stays.
  if (!c.written && c.disk.type && std::string(c.disk.type) == "ext4") {
    EXPECT_LE(o.blocks, o.blocks_before + 8);
  }
  if (c.setup == Setup::LINK || two_names || c.setup == Setup::DANGLING_LINK) {
    EXPECT_EQ(o.other, o.pic);
  }

  // What the file keeps. The ACL's mask shows as the group's bits, which
  // the case's mode already has.
  if (!no_file || c.written) {
    const mode_t mask = umask(0);
    umask(mask);
    const bool made = c.setup == Setup::DANGLING_LINK || c.setup == Setup::NEW_FILE;
    EXPECT_EQ(o.mode, made ? (0666 & ~mask) : c.mode);
    if (!made) {
      EXPECT_EQ(o.mode_before, c.mode);
      EXPECT_EQ(o.attributes, o.attributes_before);
    }
    EXPECT_EQ(o.links, two_names ? 2u : 1u);
    const uid_t owner = c.setup == Setup::FOREIGN_OWNER || (c.writer_owns && geteuid() == 0) ?
                          s_nobody : geteuid();
    EXPECT_EQ(o.owner, owner);
    if (c.attributes & ACL) {
      EXPECT_NE(o.attributes_before.find("system.posix_acl_access="), std::string::npos);
    }
    if (c.attributes & USER_ATTRIBUTE) {
      EXPECT_NE(o.attributes_before.find("user.origin=63616d6572612032"), std::string::npos);
    }
  }
  EXPECT_EQ(o.pic_is_link, c.setup == Setup::LINK || c.setup == Setup::DANGLING_LINK);

  // Nothing else is left in the directory, nor in the temporary one.
  EXPECT_EQ(o.temp_names, "");
  std::string names = pic_name(c);
  if (c.setup == Setup::LINK || (c.setup == Setup::DANGLING_LINK && c.written)) names = "pic real";
  if (c.setup == Setup::DANGLING_LINK && !c.written) names = "pic";
  if (two_names) names = "other pic";
  if (c.kept) names += " " + o.kept_name;
  if (c.setup == Setup::LOCKED_DIR_NEW || c.setup == Setup::NO_DIR ||
      (c.setup == Setup::NEW_FILE && !c.written))
    names = "";
  EXPECT_EQ(o.names, names);
}

INSTANTIATE_TEST_SUITE_P(
  Rows, Output_file_write,
  testing::Values(
    //         name                 setup                  mode   attributes      unpriv owns   limit disk          name old     new      written error
    Write_case{"PlainFile",         Setup::PLAIN,          0644, NO_ATTRIBUTES,  false, false, 0,    s_no_disk,    0,   3,      5000,    true,  0},
    Write_case{"PrivateFile",       Setup::PLAIN,          0600, NO_ATTRIBUTES,  false, false, 0,    s_no_disk,    0,   3,      5000,    true,  0},
    Write_case{"ReadOnlyFileAsRoot", Setup::PLAIN,         0444, NO_ATTRIBUTES,  false, false, 0,    s_no_disk,    0,   3,      5000,    true,  0},
    Write_case{"ReadOnlyFileAsUser", Setup::PLAIN,         0444, NO_ATTRIBUTES,  true,  false, 0,    s_no_disk,    0,   3,      5000,    false, EACCES},
    Write_case{"Symlink",           Setup::LINK,           0640, NO_ATTRIBUTES,  false, false, 0,    s_no_disk,    0,   3,      5000,    true,  0},
    Write_case{"DanglingSymlink",   Setup::DANGLING_LINK,  0,    NO_ATTRIBUTES,  false, false, 0,    s_no_disk,    0,   0,      5000,    true,  0},
    Write_case{"HardLink",          Setup::HARD_LINK,      0640, NO_ATTRIBUTES,  false, false, 0,    s_no_disk,    0,   3,      5000,    true,  0},
    Write_case{"UnwritableDirectory", Setup::LOCKED_DIR,   0666, NO_ATTRIBUTES,  true,  false, 0,    s_no_disk,    0,   3,      5000,    true,  0},
    Write_case{"UnwritableDirectoryNewFile", Setup::LOCKED_DIR_NEW, 0, NO_ATTRIBUTES, true, false, 0, s_no_disk,  0,   0,      5000,    false, EACCES},
    Write_case{"ForeignOwner",      Setup::FOREIGN_OWNER,  0666, NO_ATTRIBUTES,  true,  false, 0,    s_no_disk,    0,   3,      5000,    true,  0},
    // Set-id bits of a user without privileges, through a new file and in place.
    Write_case{"SetUidAsOwner",     Setup::PLAIN,          04755, NO_ATTRIBUTES, true,  true,  0,    s_no_disk,    0,   3,      5000,    true,  0},
    Write_case{"SetGidAsOwner",     Setup::PLAIN,          02755, NO_ATTRIBUTES, true,  true,  0,    s_no_disk,    0,   3,      5000,    true,  0},
    Write_case{"SetUidHardLinkAsOwner", Setup::HARD_LINK,  04755, NO_ATTRIBUTES, true,  true,  0,    s_no_disk,    0,   3,      5000,    true,  0},
    // An ACL whose mask lets the group write what its own entry does not.
    Write_case{"Acl",               Setup::PLAIN,          0660, ACL,            false, false, 0,    s_no_disk,    0,   3,      5000,    true,  0},
    Write_case{"UserAttribute",     Setup::PLAIN,          0644, USER_ATTRIBUTE, false, false, 0,    s_no_disk,    0,   3,      5000,    true,  0},
    Write_case{"AclAndUserAttributeAsOwner", Setup::PLAIN, 0660, ACL | USER_ATTRIBUTE, true, true, 0, s_no_disk,  0,   3,      5000,    true,  0},
    // The longest names: the temporary file's must not pass the limit.
    Write_case{"NewName249Bytes",   Setup::NEW_FILE,       0,    NO_ATTRIBUTES,  false, false, 0,    s_no_disk,    249, 0,      5000,    true,  0},
    Write_case{"NewName255Bytes",   Setup::NEW_FILE,       0,    NO_ATTRIBUTES,  false, false, 0,    s_no_disk,    255, 0,      5000,    true,  0},
    // Old and new do not fit at once, the new one would fit in the old one's
    // room: lack of room alone is no reason to write in place.
    Write_case{"FullDiskNoRoomForBoth", Setup::PLAIN,      0600, NO_ATTRIBUTES,  false, false, 0,    s_tmpfs_64k,  0,   40000,  40000,   false, ENOSPC},
    // A second name: the earlier file is copied first, so old and new fit
    // in place only where the copy fits too.
    Write_case{"FullDiskHardLinkRoomInPlace", Setup::HARD_LINK, 0600, NO_ATTRIBUTES, false, false, 0, s_tmpfs_64k, 0,  20000,  20000,   true,  0},
    Write_case{"FullDiskHardLinkNoRoomForTheCopy", Setup::HARD_LINK, 0600, NO_ATTRIBUTES, false, false, 0, s_tmpfs_64k, 0, 40000, 40000, false, ENOSPC},
    Write_case{"FullDisk",          Setup::PLAIN,          0600, NO_ATTRIBUTES,  false, false, 0,    s_tmpfs_64k,  0,   40000,  100000,  false, ENOSPC},
    Write_case{"FullDiskHardLink",  Setup::HARD_LINK,      0600, NO_ATTRIBUTES,  false, false, 0,    s_tmpfs_64k,  0,   40000,  100000,  false, ENOSPC},
    // A file system that cannot reserve room: 76 KiB free beside the earlier file.
    Write_case{"NoReservationNoRoomForBoth", Setup::PLAIN, 0600, NO_ATTRIBUTES,  false, false, 0,    s_ext2_200k,  0,   100000, 100000,  false, ENOSPC},
    Write_case{"NoReservationHardLinkRoomInPlace", Setup::HARD_LINK, 0600, NO_ATTRIBUTES, false, false, 0, s_ext2_200k, 0, 50000, 50000, true, 0},
    Write_case{"NoReservationHardLinkGrowsInPlace", Setup::HARD_LINK, 0600, NO_ATTRIBUTES, false, false, 0, s_ext2_200k, 0, 30000, 80000, true, 0},
    Write_case{"NoReservationHardLinkNoRoomForTheCopy", Setup::HARD_LINK, 0600, NO_ATTRIBUTES, false, false, 0, s_ext2_200k, 0, 100000, 100000, false, ENOSPC},
    Write_case{"NoReservationFullDiskHardLink", Setup::HARD_LINK, 0600, NO_ATTRIBUTES, false, false, 0, s_ext2_200k, 0, 100000, 1200000, false, ENOSPC},
    // A 1 MB file with a hole on a 200 KiB disk: the disk fills in the hole,
    // after the first bytes have changed, and they are put back.
    Write_case{"NoReservationHoleHardLink", Setup::SPARSE_LINK, 0600, NO_ATTRIBUTES, false, false, 0, s_ext2_200k, 0, 1000000, 1000000, false, ENOSPC},
    // Copy-on-write: a rewrite takes new room for every byte, also in place,
    // and a disk filled and then given 256 or 700 KiB back has too little.
    Write_case{"CopyOnWriteFullDisk", Setup::PLAIN,        0644, NO_ATTRIBUTES,  false, false, 0,    s_btrfs_full_256k, 0, 1244175, 1244175, false, ENOSPC},
    Write_case{"CopyOnWriteFullDiskAsOwner", Setup::PLAIN, 0644, NO_ATTRIBUTES,  true,  true,  0,    s_btrfs_full_256k, 0, 1244175, 1244175, false, ENOSPC},
    Write_case{"CopyOnWriteFullDiskAsUser", Setup::PLAIN,  0666, NO_ATTRIBUTES,  true,  false, 0,    s_btrfs_full_256k, 0, 1244175, 1244175, false, ENOSPC},
    Write_case{"CopyOnWriteFullDiskHardLink", Setup::HARD_LINK, 0644, NO_ATTRIBUTES, false, false, 0, s_btrfs_full_256k, 0, 1244175, 1244175, false, ENOSPC},
    Write_case{"CopyOnWriteFullDiskHardLink700k", Setup::HARD_LINK, 0644, NO_ATTRIBUTES, false, false, 0, s_btrfs_full_700k, 0, 1244175, 1244175, false, ENOSPC},
    Write_case{"CopyOnWriteHardLink", Setup::HARD_LINK,    0644, NO_ATTRIBUTES,  false, false, 0,    s_btrfs,      0,   1244175, 1244175, true, 0},
    // A quota group with room for 250 KiB more: at its limit the quota
    // group refuses any change, even a cut or the sharing of blocks, so the
    // new bytes go to a file of their own first, and fail there.
    Write_case{"QuotaHardLink",     Setup::HARD_LINK,      0644, NO_ATTRIBUTES,  false, false, 0,    s_btrfs_quota, 0,  1048576, 1048576, false, EDQUOT},
    Write_case{"QuotaHardLinkAsOwner", Setup::HARD_LINK,   0644, NO_ATTRIBUTES,  true,  true,  0,    s_btrfs_quota, 0,  1048576, 1048576, false, EDQUOT},
    Write_case{"QuotaHardLinkGrows", Setup::HARD_LINK,     0644, NO_ATTRIBUTES,  false, false, 0,    s_btrfs_quota, 0,  1048576, 2000000, false, EDQUOT},
    // The shared bytes replace the earlier ones whatever the sizes: a
    // partial last block, a shorter or a longer file.
    Write_case{"CopyOnWriteHardLinkShrinks", Setup::HARD_LINK, 0644, NO_ATTRIBUTES, false, false, 0, s_btrfs,      0,   1244175, 300001,  true, 0},
    Write_case{"CopyOnWriteHardLinkGrows", Setup::HARD_LINK, 0644, NO_ATTRIBUTES, false, false, 0,   s_btrfs,      0,   300001, 1244175,  true, 0},
    Write_case{"CopyOnWriteSetUidHardLinkAsOwner", Setup::HARD_LINK, 04755, NO_ATTRIBUTES, true, true, 0, s_btrfs, 0,   300001, 1244175,  true, 0},
    Write_case{"ReflinkHardLinkShrinks", Setup::HARD_LINK, 0644, NO_ATTRIBUTES,  false, false, 0,    s_xfs,        0,   1244175, 300001,  true,  0},
    // Another writer takes at once any room that a reservation or a punched
    // hole leaves: putting the earlier bytes back must need none.
    Write_case{"CopyOnWriteFullDiskHardLinkRoomTaken", Setup::HARD_LINK, 0644, NO_ATTRIBUTES, false, false, 0, s_btrfs_full_256k, 0, 1244175, 1244175, false, ENOSPC,
               Scripted_failure{"fallocate", 0, 1000, 0, take_all_room}},
    // Blocks shared with the copy, and shared again when the write fails.
    Write_case{"ReflinkHardLinkSyncFails", Setup::HARD_LINK, 0644, NO_ATTRIBUTES, false, false, 0, s_xfs,        0,   1244175, 1244175, false, EIO,
               Scripted_failure{"fsync", EIO, 1, 1}},
    Write_case{"ReflinkHardLink",   Setup::HARD_LINK,      0644, NO_ATTRIBUTES,  false, false, 0,    s_xfs,        0,   1244175, 1244175, true,  0},
    // A reservation that fails partway gives back the blocks it took past
    // the file's end.
    Write_case{"ReservationFailsHardLink", Setup::HARD_LINK, 0600, NO_ATTRIBUTES, false, false, 0,   s_ext4_full_150k, 0, 40000, 400000, false, ENOSPC},
    // A file system with no file to spare: neither a temporary file nor a
    // copy can be made, and lack of room never sends a write in place.
    Write_case{"NoFileForTheTemporaryFile", Setup::PLAIN,  0644, NO_ATTRIBUTES,  false, false, 0,    s_tmpfs_no_inode, 0, 3,    5000,    false, ENOSPC},
    Write_case{"NoFileForTheCopy",  Setup::HARD_LINK,      0644, NO_ATTRIBUTES,  false, false, 0,    s_tmpfs_no_inode_linked, 0, 3, 5000, false, ENOSPC},
    // An empty earlier file needs no copy: still no reason to write in place.
    Write_case{"NoFileForTheTemporaryFileEmptyEarlier", Setup::PLAIN, 0644, NO_ATTRIBUTES, false, false, 0, s_tmpfs_no_inode, 0, 0, 5000, false, ENOSPC},
    // The owner's quota or a full disk refuses the temporary file its owner
    // or attributes.
    Write_case{"TemporaryFileOwnerOverQuota", Setup::PLAIN, 0644, NO_ATTRIBUTES, false, true,  0,    s_no_disk,    0,   3,      5000,    false, EDQUOT,
               Scripted_failure{"fchown", EDQUOT, 1}},
    Write_case{"TemporaryFileAttributeNoRoom", Setup::PLAIN, 0644, USER_ATTRIBUTE, false, false, 0,  s_no_disk,    0,   3,      5000,    false, ENOSPC,
               Scripted_failure{"fsetxattr", ENOSPC, 1}},
    // The copy in the temporary directory, removed after the earlier bytes
    // came back.
    Write_case{"UnwritableDirectorySyncFails", Setup::LOCKED_DIR, 0666, NO_ATTRIBUTES, true, false, 0, s_no_disk,   0,   3000,   5000,    false, EIO,
               Scripted_failure{"fsync", EIO, 1, 1}},
    // The temporary directory on another file system: the copy is made,
    // and put back, a piece at a time, through a read that a signal
    // interrupts.
    Write_case{"UnwritableDirectoryOtherDiskSyncFails", Setup::LOCKED_DIR, 0666, NO_ATTRIBUTES, true, false, 0, s_tmpfs_1m, 0, 300000, 5000, false, EIO,
               Scripted_failure{"fsync", EIO, 1, 1}, false, Scripted_failure{"pread", EINTR, 1}},
    // No temporary directory: the reason names it.
    Write_case{"UnwritableDirectoryNoTemporaryDirectory", Setup::LOCKED_DIR, 0666, NO_ATTRIBUTES, true, false, 0, s_no_disk, 0, 3000, 5000, false, ENOENT,
               {}, false, {}, "nowhere"},
    Write_case{"UnwritableDirectoryTemporaryDirectoryIsAFile", Setup::LOCKED_DIR, 0666, NO_ATTRIBUTES, true, false, 0, s_no_disk, 0, 3000, 5000, false, ENOTDIR,
               {}, false, {}, "file"},
    // A copy that cannot be removed after the write is named; one made
    // when root writes another user's file is that user's.
    Write_case{"CopyNotRemovedHardLink", Setup::HARD_LINK,  0644, NO_ATTRIBUTES, false, false, 0,    s_no_disk,    0,   3000,   5000,    true,  0,
               Scripted_failure{"unlink", EACCES, 1}, true},
    Write_case{"CopyNotRemovedHardLinkOfAnotherUser", Setup::HARD_LINK, 0644, NO_ATTRIBUTES, false, true, 0, s_no_disk, 0, 3000, 5000, true,  0,
               Scripted_failure{"unlink", EACCES, 1}, true},
    // The flags of the opened file cannot be read: nothing is written
    // (rather than appended with flags made up).
    Write_case{"FlagsUnreadableHardLink", Setup::HARD_LINK, 0644, NO_ATTRIBUTES, false, false, 0,    s_tmpfs_1m,   0,   100000, 50000,   false, EBADF,
               Scripted_failure{"F_GETFL", EBADF, 1}},
    // Set-id bits that the failed write took are put back.
    Write_case{"SetUidHardLinkSyncFailsAsOwner", Setup::HARD_LINK, 04755, NO_ATTRIBUTES, true, true, 0, s_no_disk,  0,   3000,   5000,    false, EIO,
               Scripted_failure{"fsync", EIO, 1, 1}},
    Write_case{"FileSizeLimit",     Setup::PLAIN,          0644, NO_ATTRIBUTES,  false, false, 1000, s_no_disk,    0,   3,      5000,    false, EFBIG},
    Write_case{"FileSizeLimitHardLink", Setup::HARD_LINK,  0644, NO_ATTRIBUTES,  false, false, 1000, s_no_disk,    0,   3,      5000,    false, EFBIG},
    Write_case{"Fifo",              Setup::FIFO,           0644, NO_ATTRIBUTES,  false, false, 0,    s_no_disk,    0,   0,      5000,    false, -1},
    // Waited for while its holder lets go, as a plain open waits.
    Write_case{"Leased",            Setup::LEASED,         0644, NO_ATTRIBUTES,  false, false, 0,    s_no_disk,    0,   3,      5000,    true,  0},
    Write_case{"MissingDirectory",  Setup::NO_DIR,         0,    NO_ATTRIBUTES,  false, false, 0,    s_no_disk,    0,   0,      5000,    false, ENOENT}),
  vesk_test::Case_name());

// A file the user may write but not read cannot be copied: it is not
// written in place, and stays as it was.
TEST(Output_file_restore, RefusesToWriteInPlaceWhatItCannotCopy)
{
  //                 name               setup               mode  attributes     unpriv owns  limit disk       name old      new      written error
  const Write_case c{"WriteOnlyHole",   Setup::SPARSE_LINK, 0222, NO_ATTRIBUTES, true,  false, 0,   s_no_disk, 0,   1000000, 1000000, false, EACCES};
  if (geteuid() != 0) GTEST_SKIP() << "writing as another user needs root";
  const std::string dir = vesk_test::temp_dir();
  chmod(dir.c_str(), 0777);
  mkdir((dir + "/files").c_str(), 0777);
  const Observation o = run_case(c, dir);
  ASSERT_TRUE(o.ran);
  ASSERT_EQ(o.problem, "");
  EXPECT_FALSE(o.written);
  EXPECT_EQ(o.error, EACCES) << std::strerror(o.error);
  EXPECT_EQ(o.reason, std::string(std::strerror(EACCES)) +
                        "; the file must be readable so that its earlier bytes can be kept");
  EXPECT_FALSE(o.lacks_room);
  EXPECT_EQ(o.names, "other pic");
  EXPECT_EQ(o.temp_names, "");
  EXPECT_EQ(summary(vesk_test::read_file(dir + "/files/pic")), summary(earlier_bytes(c)));
}

//! The mode a new file gets here: 0666 less the umask.
mode_t new_file_mode()
{
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

//! Writes \p bytes to \p path through Output_file, calling \p meanwhile
//! between open() and commit(); false (\p reason set) when it fails.
bool write_output(const std::string& path, const std::string& bytes, std::string& reason,
                  const std::function<void()>& meanwhile = {})
{
  Output_file file(path);
  if (!file.open()) {
    reason = "open: " + file.reason();
    return false;
  }
  std::fwrite(bytes.data(), 1, bytes.size(), file.stream());
  if (meanwhile) meanwhile();
  const bool written = file.commit();
  reason = written ? "" : file.reason();
  return written;
}

//! Makes a file of mode 0600 at \p path.
void make_private_file(const std::string& path)
{
  vesk_test::write_file(path, "made meanwhile");
  chmod(path.c_str(), 0600);
}

// When the earlier bytes cannot be put back (the sync fails twice: the
// write's, then the put-back's), the copy stays and the reason names it.
TEST(Output_file_restore, NamesTheCopyWhenTheEarlierBytesCannotComeBack)
{
  const std::string dir = vesk_test::temp_dir();
  const std::string pic = dir + "/pic", other = dir + "/other";
  const std::string earlier = new_bytes(5000) + "earlier";
  vesk_test::write_file(pic, earlier);
  ASSERT_EQ(link(pic.c_str(), other.c_str()), 0);
  s_failure = Scripted_failure{"fsync", EIO, 2, 1};  // the copy's own sync succeeds
  std::string reason;
  const bool written = write_output(pic, new_bytes(3000), reason);
  script_nothing();
  EXPECT_FALSE(written);

  const std::string kept = std::string(std::strerror(EIO)) + "; the earlier file is kept as ";
  ASSERT_EQ(reason.compare(0, kept.size(), kept), 0) << reason;
  const std::string copy = reason.substr(kept.size());
  ASSERT_EQ(copy.compare(0, pic.size() + 1, pic + "."), 0) << copy;
  EXPECT_EQ(copy.size(), pic.size() + 7) << copy;
  EXPECT_EQ(listing(dir), "other pic " + copy.substr(dir.size() + 1));
  EXPECT_EQ(summary(vesk_test::read_file(copy)), summary(earlier));
}

//! The size, allocated KiB at most \p most_kib (still sparse) and every
//! byte of the file \p path in a few words: a hash of each byte that is not
//! zero with its place, read only where the file has data, so that equal
//! summaries mean equal bytes whatever the file's holes.
std::string huge_summary(const std::string& path, std::size_t most_kib)
{
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return std::strerror(errno);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  std::uint64_t hash = 0, nonzero = 0;
  std::string piece(1 << 16, '\0');
  bool read = fd >= 0;
  for (off_t at = 0; read && at < info.st_size;) {
    const off_t data = lseek(fd, at, SEEK_DATA);
    if (data < 0) break;  // a hole to the end
    const off_t hole = lseek(fd, data, SEEK_HOLE);
    for (off_t in = data; read && in < hole;) {
      const ssize_t got = pread(fd, &piece[0], static_cast<std::size_t>(std::min<off_t>(hole - in, piece.size())), in);
      read = got > 0;
      for (ssize_t i = 0; i < got; ++i) {
        if (piece[i] == 0) continue;
        std::uint64_t word = (static_cast<std::uint64_t>(in + i) << 8) ^ static_cast<unsigned char>(piece[i]);
        word = (word ^ (word >> 31)) * 0x7fb5d329728ea185u;
        hash += word ^ (word >> 27);
        ++nonzero;
      }
      in += got;
    }
    at = hole;
  }
  if (fd >= 0) close(fd);
  std::ostringstream os;
  os << info.st_size << (static_cast<std::size_t>(info.st_blocks) / 2 <= most_kib ? " sparse " : " filled ");
  if (read) os << nonzero << " " << std::hex << hash;
  else os << "unreadable";
  return os.str();
}

// A huge earlier file (1 TB, nearly all of it a hole) with a second name: it
// is copied without filling its hole or reading it into memory, and written
// or put back hole for hole.
TEST(Output_file_restore, CopiesAHugeSparseFileHoleForHole)
{
  const std::string dir = vesk_test::temp_dir();
  const std::string pic = dir + "/pic", other = dir + "/other";
  const off_t size = 1000000000000;
  const std::string head = new_bytes(4096), tail(4096, 't');
  const int fd = open(pic.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  const bool made = ftruncate(fd, size) == 0 && pwrite(fd, head.data(), 4096, 0) == 4096 &&
                    pwrite(fd, tail.data(), 4096, size - 4096) == 4096;
  const int error = errno;
  close(fd);
  if (!made && error == EFBIG) GTEST_SKIP() << "the temporary directory's file system takes no 1 TB file";
  ASSERT_TRUE(made) << std::strerror(error);
  ASSERT_EQ(link(pic.c_str(), other.c_str()), 0);
  const std::string earlier = huge_summary(pic, 1024);
  ASSERT_EQ(earlier.compare(0, 26, "1000000000000 sparse 8192 "), 0) << earlier;

  // A sync that fails: the earlier file comes back, its hole still a hole.
  Child_result child = in_child([&pic]() {
    s_failure = Scripted_failure{"fsync", EIO, 1, 1};
    std::string reason;
    std::cout << write_output(pic, new_bytes(5000), reason) << " " << reason;
  });
  EXPECT_EQ(child.out + child.ended, std::string("0 ") + std::strerror(EIO));
  EXPECT_EQ(huge_summary(other, 1024), earlier);
  EXPECT_EQ(listing(dir), "other pic");

  child = in_child([&pic]() {
    std::string reason;
    std::cout << write_output(pic, new_bytes(5000), reason) << " " << reason;
  });
  EXPECT_EQ(child.out + child.ended, "1 ");
  EXPECT_EQ(summary(vesk_test::read_file(other)), summary(new_bytes(5000)));
  EXPECT_EQ(listing(dir), "other pic");
}

//! Whether the process \p pid sleeps in the system call \p call.
bool sleeps_in(pid_t pid, long call)
{
  const std::string proc = "/proc/" + std::to_string(pid);
  std::string state = vesk_test::read_file(proc + "/stat");
  const std::size_t paren = state.rfind(')');
  const std::string syscall_line = vesk_test::read_file(proc + "/syscall");
  return paren != std::string::npos && state.compare(paren, 3, ") S") == 0 &&
         std::atol(syscall_line.c_str()) == call && !syscall_line.empty();
}

// A FIFO at the name is refused without being opened: a reader waiting on
// it goes on waiting, and gets what a real writer sends, not an end of file.
struct Fifo_case {
  const char* name;
  // The name first leads to a file under a lease, whose holder, asked to
  // let go, puts the FIFO there a tenth of a second later, then lets go.
  bool leased;
};

void PrintTo(const Fifo_case& c, std::ostream* os) { *os << c.name; }

class Output_file_refuse : public testing::TestWithParam<Fifo_case> {};

TEST_P(Output_file_refuse, LeavesAFifoAndItsReaderAlone)
{
  const Fifo_case& c = GetParam();
  const std::string dir = vesk_test::temp_dir();
  const std::string pic = dir + "/pic";
  const std::string fifo = c.leased ? dir + "/fifo" : pic;
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  std::unique_ptr<vesk_test::Lease_holder> holder;
  if (c.leased) {
    vesk_test::write_file(pic, "earlier bytes");
    holder.reset(new vesk_test::Lease_holder(pic, [&fifo, &pic]() {
      usleep(100000);
      rename(fifo.c_str(), pic.c_str());
    }));
    if (!holder->held()) GTEST_SKIP() << "no lease here: " << std::strerror(holder->error());
  }
  int channel[2];
  ASSERT_EQ(pipe(channel), 0);
  const pid_t reader = fork();
  if (reader == 0) {
    close(channel[0]);
    const int fd = open(fifo.c_str(), O_RDONLY | O_CLOEXEC);  // waits for a writer
    char got = 0;
    const ssize_t count = fd >= 0 ? read(fd, &got, 1) : -1;
    const std::string said = count == 1 ? std::string("read ") + got : count == 0 ? "end of file" : "error";
    const ssize_t sent = ::write(channel[1], said.data(), said.size());
    _exit(sent > 0 ? 0 : 1);
  }
  close(channel[1]);
  // The reader waits in its open before the write looks at the name.
  bool waiting = false;
  for (int look = 0; look < 10000 && !waiting; ++look) {
    waiting = sleeps_in(reader, SYS_openat);
    if (!waiting) usleep(1000);
  }
  EXPECT_TRUE(waiting) << "the reader never waited in open()";

  Output_file file(pic);
  EXPECT_FALSE(file.open());
  EXPECT_EQ(file.error(), EINVAL) << file.reason();
  if (holder) {
    EXPECT_TRUE(holder->asked());
  }
  // Still waiting: nothing opened the FIFO. Then a real writer.
  EXPECT_TRUE(sleeps_in(reader, SYS_openat));
  const int fd = open(pic.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  EXPECT_EQ(::write(fd, "x", 1), 1);
  close(fd);
  std::string said;
  char buffer[64];
  ssize_t got;
  while ((got = read(channel[0], buffer, sizeof(buffer))) > 0) said.append(buffer, got);
  close(channel[0]);
  waitpid(reader, nullptr, 0);
  EXPECT_EQ(said, "read x");
}

INSTANTIATE_TEST_SUITE_P(
  Rows, Output_file_refuse,
  testing::Values(Fifo_case{"AtTheName", false},
                  Fifo_case{"PutThereWhileALeaseIsLetGo", true}),
  vesk_test::Case_name());

// A file made at the name just before a new file takes it is not replaced:
// it is looked at afresh and written as it asks (its mode), where the file
// system links an unnamed file, renames without replacing or, where it
// cannot, links. No temporary name stays.
struct No_replace_case {
  const char* name;
  const char* call;  // made just after a file is made at the name: "linkat" or "renameat2"
  int error;         // of that call; 0: made
  bool unnamed;      // the file system makes unnamed files
  bool made_meanwhile = true;  // a file is made at the name
};

void PrintTo(const No_replace_case& c, std::ostream* os) { *os << c.name; }

class Output_file_no_replace : public testing::TestWithParam<No_replace_case> {};

std::string s_no_replace_dir;

TEST_P(Output_file_no_replace, KeepsAFileMadeAtTheNameMeanwhile)
{
  const No_replace_case& c = GetParam();
  s_no_replace_dir = vesk_test::temp_dir();
  const std::string pic = s_no_replace_dir + "/pic";
  s_failure = Scripted_failure{c.call, c.error, 1, 0, nullptr};
  if (c.made_meanwhile) s_failure.after = []() { make_private_file(s_no_replace_dir + "/pic"); };
  if (!c.unnamed) s_also = Scripted_failure{"O_TMPFILE", EOPNOTSUPP, 1000};
  std::string reason;
  const std::string bytes = new_bytes(3000);
  const bool written = write_output(pic, bytes, reason);
  const int times = s_failure.times;
  script_nothing();
  ASSERT_TRUE(written) << reason;
  EXPECT_EQ(times, 0) << "no " << c.call << " was made";
  EXPECT_EQ(listing(s_no_replace_dir), "pic");
  EXPECT_EQ(summary(vesk_test::read_file(pic)), summary(bytes));
  struct stat info;
  ASSERT_EQ(stat(pic.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, c.made_meanwhile ? 0600u : new_file_mode());
}

INSTANTIATE_TEST_SUITE_P(
  Rows, Output_file_no_replace,
  testing::Values(No_replace_case{"Unnamed", "linkat", 0, true},
                  No_replace_case{"Renamed", "renameat2", 0, false},
                  // A file system that knows no such rename.
                  No_replace_case{"Linked", "renameat2", EINVAL, false},
                  No_replace_case{"LinkedNothingMeanwhile", "renameat2", EINVAL, false, false}),
  vesk_test::Case_name());

// The name looked at again just before the rename: what changed since
// open() is what the file is written as.
struct Race_case {
  const char* name;
  bool earlier;           // pic exists before open(): mode 0640 and, where it can, "user.origin"
  void (*change)(const std::string& dir);  // between open() and commit()
  const char* names;      // in the directory afterwards
  bool pic_is_link;
  unsigned links;         // of the file pic reaches
  mode_t mode;            // of the file pic reaches; 0: what a new file gets
  bool origin;            // it carries "user.origin"
  bool other_written;     // "other" reaches the new bytes too
  bool linked = false;    // "other" is a second name of pic before open()
  bool acl = false;       // pic has an access ACL before open()
  bool acl_kept = false;  // and still has one afterwards
};

void PrintTo(const Race_case& c, std::ostream* os) { *os << c.name; }

class Output_file_race : public testing::TestWithParam<Race_case> {};

TEST_P(Output_file_race, WritesWhatTheNameLeadsToAtTheEnd)
{
  const Race_case& c = GetParam();
  const std::string dir = vesk_test::temp_dir();
  const std::string pic = dir + "/pic", other = dir + "/other";
  const std::string earlier = "earlier bytes", bytes = new_bytes(3000);
  bool origin = false;
  if (c.earlier) {
    vesk_test::write_file(pic, earlier);
    ASSERT_EQ(chmod(pic.c_str(), 0640), 0);
    origin = setxattr(pic.c_str(), "user.origin", "camera 2", 8, 0) == 0;
  }
  if (c.linked) {
    ASSERT_EQ(link(pic.c_str(), other.c_str()), 0);
  }
  if (c.acl && setxattr(pic.c_str(), "system.posix_acl_access", acl_for(0640).data(),
                        acl_for(0640).size(), 0) != 0) {
    ASSERT_TRUE(errno == ENOTSUP || errno == EOPNOTSUPP) << std::strerror(errno);
    GTEST_SKIP() << "the file system of the temporary directory holds no ACL";
  }
  std::string reason;
  ASSERT_TRUE(write_output(pic, bytes, reason, [&c, &dir]() { c.change(dir); })) << reason;

  EXPECT_EQ(listing(dir), c.names);
  EXPECT_EQ(summary(vesk_test::read_file(pic)), summary(bytes));
  if (c.other_written) {
    EXPECT_EQ(summary(vesk_test::read_file(other)), summary(bytes));
  }
  else if (c.linked) {
    EXPECT_EQ(vesk_test::read_file(other), earlier);
  }
  struct stat info;
  ASSERT_EQ(lstat(pic.c_str(), &info), 0);
  EXPECT_EQ(S_ISLNK(info.st_mode), c.pic_is_link);
  ASSERT_EQ(stat(pic.c_str(), &info), 0);
  EXPECT_EQ(info.st_nlink, c.links);
  EXPECT_EQ(info.st_mode & 07777, c.mode ? c.mode : new_file_mode());
  if (origin || c.origin) {
    EXPECT_EQ(attributes_of(pic).find("user.origin=") != std::string::npos, c.origin);
  }
  if (c.acl) {
    EXPECT_EQ(attributes_of(pic).find("system.posix_acl_access=") != std::string::npos, c.acl_kept);
  }
}

INSTANTIATE_TEST_SUITE_P(
  Rows, Output_file_race,
  testing::Values(
    // A second name for the file: it is written in place, both names keep it.
    Race_case{"LinkMade", true,
              [](const std::string& d) { link((d + "/pic").c_str(), (d + "/other").c_str()); },
              "other pic", false, 2, 0640, true, true},
    // Another file under the name: its mode and attributes, not the earlier one's.
    Race_case{"FileReplaced", true,
              [](const std::string& d) {
                make_private_file(d + "/swap");
                rename((d + "/swap").c_str(), (d + "/pic").c_str());
              },
              "pic", false, 1, 0600, false, false},
    // The file gone: a new one, as any new file is made.
    Race_case{"FileRemoved", true, [](const std::string& d) { unlink((d + "/pic").c_str()); },
              "pic", false, 1, 0, false, false},
    // The name now a link: the file it names is written, the link stays.
    Race_case{"SymlinkMade", true,
              [](const std::string& d) {
                make_private_file(d + "/swap");
                symlink("swap", (d + "/link").c_str());
                rename((d + "/link").c_str(), (d + "/pic").c_str());
              },
              "pic swap", true, 1, 0600, false, false},
    // Where there was no file, one with two names: written in place.
    Race_case{"FileWithLinkMade", false,
              [](const std::string& d) {
                make_private_file(d + "/pic");
                link((d + "/pic").c_str(), (d + "/other").c_str());
              },
              "other pic", false, 2, 0600, false, true},
    // Another file renamed over one of two names: that file is written, the
    // other name keeps the earlier bytes.
    Race_case{"FileReplacedOverHardLink", true,
              [](const std::string& d) {
                make_private_file(d + "/swap");
                rename((d + "/swap").c_str(), (d + "/pic").c_str());
              },
              "other pic", false, 1, 0600, false, false, true},
    // A mode, an attribute or an ACL changed meanwhile stays as changed,
    // with one name and with two.
    Race_case{"ModeChanged", true, [](const std::string& d) { chmod((d + "/pic").c_str(), 0600); },
              "pic", false, 1, 0600, true, false},
    Race_case{"ModeChangedHardLink", true, [](const std::string& d) { chmod((d + "/pic").c_str(), 0600); },
              "other pic", false, 2, 0600, true, true, true},
    Race_case{"AttributeRemoved", true,
              [](const std::string& d) { removexattr((d + "/pic").c_str(), "user.origin"); },
              "pic", false, 1, 0640, false, false},
    Race_case{"AttributeRemovedHardLink", true,
              [](const std::string& d) { removexattr((d + "/pic").c_str(), "user.origin"); },
              "other pic", false, 2, 0640, false, true, true},
    Race_case{"AclRemoved", true,
              [](const std::string& d) { removexattr((d + "/pic").c_str(), "system.posix_acl_access"); },
              "pic", false, 1, 0640, true, false, false, true, false},
    Race_case{"AclRemovedHardLink", true,
              [](const std::string& d) { removexattr((d + "/pic").c_str(), "system.posix_acl_access"); },
              "other pic", false, 2, 0640, true, true, true, true, false}),
  vesk_test::Case_name());

} // namespace

namespace {

// A call interrupted by a signal is made again; one that fails fails the
// write, and the earlier file stays as it was.
struct Scripted_case {
  const char* name;
  bool hard_link;     // written in place; else through a temporary file
  std::size_t earlier_size;  // the new file has 3000 bytes
  const char* call;
  int error;
  int times;
  int skip;           // calls first made untouched
  bool written;
  bool at_open = false;  // open() fails, before anything is gathered
};

void PrintTo(const Scripted_case& c, std::ostream* os) { *os << c.name; }

class Output_file_scripted : public testing::TestWithParam<Scripted_case> {
protected:
  void TearDown() override { script_nothing(); }
};

TEST_P(Output_file_scripted, RetriesInterruptedCallsAndKeepsTheEarlierFile)
{
  const Scripted_case& c = GetParam();
  const std::string dir = vesk_test::temp_dir();
  const std::string pic = dir + "/pic", other = dir + "/other";
  const std::string earlier = new_bytes(c.earlier_size - 7) + "earlier", bytes = new_bytes(3000);
  vesk_test::write_file(pic, earlier);
  if (c.hard_link) {
    ASSERT_EQ(link(pic.c_str(), other.c_str()), 0);
  }
  s_failure = Scripted_failure{c.call, c.error, c.times, c.skip};
  std::string reason;
  const bool written = write_output(pic, bytes, reason);
  EXPECT_EQ(s_failure.times, 0) << c.call << " was not called as often as scripted";
  script_nothing();

  EXPECT_EQ(written, c.written) << reason;
  if (!c.written) {
    EXPECT_EQ(reason, (c.at_open ? "open: " : "") + std::string(std::strerror(c.error)));
  }
  const std::string expected = summary(c.written ? bytes : earlier);
  EXPECT_EQ(summary(vesk_test::read_file(pic)), expected);
  if (c.hard_link) {
    EXPECT_EQ(summary(vesk_test::read_file(other)), expected);
  }
  EXPECT_EQ(listing(dir), c.hard_link ? "other pic" : "pic");
}

INSTANTIATE_TEST_SUITE_P(
  Rows, Output_file_scripted,
  testing::Values(
    //            name                          hard   earlier call         error   times skip written
    Scripted_case{"SyncThroughTempInterrupted",    false, 2007,   "fsync",     EINTR,  2,    0,   true},
    Scripted_case{"SyncInPlaceInterrupted",        true,  2007,   "fsync",     EINTR,  2,    0,   true},
    Scripted_case{"ReservationInterrupted",        true,  2007,   "fallocate", EINTR,  2,    0,   true},
    Scripted_case{"WriteThroughTempInterrupted",   false, 2007,   "write",     EINTR,  2,    0,   true},
    Scripted_case{"WriteInPlaceInterrupted",       true,  2007,   "pwrite",    EINTR,  2,    0,   true},
    Scripted_case{"CutInPlaceInterrupted",         true,  2007,   "ftruncate", EINTR,  2,    0,   true},
    Scripted_case{"SyncThroughTempFails",          false, 2007,   "fsync",     EIO,    1,    0,   false},
    // The copy's sync: the write fails before the file is touched.
    Scripted_case{"CopySyncFails",                 true,  2007,   "fsync",     EIO,    1,    0,   false},
    // The bytes are all written over the earlier ones: they are put back,
    // also those that a shorter file had cut off.
    Scripted_case{"SyncInPlaceFails",              true,  2007,   "fsync",     EIO,    1,    1,   false},
    Scripted_case{"SyncInPlaceFailsAfterCut",      true,  5007,   "fsync",     EIO,    1,    1,   false},
    // The file's flags cannot be read to take O_NONBLOCK off them: it is
    // not written with flags made up of the failure (O_APPEND among them).
    Scripted_case{"FileFlagsUnreadable",           true,  2007,   "F_GETFL",   EIO,    1,    0,   false, true}),
  vesk_test::Case_name());

// A new file is made as an ordinary create makes it: under a directory's
// default ACL that ACL, whose mask keeps what it grants, and not the umask.
TEST(Output_file_new, TakesTheDirectorysDefaultAcl)
{
  const std::string dir = vesk_test::temp_dir() + "/shared";
  ASSERT_EQ(mkdir(dir.c_str(), 0775), 0);
  // user::rw-, user:nobody:rw-, group::r--, mask::rw-, other::r--
  const std::string acl = acl_for(0664);
  if (setxattr(dir.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0) {
    ASSERT_TRUE(errno == ENOTSUP || errno == EOPNOTSUPP) << std::strerror(errno);
    GTEST_SKIP() << "the file system of the temporary directory holds no ACL";
  }
  std::string reason;
  ASSERT_TRUE(write_output(dir + "/pic", new_bytes(100), reason)) << reason;
  const int fd = open((dir + "/plain").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  close(fd);

  const std::string plain = attributes_of(dir + "/plain");
  ASSERT_NE(plain.find("system.posix_acl_access="), std::string::npos) << plain;
  EXPECT_EQ(attributes_of(dir + "/pic"), plain);
  struct stat made, ordinary;
  ASSERT_EQ(stat((dir + "/pic").c_str(), &made), 0);
  ASSERT_EQ(stat((dir + "/plain").c_str(), &ordinary), 0);
  EXPECT_EQ(made.st_mode & 07777, ordinary.st_mode & 07777);
}

// Two writers of one file with two names, the second one starting while
// the first has written its bytes but not yet cut the file to their size:
// the second waits for its turn and then writes its bytes, whole.
std::string s_turns_pic;
pid_t s_second_writer = -1;
bool s_second_waited = false;

//! Starts the second writer and lets the first go on once it waits for its
//! turn, or has written where nothing makes it wait.
void start_second_writer()
{
  s_second_writer = fork();
  if (s_second_writer == 0) {
    // Another process: none of the first writer's open files, whose locks
    // would be this one's too.
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    script_nothing();
    std::string reason;
    _exit(write_output(s_turns_pic, new_bytes(1000000), reason) ? 0 : 1);
  }
  s_second_waited = false;
  for (int look = 0; look < 20000 && !s_second_waited; ++look) {
    s_second_waited = sleeps_in(s_second_writer, SYS_fcntl);
    siginfo_t ended;
    ended.si_pid = 0;
    if (s_second_waited || waitid(P_PID, static_cast<id_t>(s_second_writer), &ended,
                                  WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid != 0)
      break;
    usleep(500);
  }
}

TEST(Output_file_turns, ASecondWriterWritesAfterTheFirstWhole)
{
  const std::string dir = vesk_test::temp_dir();
  s_turns_pic = dir + "/pic";
  const std::string other = dir + "/other";
  vesk_test::write_file(s_turns_pic, std::string(1000000, 'e'));
  ASSERT_EQ(link(s_turns_pic.c_str(), other.c_str()), 0);
  s_failure = Scripted_failure{"pwrite", 0, 1, 0, start_second_writer};
  std::string reason;
  const bool first = write_output(s_turns_pic, new_bytes(3000000), reason);
  script_nothing();
  EXPECT_TRUE(first) << reason;
  ASSERT_GT(s_second_writer, 0);
  int status = -1;
  ASSERT_EQ(waitpid(s_second_writer, &status, 0), s_second_writer);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second writer failed";
  EXPECT_TRUE(s_second_waited) << "the second writer did not wait for its turn";
  EXPECT_EQ(summary(vesk_test::read_file(s_turns_pic)), summary(new_bytes(1000000)));
  EXPECT_EQ(summary(vesk_test::read_file(other)), summary(new_bytes(1000000)));
  EXPECT_EQ(listing(dir), "other pic");
}

// The directory's owner locks it between open() and commit(): the file is
// written in place; a new file cannot be made, and nothing is left either
// way.
struct Locked_case {
  const char* name;
  bool earlier;   // the file exists
  bool written;
};

void PrintTo(const Locked_case& c, std::ostream* os) { *os << c.name; }

class Output_file_locked : public testing::TestWithParam<Locked_case> {};

TEST_P(Output_file_locked, LeavesNothingInADirectoryLockedMeanwhile)
{
  const Locked_case& c = GetParam();
  if (geteuid() != 0) GTEST_SKIP() << "a directory that its owner locks, not root, needs root to set up";
  const std::string dir = vesk_test::temp_dir();
  chmod(dir.c_str(), 0777);
  const Child_result child = in_child([&c, &dir]() {
    // Paths relative to the case's directory: the user may not pass its parents.
    const bool ready = chdir(dir.c_str()) == 0 && mkdir("temp", 01777) == 0 && chmod("temp", 01777) == 0 &&
                       mkdir("d", 0755) == 0 && chown("d", s_nobody, s_nobody) == 0 &&
                       setenv("TMPDIR", "../temp", 1) == 0 && setgroups(0, nullptr) == 0 &&
                       setgid(s_nobody) == 0 && setuid(s_nobody) == 0 && chdir("d") == 0;
    if (!ready) {
      std::cout << "set-up: " << std::strerror(errno);
      return;
    }
    if (c.earlier) vesk_test::write_file("pic", "earlier bytes");
    std::string reason;
    const bool written = write_output("pic", new_bytes(3000), reason, []() { chmod(".", 0555); });
    script_nothing();
    std::cout << written << " " << reason << "|" << listing(".") << "|" << listing("../temp") << "|"
              << summary(vesk_test::read_file("pic"));
  });
  EXPECT_EQ(child.ended, "");
  const std::string expected = c.written ? "1 |pic||" + summary(new_bytes(3000)) :
                               std::string("0 ") + std::strerror(EACCES) + "|||empty";
  EXPECT_EQ(child.out, expected);
}

INSTANTIATE_TEST_SUITE_P(
  Rows, Output_file_locked,
  testing::Values(Locked_case{"Existing", true, true},
                  Locked_case{"New", false, false}),
  vesk_test::Case_name());

} // namespace
