#ifndef VESK_OUTPUT_FILE_H
#define VESK_OUTPUT_FILE_H

#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <functional>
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
 *   writing clears the set-id bits), is synced and renamed over it. The
 *   temporary file has no name until then where the file system makes
 *   such files, so that nothing is left when the directory takes no new
 *   name at `commit()` (the file is then written in place; a new one is
 *   not made). Just before the rename the name is looked at again: when
 *   the file has gained a link meanwhile it is written in place, and when
 *   the name now leads to another file (or to one where there was none)
 *   that file is looked at afresh and written as it asks. A disk too full
 *   (or a quota too small) for the temporary file fails the write; the
 *   earlier file is not touched;
 * - otherwise (more than one link, an owner or attribute the process cannot
 *   give, a directory that takes no new file, a rename refused across
 *   devices or over a mount point) the file is overwritten in place. Before
 *   the first earlier byte changes, the earlier file is copied whole and the
 *   copy synced: beside it (its name and seven characters, as the temporary
 *   file's) or, where the directory takes no new file, in the temporary
 *   directory ($TMPDIR, else /tmp; a missing one is named in `reason()`).
 *   The copy belongs to the file's owner and group where the process may
 *   give it to them, with the mode 0600. Where the file system shares
 *   blocks between files the copy shares them; elsewhere it is copied
 *   without filling its holes, a bounded piece at a time, never whole in
 *   memory. A copy that cannot be made (no room, a quota, a file the user
 *   may write but not read) fails the write with its reason before the file
 *   is touched; an empty file needs none. The file-size limit is checked
 *   first. Where the copy shares blocks, the new bytes go to a new file
 *   beside the copy and are synced, then shared over the file: no room or a
 *   quota fails the write there, before the file is touched. Elsewhere the
 *   room the new bytes need is reserved first (a reservation that fails
 *   gives back what it took past the file's end); where the file system
 *   cannot reserve room, the file first grows by the new bytes past its
 *   end. When the write still fails, the earlier bytes come back from the
 *   copy (sharing its blocks again where the file system allows, which
 *   takes no new room), the file is cut to its earlier size and the copy
 *   removed; when even that fails the copy stays and `reason()` names it
 *   (as `kept()` does; also after a success, when the copy could not be
 *   removed). Writers of one file through this class take turns: each
 *   holds a write lock on the file (an open-file-description lock,
 *   F_OFD_SETLKW) from before its copy until the file is synced or put
 *   back. The lock is advisory: another program that writes the file
 *   without asking for it is not held back. Set-id bits and attributes
 *   that the write took are put back, after a failed write too, where the
 *   process may (a user who does not own a set-uid file cannot keep the
 *   bit).
 * What the file is when the bytes go to disk is what the write keeps: at
 * `commit()` the name is followed again and the file it leads to is looked
 * at afresh (its links, mode, owner and attributes), so that a change made
 * since `open()` stands.
 * A file that does not exist yet is made through a temporary file, made as
 * any new file is: with the directory's default ACL, or the mode 0666 less
 * the umask where there is none. The temporary file's name, where it needs
 * one, is the file's name and seven characters, shortened to the longest
 * name the directory takes, so that every name it takes can be written; it
 * takes the file's name only where no file was made there meanwhile. Only
 * regular files are written: a directory, device or FIFO in the way is
 * refused (EINVAL) without being opened.
 *
 * A file that another process holds a lease on is waited for as a plain
 * open waits while the holder is asked to let it go: at most for the
 * system's lease-break time (/proc/sys/fs/lease-break-time) and a second,
 * after which the system has taken the lease away. While it waits the name
 * is looked at again before each try, so that a FIFO put there meanwhile is
 * refused unopened as well.
 *
 * A file-size limit is checked before anything is written: a write it
 * would stop fails with EFBIG and the file is left alone. While writing,
 * SIGXFSZ is also ignored, so that a limit lowered meanwhile fails the write
 * instead of ending the process. After a failure no temporary file remains,
 * and after a success none but a copy that `kept()` names.
 * Writes, syncs, cuts and reservations interrupted by a signal are begun
 * again. Memory that cannot be had fails the write with ENOMEM.
 *
 * It assumes one thread: the SIGXFSZ disposition it changes belongs to the
 * whole process, and another thread changing it meanwhile would lose its
 * signal.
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
   *  reason in `error()`, and `lacks_room()` tells whether the disk or the
   *  file refused it); nothing on disk has changed then. */
  bool open();
  //! The stream that gathers the bytes; null unless `open()` succeeded.
  std::FILE* stream() { return m_stream; }
  /*! Puts the gathered bytes on disk; false when they could not all be
   *  written (the reason in `error()`): the earlier file is then as it was
   *  (or, when it could not be put back, kept as the copy `reason()` names)
   *  and no temporary file remains. \pre `open()` succeeded. */
  bool commit();

  //! The errno value of the last failure, 0 when there was none.
  int error() const { return m_error; }
  /*! Whether the last failure is the disk's rather than the file's: no
   *  room, no free inode or a quota (ENOSPC, EDQUOT). After `open()` the
   *  disk had no room for the new file or the temporary file that the write
   *  needs, the file itself perhaps opening well: a caller may report it as
   *  it reports a `commit()` that fails for lack of room. */
  bool lacks_room() const;
  /*! The reason of the last failure as the system words it (followed by
   *  " (the temporary directory " and its path ")" when that directory is
   *  missing or not one), then "; the file must be readable so that its
   *  earlier bytes can be kept" when a file the user may write but not read
   *  was to be written in place, then "; the earlier file is kept as " and
   *  the copy's path when a copy of the earlier file stays on disk. */
  std::string reason() const;
  /*! The copy of the earlier file that the last `commit()` left on disk,
   *  empty when none: after a failure the earlier bytes that could not be
   *  put back, after a success a copy that could not be removed. */
  const std::string& kept() const { return m_kept; }
  //! The path as given.
  const std::string& path() const { return m_path; }

private:
  //! What became of a write through the temporary file.
  enum class Through_temp {
    WRITTEN,   // renamed over the file
    FAILED,    // m_error says why; nothing changed
    IN_PLACE,  // the file itself is to take the bytes
    CHANGED    // the name leads to another file than the one examined
  };

  /*! Follows symbolic links from m_path into \p target; false (m_error set)
   *  on a loop or error. */
  bool resolve(std::string& target);
  /*! Finds the file to write, checks that it may be written and chooses how:
   *  through a temporary file (made here) or in place; false (m_error set)
   *  when it cannot be written. */
  bool examine();
  //! What became of opening the file at the name.
  enum class Opened {
    YES,
    NO,     // m_error says why
    MOVED   // the name leads elsewhere now: look again (m_error is EAGAIN)
  };
  /*! Opens the regular file \p seen at m_target, waiting while another
   *  process holds a lease on it. */
  Opened open_target(const struct stat& seen);
  /*! Calls \p make with new paths named after \p name (its last part) in
   *  \p directory until one is free; returns what it returns and sets
   *  \p made to that path, or -1 (errno set, \p made empty). */
  static int name_beside(const std::string& directory, const std::string& name,
                         const std::function<int(const std::string&)>& make, std::string& made);
  /*! Makes a new file named after \p name (its last part) in \p directory;
   *  returns its descriptor and sets \p made to its path, or -1 (errno set). */
  static int make_beside(const std::string& directory, const std::string& name, mode_t mode,
                         std::string& made);
  /*! Makes a new file in \p directory without a name where the file system
   *  allows (\p made empty), else as `make_beside()` does. */
  static int make_scratch(const std::string& directory, const std::string& name, mode_t mode,
                          std::string& made);
  //! Makes the temporary file beside the target; false when it cannot be made.
  bool make_temp();
  //! Reads the earlier file's extended attributes; false when they cannot be read.
  bool read_attributes();
  /*! Reads again what the file is now (mode, owner, links, attributes) and
   *  whether the temporary file can still take it; false (m_error set) when
   *  the write must fail. */
  bool look_again();
  //! Whether the temporary file could be given the earlier file's owner and group (errno set).
  bool take_over_owner();
  //! Whether the written temporary file could be given the earlier file's attributes and mode.
  bool take_over_attributes();
  //! Puts back on the file itself the mode and attributes that its writing took.
  void restore_attributes();
  /*! Whether the name still leads to the file examined (or still to none);
   *  false too when it cannot be followed. */
  bool still_examined();
  //! Writes, then renames the temporary file over the target, if it is still there.
  Through_temp write_through_temp(const char* data, std::size_t size);
  //! Gives the written temporary file the name, where no file has it meanwhile.
  Through_temp place_new();
  //! Overwrites the file itself, putting the earlier bytes back when that fails.
  bool write_in_place(const char* data, std::size_t size);
  /*! Writes in place where the copy shares the file's blocks: the new bytes
   *  go to a new file first, whose blocks the file then shares. */
  bool write_shared(const char* data, std::size_t size, off_t old_size);
  /*! Copies the file's first \p size bytes into a new synced file; false
   *  (m_error set, nothing left) when it cannot. */
  bool make_copy(off_t size);
  /*! Puts the copy's bytes back over the file's first \p changed bytes
   *  (\p written of them having taken new ones), cuts the file to \p size,
   *  its earlier size, syncs it and removes the copy; false, the copy kept
   *  and named in m_kept, when it cannot. */
  bool put_back(off_t changed, off_t written, off_t size);
  //! The body of `commit()`.
  bool write_gathered();
  bool fail(int error);
  //! Closes the named temporary file; false (m_error set, the file removed) when that fails.
  bool close_temp();
  void remove_temp();
  void remove_copy();
  //! Closes the copy and leaves it on disk, its path in m_kept for `reason()`.
  void keep_copy();
  void close_target();
  void close_stream();

  std::string m_path;
  std::string m_target;           // m_path with its links followed
  std::string m_temp;             // the temporary file's path, empty when none or while unnamed
  int m_temp_fd;
  int m_target_fd;                // the existing file, opened for writing, or -1
  int m_unreadable;               // why m_target_fd cannot be read (errno), 0 when it can
  struct stat m_target_stat;      // of m_target_fd
  using Attribute = std::pair<std::string, std::string>;  // name, value
  std::vector<Attribute> m_attributes;  // the earlier file's extended attributes
  std::string m_copy;             // the earlier file's copy during a write in place, empty when none
  int m_copy_fd;
  bool m_copy_shared;             // the copy shares the file's blocks
  std::string m_kept;             // the copy a write left, empty when none
  std::string m_missing;          // the temporary directory that is missing, empty when it is not
  const char* m_explanation;      // said after the system's words for the last failure, null when nothing is
  std::FILE* m_stream;            // the memory stream, owned
  char* m_bytes;                  // its buffer, malloc'ed by the stream, owned
  std::size_t m_size;
  int m_error;
};

} // namespace VESK

#endif
