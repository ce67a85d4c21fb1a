#ifndef VESK_APPS_COMMON_WINDOW_LINES_H
#define VESK_APPS_COMMON_WINDOW_LINES_H

namespace VESK {

/*! @brief Black lines over a window of @p width by @p height pixels: three
 *  rows at multiples of height / 4 and four columns at multiples of
 *  width / 5 (integer divisions), in window coordinates.
 *
 * Loads its own projection (one unit a pixel, pixel centres on integers) and
 * an identity model-view; the caller handles lighting and the viewport.
 */
void draw_grid_lines(unsigned int width, unsigned int height);

/*! @brief Black lines that split a window of @p width by @p height pixels
 *  into four quadrants: one at y = height / 2 across, one at x = width / 2
 *  up (integer divisions); the projection is `draw_grid_lines`'s.
 */
void draw_separator_lines(unsigned int width, unsigned int height);

} // namespace VESK

#endif
