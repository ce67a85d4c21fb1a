#ifndef VESK_GFX_CONF_H
#define VESK_GFX_CONF_H

namespace VESK {

/*! @brief Facts about the OpenGL implementation in use: which known vendor
 *  and renderer it is, and whether vertex buffer objects are available.
 *
 * A process-wide singleton created on first use, which probes OpenGL at once
 * and so needs a current OpenGL context.
 */
class Gfx_conf {
public:
  enum Vendor_id {
    VID_NVIDIA = 0, VID_ATI, VID_3DFX, VID_MATROX, VID_MICROSOFT,
    VID_OTHER  //!< no table entry matches
  };
  enum Renderer_id {
    RID_GEFORCE2_GTS = 0, RID_GEFORCE4_420_GO, RID_RIVA_TNT2, RID_RAGE_128,
    RID_RADEON_9700_PRO, RID_RADEON_IGP_340M, RID_VOODOO3, RID_MATROX_G400,
    RID_MATROX_G200, RID_GDI_GENERIC,
    RID_OTHER  //!< no table entry matches
  };

  //! The singleton, probed on first use. \pre an OpenGL context is current on first use.
  static Gfx_conf* get_instance();
  //! The singleton when it has been made, else null; never probes.
  static Gfx_conf* find_instance() { return m_instance; }

  //! Probes the current OpenGL context.
  void init();
  /*! Sets the facts from the three strings OpenGL reports; a null string
   *  counts as empty.
   */
  void init(const unsigned char* vendor, const unsigned char* renderer,
            const unsigned char* extensions);

  /*! Whether \p name occurs as a whole word in the blank-separated
   *  \p extensions list. False for an empty name, a name with a blank, or a
   *  null list.
   */
  static bool is_extension_supported(const unsigned char* extensions, const char* name);

  //! Index in the vendor table, VID_OTHER when unlisted, -1 before probing.
  int get_vendor_index() const { return m_vendor_index; }
  //! Index in the renderer table, RID_OTHER when unlisted, -1 before probing.
  int get_renderer_index() const { return m_renderer_index; }
  bool is_vertex_buffer_object_supported() const { return m_vertex_buffer_object; }
  void set_vertex_buffer_object_supported(bool supported) { m_vertex_buffer_object = supported; }

private:
  Gfx_conf();

  static const char* m_vendors[VID_OTHER];
  static const char* m_renderers[RID_OTHER];
  static Gfx_conf* m_instance;

  int m_vendor_index;
  int m_renderer_index;
  bool m_vertex_buffer_object;
};

} // namespace VESK

#endif
