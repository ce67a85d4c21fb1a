#ifndef VESK_OUTPUT_FILE_H
#define VESK_OUTPUT_FILE_H

#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace VESK {

/*! @brief Writes a whole file so that a failed write leaves the earlier file
 *  as it was, and a successful one keeps what the user gave the file.
 *
 * The bytes are gathered in memory through `stream()` and put on disk by
 * `commit()`, so that nothing on disk changes before all of them exist.
 *
 * A symbolic link is followed to the file it names (a dangling link makes
 * that file). An existing file keeps its mode (set-id bits too), owner,
 * group, extended attributes (its ACL among them) and hard links:
 * - when it has a single link and a new file beside it can be given its
 *   owner, group, attributes and mode, the bytes go to such a temporary
 *   file, which then takes the attributes and the mode (after the bytes:
 *   writing clears the set-id bits), is synced and renamed over it;
 * - otherwise (more than one link, an owner or attribute the process cannot
 *   give, a directory that takes no new file, or no room for old and new
 *   file at once) the file is overwritten in place, once the file-size limit
 *   has been checked and the room the new bytes need has been reserved, so
 *   that a full disk or a size limit fails the write before the file is
 *   touched. Where the file system cannot reserve room, the file first grows
 *   by the new bytes past its end and is cut back when that fails, before any
 *   earlier byte changes. Set-id bits and attributes that the write took are
 *   put back where the process may (a user who does not own a set-uid file
 *   cannot keep the bit).
 * A file that does not exist yet is made through a temporary file, with
 * the mode 0666 less the umask. The temporary file's name is the file's
 * name and seven characters, shortened to the longest name the directory
 * takes, so that every name it takes can be written. Only regular files are
 * written: a directory, device or FIFO in the way cannot be opened.
 *
 * A file-size limit is checked before anything is written: a write it
 * would stop fails with EFBIG and the file is left alone. While writing,
 * SIGXFSZ is also ignored, so that a limit lowered meanwhile fails the write
 * instead of ending the process; that guard does not keep the earlier file.
 * After a failure no temporary file remains.
 *
 * It assumes one thread: the umask it reads and the SIGXFSZ disposition it
 * changes belong to the whole process, and another thread changing either
 * meanwhile would change what it writes or lose its signal.
 */
class Output_file {
public:
  //! \p path names the file to write (or a link to it).
  explicit Output_file(const std::string& path);
  //! Discards what was not committed: the temporary file is removed.
  ~Output_file();
  Output_file(const Output_file&) = delete;
  Output_file& operator=(const Output_file&) = delete;

  /*! Finds the file to write, checks that it may be written and opens the
   *  memory stream; false when the file cannot be opened for writing (the
   *  reason in `error()`); nothing on disk has changed then. */
  bool open();
  //! The stream that gathers the bytes; null unless `open()` succeeded.
  std::FILE* stream() { return m_stream; }
  /*! Puts the gathered bytes on disk; false when they could not all be
   *  written (the reason in `error()`): the earlier file is then as it was
   *  and no temporary file remains. \pre `open()` succeeded. */
  bool commit();

  //! The errno value of the last failure, 0 when there was none.
  int error() const { return m_error; }
  //! The reason of the last failure as the system words it.
  std::string reason() const;
  //! The path as given.
  const std::string& path() const { return m_path; }

private:
  //! Follows symbolic links from m_path; false (m_error set) on a loop or error.
  bool resolve();
  //! Makes the temporary file beside the target; false when it cannot be made.
  bool make_temp();
  //! Reads the earlier file's extended attributes; false when they cannot be read.
  bool read_attributes();
  //! Whether the temporary file could be given the earlier file's owner and group.
  bool take_over_owner();
  //! Whether the written temporary file could be given the earlier file's attributes and mode.
  bool take_over_attributes();
  //! Puts back on the file itself the mode and attributes that its writing took.
  void restore_attributes();
  /*! Writes, then renames the temporary file over the target; false with
   *  `error()` 0 when it cannot take the earlier file's attributes. */
  bool write_through_temp(const char* data, std::size_t size);
  //! Overwrites the file itself, once room for the new bytes is made.
  bool write_in_place(const char* data, std::size_t size);
  bool fail(int error);
  void remove_temp();
  void close_stream();

  std::string m_path;
  std::string m_target;           // m_path with its links followed
  std::string m_temp;             // the temporary file's path, empty when none
  int m_temp_fd;
  int m_target_fd;                // the existing file, opened for writing, or -1
  struct stat m_target_stat;      // of m_target_fd
  using Attribute = std::pair<std::string, std::string>;  // name, value
  std::vector<Attribute> m_attributes;  // the earlier file's extended attributes
  std::FILE* m_stream;            // the memory stream, owned
  char* m_bytes;                  // its buffer, malloc'ed by the stream, owned
  std::size_t m_size;
  int m_error;
};

} // namespace VESK

#endif
