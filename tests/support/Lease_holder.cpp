/*
 * Holds a read lease on a file in a forked child, so a test can see whether another open asks it
 * to let go. The constructor keeps the child's pid only when the child reports no error over a
 * pipe. asked() waits for the child, whose exit status 0 means SIGIO came within ten seconds.
 */
#include "support/Lease_holder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace vesk_test {

Lease_holder::Lease_holder(const std::string& path, const std::function<void()>& when_asked)
{
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) {
    m_error = errno;
    return;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    // The request to let go comes as SIGIO to the holder, kept pending for sigtimedwait.
    sigset_t io;
    sigemptyset(&io);
    sigaddset(&io, SIGIO);
    sigprocmask(SIG_BLOCK, &io, nullptr);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const int error = fd < 0 || fcntl(fd, F_SETLEASE, F_RDLCK) != 0 ? errno : 0;
    if (::write(ready[1], &error, sizeof(error)) != sizeof(error) || error) _exit(2);
    const timespec ten_seconds{10, 0};
    const bool asked = sigtimedwait(&io, nullptr, &ten_seconds) == SIGIO;
    if (asked) when_asked();
    _exit(asked ? 0 : 1);  // the lease goes with the process
  }
  if (pid < 0) m_error = errno;
  close(ready[1]);
  int error = EIO;
  ssize_t got;
  while ((got = read(ready[0], &error, sizeof(error))) < 0 && errno == EINTR) {}
  close(ready[0]);
  if (pid < 0) return;
  // A short read, such as end of file when the child exits before reporting, counts as EIO.
  if (got != static_cast<ssize_t>(sizeof(error)) || error != 0) {
    m_error = got == static_cast<ssize_t>(sizeof(error)) ? error : EIO;
    waitpid(pid, nullptr, 0);
    return;
  }
  m_pid = pid;
}

Lease_holder::~Lease_holder()
{
  if (m_pid <= 0) return;
  // Only a child that asked() never reaped is still running here; killing it ends it early and
  // drops its lease.
  kill(m_pid, SIGKILL);
  waitpid(m_pid, nullptr, 0);
}

bool Lease_holder::asked()
{
  if (m_pid <= 0) return m_asked;
  int status = 0;
  while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {}
  m_pid = -1;
  m_asked = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return m_asked;
}

} // namespace vesk_test
