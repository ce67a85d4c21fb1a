// zonix: the Minkowski sum of two convex polyhedra in four views.

#include "apps/common/Option_checks.h"
#include "apps/zonix/Zonix_option_parser.h"
#include "apps/zonix/Zonix_scene.h"
#include "exact/Exgeo_init.h"
#include "interaction/Sim.h"

#include <exception>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
  VESK::exgeo_init();

  Zonix_option_parser option_parser;
  option_parser.init();
  try {
    option_parser(argc, argv);
  }
  catch (const VESK::Generic_option_parser::Generic_option_exception&) {
    return 0;
  }
  catch (const Zonix_option_parser::Error_exception&) {
    // "cannot find file" has been written.
    return 1;
  }
  catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    return 1;
  }

  Zonix_scene agent(option_parser);
  try {
    agent.create_scene();
  }
  catch (const Zonix_scene::Illegal_input& e) {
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
    return 1;
  }
  // A view that could not be built has been reported: no window runs over it.
  if (!agent.is_built()) return 1;
  // In batch mode an operand that could not be built fails the run.
  if (option_parser.is_batch()) return agent.has_refused_operand() ? 1 : 0;
  VESK::Sim::event_loop(agent.is_simulating());
  return 0;
}
