#ifndef VESK_LARGE_PAGES_H
#define VESK_LARGE_PAGES_H

#include <cstddef>

namespace VESK {

/*! Asks the system to back the whole 2 MB pages within [\p data, \p data +
 *  \p bytes) with large pages when they are first touched, so that filling a
 *  large buffer (the text of a long list of numbers, the array it is read
 *  into) costs one page fault every 2 MB instead of one every 4 kB. Pages
 *  already touched are not affected; nothing happens on a system without
 *  large pages or for a buffer smaller than one. The memory stays the
 *  caller's, allocated and freed as before. */
void advise_large_pages(void* data, std::size_t bytes);

} // namespace VESK

#endif
