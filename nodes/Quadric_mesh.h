#ifndef VESK_QUADRIC_MESH_H
#define VESK_QUADRIC_MESH_H

#include <GL/gl.h>

#include <memory>
#include <vector>

namespace VESK {

/*! @brief The filled mesh of one GLU quadric surface (smooth normals),
 *  drawn through vertex arrays.
 *
 * The vertices, normals and texture coordinates are the ones GLU sends for
 * the same surface, computed with the same single-precision arithmetic and
 * in the same order, in runs of the same primitive types, so that a mesh
 * draws exactly the picture of the GLU call it replaces while sending a
 * handful of calls instead of one per vertex attribute.
 *
 * Meshes are made on request and shared: every request with the same
 * dimensions returns the mesh that is still held by someone, so many nodes
 * of one size keep one mesh. A mesh holds no OpenGL object and can be drawn
 * in any context. Dimensions GLU rejects (fewer than two slices, no stack,
 * a negative radius or height) give an empty mesh, which draws nothing;
 * slices and stacks are capped at 239 as GLU caps them. A cylinder's stacks
 * are not capped: a mesh of more than `s_max_vertices` vertices is refused
 * with one line on std::cerr and is empty.
 */
class Quadric_mesh {
public:
  //! One primitive of the mesh: \p count array elements from \p first.
  struct Run {
    GLenum mode;
    GLint first;
    GLsizei count;
  };

  //! The most vertices a mesh is made with; far more than any scene draws.
  static const unsigned long long s_max_vertices;
  //! The most slices (and sphere stacks) a surface is made with, as GLU caps them.
  static const int s_max_divisions;
  /*! The most stacks whose cylinder side of @p slices slices (capped as
   *  above) stays within `s_max_vertices`. */
  static int max_side_stacks(int slices);

  //! The mesh of `gluSphere` (outside orientation).
  static std::shared_ptr<const Quadric_mesh>
  sphere(double radius, int slices, int stacks, bool tex_coords);
  //! The mesh of `gluCylinder` (outside orientation); a zero top radius makes a cone.
  static std::shared_ptr<const Quadric_mesh>
  cylinder(double base_radius, double top_radius, double height, int slices, int stacks,
           bool tex_coords);
  /*! The mesh of `gluDisk` with no hole and one loop, facing +z, or -z when
   *  \p inside (GLU's inside orientation). */
  static std::shared_ptr<const Quadric_mesh>
  disk(double radius, int slices, bool inside, bool tex_coords);

  /*! Draws the runs from the arrays, switched on through the render context
   *  (`Context::enable_client_arrays`), which may keep them on for the next
   *  mesh. */
  void draw() const;

  /// \name The arrays (three floats per vertex and normal, two per texture coordinate)
  /// @{
  const std::vector<GLfloat>& vertices() const { return m_vertices; }
  const std::vector<GLfloat>& normals() const { return m_normals; }
  //! Empty when the mesh was made without texture coordinates.
  const std::vector<GLfloat>& tex_coords() const { return m_tex_coords; }
  const std::vector<Run>& runs() const { return m_runs; }
  /// @}

  //! How many distinct meshes are alive (held by someone).
  static std::size_t num_shared();

private:
  struct Key;
  static std::shared_ptr<const Quadric_mesh> find(const Key& key);

  void make_sphere(double radius, int slices, int stacks, bool tex_coords);
  void make_cylinder(double base_radius, double top_radius, double height, int slices,
                     int stacks, bool tex_coords);
  void make_disk(double radius, int slices, bool inside, bool tex_coords);

  void begin(GLenum mode);
  void end();
  void normal(GLfloat x, GLfloat y, GLfloat z);
  void tex_coord(GLfloat s, GLfloat t);
  void vertex(GLfloat x, GLfloat y, GLfloat z);

  std::vector<GLfloat> m_vertices;
  std::vector<GLfloat> m_normals;
  std::vector<GLfloat> m_tex_coords;
  std::vector<Run> m_runs;
  GLfloat m_normal[3] = {0, 0, 1};
  GLfloat m_tex_coord[2] = {0, 0};
  bool m_tex_coord_on = false;
};

} // namespace VESK

#endif
