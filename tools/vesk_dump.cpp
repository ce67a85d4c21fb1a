// vesk_dump: loads a scene file and prints what its scene graph holds
// (containers, DEF names, field values, children) without opening a window.

#include "tools/Graph_dump.h"

#include "core/Group.h"
#include "core/Loader.h"
#include "core/Scene_graph.h"
#include "exact/Exgeo_init.h"

#include <algorithm>
#include <iostream>
#include <vector>

namespace {

std::vector<VESK::Container*> children_of(VESK::Container* container)
{
  std::vector<VESK::Container*> children;
  if (auto* group = dynamic_cast<VESK::Group*>(container))
    for (unsigned i = 0; i < group->get_child_count(); ++i) children.push_back(group->get_child(i));
  return children;
}

bool is_owned(const VESK::Scene_graph& graph, const VESK::Container* container)
{
  const auto& owned = graph.get_containers();
  if (std::find(owned.begin(), owned.end(), container) != owned.end()) return true;
  const auto& named = graph.get_container_map();
  return std::any_of(named.begin(), named.end(),
                     [container](const auto& entry) { return entry.second == container; });
}

} // namespace

int main(int argc, char** argv)
{
  // Scenes may hold the exact-geometry nodes (the zonix samples do).
  VESK::exgeo_init();
  if (argc != 2) {
    std::cerr << "usage: vesk_dump FILE.wrl" << std::endl;
    return 1;
  }
  // The exact-geometry tags, as the programs know them.
  VESK::exgeo_init();
  VESK::Scene_graph graph(false);
  // A syntax error ends the process inside the load (status -1).
  int status = VESK::Loader::load(argv[1], &graph);

  // What the load made, also after a failed load: the root group first (when
  // the file was read to its end), then every owned container.
  VESK::Graph_dump dump(children_of);
  if (VESK::Group* root = graph.get_root()) {
    std::cout << "root " << VESK::Graph_dump::reference(root) << '\n';
    if (!is_owned(graph, root)) dump.write(root, std::cout);
  }
  dump.write(graph, std::cout);
  return status == 0 ? 0 : 1;
}
