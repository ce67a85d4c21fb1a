#ifndef VESK_INTERACTION_TICK_EVENT_H
#define VESK_INTERACTION_TICK_EVENT_H

#include "interaction/Event_kind.h"

namespace VESK {

/*! @brief A simulation tick, issued by the window manager's idle callback.
 *
 * Times are in microseconds of processor time.
 */
class Tick_event : public Event_kind<Tick_event> {
public:
  //! Ticks issued so far; the window manager counts each one it queues.
  static unsigned long s_num_ticks;

  explicit Tick_event(long est_tick_duration = 0, long sim_time = 0);

  void identify() override;

  long get_est_tick_duration() const { return m_est_tick_duration; }
  void set_est_tick_duration(long duration) { m_est_tick_duration = duration; }
  long get_sim_time() const { return m_sim_time; }
  void set_sim_time(long time) { m_sim_time = time; }

private:
  long m_est_tick_duration; //!< estimated time between ticks
  long m_sim_time;          //!< simulation time of this tick
};

} // namespace VESK

#endif
