#include "core/Output_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace VESK {

namespace {

//! More links than this in a row are taken for a loop, as the kernel does.
const int s_max_links = 40;
//! Names tried for a temporary file before giving up, as mkstemp would.
const int s_max_temp_names = 100;
//! Times the name is looked at before a write gives up on a file that keeps changing.
const int s_max_looks = 8;

//! Ignores a signal while it lives, then puts back what was there.
class Ignored_signal {
public:
  explicit Ignored_signal(int signal) : m_signal(signal)
  {
    struct sigaction ignore;
    std::memset(&ignore, 0, sizeof(ignore));
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    m_restore = sigaction(signal, &ignore, &m_saved) == 0;
  }
  ~Ignored_signal()
  {
    if (m_restore) sigaction(m_signal, &m_saved, nullptr);
  }
  Ignored_signal(const Ignored_signal&) = delete;
  Ignored_signal& operator=(const Ignored_signal&) = delete;

private:
  int m_signal;
  bool m_restore;
  struct sigaction m_saved;
};

//! The directory part of \p path with its slash ("" for a bare name).
std::string directory_prefix(const std::string& path)
{
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

/*! Writes the \p size bytes at \p offset (or at the file position when
 *  negative); returns how many were written, all of them unless an error
 *  stopped it (errno set). */
std::size_t write_all(int fd, const char* data, std::size_t size, off_t offset)
{
  std::size_t done = 0;
  while (done < size) {
    const ssize_t written = offset < 0 ? ::write(fd, data + done, size - done) :
                                         ::pwrite(fd, data + done, size - done,
                                                  offset + static_cast<off_t>(done));
    if (written < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (written == 0) {
      errno = EIO;
      break;
    }
    done += static_cast<std::size_t>(written);
  }
  return done;
}

//! Reads the first \p size bytes of \p fd into \p bytes; false (errno set) when it cannot.
bool read_all(int fd, std::size_t size, std::string& bytes)
{
  bytes.assign(size, '\0');
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::pread(fd, &bytes[done], size - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;  // an error, or cut meanwhile
    done += static_cast<std::size_t>(got);
  }
  return true;
}

//! fsync, begun again when a signal interrupts it.
int sync_file(int fd)
{
  int result;
  while ((result = fsync(fd)) != 0 && errno == EINTR) {}
  return result;
}

//! fallocate, begun again when a signal interrupts it.
int allocate(int fd, int mode, off_t offset, off_t length)
{
  int result;
  while ((result = fallocate(fd, mode, offset, length)) != 0 && errno == EINTR) {}
  return result;
}

//! Six letters or digits for a temporary file's name, others on each call.
std::string random_suffix()
{
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const unsigned count = sizeof(letters) - 1;
  std::uint64_t bits = 0;
  if (getrandom(&bits, sizeof(bits), GRND_NONBLOCK) != static_cast<ssize_t>(sizeof(bits))) {
    // No entropy yet: the clock, the process and a counter still differ.
    static std::uint64_t calls = 0;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    bits = (static_cast<std::uint64_t>(now.tv_sec) << 30) ^ static_cast<std::uint64_t>(now.tv_nsec) ^
           (static_cast<std::uint64_t>(getpid()) << 20) ^ (++calls * 0x9e3779b97f4a7c15u);
  }
  std::string suffix;
  for (int i = 0; i < 6; ++i, bits /= count) suffix += letters[bits % count];
  return suffix;
}

//! Makes a rename in the directory of \p path last (errors do not matter: the file is written).
void sync_directory(const std::string& path)
{
  std::string dir = directory_prefix(path);
  if (dir.empty()) dir = ".";
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  sync_file(fd);
  close(fd);
}

/*! Reads the list (\p names) or a value (\p name) of \p fd's extended
 *  attributes into \p text; false (errno set) on an error. A file system
 *  without extended attributes has none. */
bool read_attribute(int fd, const char* name, std::string& text)
{
  for (;;) {
    const ssize_t size = name ? fgetxattr(fd, name, nullptr, 0) : flistxattr(fd, nullptr, 0);
    if (size < 0) {
      text.clear();
      return !name && (errno == ENOTSUP || errno == ENOSYS);
    }
    text.assign(static_cast<std::size_t>(size), '\0');
    const ssize_t got = size == 0 ? 0 :
      name ? fgetxattr(fd, name, &text[0], text.size()) : flistxattr(fd, &text[0], text.size());
    if (got >= 0) {
      text.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;  // ERANGE: it grew meanwhile
  }
}

//! The names of \p fd's extended attributes; false (errno set) on an error.
bool attribute_names(int fd, std::vector<std::string>& names)
{
  std::string list;
  if (!read_attribute(fd, nullptr, list)) return false;
  names.clear();
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t end = list.find('\0', at);
    names.push_back(list.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return true;
}

} // namespace

Output_file::Output_file(const std::string& path) :
  m_path(path),
  m_temp_fd(-1),
  m_target_fd(-1),
  m_target_stat(),
  m_stream(nullptr),
  m_bytes(nullptr),
  m_size(0),
  m_error(0),
  m_not_restored(false)
{}

Output_file::~Output_file()
{
  close_stream();
  remove_temp();
  close_target();
}

std::string Output_file::reason() const
{
  const std::string text = std::strerror(m_error);
  return m_not_restored ? text + "; the earlier file could not be restored" : text;
}

bool Output_file::fail(int error)
{
  m_error = error ? error : EIO;
  return false;
}

bool Output_file::resolve(std::string& target)
{
  std::string current = m_path;
  std::vector<char> link(4096);
  for (int hops = 0;; ++hops) {
    struct stat info;
    if (lstat(current.c_str(), &info) != 0) {
      if (errno != ENOENT) return fail(errno);
      break;  // made where the path (or the link) points
    }
    if (!S_ISLNK(info.st_mode)) break;
    if (hops == s_max_links) return fail(ELOOP);
    ssize_t length;
    while ((length = readlink(current.c_str(), link.data(), link.size())) ==
           static_cast<ssize_t>(link.size()))
      link.resize(link.size() * 2);
    if (length < 0) return fail(errno);
    const std::string to(link.data(), static_cast<std::size_t>(length));
    current = to[0] == '/' ? to : directory_prefix(current) + to;
  }
  target = current;
  return true;
}

bool Output_file::open()
{
  assert(!m_stream && "Output_file::open(): expected to be opened once");
  m_not_restored = false;
  if (!examine()) return false;
  m_stream = open_memstream(&m_bytes, &m_size);
  if (!m_stream) {
    const int error = errno;
    remove_temp();
    close_target();
    return fail(error);
  }
  m_error = 0;
  return true;
}

bool Output_file::examine()
{
  m_error = 0;
  remove_temp();
  close_target();
  if (!resolve(m_target)) return false;
  // Opening without O_TRUNC changes nothing; it asks whether the file may be
  // written, as opening it for writing would. Without waiting: a FIFO must
  // not block.
  const int fd = ::open(m_target.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    if (fstat(fd, &m_target_stat) != 0 || !S_ISREG(m_target_stat.st_mode)) {
      close(fd);
      return fail(EINVAL);  // a device: not a picture's place
    }
    m_target_fd = fd;
    // Readable too where the user may read it: a write in place then keeps
    // the earlier bytes to put them back.
    const int both = ::open(m_target.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    struct stat same;
    if (both >= 0 && fstat(both, &same) == 0 && same.st_dev == m_target_stat.st_dev &&
        same.st_ino == m_target_stat.st_ino) {
      close(fd);
      m_target_fd = both;
    }
    else if (both >= 0) {
      close(both);
    }
  }
  else if (errno != ENOENT) {
    return fail(errno);
  }
  // A file of several names keeps them only when written in place; so does
  // one whose attributes cannot be read to be given to a new file.
  const bool attributes_known = m_target_fd < 0 || read_attributes();
  if (m_target_fd < 0 || (m_target_stat.st_nlink == 1 && attributes_known)) {
    if (make_temp()) {
      if (m_target_fd >= 0 && !take_over_owner()) remove_temp();
    }
    else if (m_target_fd < 0) {
      return false;  // nothing to write in place either
    }
  }
  m_error = 0;
  return true;
}

bool Output_file::read_attributes()
{
  std::vector<std::string> names;
  if (!attribute_names(m_target_fd, names)) return false;
  m_attributes.clear();
  for (const std::string& name : names) {
    std::string value;
    if (!read_attribute(m_target_fd, name.c_str(), value)) {
      if (errno == ENODATA) continue;  // removed meanwhile
      return false;
    }
    m_attributes.emplace_back(name, value);
  }
  return true;
}

bool Output_file::make_temp()
{
  // The file's name and seven characters, shortened where that would pass
  // the longest name the directory takes.
  const std::string directory = directory_prefix(m_target);
  std::string base = m_target.substr(directory.size());
  const std::size_t suffix = 7;  // a dot and six letters or digits
  long longest = pathconf(directory.empty() ? "." : directory.c_str(), _PC_NAME_MAX);
  if (longest <= 0) longest = NAME_MAX;
  const std::size_t room = static_cast<std::size_t>(longest) > suffix ?
                             static_cast<std::size_t>(longest) - suffix : 1;
  if (base.size() > room) base.resize(room);
  // A new file is made as any other is: the kernel gives it the directory's
  // default ACL, or the mode 0666 less the umask where there is none. The
  // temporary file of an existing one stays private until it takes that
  // file's mode.
  const mode_t mode = m_target_fd < 0 ? 0666 : 0600;
  for (int attempt = 0; attempt < s_max_temp_names; ++attempt) {
    m_temp = directory + base + "." + random_suffix();
    m_temp_fd = ::open(m_temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (m_temp_fd >= 0) return true;
    if (errno != EEXIST) break;
  }
  const int error = errno;
  m_temp.clear();
  return fail(error);
}

bool Output_file::take_over_owner()
{
  struct stat temp;
  if (fstat(m_temp_fd, &temp) != 0) return false;
  const struct stat& target = m_target_stat;
  return (temp.st_uid == target.st_uid && temp.st_gid == target.st_gid) ||
         fchown(m_temp_fd, target.st_uid, target.st_gid) == 0;
}

bool Output_file::take_over_attributes()
{
  // Exactly the earlier file's attributes: none that the directory's
  // default ACL (or the like) gave the new file.
  std::vector<std::string> names;
  if (!attribute_names(m_temp_fd, names)) return false;
  for (const std::string& name : names) {
    const bool kept = std::any_of(m_attributes.begin(), m_attributes.end(),
                                  [&name](const Attribute& a) { return a.first == name; });
    if (!kept && fremovexattr(m_temp_fd, name.c_str()) != 0) return false;
  }
  for (const Attribute& a : m_attributes)
    if (fsetxattr(m_temp_fd, a.first.c_str(), a.second.data(), a.second.size(), 0) != 0)
      return false;
  // The mode last: after the owner and the bytes, whose writing clears the
  // set-id bits, and after the ACL, whose mask is the group's bits. Set-id
  // bits the kernel refuses (a group the user is not in) fail the check.
  const mode_t mode = m_target_stat.st_mode & 07777;
  struct stat temp;
  return fchmod(m_temp_fd, mode) == 0 && fstat(m_temp_fd, &temp) == 0 &&
         (temp.st_mode & 07777) == mode;
}

void Output_file::restore_attributes()
{
  // Writing clears the set-id bits of a file when the writer has no
  // privileges, and any write drops a file capability: what the user may
  // put back is put back; the bytes are written either way.
  for (const Attribute& a : m_attributes)
    if (fgetxattr(m_target_fd, a.first.c_str(), nullptr, 0) < 0 && errno == ENODATA)
      fsetxattr(m_target_fd, a.first.c_str(), a.second.data(), a.second.size(), 0);
  const mode_t mode = m_target_stat.st_mode & 07777;
  struct stat now;
  if (fstat(m_target_fd, &now) == 0 && (now.st_mode & 07777) != mode) fchmod(m_target_fd, mode);
}

bool Output_file::commit()
{
  assert(m_stream && "Output_file::commit(): expected an open file");
  m_not_restored = false;
  const bool gathered = std::fflush(m_stream) == 0 && !std::ferror(m_stream);
  if (!gathered) {
    const int error = errno;
    close_stream();
    remove_temp();
    close_target();
    return fail(error);
  }
  // A size limit fails the write with EFBIG instead of ending the process.
  Ignored_signal ignored(SIGXFSZ);
  rlimit limit;
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      m_size > limit.rlim_cur) {
    close_stream();
    remove_temp();
    close_target();
    return fail(EFBIG);
  }
  bool written = false;
  for (int look = 1;; ++look) {
    if (m_temp_fd < 0) {
      written = write_in_place(m_bytes, m_size);
      break;
    }
    const Through_temp through = write_through_temp(m_bytes, m_size);
    if (through == Through_temp::CHANGED) {
      // Another file has the name now: it is looked at afresh, as open()
      // did with the one it found.
      if (look == s_max_looks) fail(EAGAIN);
      else if (examine()) continue;
      break;
    }
    written = through == Through_temp::WRITTEN ||
              (through == Through_temp::IN_PLACE && write_in_place(m_bytes, m_size));
    break;
  }
  close_stream();
  close_target();
  if (written) m_error = 0;
  return written;
}

Output_file::Through_temp Output_file::write_through_temp(const char* data, std::size_t size)
{
  if (write_all(m_temp_fd, data, size, -1) != size) {
    // A full disk among the rest: lack of room is no reason to write in
    // place, which on a copy-on-write file system takes new room as well.
    fail(errno);
    remove_temp();
    return Through_temp::FAILED;
  }
  if (m_target_fd >= 0 && !take_over_attributes()) {
    remove_temp();
    return Through_temp::IN_PLACE;  // the file itself takes the bytes
  }
  // Synced before the rename: after a crash the name holds the old bytes or the new.
  if (sync_file(m_temp_fd) != 0) {
    fail(errno);
    remove_temp();
    return Through_temp::FAILED;
  }
  const int closed = close(m_temp_fd);
  m_temp_fd = -1;
  if (closed != 0) {
    fail(errno);
    remove_temp();
    return Through_temp::FAILED;
  }
  // The name once more, just before the rename replaces what it leads to:
  // a link made since must not be broken, nor one file given another's
  // attributes.
  if (!still_examined()) {
    remove_temp();
    return Through_temp::CHANGED;
  }
  struct stat now;
  if (m_target_fd >= 0 && fstat(m_target_fd, &now) == 0 && now.st_nlink > 1) {
    remove_temp();
    return Through_temp::IN_PLACE;
  }
  if (std::rename(m_temp.c_str(), m_target.c_str()) != 0) {
    // No rename over a mount point: the file itself takes the bytes.
    const int error = errno;
    remove_temp();
    if ((error == EXDEV || error == EBUSY) && m_target_fd >= 0) return Through_temp::IN_PLACE;
    fail(error);
    return Through_temp::FAILED;
  }
  m_temp.clear();
  sync_directory(m_target);
  return Through_temp::WRITTEN;
}

bool Output_file::still_examined()
{
  std::string target;
  struct stat now;
  if (!resolve(target) || target != m_target) return false;
  if (lstat(m_target.c_str(), &now) != 0) return errno == ENOENT && m_target_fd < 0;
  return m_target_fd >= 0 && now.st_dev == m_target_stat.st_dev && now.st_ino == m_target_stat.st_ino;
}

bool Output_file::write_in_place(const char* data, std::size_t size)
{
  struct stat now;
  if (fstat(m_target_fd, &now) != 0) return fail(errno);
  const std::size_t old_size = static_cast<std::size_t>(now.st_size);
  // The earlier bytes, to put back when the write fails; a file the user
  // may write but not read cannot keep them.
  std::string earlier;
  const bool kept = read_all(m_target_fd, old_size, earlier);
  // The room first: a full disk must fail before the first byte changes.
  // A copy-on-write file system reserves nothing over the file's own
  // blocks, since every write takes new ones: there the earlier bytes are
  // put back.
  std::size_t over_old = size;  // the bytes that go over the old ones
  if (size > 0 && allocate(m_target_fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0) {
    if (errno != EOPNOTSUPP && errno != ENOSYS) return fail(errno);
    // No room can be reserved here: the file grows first, by the new bytes
    // past its end, and is cut back when it cannot.
    if (size > old_size) {
      if (write_all(m_target_fd, data + old_size, size - old_size, now.st_size) != size - old_size) {
        const int error = errno;
        if (ftruncate(m_target_fd, now.st_size) != 0) m_not_restored = true;
        return fail(error);
      }
      over_old = old_size;
    }
  }
  const std::size_t done = write_all(m_target_fd, data, over_old, 0);
  if (done == over_old && ftruncate(m_target_fd, static_cast<off_t>(size)) == 0 &&
      sync_file(m_target_fd) == 0) {
    restore_attributes();
    return true;
  }
  const int error = errno;
  // After a short write only its bytes differ (a hole it had to fill, or a
  // copy-on-write file system); after a cut, all may.
  const std::size_t changed = done < over_old ? done : old_size;
  if ((changed > 0 && !kept) || !put_back(earlier, changed, old_size)) m_not_restored = true;
  return fail(error);
}

bool Output_file::put_back(const std::string& earlier, std::size_t changed, std::size_t size)
{
  std::size_t count = std::min(changed, earlier.size());
  if (write_all(m_target_fd, earlier.data(), count, 0) != count) {
    if (errno != ENOSPC && errno != EDQUOT) return false;
    // On a copy-on-write file system the bytes just written hold room that
    // the earlier ones need again: they are let go first, in whole blocks,
    // and the earlier bytes those blocks held are written back.
    struct stat info;
    if (fstat(m_target_fd, &info) != 0) return false;
    const std::size_t block = info.st_blksize > 0 ? static_cast<std::size_t>(info.st_blksize) : 4096;
    const std::size_t hole = (count + block - 1) / block * block;
    if (allocate(m_target_fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0,
                 static_cast<off_t>(hole)) != 0)
      return false;
    count = std::min(hole, earlier.size());
    if (write_all(m_target_fd, earlier.data(), count, 0) != count) return false;
  }
  return ftruncate(m_target_fd, static_cast<off_t>(size)) == 0 && sync_file(m_target_fd) == 0;
}

void Output_file::remove_temp()
{
  if (m_temp_fd >= 0) close(m_temp_fd);
  m_temp_fd = -1;
  if (!m_temp.empty()) unlink(m_temp.c_str());
  m_temp.clear();
}

void Output_file::close_target()
{
  if (m_target_fd >= 0) close(m_target_fd);
  m_target_fd = -1;
  m_attributes.clear();
}

void Output_file::close_stream()
{
  if (m_stream) std::fclose(m_stream);
  m_stream = nullptr;
  std::free(m_bytes);
  m_bytes = nullptr;
  m_size = 0;
}

} // namespace VESK
