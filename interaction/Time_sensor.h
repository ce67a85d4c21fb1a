#ifndef VESK_INTERACTION_TIME_SENSOR_H
#define VESK_INTERACTION_TIME_SENSOR_H

#include "core/Event_sensor_interface.h"
#include "core/Node.h"
#include "interaction/Agent.h"

namespace VESK {

class Container_proto;
class Element;
class Field_info;
class Scene_graph;

/*! @brief Turns the window manager's ticks into the outputs of a time
 *  sensor: whether it is active, the fraction of the current cycle, the
 *  time the cycle began and the current time. It can end the program at a
 *  given time (`quitTime`).
 *
 * Times are in seconds. While the sensor is active, values routed into
 * `startTime`, `start`, `cycleInterval` and `fraction_changed` are ignored;
 * before its first tick `startTime` and `start` are ignored too. A
 * `cycleInterval` that is not positive is refused (the last good one, at first 1, is kept), and so
 * is any time, bias or scale that is not finite, read or routed, with one
 * line each: no fraction is ever infinite or NaN, and every fraction lies in
 * [0, 1]. A clock set back (the simulation restarted) begins a new cycle.
 */
// The container base comes first: field callbacks are called through
// pointers to members of `Container`.
class Time_sensor : public Node, public Agent, public Event_sensor_interface {
public:
  enum Field_id {
    CYCLE_INTERVAL = 1,
    FREQUENCY,
    ENABLED,
    LOOP,
    START_TIME,
    STOP_TIME,
    CYCLE_TIME,
    FRACTION_CHANGED,
    TRUE_FRACTION_CHANGED,
    FRACTION_BIAS,
    FRACTION_SCALE,
    IS_ACTIVE,
    TIME,
    START,
    STOP
  };

  static const char* s_tag;
  static Container_proto* s_prototype;
  static const double s_def_cycle_interval;
  static const bool s_def_enabled;
  static const bool s_def_loop;
  static const double s_def_start_time;
  static const double s_def_stop_time;
  static const float s_def_fraction_bias;
  static const float s_def_fraction_scale;

  /*! @param proto true for the factory's prototype instance, which never
   *  subscribes; any other instance subscribes to ticks (it is enabled). */
  explicit Time_sensor(bool proto = false);
  //! Unsubscribes from ticks when enabled.
  ~Time_sensor() override;

  /// \name Agent
  /// @{
  using Agent::handle;
  //! One step of the sensor's clock; may end the program at `quitTime`.
  void handle(Tick_event* event) override;
  //! "Agent: Time_sensor" on standard output.
  void identify() override;
  /// @}

  //! A new enabled, subscribed instance.
  Container* clone() override;
  void init_prototype() override;
  void delete_prototype() override;
  Container_proto* get_prototype() override;
  /*! The node's attributes; registers with the graph's time sensors; then
   *  `cycleInterval`, `startTime`, `stopTime`, `quitTime`, `frequency`,
   *  `enabled` (subscribing or unsubscribing at once), `loop`,
   *  `veskFractionBias` and `veskFractionScale`. */
  void set_attributes(Element* elem, Scene_graph* sg) override;
  void draw(Draw_action* action) override;
  const char* get_tag() const override { return s_tag; }

  /// \name Field callbacks
  /// @{
  //! A routed `enabled` is stored only: subscription follows the attribute.
  virtual void execute_enabled(Field_info* info);
  //! `startTime` = `time` + the value of `start`; cascades `startTime`.
  virtual void start(Field_info* info);
  //! `stopTime` = `time` + the value of `stop`; cascades `stopTime`.
  virtual void stop(Field_info* info);
  //! Refuses a routed `cycleInterval` that is not positive (the last good one is kept).
  void cycle_interval_changed(Field_info* info);
  //! Refuses a routed `startTime` that is not finite (the last good one is kept).
  void start_time_changed(Field_info* info);
  //! Refuses a routed `stopTime` that is not finite.
  void stop_time_changed(Field_info* info);
  //! Refuses a routed `veskFractionBias` that is not finite.
  void fraction_bias_changed(Field_info* info);
  //! Refuses a routed `veskFractionScale` that is not finite.
  void fraction_scale_changed(Field_info* info);
  /// @}

  /*! Advances the sensor to time @p t (seconds) and cascades its outputs:
   *  `isActive` (when it changed), `cycleTime` (when a cycle began),
   *  `fraction_changed`, `trueFractionChanged` and `time`. */
  virtual void update_time(double t);

  /// \name Subscription
  /// @{
  //! Stores the flag; subscribes or unsubscribes when it changes.
  void set_enabled(bool enabled);
  bool is_enabled() const override { return m_enabled; }
  void register_events() override;
  void unregister_events() override;
  /// @}

  //! Blocks (or unblocks) `startTime`, `start`, `cycleInterval` and `fraction_changed`.
  void set_blocking_of_fields_for_active(bool blocked);

  /// \name Accessors
  /// @{
  double get_cycle_interval() const { return m_cycle_interval; }
  //! A value that is not positive is refused with a line on std::cerr.
  void set_cycle_interval(double interval);
  int get_frequency() const { return m_frequency; }
  void set_frequency(int frequency) { m_frequency = frequency; }
  bool is_loop() const { return m_loop; }
  void set_loop(bool loop) { m_loop = loop; }
  double get_start_time() const { return m_start_time; }
  void set_start_time(double time) { m_start_time = m_accepted_start_time = time; }
  double get_stop_time() const { return m_stop_time; }
  void set_stop_time(double time) { m_stop_time = m_accepted_stop_time = time; }
  double get_cycle_time() const { return m_cycle_time; }
  float get_fraction() const { return m_fraction; }
  float get_fraction_bias() const { return m_fraction_bias; }
  void set_fraction_bias(float bias) { m_fraction_bias = m_accepted_fraction_bias = bias; }
  float get_fraction_scale() const { return m_fraction_scale; }
  void set_fraction_scale(float scale) { m_fraction_scale = m_accepted_fraction_scale = scale; }
  bool is_active() const { return m_is_active; }
  double get_time() const { return m_time; }
  //! 0: never.
  double get_quit_time() const { return m_quit_time; }
  void set_quit_time(double time) { m_quit_time = time; }
  /// @}

private:
  //! Whether @p interval can be a cycle length; reports it on std::cerr if not.
  bool accept_cycle_interval(double interval, const char* where) const;

  double m_cycle_interval;
  int m_frequency;            //!< ticks a second of a fixed-step clock; 0: the simulation clock
  bool m_enabled;
  bool m_loop;
  double m_start_time;
  double m_stop_time;
  double m_cycle_time;        //!< when the current cycle began
  float m_fraction;
  bool m_true_fraction_changed;
  float m_fraction_bias;
  float m_fraction_scale;
  bool m_is_active;
  double m_time;              //!< the sensor's current time
  double m_start;             //!< input: start this long after `time`
  double m_stop;              //!< input: stop this long after `time`

  double m_elapsed;           //!< time elapsed in the current cycle
  bool m_cycle_finished;
  bool m_first_update;
  double m_quit_time;         //!< an attribute only; 0: never
  double m_accepted_cycle_interval; //!< the last positive cycle interval
  double m_accepted_start_time;     //!< the last finite values of the routable inputs
  double m_accepted_stop_time;
  float m_accepted_fraction_bias;
  float m_accepted_fraction_scale;
};

} // namespace VESK

#endif
