#include "core/Dir_search.h"

#include <cassert>
#include <sys/stat.h>

namespace VESK {

void Dir_search::add(const char* dir)
{
  assert(dir);
  m_dirs.emplace_back(dir);
}

bool Dir_search::find(const char* name, std::string& path) const
{
  assert(name);
  if (name[0] == '/') {
    path = name;
    return true;
  }
  for (const std::string& dir : m_dirs) {
    path = dir + '/' + name;
    struct stat info;
    // Only a regular file: opening a FIFO or a device could block or never end.
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return true;
  }
  return false;
}

} // namespace VESK
