#ifndef VESK_TEXTURE_H
#define VESK_TEXTURE_H

#include "core/Container.h"
#include "core/Texture_interface.h"

#include <string>

namespace VESK {

class Container_proto;
class Element;
class Field_info;
class Image;
class Scene_graph;

/*! @brief A 2D texture: an OpenGL texture object made from an `Image`, with
 *  its wrap and filter settings (tag "Texture").
 *
 * The texture is dirty from construction until its first draw, and again
 * after a field change or when its context is detached; a dirty texture
 * uploads its image (making a new texture object, and deleting the one it
 * replaces) at its next draw, a clean one only binds.
 *
 * The filter names select the token of the same index: "linearMipmapLinear"
 * selects `GL_NEAREST_MIPMAP_LINEAR`. With a plain filter the image is
 * uploaded as it is, with a border that only its width decides (0 for a
 * power of two, 1 for a power of two plus 2); any other width, or a
 * bordered one with a height under 2, is not uploaded and leaves the
 * texture blank, which is said once a picture on std::cerr. A mipmap
 * filter builds the mipmaps through GLU, whatever the size: a picture of
 * bytes whose sides are no powers of two is first scaled to the size GLU
 * would give it (each side the nearest power of two, within the GL's
 * largest texture).
 *
 * A texture scaled to fit (a background's, which has no filter to choose)
 * draws a picture of bytes whose width the plain filters refuse at that
 * same size, scaled as for mipmaps, and keeps its plain filter.
 */
class Texture : public Container, public Texture_interface {
public:
  enum Field_id { REPEAT_S = 3, REPEAT_T, MIN_FILTER, MAG_FILTER };

  static const char* s_tag;
  static Container_proto* s_prototype;

  static const int m_def_wraps;
  static const int m_def_wrapt;
  static const int m_def_min_filter;
  static const int m_def_mag_filter;
  static const float m_def_scale;
  static const int m_def_format;

  /// \name Names and OpenGL tokens, indexed by the stored values
  /// @{
  static const char* const m_wrap_names[3];
  static const int s_wrap_tokens[3];
  static const char* const m_min_filter_names[5];
  static const int s_min_filter_tokens[6];
  static const char* const m_mag_filter_names[2];
  static const int sMagFilterTokens[2];
  /// @}

  explicit Texture(bool proto = false);
  ~Texture() override;
  Container* clone() override;

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  //! Reads "repeatS", "repeatT", "veskScale", "veskMinFilter" and "veskMagFilter".
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;
  //! Marks the texture for uploading again into the next context.
  int detach_context(Context* context) override;

  //! Uploads the image when dirty, else binds the texture object.
  void draw(Context* context) override;
  //! Turns the image into what the texture uploads; nothing to do here.
  virtual void convert();
  //! Loads the image when it must, makes a new texture object and uploads.
  virtual void update();

  /// \name What the render context and appearances ask
  /// @{
  bool is_dirty() const override { return m_dirty; }
  //! Whether the image lacks a width, a height or pixels (may load it).
  bool empty() override;
  int get_num_components() override;
  bool is_sphere_environment() const override;
  /// @}

  //! Writes "Texture size: " and the bytes of the image's pixels on std::cout.
  void print_info();
  //! Whether the wraps and the filters are equal.
  bool is_equal(const Texture* other) const;

  //! The filter named \p name; a name not in the table changes nothing.
  void set_min_filter(const std::string& name);
  void set_mag_filter(const std::string& name);
  int get_min_filter() const { return m_min_filter; }
  int get_mag_filter() const { return m_mag_filter; }
  int get_wraps() const { return m_wraps; }
  int get_wrapt() const { return m_wrapt; }
  float get_scale() const { return m_scale; }
  //! The OpenGL texture object, or all bits set before the first upload.
  unsigned get_texture_name() const { return m_name; }
  //! \p image stays the caller's; the next draw uploads it.
  void set_image(Image* image) { m_image = image; m_size_reported = false; m_dirty = true; }
  Image* get_image() const { return m_image; }
  /*! Whether a picture whose width the plain filters refuse is scaled to
   *  the size a mipmap filter gives it, rather than left blank; for a
   *  texture whose filter the scene cannot set. The next draw uploads. */
  void set_scaled_to_fit(bool scaled) { m_scaled_to_fit = scaled; m_dirty = true; }
  bool is_scaled_to_fit() const { return m_scaled_to_fit; }

  /// \name Field callbacks: store the new setting and mark the texture dirty
  /// @{
  void wraps_changed(Field_info* info);
  void wrapt_changed(Field_info* info);
  void min_filter_changed(Field_info* info);
  void mag_filter_changed(Field_info* info);
  /// @}

private:
  /*! Loads the image while it is dirty, no side longer than the current
   *  GL's largest texture. */
  void load_image();
  /*! Builds the mipmaps of the image, a \p width x \p height picture of
   *  \p format, through GLU; byte pictures reach it as powers of two. */
  void build_mipmaps(int width, int height, int format);
  /*! Uploads the image, a \p width x \p height picture of \p format that
   *  the plain filters refuse, at the size `build_mipmaps` gives it, as
   *  level 0 only; false, uploading nothing, when its components are not
   *  bytes. */
  bool upload_scaled(int width, int height, int format);
  /*! Says on std::cerr, in one line naming the image's file and size
   *  (the file's own, then \p width x \p height where it was decoded at
   *  another; for an image of no file \p width x \p height), that \p what
   *  is not drawn, and that a mipmap filter would scale it, unless the
   *  texture is scaled to fit, whose filter the scene cannot set. */
  void report_size(int width, int height, const char* what) const;

  unsigned m_name;
  Image* m_image;            // not owned
  bool m_repeat_s;           // the "repeatS" field
  bool m_repeat_t;           // the "repeatT" field
  std::string m_min_filter_name;  // the "veskMinFilter" field
  std::string m_mag_filter_name;  // the "veskMagFilter" field
  int m_wraps;
  int m_wrapt;
  int m_min_filter;
  int m_mag_filter;
  float m_scale;
  bool m_dirty;
  bool m_size_reported;      // that the image's width is not drawn, said once a picture
  bool m_scaled_to_fit;      // a refused width is scaled as for mipmaps
};

} // namespace VESK

#endif
