#include "core/Loader.h"

#include <cassert>
#include <fstream>
#include <iostream>
#include <sys/stat.h>

#include "core/wrl_parser.h"
#include "core/wrl_scanner.h"

namespace VESK {

namespace {

// Makes a scanner and a graph those of the parse in progress, for its scope.
class Parse_scope {
public:
  Parse_scope(wrlFlexLexer* scanner, Scene_graph* graph)
  {
    assert(!wrl::s_instance && "Loader::load(): one load at a time");
    wrl::s_instance = scanner;
    wrl::s_graph = graph;
  }
  ~Parse_scope()
  {
    wrl::s_instance = nullptr;
    wrl::s_graph = nullptr;
  }
  Parse_scope(const Parse_scope&) = delete;
  Parse_scope& operator=(const Parse_scope&) = delete;
};

} // namespace

int Loader::load(const char* path, Scene_graph* graph)
{
  assert(path && graph);
  // A directory opens as a stream but cannot be read.
  struct stat info;
  bool is_directory = stat(path, &info) == 0 && S_ISDIR(info.st_mode);
  std::ifstream in;
  if (!is_directory) in.open(path, std::ios::in | std::ios::binary);
  if (!in.is_open()) {
    std::cerr << "Cannot open file " << path << "!\n";
    return -1;
  }
  wrlFlexLexer scanner(&in);
  Parse_scope scope(&scanner, graph);
  if (yyparse() != 0) {
    std::cerr << "Failed to parse " << path << "!\n";
    return -1;
  }
  return 0;
}

} // namespace VESK
