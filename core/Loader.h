#ifndef VESK_LOADER_H
#define VESK_LOADER_H

namespace VESK {

class Scene_graph;

/*! Reads VRML 2.0 scene files into a scene graph.
 *
 *  The graph receives a root group whose only child is the navigation root,
 *  a `Transform` named `NAVIGATION_ROOT` holding the file's top-level nodes;
 *  it owns every container the file creates and knows the DEF names and the
 *  routes. One load runs at a time. */
class Loader {
public:
  /*! Loads the scene file \p path into \p graph.
   *
   *  A syntax error does not return: it is reported on std::cerr
   *  ("Syntax error on line %d token %c") and ends the process with status
   *  -1. An unknown node type or a route that cannot be made stops the parse;
   *  what was created up to there stays in the graph. So does a name or
   *  number longer than the scanner takes, reported as "Loader::load():
   *  token longer than N bytes (line L)".
   *  \return 0 on success; -1 when the file cannot be opened
   *          ("Cannot open file <path>!") or the parse stopped
   *          ("Failed to parse <path>!")
   *  \pre \p path and \p graph are not null */
  static int load(const char* path, Scene_graph* graph);
};

} // namespace VESK

#endif
