#include "core/Output_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <new>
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

//! fsync, begun again when a signal interrupts it.
int sync_file(int fd)
{
  int result;
  while ((result = fsync(fd)) != 0 && errno == EINTR) {}
  return result;
}

//! ftruncate, begun again when a signal interrupts it.
int truncate_file(int fd, off_t size)
{
  int result;
  while ((result = ftruncate(fd, size)) != 0 && errno == EINTR) {}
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

//! Whether \p error tells of too little room (a full disk or a quota).
bool no_room(int error) { return error == ENOSPC || error == EDQUOT; }

//! The largest piece copied at a time where the kernel cannot copy for us.
const std::size_t s_copy_piece = 1 << 20;

/*! Copies the bytes [\p begin, \p end) of \p from to the same place in \p to;
 *  false (errno set) when it cannot. The kernel copies where it can (sharing
 *  blocks where the file system does); else a bounded piece at a time. */
bool copy_bytes(int from, int to, off_t begin, off_t end)
{
  off_t in = begin, out = begin;
  bool by_kernel = true;
  // Asked for without throwing: this also puts the earlier bytes back,
  // where running out of memory must fail the put-back, not end it.
  std::unique_ptr<char[]> piece;
  while (in < end) {
    const std::size_t want = static_cast<std::size_t>(std::min<off_t>(end - in, 1 << 30));
    if (by_kernel) {
      const ssize_t copied = copy_file_range(from, &in, to, &out, want, 0);
      if (copied > 0) continue;
      if (copied == 0) {
        errno = EIO;  // cut meanwhile
        return false;
      }
      if (errno == EINTR) continue;
      if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP &&
          errno != EBADF && errno != EPERM)
        return false;
      by_kernel = false;
      piece.reset(new (std::nothrow) char[s_copy_piece]);
      if (!piece) {
        errno = ENOMEM;
        return false;
      }
    }
    const std::size_t size = std::min(want, s_copy_piece);
    ssize_t got;
    while ((got = ::pread(from, piece.get(), size, in)) < 0 && errno == EINTR) {}
    if (got <= 0) {
      if (got == 0) errno = EIO;
      return false;
    }
    const std::size_t count = static_cast<std::size_t>(got);
    if (write_all(to, piece.get(), count, out) != count) return false;
    in += got;
    out += got;
  }
  return true;
}

//! Makes [\p begin, \p end) of \p fd read as zeros, punching a hole where it can.
bool zero_bytes(int fd, off_t begin, off_t end)
{
  if (begin >= end) return true;
  if (allocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, begin, end - begin) == 0) return true;
  if (errno != EOPNOTSUPP && errno != ENOSYS) return false;
  const std::unique_ptr<char[]> zeros(new (std::nothrow) char[s_copy_piece]());
  if (!zeros) {
    errno = ENOMEM;
    return false;
  }
  for (off_t at = begin; at < end;) {
    const std::size_t count = static_cast<std::size_t>(std::min<off_t>(end - at, s_copy_piece));
    if (write_all(fd, zeros.get(), count, at) != count) return false;
    at += static_cast<off_t>(count);
  }
  return true;
}

/*! Copies the first \p end bytes of \p from to \p to, hole for hole: the data
 *  is copied and, below \p zeroed, \p to reads zeros where \p from has a
 *  hole (above it \p to is taken to hold zeros there already). False (errno
 *  set) when it cannot. */
bool copy_file(int from, int to, off_t end, off_t zeroed)
{
  for (off_t at = 0; at < end;) {
    off_t data = lseek(from, at, SEEK_DATA);
    off_t hole = end;
    if (data < 0) {
      if (errno == ENXIO) data = end;       // a hole to the end
      else if (errno == EINVAL) data = at;  // no holes known here: all data
      else return false;
    }
    data = std::min(data, end);
    if (!zero_bytes(to, at, std::min(data, zeroed))) return false;
    if (data == end) break;
    hole = lseek(from, data, SEEK_HOLE);
    if (hole < 0) {
      if (errno != EINVAL) return false;
      hole = end;
    }
    hole = std::min(hole, end);
    if (!copy_bytes(from, to, data, hole)) return false;
    at = hole;
  }
  return true;
}

