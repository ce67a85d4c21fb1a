#ifndef VESK_DIR_SEARCH_H
#define VESK_DIR_SEARCH_H

#include <string>
#include <vector>

namespace VESK {

/*! An ordered list of directories in which a relative file name is looked
 *  for; an absolute name is taken as it is. */
class Dir_search {
public:
  //! Appends \p dir to the list. \pre \p dir is not null
  void add(const char* dir);

  /*! Finds \p name: a name beginning with "/" is copied to \p path unchecked;
   *  otherwise \p path becomes "<dir>/<name>" for each directory in order
   *  until one names an existing regular file (followed through links; a
   *  directory, a FIFO or a device is skipped).
   *  \return whether \p path names the file found (when false, \p path holds
   *          the last candidate, or is left unchanged without directories)
   *  \pre \p name is not null */
  bool find(const char* name, std::string& path) const;

private:
  std::vector<std::string> m_dirs;
};

} // namespace VESK

#endif
