#ifndef VESK_QUADRIC_H
#define VESK_QUADRIC_H

#include <memory>

namespace VESK {

class Quadric_mesh;

/*! @brief One quadric surface of a node: the shared meshes (see
 *  `Quadric_mesh`) of its current dimensions, with and without texture
 *  coordinates, taken on first use and again when the dimensions change.
 *
 * Holding both keeps a node that is drawn textured and picked without
 * texture coordinates from remaking either mesh. A surface is smooth,
 * filled and faces outwards unless a disk is asked to face inwards.
 */
class Quadric {
public:
  Quadric();
  ~Quadric();
  Quadric(const Quadric&) = delete;
  Quadric& operator=(const Quadric&) = delete;

  //! Draws what `gluSphere` draws.
  void draw_sphere(double radius, int slices, int stacks, bool tex_coords);
  //! Draws what `gluCylinder` draws.
  void draw_cylinder(double base_radius, double top_radius, double height, int slices,
                     int stacks, bool tex_coords);
  //! Draws what `gluDisk` draws with no hole and one loop, facing -z when \p inside.
  void draw_disk(double radius, int slices, bool inside, bool tex_coords);

private:
  //! What a mesh was made from.
  struct Dimensions {
    int kind;
    double a, b, c;
    int slices, stacks;
    bool inside;
    bool operator==(const Dimensions& o) const
    {
      return kind == o.kind && a == o.a && b == o.b && c == o.c && slices == o.slices &&
             stacks == o.stacks && inside == o.inside;
    }
  };
  /*! Draws the mesh of \p dimensions, taking it through \p make when the
   *  slot of \p tex_coords holds another. */
  template <class Make>
  void draw(const Dimensions& dimensions, bool tex_coords, Make make);

  struct Slot {
    std::shared_ptr<const Quadric_mesh> mesh;
    Dimensions dimensions{-1, 0, 0, 0, 0, 0, false};
  };
  Slot m_slots[2];  // without and with texture coordinates
};

} // namespace VESK

#endif
