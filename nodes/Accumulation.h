#ifndef VESK_ACCUMULATION_H
#define VESK_ACCUMULATION_H

#include "core/Accumulation_interface.h"
#include "core/Container.h"

namespace VESK {

class Container_proto;
class Draw_action;
class Element;
class Scene_graph;

/*! @brief Full-scene antialiasing with the OpenGL accumulation buffer.
 *
 * A still frame is drawn once per sample, each time with the projection
 * shifted by a sub-pixel jitter offset (`get_jitter`, applied by the camera);
 * `post_render` adds every sample to the accumulation buffer with the same
 * weight and, after the last one, returns the average into the colour buffer.
 * The window must have an accumulation buffer.
 *
 * A run: `enactivate()`, then for each sample `pre_render`, draw, and
 * `post_render`, until `is_done()`; the application then makes the node
 * inactive (`set_active(false)`).
 */
class Accumulation : public Container, public Accumulation_interface {
public:
  enum Field_id { ENABLED = 0, DELAY, QUALITY };
  enum Quality { QUALITY_HIGH = 0, QUALITY_LOW };

  //! One sub-pixel offset, in pixels.
  struct Jitter {
    float x;
    float y;
  };

  static const char* s_tag;
  static Container_proto* s_prototype;

  static const bool s_def_enabled;
  static const unsigned int s_def_delay;
  static const Quality s_def_quality;

  //! "high", "low", indexed by `Quality`.
  static const char* s_quality_names[2];

  /// \name Jitter tables
  /// The published sets of 2, 3, 4, 8, 15, 24 and 66 offsets, each coordinate
  /// within [-0.5, 0.5] pixel.
  /// @{
  static const Jitter s_j2[2];
  static const Jitter s_j3[3];
  static const Jitter s_j4[4];
  static const Jitter s_j8[8];
  static const Jitter s_j15[15];
  static const Jitter s_j24[24];
  static const Jitter s_j66[66];
  //! The tables with their sizes, in ascending order of size.
  struct Table {
    unsigned int size;
    const Jitter* table;
  };
  static const Table s_sizes[7];
  /// @}

  //! Enabled, delay 800, high quality, 8 samples from the 8-entry table.
  explicit Accumulation(bool proto = false);
  ~Accumulation() override;
  Container* clone() override;

  /// \name Class field table
  /// @{
  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;
  /// @}

  /*! Reads `enabled`, `delay` and `quality` ("high" or "low"; another word
   *  keeps the quality and is consumed all the same). */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  const char* get_tag() const override;

  /// \name Running
  /// @{
  /*! Uses the first \p n entries of the smallest table that has at least
   *  \p n; above 66, all 66 entries. Each sample weighs 1 / n.
   *  \pre \p n is not 0 */
  void set_num_iters(unsigned int n);
  //! Starts a run at sample 0 (the done flag stays until the next `post_render`).
  void enactivate() override;
  //! Clears the accumulation buffer before the first sample of a run.
  void pre_render(Draw_action* action) override;
  /*! Adds the sample just drawn to the accumulation buffer; after the last
   *  one, writes the average into the colour buffer. `GL_BLEND` is left as
   *  it was found. */
  void post_render(Draw_action* action) override;
  //! Whether every sample of the run has been accumulated.
  bool is_done() const override { return m_sample_counter == m_num_samples; }
  //! Whether the last `post_render` completed the run.
  bool get_done() const override { return m_done; }
  /*! The offset, in pixels, of the sample to draw next. Past the end of a
   *  run the offsets start over from the first. */
  void get_jitter(float& x, float& y) const override;
  //! Does nothing.
  void reset_delay_time() override {}
  /// @}

  /// \name Settings
  /// @{
  //! Stores the three; the number of samples does not change.
  void set_default(bool enabled, unsigned int delay, Quality quality);
  //! `set_default` with `s_def_enabled`, `s_def_delay` and `s_def_quality`.
  void set_default() override;
  bool is_enabled() const override { return m_enabled; }
  void set_enabled(bool enabled) override { m_enabled = enabled; }
  unsigned int get_delay() const { return m_delay; }
  void set_delay(unsigned int delay) { m_delay = delay; }
  Quality get_quality() const { return static_cast<Quality>(m_quality); }
  void set_quality(Quality quality) { m_quality = quality; }
  bool is_active() const override { return m_active; }
  void set_active(bool active) override { m_active = active; }
  unsigned int get_num_samples() const { return m_num_samples; }
  //! The number of entries of the table in use.
  unsigned int get_table_size() const { return m_table_size; }
  //! The table in use.
  const Jitter* get_table() const { return m_jitter_table; }
  unsigned int get_sample_counter() const { return m_sample_counter; }
  /// @}

private:
  const Jitter* m_jitter_table;  // one of the static tables
  unsigned int m_table_size;
  bool m_enabled;
  unsigned int m_delay;
  int m_quality;                  // a Quality; int as its field
  unsigned int m_num_samples;
  bool m_active;
  float m_weight;
  float m_accumulated_weight;
  unsigned int m_sample_counter;
  bool m_done;
};

} // namespace VESK

#endif
