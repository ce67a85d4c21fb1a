#ifndef VESK_COLOR_BACKGROUND_H
#define VESK_COLOR_BACKGROUND_H

#include "core/Vector4f.h"
#include "nodes/Background.h"

namespace VESK {

class Container_proto;

//! @brief A background that clears to a colour (tag "veskColorBackground").
class Color_background : public Background {
public:
  enum Field_id { COLOR = 2 };

  static const char* s_tag;
  static Container_proto* s_prototype;
  static const Vector4f m_def_color;

  explicit Color_background(bool proto = false);
  ~Color_background() override;
  Container* clone() override;

  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  /*! The background's attributes, then "color" (four numbers, RGBA; any
   *  other text is reported and the colour kept). */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  //! Clears colour to the RGBA colour and depth to 1.
  void draw(Draw_action* action) override;

  const Vector4f& get_color() const { return m_color; }
  void set_color(const Vector4f& color) { m_color = color; }

private:
  Vector4f m_color;
};

} // namespace VESK

#endif
