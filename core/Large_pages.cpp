#include "core/Large_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace VESK {

void advise_large_pages(void* data, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
  const std::uintptr_t large_page = std::uintptr_t(1) << 21;
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t begin = (first + large_page - 1) & ~(large_page - 1);
  const std::uintptr_t end = (first + bytes) & ~(large_page - 1);
  // Advice only: when the system refuses it, the pages are small as before.
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

} // namespace VESK
