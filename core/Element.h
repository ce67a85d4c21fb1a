#ifndef VESK_ELEMENT_H
#define VESK_ELEMENT_H

#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace VESK {

class Container;

/*! The attribute bag the reader hands to `Container::set_attributes`: three
 *  ordered lists of attributes, text ones (name, value text), container ones
 *  (name, container or null; the container is not owned) and container-list
 *  ones (name, list of containers, possibly with null entries).
 *
 *  Each class takes what it knows and marks it consumed; what nobody takes is
 *  ignored. The pattern every `set_attributes` follows:
 *  \code
 *  void Cone::set_attributes(Element* elem, Scene_graph* sg)
 *  {
 *    Geometry::set_attributes(elem, sg);
 *    for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
 *      const std::string& name = elem->get_name(ai);
 *      const std::string& value = elem->get_value(ai);
 *      if (name == "height") {
 *        set_height(std::stof(value));
 *        elem->mark_delete(ai);
 *      }
 *    }
 *    elem->delete_marked();
 *  }
 *  \endcode
 *  `mark_delete` leaves an empty entry in place, so iterators stay valid
 *  during a pass; `delete_marked` removes the empty entries. Within a pass,
 *  only entries marked in that pass are empty. */
class Element {
public:
  typedef std::pair<std::string, std::string> Str_attr;
  typedef std::vector<Container*> Cont_list;
  typedef std::pair<std::string, Container*> Cont_attr;
  typedef std::pair<std::string, Cont_list> Multi_cont_attr;

  typedef std::list<std::unique_ptr<Str_attr>> Str_attr_list;
  typedef std::list<std::unique_ptr<Cont_attr>> Cont_attr_list;
  typedef std::list<std::unique_ptr<Multi_cont_attr>> Multi_cont_attr_list;
  typedef Str_attr_list::iterator Str_attr_iter;
  typedef Cont_attr_list::iterator Cont_attr_iter;
  typedef Multi_cont_attr_list::iterator Multi_cont_attr_iter;

  Element();
  ~Element();
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  /// \name Filling (the reader appends, \p back true)
  /*! The name and the value are taken by value: the reader moves its texts
   *  in, so that a long value is never copied. */
  /// @{
  void add_attribute(std::string name, std::string value, bool back = true);
  void add_attribute(std::string name, Container* container, bool back = true);
  void add_attribute(std::string name, Cont_list containers, bool back = true);
  /// @}

  /// \name Walking
  /// @{
  Str_attr_iter str_attrs_begin() { return m_str_attrs.begin(); }
  Str_attr_iter str_attrs_end() { return m_str_attrs.end(); }
  Cont_attr_iter cont_attrs_begin() { return m_cont_attrs.begin(); }
  Cont_attr_iter cont_attrs_end() { return m_cont_attrs.end(); }
  Multi_cont_attr_iter multi_cont_attrs_begin() { return m_multi_cont_attrs.begin(); }
  Multi_cont_attr_iter multi_cont_attrs_end() { return m_multi_cont_attrs.end(); }

  //! Name of the attribute at \p ai. \pre the entry is not consumed.
  const std::string& get_name(Str_attr_iter ai) const;
  const std::string& get_name(Cont_attr_iter ai) const;
  const std::string& get_name(Multi_cont_attr_iter ai) const;
  //! Value of the attribute at \p ai. \pre the entry is not consumed.
  const std::string& get_value(Str_attr_iter ai) const;
  Container* get_value(Cont_attr_iter ai) const;
  //! The list, which the consumer may take (move) before `mark_delete`.
  Cont_list& get_value(Multi_cont_attr_iter ai) const;
  /*! The value of the text attribute at \p ai as a word or a name: without
   *  the double quotes with which the reader hands strings over
   *  (`strip_double_quotes`). \pre the entry is not consumed. */
  std::string get_text(Str_attr_iter ai) const;
  //! Whether the entry at \p ai was consumed in this pass.
  bool is_marked(Str_attr_iter ai) const { return !*ai; }
  bool is_marked(Cont_attr_iter ai) const { return !*ai; }
  bool is_marked(Multi_cont_attr_iter ai) const { return !*ai; }
  /// @}

  /// \name Consuming
  /// @{
  //! Frees the attribute at \p ai, leaving an empty entry in its place.
  void mark_delete(Str_attr_iter& ai);
  void mark_delete(Cont_attr_iter& ai);
  void mark_delete(Multi_cont_attr_iter& ai);
  //! Removes the empty entries of the three lists; the others keep their order.
  void delete_marked();
  /// @}

  //! Whether no attribute is left.
  bool empty() const;

private:
  Str_attr_list m_str_attrs;
  Cont_attr_list m_cont_attrs;
  Multi_cont_attr_list m_multi_cont_attrs;
};

} // namespace VESK

#endif
