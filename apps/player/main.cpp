// The player: shows one scene file twice side by side.

#include "apps/common/Option_checks.h"
#include "apps/player/Player2_option_parser.h"
#include "apps/player/Player2_scene.h"
#include "interaction/Sim.h"

#if __has_include("exact/Exgeo_init.h")
#include "exact/Exgeo_init.h"
#define PLAYER_WITH_EXACT_GEOMETRY 1
#endif

#include <exception>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
#ifdef PLAYER_WITH_EXACT_GEOMETRY
  VESK::exgeo_init();
#endif

  Player2_option_parser option_parser;
  option_parser.init();
  try {
    option_parser(argc, argv);
  }
  catch (const VESK::Generic_option_parser::Generic_option_exception&) {
    return 0;
  }
  catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    return 1;
  }

  Player2_scene agent(option_parser);
  try {
    agent.create_scene();
  }
  catch (const Player_scene::Illegal_input& e) {
    std::cerr << e.what() << std::endl;
    return -1;
  }

  VESK::Sim::instance();
  VESK::Sim::s_scene = &agent;
  VESK::Sim::init(&argc, argv);
  // Only the GL, now running, knows the largest window it draws into.
  const std::string refusal =
    VESK::window_size_refusal(option_parser, option_parser.get_width(), option_parser.get_height());
  if (!refusal.empty()) {
    std::cerr << refusal << std::endl;
    agent.destroy_scene();
    return 1;
  }
  if (!agent.is_loaded()) {
    // The loader has said why.
    agent.destroy_scene();
    return -1;
  }
  VESK::Sim::event_loop(agent.is_simulating());
  return 0;
}
