#ifndef VESK_ARRAY_NODE_H
#define VESK_ARRAY_NODE_H

#include "core/Container.h"
#include "nodes/Array.h"

#include <cstdint>

namespace VESK {

class Container_proto;
class Element;
class Scene_graph;

/*! @brief What the vertex-attribute array nodes share: one `Array` of
 *  \p T, each element read from \p Width numbers of one attribute.
 *
 * \p Derived supplies `s_tag`, `s_prototype` (its field table, empty: the
 * nodes declare no fields) and `s_attribute` (the attribute read). The nodes
 * are shared by pointer: the scene graph owns those a file creates, and
 * geometries and engines only point to them.
 *
 * Every access that can change the elements (resizing, reading the
 * attribute, any non-const accessor) counts as a change: a user that keeps
 * a copy of the elements (a geometry's buffer objects) compares
 * `get_change_count` with the count it copied at, and reads the elements
 * through the const accessors so that reading does not count.
 */
template <class Derived, class T, unsigned Width>
class Array_node : public Container {
public:
  explicit Array_node(bool proto = false) : Container(proto) {}
  //! Frees the element storage.
  ~Array_node() override;
  //! A new empty node of the derived class.
  Container* clone() override;

  //! Builds the derived class's empty field table, without parent.
  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;

  /*! Reads the attribute `s_attribute`: its numbers, \p Width per element
   *  (a trailing incomplete element is ignored), replace the contents.
   *  Calls no base reader. */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  //! The number of elements.
  unsigned size() const { return m_array.size(); }
  //! Resizes the array by its growth rule (growing loses the elements).
  void resize(unsigned n) { ++m_change_count; m_array.resize(n); }
  //! The element storage (null when empty).
  T* get_vector() { ++m_change_count; return m_array.get_vector(); }
  const T* get_vector() const { return m_array.get_vector(); }
  //! Element \p i. \pre \p i is below `size()`.
  T& operator[](unsigned i) { ++m_change_count; return m_array[i]; }
  const T& operator[](unsigned i) const { return m_array[i]; }
  Array<T>& get_array() { ++m_change_count; return m_array; }
  const Array<T>& get_array() const { return m_array; }
  //! The number of accesses so far that may have changed the elements.
  std::uint64_t get_change_count() const { return m_change_count; }

protected:
  Array<T> m_array;
  std::uint64_t m_change_count = 0;
};

} // namespace VESK

#endif
