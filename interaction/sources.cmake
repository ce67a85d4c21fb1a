# Sources of the vesk library in interaction/, listed by name.
target_sources(vesk PRIVATE
  interaction/Agent.cpp
  interaction/Bench_option_parser.cpp
  interaction/Conf_option_parser.cpp
  interaction/Drag_sensor.cpp
  interaction/Event.cpp
  interaction/Event_handler.cpp
  interaction/Generic_option_parser.cpp
  interaction/Key_listener.cpp
  interaction/Key_sensor.cpp
  interaction/Keyboard_event.cpp
  interaction/Motion_event.cpp
  interaction/Mouse_event.cpp
  interaction/Navigation_info.cpp
  interaction/Navigation_sensor.cpp
  interaction/Option_parser.cpp
  interaction/Passive_motion_event.cpp
  interaction/Redraw_event.cpp
  interaction/Sim.cpp
  interaction/Single_key_sensor.cpp
  interaction/Start_event.cpp
  interaction/Stop_event.cpp
  interaction/Tick_event.cpp
  interaction/Time_sensor.cpp
  interaction/Touch_sensor.cpp
  interaction/Window_manager.cpp
)
