#ifndef VESK_APPS_PLAYER_PLAYER2_SCENE_H
#define VESK_APPS_PLAYER_PLAYER2_SCENE_H

#include "apps/player/Player_scene.h"

namespace VESK {
class Cubical_gaussian_map_geo;
class Draw_action;
} // namespace VESK

class Player2_option_parser;

/*! @brief The player's scene agent for two views side by side: on the left
 *  the Gaussian-map node named GEOM drawn primal, on the right drawn dual.
 *
 * The background is drawn once for the whole window. Accumulation
 * antialiasing, when on, runs in the right view only; every frame that
 * starts or continues a run writes "2" on standard output.
 */
class Player2_scene : public Player_scene {
public:
  //! One view's viewport: its lower left corner may lie outside the window.
  struct Viewport {
    int x;
    int y;
    int width;
    int height;
  };

  //! @param option_parser the parsed options (borrowed; outlives the agent)
  explicit Player2_scene(Player2_option_parser& option_parser);

  /*! @brief The player's start-up, then the node named GEOM when it is a
   *  cubical Gaussian map; writes "0" on standard output once the scene is
   *  loaded and ready.
   */
  void init_scene(VESK::Window_manager* manager) override;
  //! The two views, the grid over the whole window and the accumulation protocol.
  void draw_scene(unsigned int window, bool& swap, bool& accumulating, bool one_pass) override;

  /*! @brief The viewports of the left and right views in a window of
   *  @p width by @p height.
   *
   * With half = @p width / 2 each view is @p scale * half by @p scale *
   * @p height pixels, centred as the unscaled half would be, and moved
   * toward the middle by @p margin pixels. Products are truncated toward
   * zero (and kept within the range of int).
   * \pre @p scale is positive and finite
   */
  static void compute_viewports(unsigned int width, unsigned int height, float scale, int margin,
                                Viewport& left, Viewport& right);

protected:
  //! Sets the render context's viewport to @p viewport and fits the camera to it.
  void set_view(const Viewport& viewport);
  //! Draws one view: viewport, camera fitted to it, GEOM primal or dual, the graph.
  void draw_view(VESK::Draw_action* action, const Viewport& viewport, bool dual);

  Player2_option_parser& m_option_parser2;
  VESK::Cubical_gaussian_map_geo* m_geom; //!< the node named GEOM (owned by the scene graph), or null
};

#endif
