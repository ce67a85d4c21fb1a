#ifndef VESK_SNAPSHOT_H
#define VESK_SNAPSHOT_H

#include "core/Node.h"

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace VESK {

class Container_proto;
class Draw_action;
class Element;
class Image;
class Scene_graph;

/*! @brief Writes the window's pixels to an image file when triggered (tag
 *  "veskSnapshot").
 *
 * Setting `trigger` (typically through a route) arms the node; the scene
 * graph draws it from `process_snapshots` once the frame is complete, and
 * it then reads the window into its own buffer and writes
 * dirName/fileName[_k].ext as JPEG (top row first), BMP (24 bits, rows
 * padded to 4 bytes, bottom row first), or binary PPM, PGM or PBM (top row
 * first). The pixels are read as 8-bit RGB whatever the file format; the
 * grey and bitmap files are converted from that. The image child gives the
 * size: when its width or height is 0 it takes the viewport's at the first
 * snapshot, so later snapshots keep that size. Without an image child the
 * node uses an image of its own.
 *
 * Unsupported file formats ("", png, gif, tiff) are refused before any file
 * is opened; files that cannot be opened are reported. Every file is written
 * through `Output_file`: a link is followed, the file keeps its mode, owner
 * and hard links, and a write that fails (a full disk, a file-size limit) is
 * reported on one line naming the file and the reason, and leaves neither a
 * partial file nor a changed earlier one (a file with a second link that
 * cannot be put back is kept whole in a copy, which the line names). A disk
 * that has no room for what the write needs (no free block or inode, a
 * quota) is reported on that line too, also when it refuses the file before
 * a byte is written.
 */
class Snapshot : public Node {
public:
  enum Field_id { TRIGGER = 1, DIR_NAME, FILE_NAME, FILE_FORMAT };
  //! Indexes of `s_file_format_names`.
  enum File_format { NONE = 0, JPG, PNG, GIF, TIFF, BMP, PPM, PGM, PBM, NUM_FILE_FORMATS };

  static const char* s_tag;
  static Container_proto* s_prototype;
  static const char* const s_file_format_names[NUM_FILE_FORMATS];
  static const char* const s_def_dir_name;
  static const char* const s_def_file_name;
  static const int s_def_file_format;
  static const int s_def_quality;

  explicit Snapshot(bool proto = false);
  //! Frees the pixel buffer; the image child is not touched.
  ~Snapshot() override;
  Container* clone() override;

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  /*! Reads "dirName", "fileName", "fileFormat", "quality", "sequence" and
   *  the node "image", then registers the snapshot with \p sg. */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  //! When triggered: disarms, reads the window and writes the file.
  void draw(Draw_action* action) override;

  /// \name The steps of a snapshot
  /// @{
  /*! Fixes the size (from the action's viewport when the image has none)
   *  and makes the buffer large enough; false when there is no size, a
   *  negative one or one too large to hold (reported). */
  bool allocate_space(Draw_action* action);
  //! Reads the window (back buffer unless told otherwise) as 8-bit RGB.
  void take_snapshot();
  //! Writes the buffer to the next file name; false when nothing was written.
  bool write_image();
  //! Each writes the whole file at \p path or, on failure, leaves it as it was.
  bool write_jpeg(const char* path);
  bool write_bmp(const char* path);
  //! Writes a binary Netpbm file of the snapshot's kind (PPM, PGM or PBM).
  virtual bool write_pxm(std::FILE* file);
  /// @}

  /// \name Settings
  /// @{
  void set_trigger(bool trigger) { m_trigger = trigger; }
  bool get_trigger() const { return m_trigger; }
  void set_dir_name(const std::string& dir) { m_dir_name = dir; }
  const std::string& get_dir_name() const { return m_dir_name; }
  void set_file_name(const std::string& name) { m_file_name = name; }
  const std::string& get_file_name() const { return m_file_name; }
  void set_file_format(int format) { m_file_format = format; }
  int get_file_format() const { return m_file_format; }
  void set_quality(int quality) { m_quality = quality; }
  void set_sequence(bool sequence) { m_sequence = sequence; }
  bool get_sequence() const { return m_sequence; }
  //! \p image stays the caller's; null: the snapshot's own image.
  void set_image(Image* image);
  Image* get_image() const { return m_image; }
  /// @}

  //! The pixels read, 8-bit RGB, bottom row first (width x height x 3 bytes).
  const unsigned char* get_buffer() const { return m_buffer.get(); }

private:
  /*! Writes \p path through \p write and `Output_file`; reports a failure
   *  (see the class comment). */
  bool write_file(const std::string& path, bool (Snapshot::*write)(std::FILE*));
  bool write_jpeg_to(std::FILE* file);
  bool write_bmp_to(std::FILE* file);
  //! dirName/fileName[_counter].ext for \p format.
  std::string make_path(int format) const;
  //! Grey level (0 to 255) of the RGB pixel at \p rgb.
  static unsigned char grey(const unsigned char* rgb);

  Image* m_image;                        // the image child, or m_own_image
  std::unique_ptr<Image> m_own_image;    // owned, made when there is no child
  std::string m_dir_name;
  std::string m_file_name;
  int m_file_format;
  int m_quality;
  bool m_sequence;
  unsigned m_counter;
  bool m_trigger;
  bool m_read_front;
  int m_width;                           // of the pixels read
  int m_height;
  std::unique_ptr<unsigned char[]> m_buffer;  // owned
  std::size_t m_buffer_size;
  std::vector<unsigned char> m_scratch;  // converted rows, reused between snapshots
  bool m_flip;
};

} // namespace VESK

#endif
