// The library's built-in container classes. This is the one place that knows
// every concrete class of the layers below; the factory in core/ calls it when
// it is first used.
#include "core/Collision.h"
#include "core/Configuration.h"
#include "core/Container_factory.h"
#include "core/Group.h"
#include "core/Route.h"
#include "core/Switch.h"
#include "core/Transform.h"
#include "core/World_info.h"
#include "nodes/Accumulation.h"
#include "nodes/Appearance.h"
#include "nodes/Background.h"
#include "nodes/Box.h"
#include "nodes/Camera.h"
#include "nodes/Color_array.h"
#include "nodes/Color_background.h"
#include "nodes/Coord_array.h"
#include "nodes/Coord_minkowski.h"
#include "nodes/Coord_transformer.h"
#include "nodes/Cone.h"
#include "nodes/Cylinder.h"
#include "nodes/Directional_light.h"
#include "nodes/Environment_background.h"
#include "nodes/Image.h"
#include "nodes/Image_background.h"
#include "nodes/Image_texture_template.h"
#include "nodes/Ellipsoid.h"
#include "nodes/Extrusion.h"
#include "nodes/Font_style.h"
#include "nodes/Indexed_face_set.h"
#include "nodes/Indexed_line_set.h"
#include "nodes/Material.h"
#include "nodes/Normal_array.h"
#include "nodes/Piece.h"
#include "nodes/Point_light.h"
#include "nodes/Shape.h"
#include "nodes/Snapshot.h"
#include "nodes/Sphere.h"
#include "nodes/Sphere_environment.h"
#include "nodes/Spot_light.h"
#include "nodes/Tex_coord_array.h"
#include "nodes/Tex_gen.h"
#include "nodes/Text.h"
#include "nodes/Texture.h"
#include "nodes/Texture_transform.h"
#include "interaction/Key_sensor.h"
#include "interaction/Navigation_info.h"
#include "interaction/Navigation_sensor.h"
#include "interaction/Position_interpolator.h"
#include "interaction/Proximity_sensor.h"
#include "interaction/Rotation_interpolator.h"
#include "interaction/Simulation.h"
#include "interaction/Single_key_sensor.h"
#include "interaction/Time_sensor.h"
#include "interaction/Touch_sensor.h"
#include "nodes/Torus.h"

namespace VESK {

void register_builtin_types(Container_factory& factory)
{
  // The built-in classes, one line each, in the order of the table of
  // built-in registrations (its row number in the comment). Add a class at
  // its place as it is written.
  factory.doregister(new Accumulation(true));           // 1 veskAccumulation
  factory.doregister(new Appearance(true));             // 2 veskAppearance
  // The background base class answers to this tag with the bindable node's
  // clone: a plain bindable node.
  factory.doregister(new Background(true));             // 3 BindableNode
  factory.doregister(Box::prototype());                 // 4 Box
  factory.doregister(new Camera(true));                 // 5 Viewpoint
  factory.doregister(new Collision(true));              // 6 Collision
  factory.doregister(new Color_background(true));       // 7 veskColorBackground
  factory.doregister(new Color_array(true));            // 8 Color
  factory.doregister(new Coord_array(true));            // 9 Coordinate
  factory.doregister(new Configuration(true));          // 10 veskConfiguration
  factory.doregister(new Cone(true));                   // 11 Cone
  factory.doregister(new Coord_minkowski(true));        // 12 CoordinateMinkowski
  factory.doregister(new Coord_transformer(true));      // 13 CoordinateTransformer
  factory.doregister(Cylinder::prototype());            // 14 Cylinder
  factory.doregister(new Directional_light(true));      // 15 DirectionalLight
  factory.doregister(new Environment_background(true)); // 18 Background
  factory.doregister(Ellipsoid::prototype());           // 16 Ellipsoid
  factory.doregister(Extrusion::prototype());           // 17 Extrusion
  factory.doregister(new Font_style(true));             // 19 FontStyle
  factory.doregister(new Group(true));                  // 20 veskGroup
  factory.doregister(new Image(true));                  // 21 Image
  factory.doregister(new Image_background(true));       // 22 veskImageBackground
  factory.doregister(new Image_texture_template<Sphere_environment>(true)); // 23 veskImageSphereEnvironment
  factory.doregister(new Image_texture_template<Texture>(true));            // 24 veskImageTexture
  factory.doregister(Indexed_face_set::prototype());    // 25 veskIndexedFaceSet
  factory.doregister(new Key_sensor(true));             // 27 KeySensor
  factory.doregister(Indexed_line_set::prototype());    // 26 veskIndexedLineSet
  factory.doregister(new Material(true));               // 28 Material
  factory.doregister(new Navigation_info(true));        // 29 NavigationInfo
  factory.doregister(Navigation_sensor::prototype());   // 30 NavigationSensor
  factory.doregister(Normal_array::prototype());        // 31 Normal
  factory.doregister(Piece::prototype());               // 32 Piece
  factory.doregister(new Point_light(true));            // 33 PointLight
  factory.doregister(new Position_interpolator(false, true)); // 34 veskPositionInterpolator
  factory.doregister(new Proximity_sensor(false, true));      // 35 ProximitySensor
  factory.doregister(new Rotation_interpolator(false, true)); // 36 veskOrientationInterpolator
  factory.doregister(new Route(true));                  // 37 ROUTE
  factory.doregister(new Shape(true));                  // 38 veskShape
  factory.doregister(new Simulation(true));             // 39 veskSimulation
  factory.doregister(new Single_key_sensor(true));      // 40 veskSingleKeySensor
  factory.doregister(new Snapshot(true));               // 41 veskSnapshot
  factory.doregister(Sphere::prototype());              // 42 Sphere
  factory.doregister(new Sphere_environment(true));     // 43 veskSphericalEnvironmentMap
  factory.doregister(new Spot_light(true));             // 44 SpotLight
  factory.doregister(new Switch(true));                 // 45 Switch
  factory.doregister(Tex_coord_array::prototype());     // 46 TextureCoordinate
  factory.doregister(new Tex_gen(true));                // 47 TexGen
  factory.doregister(new Text(true));                   // 48 Text
  factory.doregister(new Texture_transform(true));      // 49 TextureTransform
  factory.doregister(new Time_sensor(true));            // 50 veskTimeSensor
  factory.doregister(new Touch_sensor(true));           // 51 veskTouchSensor
  factory.doregister(Torus::prototype());               // 52 Torus
  factory.doregister(new Transform(true));              // 53 Transform
  factory.doregister(new World_info(true));             // 54 WorldInfo
}

} // namespace VESK
