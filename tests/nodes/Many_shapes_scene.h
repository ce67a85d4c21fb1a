#ifndef VESK_TEST_MANY_SHAPES_SCENE_H
#define VESK_TEST_MANY_SHAPES_SCENE_H

#include <sstream>
#include <string>

namespace vesk_test {

/*! The body of a scene file (after the header): 200 shapes of the four
 *  primitives sharing five appearances (two of them shiny), lit by a
 *  directional, a point and a spot light, seen from +z; every seventh shape
 *  is scaled, so that its normals must be renormalised. */
inline std::string many_shapes_scene()
{
  std::ostringstream s;
  s << "Viewpoint { position 0 0 30 }\n"
       "DirectionalLight { direction -1 -1 -1 intensity 0.7 }\n"
       "PointLight { location 5 5 8 intensity 0.5 attenuation 1 0.01 0 }\n"
       "SpotLight { location 0 0 12 direction 0 0 -1 cutOffAngle 0.7 beamWidth 0.5 }\n";
  const char* materials[5] = {
    "diffuseColor 0.9 0.2 0.2",
    "diffuseColor 0.2 0.9 0.2 specularColor 1 1 1 shininess 0.6",
    "diffuseColor 0.2 0.2 0.9 emissiveColor 0.1 0.1 0.1",
    "diffuseColor 0.9 0.9 0.2 ambientIntensity 0.5",
    "diffuseColor 0.6 0.6 0.6 specularColor 0.5 0.5 0.5 shininess 0.3"};
  for (int i = 0; i < 5; ++i)
    s << "DEF A" << i << " Appearance { material Material { " << materials[i] << " } }\n";
  const char* geometries[4] = {"Box { size 0.8 0.8 0.8 }", "Sphere { radius 0.5 }",
                               "Cone { bottomRadius 0.4 height 0.9 }",
                               "Cylinder { radius 0.4 height 0.9 }"};
  for (int i = 0; i < 200; ++i) {
    s << "Transform { translation " << (i % 20) - 9.5 << ' ' << (i / 20) * 1.5 - 7 << " 0";
    if (i % 7 == 0) s << " scale 0.8 0.8 0.8";
    s << " children Shape { appearance USE A" << (i * 3) % 5 << " geometry "
      << geometries[i % 4] << " } }\n";
  }
  return s.str();
}

} // namespace vesk_test

#endif
