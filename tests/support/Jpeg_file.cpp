#include "support/Jpeg_file.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <jpeglib.h>

namespace vesk_test {

namespace {

//! The scan script of Jpeg_settings::scans for one component (64 to 694 scans).
std::vector<jpeg_scan_info> grey_scan_script(int scans)
{
  jpeg_scan_info dc{};
  dc.comps_in_scan = 1;
  std::vector<jpeg_scan_info> script(1, dc);
  const int ac_scans = scans - 1;
  for (int k = 1; k < 64; ++k) {
    const int count = ac_scans / 63 + (k <= ac_scans % 63 ? 1 : 0);
    for (int bit = count - 1; bit >= 0; --bit) {
      jpeg_scan_info scan = dc;
      scan.Ss = scan.Se = k;
      scan.Ah = bit == count - 1 ? 0 : bit + 1;
      scan.Al = bit;
      script.push_back(scan);
    }
  }
  return script;
}

//! The scan script of Jpeg_settings::refinements for one component.
std::vector<jpeg_scan_info> refining_scan_script(int refinements)
{
  jpeg_scan_info dc{};
  dc.comps_in_scan = 1;
  std::vector<jpeg_scan_info> script(1, dc);
  jpeg_scan_info ac = dc;
  ac.Ss = 1;
  ac.Se = 63;
  ac.Al = refinements;
  script.push_back(ac);
  for (int bit = refinements; bit > 0; --bit) {
    ac.Ah = bit;
    ac.Al = bit - 1;
    script.push_back(ac);
  }
  return script;
}

/* Copies the last scan of the JPEG file in \p bytes (its header and data, up
 * to the end-of-image marker) until the file has \p scans scans; false when
 * it has no end marker or more scans already. Scan data never holds the
 * bytes of a scan header: a 0xFF in it is followed by 0 or a restart marker. */
bool repeat_last_scan(std::string& bytes, int scans)
{
  const std::string sos("\xFF\xDA", 2);
  const std::string eoi("\xFF\xD9", 2);
  if (bytes.size() < 2 || bytes.compare(bytes.size() - 2, 2, eoi) != 0) return false;
  int count = 0;
  for (std::size_t at = bytes.find(sos); at != std::string::npos; at = bytes.find(sos, at + 2))
    ++count;
  const std::size_t last = bytes.rfind(sos);
  if (last == std::string::npos || count > scans) return false;
  const std::string scan = bytes.substr(last, bytes.size() - 2 - last);
  bytes.resize(bytes.size() - 2);
  for (; count < scans; ++count) bytes += scan;
  bytes += eoi;
  return true;
}

} // namespace

bool write_jpeg(const std::string& path, int width, int height,
                const std::vector<std::uint8_t>& pixels, Jpeg_space space,
                const Jpeg_settings& settings)
{
  const int components = space == Jpeg_space::grey ? 1 : space == Jpeg_space::rgb ? 3 : 4;
  if (pixels.size() != static_cast<std::size_t>(width) * height * components) return false;
  if (settings.scans != 0 &&
      (space != Jpeg_space::grey || settings.scans < 64 || settings.scans > 1 + 63 * 11))
    return false;
  if (settings.refinements != 0 && (space != Jpeg_space::grey || settings.scans != 0 ||
                                    settings.refinements < 1 || settings.refinements > 10))
    return false;
  const std::vector<jpeg_scan_info> script =
    settings.scans ? grey_scan_script(settings.scans) :
    settings.refinements ? refining_scan_script(settings.refinements) :
    std::vector<jpeg_scan_info>();
  if (settings.repeat_last_scan_to != 0 && !settings.progressive && script.empty()) return false;
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  // Made in memory, so that scans can be copied before the file is written.
  unsigned char* encoded = nullptr;
  unsigned long encoded_size = 0;
  jpeg_mem_dest(&info, &encoded, &encoded_size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = components;
  info.in_color_space = space == Jpeg_space::grey ? JCS_GRAYSCALE :
                        space == Jpeg_space::rgb ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, settings.quality, TRUE);
  info.arith_code = settings.arithmetic ? TRUE : FALSE;
  info.restart_in_rows = settings.restart_rows;
  if (settings.progressive) jpeg_simple_progression(&info);
  if (!script.empty()) {
    info.scan_info = script.data();
    info.num_scans = static_cast<int>(script.size());
  }
  if (settings.full_resolution) {
    for (int c = 0; c < info.num_components; ++c) {
      info.comp_info[c].h_samp_factor = 1;
      info.comp_info[c].v_samp_factor = 1;
    }
  }
  jpeg_start_compress(&info, TRUE);
  const std::size_t stride = static_cast<std::size_t>(width) * components;
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPLE*>(pixels.data() + info.next_scanline * stride);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string bytes(reinterpret_cast<const char*>(encoded), encoded_size);
  std::free(encoded);
  if (settings.repeat_last_scan_to != 0 && !repeat_last_scan(bytes, settings.repeat_last_scan_to))
    return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

bool claim_size(std::string& bytes, int width, int height)
{
  // The header segments from the start of the file, each a marker and its length.
  const auto byte = [&bytes](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
  std::size_t sof = 2;
  for (;;) {
    if (sof + 9 > bytes.size() || byte(sof) != 0xFF) return false;
    const unsigned marker = byte(sof + 1);
    // Baseline, progressive, arithmetic, arithmetic progressive.
    if (marker == 0xC0 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA) break;
    if (marker == 0xDA) return false;  // a scan before any frame
    sof += 2 + (byte(sof + 2) << 8 | byte(sof + 3));
  }
  const int sizes[2] = {height, width};  // big-endian 16 bits each
  for (int i = 0; i < 2; ++i) {
    bytes[sof + 5 + 2 * i] = static_cast<char>(sizes[i] >> 8);
    bytes[sof + 6 + 2 * i] = static_cast<char>(sizes[i] & 0xff);
  }
  return true;
}

std::vector<std::uint8_t> grid_picture(int width, int height, int columns, int rows,
                                       const std::vector<std::uint8_t>& colors)
{
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int cell = (y * rows / height) * columns + x * columns / width;
      for (int c = 0; c < 3; ++c) pixels.push_back(colors[cell * 3 + c]);
    }
  }
  return pixels;
}

} // namespace vesk_test
