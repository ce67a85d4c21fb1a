#ifndef VESK_TEST_FACE_SET_FIXTURE_H
#define VESK_TEST_FACE_SET_FIXTURE_H

// Loading a small scene text into a scene graph, for the face-set tests.

#include "core/Loader.h"
#include "core/Scene_graph.h"
#include "support/Program.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vesk_test {

//! A scene graph loaded from "#VRML V2.0 utf8" followed by \p body.
class Loaded_scene {
public:
  explicit Loaded_scene(const std::string& body) : m_graph(new VESK::Scene_graph(false))
  {
    const std::string path = temp_dir() + "/scene.wrl";
    write_file(path, "#VRML V2.0 utf8\n" + body);
    m_status = VESK::Loader::load(path.c_str(), m_graph.get());
    EXPECT_EQ(m_status, 0) << body;
  }

  //! The container named \p name, as a \p T (null when absent or of another class).
  template <class T> T* get(const std::string& name) const
  {
    return dynamic_cast<T*>(m_graph->get_container(name));
  }
  VESK::Scene_graph* graph() const { return m_graph.get(); }
  //! Destroys the graph and everything it owns.
  void destroy() { m_graph.reset(); }

private:
  std::unique_ptr<VESK::Scene_graph> m_graph;
  int m_status;
};

} // namespace vesk_test

#endif
