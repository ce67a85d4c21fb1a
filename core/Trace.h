#ifndef VESK_TRACE_H
#define VESK_TRACE_H

namespace VESK {

/*! @brief The trace categories switched on for this run.
 *
 * A process-wide singleton created with no category on. Code that can trace
 * tests its category and writes to standard output.
 */
class Trace {
public:
  //! Category ids; a category's bit is 1 shifted left by its id.
  enum Code {
    GRAPHICS = 0, VRML_PARSING = 1, SIM = 2, EVENT = 3, IFS = 4, POLYHEDRON = 5, CGM = 6
  };

  static Trace* get_instance();

  //! The bit of category \p code.
  static unsigned bit(Code code) { return 1u << code; }

  //! ORs \p bits into the mask.
  void enable(unsigned bits) { m_mask |= bits; }
  unsigned get_mask() const { return m_mask; }
  //! Whether category \p code is on.
  bool is_enabled(Code code) const { return (m_mask & bit(code)) != 0; }

private:
  Trace() : m_mask(0) {}

  static Trace* s_instance;

  unsigned m_mask;
};

} // namespace VESK

#endif
