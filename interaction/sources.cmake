# Sources of the vesk library in interaction/, listed by name.
target_sources(vesk PRIVATE
  interaction/Agent.cpp
  interaction/Bench_option_parser.cpp
  interaction/Conf_option_parser.cpp
  interaction/Event.cpp
  interaction/Event_handler.cpp
  interaction/Generic_option_parser.cpp
  interaction/Keyboard_event.cpp
  interaction/Motion_event.cpp
  interaction/Mouse_event.cpp
  interaction/Option_parser.cpp
  interaction/Passive_motion_event.cpp
  interaction/Redraw_event.cpp
  interaction/Sim.cpp
  interaction/Start_event.cpp
  interaction/Stop_event.cpp
  interaction/Tick_event.cpp
  interaction/Window_manager.cpp
)
