/*
 * Defines the shared tick counter, starting at zero, and stores each tick's estimated duration and
 * simulation time.
 */
#include "interaction/Tick_event.h"

#include <iostream>

namespace VESK {

unsigned long Tick_event::s_num_ticks = 0;

Tick_event::Tick_event(long est_tick_duration, long sim_time)
  : m_est_tick_duration(est_tick_duration), m_sim_time(sim_time)
{}

void Tick_event::identify() { std::cout << "Event: Tick" << std::endl; }

} // namespace VESK
