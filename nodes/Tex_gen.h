#ifndef VESK_TEX_GEN_H
#define VESK_TEX_GEN_H

#include "core/Container.h"
#include "core/Tex_gen_interface.h"

namespace VESK {

class Element;
class Scene_graph;

/*! @brief Generation of texture coordinates (tag "TexGen").
 *
 * A coordinate whose mode is 0 is not generated; the render context
 * enables the generation of the others. Appearances use mode 4 for s and t
 * of spherical environment maps. The node has no fields and reads no
 * attribute: generators reach an appearance through `set_tex_gen` only.
 */
class Tex_gen : public Container, public Tex_gen_interface {
public:
  //! Generation mode of one coordinate; 0: not generated.
  enum Mode { NONE = 0, SPHERE_MAP = 4 };

  static const char* s_tag;

  explicit Tex_gen(bool proto = false);
  ~Tex_gen() override;
  Container* clone() override;

  //! Reads nothing.
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  //! Sphere-map generation for s and t, whatever the modes.
  void draw(Context* context) override;

  /// \name Modes of the s, t, r and q coordinates
  /// @{
  void set_modes(Mode mode) { m_modes = mode; }
  void set_modet(Mode mode) { m_modet = mode; }
  void set_moder(Mode mode) { m_moder = mode; }
  void set_modeq(Mode mode) { m_modeq = mode; }
  int get_modes() const override { return m_modes; }
  int get_modet() const override { return m_modet; }
  int get_moder() const override { return m_moder; }
  int get_modeq() const override { return m_modeq; }
  /// @}

private:
  Mode m_modes;
  Mode m_modet;
  Mode m_moder;
  Mode m_modeq;
};

} // namespace VESK

#endif
