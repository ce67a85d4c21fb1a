#ifndef VESK_TEST_LEASE_HOLDER_H
#define VESK_TEST_LEASE_HOLDER_H

#include <sys/types.h>

#include <functional>
#include <string>

namespace vesk_test {

/*! Another process holding a read lease on a file, as a file server or an
 *  indexer does. An open for writing asks it to let go; it then runs
 *  `when_asked`, lets go and ends. Nobody asking within ten seconds, it
 *  ends as well. */
class Lease_holder {
public:
  /*! Takes the lease on \p path in a process of its own; `held()` is false
   *  (the reason in `error()`) when it cannot. */
  Lease_holder(const std::string& path, const std::function<void()>& when_asked);
  //! Ends the process when it still runs.
  ~Lease_holder();
  Lease_holder(const Lease_holder&) = delete;
  Lease_holder& operator=(const Lease_holder&) = delete;

  //! Whether the lease was taken.
  bool held() const { return m_error == 0; }
  //! Why the lease could not be taken (an errno value), 0 when it was.
  int error() const { return m_error; }
  //! Waits for the process to end; whether it was asked to let go.
  bool asked();

private:
  pid_t m_pid = -1;
  int m_error = 0;
  bool m_asked = false;
};

} // namespace vesk_test

#endif