//! Clears O_NONBLOCK on \p fd; false (errno set) when its flags cannot be read or set.
bool clear_nonblocking(int fd)
{
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

/*! Waits for a write lock on the whole of \p fd's file, owned by its open
 *  file description, so that it goes when the descriptor is closed; false
 *  (errno set) when it cannot be had. A file system that keeps no such
 *  locks is written without one. */
bool lock_file(int fd)
{
  struct flock lock;
  std::memset(&lock, 0, sizeof(lock));
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  int result;
  while ((result = fcntl(fd, F_OFD_SETLKW, &lock)) != 0 && errno == EINTR) {}
  return result == 0 || errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP || errno == ENOSYS;
}

/*! Makes a file without a name in \p directory ("" for the current one);
 *  returns its descriptor, or -1 (errno set). ENOTSUP: the file system
 *  makes none. */
int make_unnamed(const std::string& directory, mode_t mode)
{
  const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  // Kernels and file systems without unnamed files answer in several ways.
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) errno = ENOTSUP;
  return fd;
}

//! Gives the unnamed file \p fd the name \p path; 0, or -1 (errno set).
int name_unnamed(int fd, const std::string& path)
{
  // Through /proc, which needs no privilege; without it, by the descriptor.
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  if (errno != ENOENT || access("/proc/self/fd", X_OK) == 0) return -1;
  return linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH);
}

//! The temporary directory: $TMPDIR when set and not empty, else /tmp.
std::string temporary_directory()
{
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? std::string(dir) + "/" : std::string("/tmp/");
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

/*! Opens \p path for writing without waiting, and for reading too where the
 *  user may read it, else sets \p unreadable to why not; -1 (errno set)
 *  when it cannot be opened. */
int open_for_writing(const char* path, int& unreadable)
{
  // Without waiting: a FIFO put at the name meanwhile must not block.
  const int flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  int fd = ::open(path, O_RDWR | flags);
  unreadable = fd < 0 ? errno : 0;
  if (fd < 0 && errno == EACCES) fd = ::open(path, O_WRONLY | flags);
  return fd;
}

//! The seconds the system leaves a lease holder to let go before it takes the lease away.
long lease_break_seconds()
{
  long seconds = 45;  // the system's default
  if (std::FILE* setting = std::fopen("/proc/sys/fs/lease-break-time", "re")) {
    long read = 0;
    if (std::fscanf(setting, "%ld", &read) == 1 && read >= 0) seconds = read;
    std::fclose(setting);
  }
  return seconds;
}

/*! Waits while another process holds a lease on a file that is being
 *  opened: a pause that grows from a millisecond to a twentieth of a second
 *  a call, until the system has taken the lease away. */
class Lease_wait {
public:
  //! Pauses; false, without pausing, once the system's lease-break time has passed.
  bool pause()
  {
    const auto now = std::chrono::steady_clock::now();
    if (m_pause == std::chrono::milliseconds(0)) {
      // The open that failed asked the holder to let go, and started the
      // time after which the system takes the lease away.
      m_end = now + std::chrono::seconds(lease_break_seconds() + 1);
      m_pause = std::chrono::milliseconds(1);
    }
    else if (now >= m_end) {
      return false;
    }
    timespec pause{0, static_cast<long>(std::chrono::nanoseconds(m_pause).count())};  // below a second
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {}
    m_pause = std::min(m_pause * 2, std::chrono::milliseconds(50));
    return true;
  }

private:
  std::chrono::milliseconds m_pause{0};
  std::chrono::steady_clock::time_point m_end;
};

} // namespace

Output_file::Output_file(const std::string& path) :
  m_path(path),
  m_temp_fd(-1),
  m_target_fd(-1),
  m_unreadable(0),
  m_target_stat(),
  m_copy_fd(-1),
  m_copy_shared(false),
  m_explanation(nullptr),
  m_stream(nullptr),
  m_bytes(nullptr),
  m_size(0),
  m_error(0)
{}

