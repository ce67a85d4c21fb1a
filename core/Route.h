#ifndef VESK_ROUTE_H
#define VESK_ROUTE_H

#include "core/Container.h"

namespace VESK {

/*! A ROUTE statement: connects a source field to a destination field, so that
 *  every cascade of the source copies its value into the destination. The
 *  route owns nothing (the scene graph owns the route); destroying it leaves
 *  the connection in place. */
class Route : public Container {
public:
  static const char* s_tag;

  explicit Route(bool proto = false);
  Container* clone() override;
  const char* get_tag() const override;

  /*! Reads the text attributes `fromNode`, `fromField`, `toNode` and
   *  `toField`, finds the nodes by DEF name in \p sg and their fields by exact
   *  name, and makes the route when all four are found. */
  void set_attributes(Element* elem, Scene_graph* sg) override;

  /*! Routes \p src_field of \p src to \p dst_field of \p dst: disconnects the
   *  pair the route held, stores the new one and connects it when all four
   *  are given. Two fields of different type ids are refused with one line on
   *  std::cerr, and the route is left as it was.
   *  \return false when refused */
  bool set(Container* src, Field* src_field, Container* dst, Field* dst_field);

  Container* get_source() const { return m_source; }
  Field* get_source_field() const { return m_source_field; }
  Container* get_destination() const { return m_destination; }
  Field* get_destination_field() const { return m_destination_field; }

private:
  Container* m_source = nullptr;         // not owned
  Field* m_source_field = nullptr;       // owned by m_source
  Container* m_destination = nullptr;    // not owned
  Field* m_destination_field = nullptr;  // owned by m_destination
};

} // namespace VESK

#endif
