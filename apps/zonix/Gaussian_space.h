#ifndef VESK_APPS_ZONIX_GAUSSIAN_SPACE_H
#define VESK_APPS_ZONIX_GAUSSIAN_SPACE_H

#include <list>
#include <memory>

namespace VESK {
class Camera;
class Context;
class Cubical_gaussian_map_geo;
class Draw_action;
} // namespace VESK

/*! @brief The fourth view of zonix: the unfolded cubical Gaussian maps of the
 *  operands, seen through a fixed orthographic camera.
 *
 * The camera looks at the unfolded cross (x in [0, 8], y in [0, 6]) with a
 * half-unit margin; its frustum is explicit, so it does not follow the
 * viewport's aspect ratio. The view has no sensors.
 */
class Gaussian_space {
public:
  Gaussian_space();
  ~Gaussian_space();
  Gaussian_space(const Gaussian_space&) = delete;
  Gaussian_space& operator=(const Gaussian_space&) = delete;

  //! @p context is borrowed; it outlives the view.
  void init_context(VESK::Context* context) { m_context = context; }
  VESK::Context* get_context() const { return m_context; }

  /*! @brief Puts @p map in front of the others: maps are drawn in the
   *  reverse order of adding. @p map is borrowed (its scene graph owns it).
   */
  void add_gaussian_map(VESK::Cubical_gaussian_map_geo* map);

  /*! @brief Makes the camera the context's current one, loads its projection
   *  and view, and draws every map unfolded.
   *  \pre a context was given
   */
  void draw(VESK::Draw_action* action);

  //! Nothing: the view has no sensors.
  void enable_sensors() {}
  //! Nothing: the view has no sensors.
  void disable_sensors() {}

  VESK::Camera* get_camera() const { return m_camera.get(); }

private:
  VESK::Context* m_context;                          //!< borrowed
  std::unique_ptr<VESK::Camera> m_camera;            //!< owned
  std::list<VESK::Cubical_gaussian_map_geo*> m_maps; //!< borrowed
};

#endif
