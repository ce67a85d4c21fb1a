/*
 * Writes a Windows bitmap file in little-endian order, one byte at a time. `info_size` decides how
 * many colour-table or mask bytes follow the 40-byte information header. `write_dibitmap` derives
 * the pixel byte count and the file's size and pixel offset from these, then writes the two
 * headers, the extra bytes and the pixels. `SaveDIBitmap` wraps it by opening and closing the
 * file.
 */
#include "nodes/Bitmap_writer.h"

#include <cstdlib>

namespace VESK {

namespace {

const std::uint32_t s_file_header_size = 14;
const std::uint32_t s_info_header_size = 40;

//! Bytes of the information: header, bit masks and colour table.
std::uint32_t info_size(const BITMAPINFOHEADER& header)
{
  std::uint32_t size = s_info_header_size;
  switch (header.biCompression) {
   // Bit fields are followed by three 4-byte masks.
   case 3: size += 12; break;        // three bit masks
   case 0:
    // Uncompressed images of more than 8 bits per pixel have no palette of their own.
    if (header.biBitCount > 8) break;
    [[fallthrough]];  // a palette
   case 1:
   case 2:
    // A zero colour count means a full palette of 2^bitcount 4-byte entries; for example, 8 bits
    // gives 4 << 8 = 1024 bytes. The shift is skipped from 32 bits on to keep it in range.
    if (header.biClrUsed == 0) {
      if (header.biBitCount < 32) size += 4u << header.biBitCount;
      return size;
    }
    break;
   default: return size;
  }
  // Reached with a nonzero colour count, and also by bit fields and by RGB above 8 bits, which add
  // that many 4-byte entries after any masks.
  return size + 4 * header.biClrUsed;
}

} // namespace

std::uint32_t bitmap_row_size(std::int32_t width, unsigned bit_count)
{
  // Computed in 64 bits so that width times bits cannot overflow. Example: 3 pixels at 24 bits
  // give 72 bits, rounded up to 3 words of 32 bits, which is 12 bytes.
  const std::uint64_t bits = static_cast<std::uint64_t>(std::llabs(width)) * bit_count;
  return static_cast<std::uint32_t>((bits + 31) / 32 * 4);
}

int write_word(std::FILE* file, std::uint16_t value)
{
  // Low byte first; the returned value is that of the high byte's putc.
  std::putc(value & 0xff, file);
  return std::putc(value >> 8, file);
}

int write_dword(std::FILE* file, std::uint32_t value)
{
  write_word(file, static_cast<std::uint16_t>(value & 0xffff));
  return write_word(file, static_cast<std::uint16_t>(value >> 16));
}

int write_long(std::FILE* file, std::int32_t value)
{
  return write_dword(file, static_cast<std::uint32_t>(value));
}

int SaveDIBitmap(const char* filename, const BITMAPINFO* info, const unsigned char* bits)
{
  std::FILE* file = std::fopen(filename, "wb");
  if (!file) return -1;
  const int written = write_dibitmap(file, info, bits);
  // Closing can fail when buffered bytes are flushed, so its result counts as well.
  const bool closed = std::fclose(file) == 0;
  return written == 0 && closed ? 0 : -1;
}

int write_dibitmap(std::FILE* file, const BITMAPINFO* info, const unsigned char* bits)
{
  const BITMAPINFOHEADER& header = info->bmiHeader;
  // A negative height marks a top-down image, so only its magnitude counts the rows.
  const std::uint32_t bit_size = header.biSizeImage ? header.biSizeImage :
    bitmap_row_size(header.biWidth, header.biBitCount) *
    static_cast<std::uint32_t>(std::llabs(header.biHeight));
  const std::uint32_t info_bytes = info_size(header);

  write_word(file, 0x4D42);  // "BM"
  write_dword(file, s_file_header_size + info_bytes + bit_size);
  write_word(file, 0);
  write_word(file, 0);
  // The pixel data starts right after both headers and the colour table or masks.
  write_dword(file, s_file_header_size + info_bytes);

  write_dword(file, s_info_header_size);
  write_long(file, header.biWidth);
  write_long(file, header.biHeight);
  write_word(file, header.biPlanes);
  write_word(file, header.biBitCount);
  write_dword(file, header.biCompression);
  write_dword(file, header.biSizeImage);
  write_long(file, header.biXPelsPerMeter);
  write_long(file, header.biYPelsPerMeter);
  write_dword(file, header.biClrUsed);
  // putc returns EOF when a write fails.
  if (write_dword(file, header.biClrImportant) == EOF) return -1;

  if (info_bytes > s_info_header_size) {
    const std::size_t extra = info_bytes - s_info_header_size;
    // These bytes are read from the memory that follows the header in `info`.
    if (std::fwrite(info->bmiColors, 1, extra, file) < extra) return -1;
  }
  return std::fwrite(bits, 1, bit_size, file) < bit_size ? -1 : 0;
}

} // namespace VESK
