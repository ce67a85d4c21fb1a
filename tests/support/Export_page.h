#ifndef VESK_TEST_EXPORT_PAGE_H
#define VESK_TEST_EXPORT_PAGE_H

namespace vesk_test {

/*! Whether the PDF export tests draw a page that overflows the first feedback
 *  buffer. Under AddressSanitizer every realloc moves the block, which makes
 *  gl2ps's PDF writer quadratic in the page size (minutes for a page of
 *  70,000 triangles); there the PDF page fits the first buffer and the EPS
 *  exports alone grow it.
 */
#ifdef VESK_SANITIZED_BUILD
constexpr bool k_pdf_page_beyond_first_buffer = false;
#else
constexpr bool k_pdf_page_beyond_first_buffer = true;
#endif

} // namespace vesk_test

#endif
