#ifndef VESK_ACCUMULATION_INTERFACE_H
#define VESK_ACCUMULATION_INTERFACE_H

namespace VESK {

class Draw_action;

/*! @brief What the configuration, the frame and the run loops need of the
 *  full-scene antialiasing node.
 *
 * The accumulation class derives from `Container` and from this interface;
 * the configuration holds it by this interface, so `core/` needs no node
 * class. A run: `enactivate()`, then for each sample `pre_render`, draw and
 * `post_render`, until `is_done()`; then `set_active(false)`.
 */
class Accumulation_interface {
public:
  virtual ~Accumulation_interface() = default;

  /// \name Running
  /// @{
  //! Starts a run at sample 0.
  virtual void enactivate() = 0;
  //! Prepares the accumulation buffer for the sample about to be drawn.
  virtual void pre_render(Draw_action* action) = 0;
  //! Adds the sample just drawn; after the last one, writes the average.
  virtual void post_render(Draw_action* action) = 0;
  //! Whether every sample of the run has been accumulated.
  virtual bool is_done() const = 0;
  //! Whether the last `post_render` completed the run.
  virtual bool get_done() const = 0;
  //! The offset, in pixels, of the sample to draw next.
  virtual void get_jitter(float& x, float& y) const = 0;
  virtual void reset_delay_time() = 0;
  /// @}

  /// \name Settings
  /// @{
  //! Back to the class defaults of enabled, delay and quality.
  virtual void set_default() = 0;
  virtual bool is_enabled() const = 0;
  virtual void set_enabled(bool enabled) = 0;
  virtual bool is_active() const = 0;
  virtual void set_active(bool active) = 0;
  /// @}
};

} // namespace VESK

#endif
