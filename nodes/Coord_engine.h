#ifndef VESK_COORD_ENGINE_H
#define VESK_COORD_ENGINE_H

#include "core/Container.h"

#include <cstdint>
#include <memory>

namespace VESK {

class Coord_array;

/*! @brief What the coordinate engines share: the enabled, execute and
 *  changed flags and the output coordinate array.
 *
 * An engine computes its output synchronously when an input arrives and
 * announces it through its "coord_changed" and "changed" fields. The output
 * is made on the first execution and then kept, so that whatever received
 * it once keeps pointing at the current result. The engine owns it: routes
 * and geometries only point to it, and it is freed with the engine.
 */
class Coord_engine : public Container {
public:
  explicit Coord_engine(bool proto = false);
  //! Frees the output array.
  ~Coord_engine() override;

  bool is_enabled() const { return m_enabled; }
  void set_enabled(bool enabled) { m_enabled = enabled; }
  //! Whether an execution has produced an output.
  bool is_changed() const { return m_changed; }
  //! The output array (owned by the engine), null before the first execution.
  Coord_array* get_output() const { return m_output; }

protected:
  /*! Makes the output hold \p count points: resizes the existing output by
   *  the array's growth rule (its points are lost when it grows), else makes
   *  a new `Coord_array` of \p count points (0, 0, 0).
   *  \return false, after one line on std::cerr naming \p who, when the
   *  array cannot hold \p count points; the output is then left as it was */
  virtual bool prepare_output(std::uint64_t count, const char* who);
  /*! Adopts \p output as the output (the engine owns it from now on).
   *  \pre there is no output yet */
  void adopt_output(Coord_array* output);
  /*! Cascades the output field \p output_id, sets changed and cascades
   *  \p changed_id; each field only when a connection has created it. */
  void announce(unsigned output_id, unsigned changed_id);

  bool m_enabled;
  bool m_changed;
  bool m_execute;
  Coord_array* m_output;  // owned: see m_owned_output

private:
  std::unique_ptr<Coord_array> m_owned_output;
};

} // namespace VESK

#endif
