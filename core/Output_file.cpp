#include "core/Output_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace VESK {

namespace {

//! More links than this in a row are taken for a loop, as the kernel does.
const int s_max_links = 40;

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

//! Writes all \p size bytes at \p offset (or at the file position when negative).
bool write_all(int fd, const char* data, std::size_t size, off_t offset)
{
  while (size > 0) {
    const ssize_t written = offset < 0 ? ::write(fd, data, size) : ::pwrite(fd, data, size, offset);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) {
      errno = EIO;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
    if (offset >= 0) offset += written;
  }
  return true;
}

//! Makes a rename in the directory of \p path last (errors do not matter: the file is written).
void sync_directory(const std::string& path)
{
  std::string dir = directory_prefix(path);
  if (dir.empty()) dir = ".";
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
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
  m_error(0)
{}

Output_file::~Output_file()
{
  close_stream();
  remove_temp();
  if (m_target_fd >= 0) close(m_target_fd);
}

std::string Output_file::reason() const { return std::strerror(m_error); }

bool Output_file::fail(int error)
{
  m_error = error ? error : EIO;
  return false;
}

bool Output_file::resolve()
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
  m_target = current;
  return true;
}

bool Output_file::open()
{
  assert(!m_stream && "Output_file::open(): expected to be opened once");
  m_error = 0;
  if (!resolve()) return false;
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
  }
  else if (errno != ENOENT) {
    return fail(errno);
  }
  // A file of several names keeps them only when written in place.
  if (m_target_fd < 0 || m_target_stat.st_nlink == 1) {
    if (make_temp()) {
      if (m_target_fd >= 0 && !take_over_attributes()) remove_temp();
    }
    else if (m_target_fd < 0) {
      return false;  // nothing to write in place either
    }
  }
  m_stream = open_memstream(&m_bytes, &m_size);
  if (!m_stream) {
    const int error = errno;
    remove_temp();
    return fail(error);
  }
  m_error = 0;
  return true;
}

bool Output_file::make_temp()
{
  m_temp = m_target + ".XXXXXX";
  m_temp_fd = mkostemp(&m_temp[0], O_CLOEXEC);
  if (m_temp_fd < 0) {
    m_temp.clear();
    return fail(errno);
  }
  if (m_target_fd < 0) {
    // mkstemp makes the file private; a new file gets the mode any other would.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(m_temp_fd, 0666 & ~mask);
  }
  return true;
}

bool Output_file::take_over_attributes()
{
  struct stat temp;
  if (fstat(m_temp_fd, &temp) != 0) return false;
  const struct stat& target = m_target_stat;
  if ((temp.st_uid != target.st_uid || temp.st_gid != target.st_gid) &&
      fchown(m_temp_fd, target.st_uid, target.st_gid) != 0)
    return false;
  // After the owner: a change of owner clears the set-id bits.
  return fchmod(m_temp_fd, target.st_mode & 07777) == 0;
}

bool Output_file::commit()
{
  assert(m_stream && "Output_file::commit(): expected an open file");
  const bool gathered = std::fflush(m_stream) == 0 && !std::ferror(m_stream);
  if (!gathered) {
    const int error = errno;
    close_stream();
    remove_temp();
    return fail(error);
  }
  // A size limit fails the write with EFBIG instead of ending the process.
  Ignored_signal ignored(SIGXFSZ);
  rlimit limit;
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      m_size > limit.rlim_cur) {
    close_stream();
    remove_temp();
    return fail(EFBIG);
  }
  bool written = false;
  if (m_temp_fd >= 0) {
    written = write_through_temp(m_bytes, m_size);
    // No room for old and new at once, or no rename over the file: in place,
    // when the room can be reserved first.
    const int error = m_error;
    if (!written && m_target_fd >= 0 &&
        (error == ENOSPC || error == EDQUOT || error == EXDEV || error == EBUSY)) {
      written = write_in_place(m_bytes, m_size, true);
      if (!written && (m_error == EOPNOTSUPP || m_error == ENOSYS)) m_error = error;
    }
  }
  else {
    written = write_in_place(m_bytes, m_size, false);
  }
  close_stream();
  if (m_target_fd >= 0) {
    close(m_target_fd);
    m_target_fd = -1;
  }
  if (written) m_error = 0;
  return written;
}

bool Output_file::write_through_temp(const char* data, std::size_t size)
{
  // Synced before the rename: after a crash the name holds the old bytes or the new.
  if (!write_all(m_temp_fd, data, size, -1) || fsync(m_temp_fd) != 0) {
    const int error = errno;
    remove_temp();
    return fail(error);
  }
  const int closed = close(m_temp_fd);
  m_temp_fd = -1;
  if (closed != 0 || std::rename(m_temp.c_str(), m_target.c_str()) != 0) {
    const int error = errno;
    remove_temp();
    return fail(error);
  }
  m_temp.clear();
  sync_directory(m_target);
  return true;
}

bool Output_file::write_in_place(const char* data, std::size_t size, bool reserved_only)
{
  // The room first: a full disk must fail before the first byte changes.
  if (size > 0 &&
      fallocate(m_target_fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0) {
    if (reserved_only || (errno != EOPNOTSUPP && errno != ENOSYS)) return fail(errno);
  }
  if (!write_all(m_target_fd, data, size, 0) ||
      ftruncate(m_target_fd, static_cast<off_t>(size)) != 0 || fsync(m_target_fd) != 0)
    return fail(errno);
  return true;
}

void Output_file::remove_temp()
{
  if (m_temp_fd >= 0) close(m_temp_fd);
  m_temp_fd = -1;
  if (!m_temp.empty()) unlink(m_temp.c_str());
  m_temp.clear();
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
