#ifndef VESK_COLOR_MAP_H
#define VESK_COLOR_MAP_H

namespace VESK {

class Context;

/*! @brief Conversion between picking ids and colours.
 *
 * An id is spread over the three channels, r bits in red (the lowest), g in
 * green and b in blue, each one bit less than the frame buffer's depth for
 * the channel, so that the half step added by `get_color` keeps the read-back
 * value inside the id's interval. With 8 bits per channel ids below 2^21 are
 * distinguishable; on a 5/6/5 visual, ids below 2^13.
 *
 * A visual with fewer than 2 bits in a channel cannot encode ids: the map is
 * then disabled (`get_color` gives black, `get_index` 0). A channel deeper
 * than 11 bits is used for 10 id bits only, so the three fit in 32 bits.
 */
class Color_map {
public:
  //! \pre \p context is not null
  explicit Color_map(const Context* context);
  //! From explicit channel depths (bits of red, green and blue).
  Color_map(int red_bits, int green_bits, int blue_bits);

  /*! The colour of \p id as full-range 32-bit channel intensities (for
   *  glColor3ui), each in the middle of its interval. */
  void get_color(unsigned id, unsigned rgb[3]) const;
  //! The id of a pixel read back as unsigned integers (GL_RGB, GL_UNSIGNED_INT).
  unsigned get_index(const unsigned rgb[3]) const;

  //! Whether ids can be encoded (every channel has at least 2 bits).
  bool is_enabled() const { return m_enabled; }
  //! The number of distinguishable ids (0 when disabled).
  unsigned long long get_num_ids() const;
  //! The most ids any map distinguishes, whatever the frame buffer.
  static unsigned long long get_max_num_ids();

private:
  void init(int red_bits, int green_bits, int blue_bits);

  bool m_enabled;
  int m_bits[3];        // id bits per channel (red, green, blue)
  unsigned m_mask[3];
  int m_shift[3];
};

} // namespace VESK

#endif
