#ifndef VESK_BITMAP_WRITER_H
#define VESK_BITMAP_WRITER_H

#include <cstdint>
#include <cstdio>

namespace VESK {

//! The 40-byte information header of a Windows bitmap, field by field.
struct BITMAPINFOHEADER {
  std::uint32_t biSize;
  std::int32_t biWidth;
  std::int32_t biHeight;       // positive: rows bottom-up
  std::uint16_t biPlanes;
  std::uint16_t biBitCount;
  std::uint32_t biCompression; // 0 RGB, 1 RLE8, 2 RLE4, 3 bit fields
  std::uint32_t biSizeImage;   // 0: computed from the width, height and bit count
  std::int32_t biXPelsPerMeter;
  std::int32_t biYPelsPerMeter;
  std::uint32_t biClrUsed;
  std::uint32_t biClrImportant;
};

//! One colour-table entry.
struct RGBQUAD {
  std::uint8_t rgbBlue;
  std::uint8_t rgbGreen;
  std::uint8_t rgbRed;
  std::uint8_t rgbReserved;
};

/*! The information header followed, in memory, by the colour table or the
 *  three bit masks the header announces. */
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

/*! Writes a Windows bitmap file: the 14-byte file header, the information
 *  header, the colour table or masks that follow it in \p info, and the
 *  pixel bytes of \p bits. When biSizeImage is 0 the pixel byte count is
 *  computed with each row padded to a multiple of 4 bytes, as the format
 *  requires.
 *  \return 0 on success, -1 when the file cannot be opened or written */
int SaveDIBitmap(const char* filename, const BITMAPINFO* info, const unsigned char* bits);

/*! Writes what `SaveDIBitmap` writes into the open \p file, which stays open.
 *  \return 0 on success, -1 when a write fails */
int write_dibitmap(std::FILE* file, const BITMAPINFO* info, const unsigned char* bits);

/// \name Little-endian writers; each returns the result of the last fputc
/// @{
int write_word(std::FILE* file, std::uint16_t value);
int write_dword(std::FILE* file, std::uint32_t value);
int write_long(std::FILE* file, std::int32_t value);
/// @}

//! Bytes of one row of \p width pixels of \p bit_count bits, padded to 4 bytes.
std::uint32_t bitmap_row_size(std::int32_t width, unsigned bit_count);

} // namespace VESK

#endif
