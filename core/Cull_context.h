#ifndef VESK_CULL_CONTEXT_H
#define VESK_CULL_CONTEXT_H

#include "core/Matrix4f.h"

#include <vector>

namespace VESK {

class Camera_interface;
class Draw_action;
class Node;
class Scene_graph;

/*! @brief The collector of one frame: the lights and shapes of the graph,
 *  each with the model matrix accumulated down to it.
 *
 * `cull` walks the graph (transforms push their matrices, groups visit their
 * children, shapes and lights add themselves); `draw` then draws the head
 * light fixed to the eye, the lights, every shape in graph order, and again,
 * farthest first, the shapes that asked for a second pass (transparent and
 * text shapes).
 */
class Cull_context {
public:
  //! A shape to draw, with its model matrix.
  struct Render_node {
    Node* m_shape;       // not owned
    float m_distance;    // from the eye, set when the node enters the second pass
    Matrix4f m_matrix;
    int m_id;
  };

  //! A light to draw, with its model matrix.
  struct Light_node {
    Node* m_light;       // not owned
    Matrix4f m_matrix;
  };

  /*! \param graph the scene graph drawn (not owned)
   *  \param head_light the graph's head light (not owned), or null: it is
   *  drawn with the identity matrix and never collected. */
  Cull_context(Scene_graph* graph, Node* head_light);
  virtual ~Cull_context();
  Cull_context(const Cull_context&) = delete;
  Cull_context& operator=(const Cull_context&) = delete;

  /*! Empties the shape and light lists, stores \p camera and, only when
   *  there is a camera, culls \p root. */
  virtual void cull(Node* root, Camera_interface* camera);
  /*! Draws the head light, the lights, the shapes, then the second pass.
   *  \pre \p action is not null */
  virtual void draw(Draw_action* action);

  /// \name Collecting (called by the nodes' `cull`)
  /// @{
  //! Appends \p shape with the current matrix and render-node id.
  void add_shape(Node* shape);
  //! Appends \p light with the current matrix, unless it is the head light.
  void add_light(Node* light);
  //! Pushes the current matrix; current = current * \p matrix (\p matrix applies first).
  void push_matrix(const Matrix4f& matrix);
  //! Pops the current matrix. \pre as many pushes as pops
  void pop_matrix();
  void get_current_matrix(Matrix4f& matrix) const { matrix = m_current_matrix; }
  /// @}

  /// \name What was collected
  /// @{
  const std::vector<Render_node>& get_shapes() const { return m_shapes; }
  const std::vector<Render_node>& get_second_pass() const { return m_second_pass; }
  const std::vector<Light_node>& get_lights() const { return m_lights; }
  /// @}

  //! The order of the second pass: \p a before \p b when it is farther (strict).
  static bool compare_render_nodes(const Render_node& a, const Render_node& b);

private:
  /*! Tells \p action the modelview of a node drawn under \p model: the
   *  frame's view times \p model, unknown when the view is. */
  static void set_modelview(Draw_action* action, const Matrix4f* model);
  //! Draws \p node under its matrix.
  void draw_render_node(const Render_node& node, Draw_action* action);

  std::vector<Render_node> m_shapes;
  std::vector<Render_node> m_second_pass;
  std::vector<Light_node> m_lights;
  Camera_interface* m_camera;    // not owned
  Scene_graph* m_scene_graph;    // not owned
  Node* m_head_light;            // not owned
  std::vector<Matrix4f> m_matrix_stack;
  Matrix4f m_current_matrix;
  int m_current_render_node_id;
};

} // namespace VESK

#endif
