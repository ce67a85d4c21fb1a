#ifndef VESK_TOOLS_GRAPH_DUMP_H
#define VESK_TOOLS_GRAPH_DUMP_H

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace VESK {

class Container;
class Field_info;
class Scene_graph;

/*! Prints what a scene graph holds, as text, for inspecting scenes without a
 *  display. Each owned container gets one block, the unnamed ones in
 *  registration order and then the named ones in name order:
 *  \code
 *  Transform DEF ARM
 *    translation 1 0 0
 *    rotation 0 0 1 0
 *    children [ DEF HAND, Shape ]
 *  \endcode
 *  The first line holds the tag and the DEF name; then one line per field of
 *  the class, base-class fields first, in id order; then the children, when
 *  the children hook gives any. */
class Graph_dump {
public:
  //! The children of a container, or an empty list when it has none.
  typedef std::function<std::vector<Container*>(Container*)> Children_hook;

  //! \param children supplies the children of grouping containers; may be empty
  explicit Graph_dump(Children_hook children = Children_hook());

  //! Writes every owned container of \p graph to \p out.
  void write(const Scene_graph& graph, std::ostream& out) const;
  //! Writes one container's block.
  void write(Container* container, std::ostream& out) const;

  //! "DEF name" for a named container, its tag otherwise, "NULL" for null.
  static std::string reference(const Container* container);
  //! The value of field \p info of \p container as text (TRUE/FALSE, %g numbers, quoted strings).
  static std::string value_text(Container* container, Field_info* info);

private:
  Children_hook m_children;
};

} // namespace VESK

#endif
