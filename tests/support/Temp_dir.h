#ifndef VESK_TEST_TEMP_DIR_H
#define VESK_TEST_TEMP_DIR_H

#include <string>

namespace vesk_test {

//! The system's temporary directory: $TMPDIR when set and not empty, else /tmp.
std::string temp_root();

/*! A fresh empty directory under `temp_root()`, named "vesk_<stem>_XXXXXX".
 *  The object owns it: its destructor removes the directory and everything
 *  in it (subdirectories a test made unwritable included), so a test that
 *  fails or throws still leaves nothing behind. Only the process that made
 *  the directory removes it, never a forked child. */
class Temp_dir {
public:
  explicit Temp_dir(const std::string& stem = "dir");
  ~Temp_dir();
  Temp_dir(Temp_dir&& other) noexcept;
  Temp_dir& operator=(Temp_dir&& other) noexcept;
  Temp_dir(const Temp_dir&) = delete;
  Temp_dir& operator=(const Temp_dir&) = delete;

  //! The directory's path.
  const std::string& path() const { return m_path; }
  //! The path of \p name inside the directory.
  std::string path(const std::string& name) const { return m_path + "/" + name; }

private:
  void remove();
  std::string m_path;
  int m_owner = -1; //!< process id of the process that made it
};

/*! A fresh empty directory that lives as long as the running test: it is
 *  removed when the test ends, passed or failed. Made outside a test (in a
 *  suite's set-up), it lives until the suite ends; made outside any suite,
 *  until the program ends. */
std::string temp_dir();

} // namespace vesk_test

#endif