Output_file::~Output_file()
{
  close_stream();
  remove_temp();
  remove_copy();
  close_target();
}

bool Output_file::lacks_room() const { return no_room(m_error); }

std::string Output_file::reason() const
{
  std::string text = std::strerror(m_error);
  if (!m_missing.empty()) {
    std::string directory = m_missing;
    if (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    text += " (the temporary directory " + directory + ")";
  }
  if (m_explanation) text = text + "; " + m_explanation;
  return m_kept.empty() ? text : text + "; the earlier file is kept as " + m_kept;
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
  m_kept.clear();
  m_explanation = nullptr;
  m_missing.clear();
  try {
    if (!examine()) return false;
  }
  catch (const std::bad_alloc&) {
    remove_temp();
    close_target();
    return fail(ENOMEM);
  }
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
  for (int look = 1; m_target_fd < 0; ++look) {
    if (!resolve(m_target)) return false;
    // Looked at before it is opened: opening a FIFO for writing would wake
    // a reader waiting on it, and closing it give that reader an end of file.
    struct stat seen;
    if (lstat(m_target.c_str(), &seen) != 0) {
      if (errno != ENOENT) return fail(errno);
      break;  // none yet: a new file
    }
    if (!S_ISREG(seen.st_mode)) return fail(EINVAL);  // a device: not a picture's place
    const Opened opened = open_target(seen);
    if (opened == Opened::YES) break;
    if (opened == Opened::NO || look == s_max_looks) return false;
  }
  // A file of several names keeps them only when written in place; so does
  // one whose attributes cannot be read to be given to a new file.
  const bool attributes_known = m_target_fd < 0 || read_attributes();
  if (m_target_fd < 0 || (m_target_stat.st_nlink == 1 && attributes_known)) {
    if (!make_temp()) {
      // Lack of room is no reason to write in place.
      if (m_target_fd < 0 || no_room(m_error)) {
        close_target();
        return false;  // nothing to write in place either
      }
    }
    else if (m_target_fd >= 0 && !take_over_owner()) {
      const int error = errno;
      remove_temp();
      if (no_room(error)) {
        close_target();
        return fail(error);
      }
    }
  }
  m_error = 0;
  return true;
}

Output_file::Opened Output_file::open_target(const struct stat& seen)
{
  // Readable too where the user may read it: a write in place copies the
  // earlier file first.
  int fd;
  Lease_wait lease;
  while ((fd = open_for_writing(m_target.c_str(), m_unreadable)) < 0) {
    const int error = errno;
    if (error == ENOENT) {
      fail(EAGAIN);  // gone meanwhile: look again
      return Opened::MOVED;
    }
    // Only a lease refuses a regular file an open that does not wait. The
    // name is looked at again before each try: what else is put there
    // meanwhile is looked at afresh, a FIFO refused unopened.
    if (error != EWOULDBLOCK || !lease.pause()) {
      fail(error);
      return Opened::NO;
    }
    struct stat now;
    if (lstat(m_target.c_str(), &now) != 0 || now.st_dev != seen.st_dev || now.st_ino != seen.st_ino) {
      fail(EAGAIN);
      return Opened::MOVED;
    }
  }
  struct stat info;
  Opened opened = Opened::NO;
  if (fstat(fd, &info) != 0) fail(errno);
  else if (!S_ISREG(info.st_mode)) fail(EINVAL);
  else if (info.st_dev != seen.st_dev || info.st_ino != seen.st_ino) opened = Opened::MOVED;
  else if (!clear_nonblocking(fd)) fail(errno);
  else opened = Opened::YES;
  if (opened != Opened::YES) {
    close(fd);
    if (opened == Opened::MOVED) fail(EAGAIN);  // another file has the name now: look again
    return opened;
  }
  m_target_fd = fd;
  m_target_stat = info;
  return Opened::YES;
}

bool Output_file::read_attributes()
{
  m_attributes.clear();
  std::vector<std::string> names;
  if (!attribute_names(m_target_fd, names)) return false;
  for (const std::string& name : names) {
    std::string value;
    if (!read_attribute(m_target_fd, name.c_str(), value)) {
      if (errno == ENODATA) continue;  // removed meanwhile
      m_attributes.clear();
      return false;
    }
    m_attributes.emplace_back(name, value);
  }
  return true;
}

int Output_file::name_beside(const std::string& directory, const std::string& name,
                             const std::function<int(const std::string&)>& make, std::string& made)
{
  // The name and seven characters, shortened where that would pass the
  // longest name the directory takes.
  std::string base = name.substr(directory_prefix(name).size());
  const std::size_t suffix = 7;  // a dot and six letters or digits
  long longest = pathconf(directory.empty() ? "." : directory.c_str(), _PC_NAME_MAX);
  if (longest <= 0) longest = NAME_MAX;
  const std::size_t room = static_cast<std::size_t>(longest) > suffix ?
                             static_cast<std::size_t>(longest) - suffix : 1;
  if (base.size() > room) base.resize(room);
  for (int attempt = 0; attempt < s_max_temp_names; ++attempt) {
    made = directory + base + "." + random_suffix();
    const int result = make(made);
    if (result >= 0) return result;
    if (errno != EEXIST) break;
  }
  const int error = errno;
  made.clear();
  errno = error;
  return -1;
}

int Output_file::make_beside(const std::string& directory, const std::string& name, mode_t mode,
                             std::string& made)
{
  return name_beside(directory, name, [mode](const std::string& path) {
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  }, made);
}

int Output_file::make_scratch(const std::string& directory, const std::string& name, mode_t mode,
                              std::string& made)
{
  made.clear();
  const int fd = make_unnamed(directory, mode);
  if (fd >= 0 || errno != ENOTSUP) return fd;
  return make_beside(directory, name, mode, made);
}

bool Output_file::make_temp()
{
  // A new file is made as any other is: the kernel gives it the directory's
  // default ACL, or the mode 0666 less the umask where there is none. The
  // temporary file of an existing one stays private until it takes that
  // file's mode.
  // Without a name until the bytes are in it, where the file system allows:
  // a write that cannot name it (a directory locked meanwhile) leaves
  // nothing behind.
  m_temp_fd = make_scratch(directory_prefix(m_target), m_target, m_target_fd < 0 ? 0666 : 0600, m_temp);
  return m_temp_fd >= 0 || fail(errno);
}

bool Output_file::take_over_owner()
{
  struct stat temp;
  if (fstat(m_temp_fd, &temp) != 0) return false;
  const struct stat& target = m_target_stat;
  return (temp.st_uid == target.st_uid && temp.st_gid == target.st_gid) ||
         fchown(m_temp_fd, target.st_uid, target.st_gid) == 0;
}

bool Output_file::look_again()
{
  if (m_target_fd < 0) return true;
  if (fstat(m_target_fd, &m_target_stat) != 0) return fail(errno);
  const bool attributes_known = read_attributes();
  if (m_temp_fd < 0) return true;
  if (m_target_stat.st_nlink != 1 || !attributes_known) {
    remove_temp();  // in place, as open() would have chosen now
    return true;
  }
  if (!take_over_owner()) {
    const int error = errno;
    remove_temp();
    if (no_room(error)) return fail(error);
  }
  return true;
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
  if (fchmod(m_temp_fd, mode) != 0 || fstat(m_temp_fd, &temp) != 0) return false;
  if ((temp.st_mode & 07777) == mode) return true;
  errno = EPERM;
  return false;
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
  m_kept.clear();
  m_explanation = nullptr;
  m_missing.clear();
  bool written = false;
  try {
    written = write_gathered();
  }
  catch (const std::bad_alloc&) {
    // A write in place asks for no memory that may throw once its copy is
    // made; a copy there is kept all the same, rather than lost.
    remove_temp();
    keep_copy();
    fail(ENOMEM);
  }
  close_stream();
  remove_temp();
  close_target();
  if (written) m_error = 0;
  return written;
}

bool Output_file::write_gathered()
{
  const bool gathered = std::fflush(m_stream) == 0 && !std::ferror(m_stream);
  if (!gathered) return fail(errno);
  // A size limit fails the write with EFBIG instead of ending the process.
  Ignored_signal ignored(SIGXFSZ);
  rlimit limit;
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      m_size > limit.rlim_cur)
    return fail(EFBIG);
  for (int look = 1;; ++look) {
    // What the name leads to now is what is written, as it is now: another
    // file there is looked at afresh, as open() did with the one it found.
    if (!still_examined()) {
      if (look == s_max_looks) return fail(EAGAIN);
      if (!examine()) return false;
      continue;
    }
    if (!look_again()) return false;
    if (m_temp_fd < 0) return write_in_place(m_bytes, m_size);
    const Through_temp through = write_through_temp(m_bytes, m_size);
    if (through == Through_temp::CHANGED) {
      if (look == s_max_looks) return fail(EAGAIN);
      if (!examine()) return false;
      continue;
    }
    return through == Through_temp::WRITTEN ||
           (through == Through_temp::IN_PLACE && write_in_place(m_bytes, m_size));
  }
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
    const int error = errno;
    remove_temp();
    if (!no_room(error)) return Through_temp::IN_PLACE;  // the file itself takes the bytes
    fail(error);
    return Through_temp::FAILED;
  }
  // Synced before the rename: after a crash the name holds the old bytes or the new.
  if (sync_file(m_temp_fd) != 0) {
    fail(errno);
    remove_temp();
    return Through_temp::FAILED;
  }
  // A file without a name lives by its descriptor until it is named.
  if (!m_temp.empty() && !close_temp()) return Through_temp::FAILED;
  // The name once more, just before the rename replaces what it leads to:
  // a link made since must not be broken, nor one file given another's
  // attributes.
  if (!still_examined()) {
    remove_temp();
    return Through_temp::CHANGED;
  }
  if (m_target_fd < 0) return place_new();
  struct stat now;
  if (fstat(m_target_fd, &now) == 0 && now.st_nlink > 1) {
    remove_temp();
    return Through_temp::IN_PLACE;
  }
  if (m_temp.empty()) {
    // A name beside the file, to be renamed over it.
    const int fd = m_temp_fd;
    std::string named;
    if (name_beside(directory_prefix(m_target), m_target,
                    [fd](const std::string& path) { return name_unnamed(fd, path); }, named) != 0) {
      const int error = errno;
      remove_temp();
      // A directory that takes no new file now: the file itself takes the
      // bytes, as open() would have chosen.
      if (error == EACCES || error == EPERM || error == EROFS) return Through_temp::IN_PLACE;
      fail(error);
      return Through_temp::FAILED;
    }
    m_temp = named;
    if (!close_temp()) return Through_temp::FAILED;
  }
  if (std::rename(m_temp.c_str(), m_target.c_str()) != 0) {
    // No rename over a mount point: the file itself takes the bytes.
    const int error = errno;
    remove_temp();
    if (error == EXDEV || error == EBUSY) return Through_temp::IN_PLACE;
    fail(error);
    return Through_temp::FAILED;
  }
  m_temp.clear();
  sync_directory(m_target);
  return Through_temp::WRITTEN;
}

