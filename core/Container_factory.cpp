#include "core/Container_factory.h"

#include "core/Bindable_node.h"
#include "core/Collision.h"
#include "core/Configuration.h"
#include "core/Container.h"
#include "core/Group.h"
#include "core/Route.h"
#include "core/Switch.h"
#include "core/Transform.h"
#include "core/World_info.h"
#include "nodes/Accumulation.h"
#include "nodes/Camera.h"
#include "nodes/Appearance.h"
#include "nodes/Background.h"
#include "nodes/Box.h"
#include "nodes/Color_array.h"
#include "nodes/Color_background.h"
#include "nodes/Coord_array.h"
#include "nodes/Cone.h"
#include "nodes/Cylinder.h"
#include "nodes/Directional_light.h"
#include "nodes/Environment_background.h"
#include "nodes/Image.h"
#include "nodes/Image_background.h"
#include "nodes/Image_texture_template.h"
#include "nodes/Indexed_face_set.h"
#include "nodes/Material.h"
#include "nodes/Normal_array.h"
#include "nodes/Point_light.h"
#include "nodes/Shape.h"
#include "nodes/Snapshot.h"
#include "nodes/Sphere.h"
#include "nodes/Sphere_environment.h"
#include "nodes/Spot_light.h"
#include "nodes/Tex_coord_array.h"
#include "nodes/Tex_gen.h"
#include "nodes/Texture.h"
#include "nodes/Texture_transform.h"

#include <cassert>

namespace VESK {

// Constant-initialised: null before any static constructor runs, so a class
// that registers itself during static initialisation finds it in a sound state.
Container_factory* Container_factory::m_instance = nullptr;

Container_factory* Container_factory::get_instance()
{
  if (!m_instance) {
    m_instance = new Container_factory();
    m_instance->initialize();
  }
  return m_instance;
}

void Container_factory::initialize()
{
  // The built-in classes, one line each, in the order of the table of
  // built-in registrations (its row number in the comment). Add a class at
  // its place as it is written.
  doregister(new Accumulation(true));                   // 1 veskAccumulation
  doregister(new Appearance(true));                     // 2 veskAppearance
  // The background base class answers to this tag with the bindable node's
  // clone: a plain bindable node.
  doregister(new Background(true));                     // 3 BindableNode
  doregister(Box::prototype());                         // 4 Box
  doregister(new Camera(true));                         // 5 Viewpoint
  doregister(new Collision(true));                      // 6 Collision
  doregister(new Color_background(true));               // 7 veskColorBackground
  doregister(new Color_array(true));                    // 8 Color
  doregister(new Coord_array(true));                    // 9 Coordinate
  doregister(new Configuration(true));                  // 10 veskConfiguration
  doregister(new Cone(true));                           // 11 Cone
  doregister(Cylinder::prototype());                    // 14 Cylinder
  doregister(new Directional_light(true));              // 15 DirectionalLight
  doregister(new Environment_background(true));         // 18 Background
  doregister(new Group(true));                          // 20 veskGroup
  doregister(new Image(true));                          // 21 Image
  doregister(new Image_background(true));               // 22 veskImageBackground
  doregister(new Image_texture_template<Sphere_environment>(true)); // 23 veskImageSphereEnvironment
  doregister(new Image_texture_template<Texture>(true)); // 24 veskImageTexture
  doregister(Indexed_face_set::prototype());            // 25 veskIndexedFaceSet
  doregister(new Material(true));                       // 28 Material
  doregister(Normal_array::prototype());                // 31 Normal
  doregister(new Point_light(true));                    // 33 PointLight
  doregister(new Route(true));                          // 37 ROUTE
  doregister(new Shape(true));                          // 38 veskShape
  doregister(new Snapshot(true));                       // 41 veskSnapshot
  doregister(Sphere::prototype());                      // 42 Sphere
  doregister(new Sphere_environment(true));             // 43 veskSphericalEnvironmentMap
  doregister(new Spot_light(true));                     // 44 SpotLight
  doregister(new Switch(true));                         // 45 Switch
  doregister(Tex_coord_array::prototype());             // 46 TextureCoordinate
  doregister(new Tex_gen(true));                        // 47 TexGen
  doregister(new Texture_transform(true));              // 49 TextureTransform
  doregister(new Transform(true));                      // 53 Transform
  doregister(new World_info(true));                     // 54 WorldInfo
}

void Container_factory::doregister(Container* prototype)
{
  assert(prototype);
  prototype->init_prototype();
  m_owned.push_back(prototype);
  m_prototypes[prototype->get_tag()] = prototype;
}

Container* Container_factory::get_prototype(const std::string& tag) const
{
  auto it = m_prototypes.find(tag);
  return it == m_prototypes.end() ? nullptr : it->second;
}

Container* Container_factory::create(const std::string& tag) const
{
  Container* prototype = get_prototype(tag);
  if (!prototype) prototype = get_prototype("vesk" + tag);
  return prototype ? prototype->clone() : nullptr;
}

} // namespace VESK
