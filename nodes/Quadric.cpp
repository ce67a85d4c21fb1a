/*
 * Caches, for one node, the meshes of one quadric surface: slot 0 without texture coordinates and
 * slot 1 with them. draw compares the requested dimensions with those the slot holds, and calls
 * the make lambda only when the slot is empty or they differ. The meshes come from Quadric_mesh,
 * which may share them with other nodes.
 */
#include "nodes/Quadric.h"

#include "nodes/Quadric_mesh.h"

namespace VESK {

namespace {
enum Kind { SPHERE, CYLINDER, DISK };
} // namespace

Quadric::Quadric() = default;

Quadric::~Quadric() = default;

template <class Make>
void Quadric::draw(const Dimensions& dimensions, bool tex_coords, Make make)
{
  Slot& slot = m_slots[tex_coords ? 1 : 0];
  // The slot's initial kind of -1 never matches a real kind, so the first draw always makes a
  // mesh.
  if (!slot.mesh || !(slot.dimensions == dimensions)) {
    slot.mesh = make();
    slot.dimensions = dimensions;
  }
  slot.mesh->draw();
}

void Quadric::draw_sphere(double radius, int slices, int stacks, bool tex_coords)
{
  draw(Dimensions{SPHERE, radius, 0, 0, slices, stacks, false}, tex_coords,
       [&] { return Quadric_mesh::sphere(radius, slices, stacks, tex_coords); });
}

void Quadric::draw_cylinder(double base_radius, double top_radius, double height, int slices,
                            int stacks, bool tex_coords)
{
  draw(Dimensions{CYLINDER, base_radius, top_radius, height, slices, stacks, false}, tex_coords,
       [&] {
         return Quadric_mesh::cylinder(base_radius, top_radius, height, slices, stacks,
                                       tex_coords);
       });
}

void Quadric::draw_disk(double radius, int slices, bool inside, bool tex_coords)
{
  // A disk always has one stack; inside is part of the comparison because it changes both normal
  // and winding.
  draw(Dimensions{DISK, radius, 0, 0, slices, 1, inside}, tex_coords,
       [&] { return Quadric_mesh::disk(radius, slices, inside, tex_coords); });
}

} // namespace VESK