Output_file::Through_temp Output_file::place_new()
{
  // A file made at the name since it was looked at stays: the name is
  // taken only where it is free, as a link takes it.
  if (m_temp.empty()) {
    const int placed = name_unnamed(m_temp_fd, m_target);
    const int error = errno;
    remove_temp();
    if (placed != 0) {
      if (error == EEXIST) return Through_temp::CHANGED;
      fail(error);
      return Through_temp::FAILED;
    }
    sync_directory(m_target);
    return Through_temp::WRITTEN;
  }
  int placed = renameat2(AT_FDCWD, m_temp.c_str(), AT_FDCWD, m_target.c_str(), RENAME_NOREPLACE);
  if (placed != 0 && errno == EINVAL) {
    // A file system without the flag: a link is made only where the name
    // is free; one without links is renamed where the name is still free.
    placed = link(m_temp.c_str(), m_target.c_str());
    struct stat info;
    if (placed != 0 && (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS)) {
      if (lstat(m_target.c_str(), &info) == 0) errno = EEXIST;
      else placed = std::rename(m_temp.c_str(), m_target.c_str());
    }
    else if (placed == 0) {
      unlink(m_temp.c_str());
    }
  }
  if (placed != 0) {
    const int error = errno;
    remove_temp();
    if (error == EEXIST) return Through_temp::CHANGED;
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

bool Output_file::make_copy(off_t size)
{
  if (m_unreadable) {
    // A file the user may write but not read cannot be copied.
    m_explanation = "the file must be readable so that its earlier bytes can be kept";
    return fail(m_unreadable);
  }
  // Beside the file where its directory takes a new one: there it can
  // share the file's blocks. Else in the temporary directory.
  const std::string directory = directory_prefix(m_target);
  m_copy_fd = make_beside(directory, m_target, 0600, m_copy);
  if (m_copy_fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    const std::string temporary = temporary_directory();
    m_copy_fd = make_beside(temporary, m_target, 0600, m_copy);
    // The file is there: what is missing is the temporary directory, named.
    if (m_copy_fd < 0 && (errno == ENOENT || errno == ENOTDIR)) m_missing = temporary;
  }
  if (m_copy_fd < 0) return fail(errno);
  // The earlier bytes stay their owner's to read, whoever writes.
  struct stat copy;
  if (fstat(m_copy_fd, &copy) == 0 &&
      (copy.st_uid != m_target_stat.st_uid || copy.st_gid != m_target_stat.st_gid) &&
      fchown(m_copy_fd, m_target_stat.st_uid, m_target_stat.st_gid) != 0) {
    // Only a privileged writer gives a file away; another keeps it its own.
  }
  m_copy_shared = ioctl(m_copy_fd, FICLONE, m_target_fd) == 0;
  const bool copied = m_copy_shared || (copy_file(m_target_fd, m_copy_fd, size, 0) &&
                                        truncate_file(m_copy_fd, size) == 0);
  if (!copied || sync_file(m_copy_fd) != 0) {
    const int error = errno;
    remove_copy();
    return fail(error);
  }
  return true;
}

bool Output_file::write_in_place(const char* data, std::size_t size)
{
  // Writers of the file take turns, from its copy to its sync (or the
  // put-back): the lock goes when the file is closed.
  if (!lock_file(m_target_fd)) return fail(errno);
  struct stat now;
  if (fstat(m_target_fd, &now) != 0) return fail(errno);
  const off_t old_size = now.st_size;
  const off_t new_size = static_cast<off_t>(size);
  // The whole earlier file, kept aside before its first byte changes.
  if (old_size > 0 && !make_copy(old_size)) return false;
  if (m_copy_shared) return write_shared(data, size, old_size);
  // The room first: a full disk must fail before the first byte changes.
  // A copy-on-write file system reserves nothing over the file's own
  // blocks, since every write takes new ones: there the copy puts the
  // earlier bytes back.
  std::size_t over_old = size;  // the bytes that go over the old ones
  if (size > 0 && allocate(m_target_fd, FALLOC_FL_KEEP_SIZE, 0, new_size) != 0) {
    const int error = errno;
    if (error != EOPNOTSUPP && error != ENOSYS) {
      // Blocks the failed reservation took past the end go back: a cut at
      // the file's own size frees them.
      struct stat after;
      if (fstat(m_target_fd, &after) == 0 && after.st_blocks > now.st_blocks) {
        truncate_file(m_target_fd, old_size);
        restore_attributes();
      }
      remove_copy();
      return fail(error);
    }
    // No room can be reserved here: the file grows first, by the new bytes
    // past its end, and is cut back when it cannot.
    if (new_size > old_size) {
      const std::size_t past = size - static_cast<std::size_t>(old_size);
      if (write_all(m_target_fd, data + old_size, past, old_size) != past) {
        const int failed = errno;
        put_back(0, 0, old_size);
        restore_attributes();
        return fail(failed);
      }
      over_old = static_cast<std::size_t>(old_size);
    }
  }
  const std::size_t done = write_all(m_target_fd, data, over_old, 0);
  if (done == over_old && truncate_file(m_target_fd, new_size) == 0 &&
      sync_file(m_target_fd) == 0) {
    remove_copy();
    restore_attributes();
    return true;
  }
  const int error = errno;
  // After a short write only its bytes differ; after a cut or a failed
  // sync, any may.
  const off_t written = static_cast<off_t>(done);
  put_back(done < over_old ? written : old_size, written, old_size);
  restore_attributes();
  return fail(error);
}

bool Output_file::write_shared(const char* data, std::size_t size, off_t old_size)
{
  // The new bytes go to a file of their own first, where the copy is (on
  // the file's file system): too little room, or a quota, fails the write
  // there, before the file changes. Where the earlier file is longer, a
  // hole follows them up to its size: a partial last block is shared only
  // over the file's own end.
  const off_t new_size = static_cast<off_t>(size);
  std::string named;
  const int fd = make_scratch(directory_prefix(m_copy), m_target, 0600, named);
  const bool ready = fd >= 0 && write_all(fd, data, size, 0) == size &&
                     (new_size >= old_size || truncate_file(fd, old_size) == 0) &&
                     sync_file(fd) == 0;
  // Then the file takes its blocks, and is cut to the new size.
  const bool shared = ready && ioctl(m_target_fd, FICLONE, fd) == 0;
  const bool written = shared && truncate_file(m_target_fd, new_size) == 0 &&
                       sync_file(m_target_fd) == 0;
  const int error = errno;
  if (fd >= 0) close(fd);
  if (!named.empty()) unlink(named.c_str());
  if (written) {
    remove_copy();
    restore_attributes();
    return true;
  }
  if (ready) put_back(std::max(old_size, new_size), new_size, old_size);
  else remove_copy();
  restore_attributes();
  return fail(error);
}

bool Output_file::put_back(off_t changed, off_t written, off_t size)
{
  // Sharing the copy's blocks again takes no room; else the copy's bytes
  // are written back over the file's own (on a file system that writes in
  // place, still the file's room), and its holes made holes again.
  const bool back = changed == 0 || ioctl(m_target_fd, FICLONE, m_copy_fd) == 0 ||
                    (truncate_file(m_target_fd, std::max(size, written)) == 0 &&
                     copy_file(m_copy_fd, m_target_fd, std::min(changed, size), written));
  if (back && truncate_file(m_target_fd, size) == 0 && sync_file(m_target_fd) == 0) {
    remove_copy();
    return true;
  }
  // The earlier file stays whole in the copy, which is named.
  keep_copy();
  return false;
}

bool Output_file::close_temp()
{
  const int closed = close(m_temp_fd);
  m_temp_fd = -1;
  if (closed == 0) return true;
  fail(errno);
  remove_temp();
  return false;
}

void Output_file::remove_temp()
{
  if (m_temp_fd >= 0) close(m_temp_fd);
  m_temp_fd = -1;
  if (!m_temp.empty()) unlink(m_temp.c_str());
  m_temp.clear();
}

void Output_file::remove_copy()
{
  if (m_copy_fd >= 0) close(m_copy_fd);
  m_copy_fd = -1;
  // One that cannot be removed (its directory locked meanwhile) is named,
  // as a copy kept after a failure is.
  if (!m_copy.empty() && unlink(m_copy.c_str()) != 0 && errno != ENOENT) m_kept = m_copy;
  m_copy.clear();
  m_copy_shared = false;
}

void Output_file::keep_copy()
{
  if (m_copy_fd >= 0) close(m_copy_fd);
  m_copy_fd = -1;
  m_kept.swap(m_copy);
  m_copy.clear();
}

void Output_file::close_target()
{
  if (m_target_fd >= 0) close(m_target_fd);
  m_target_fd = -1;
  m_unreadable = 0;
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
