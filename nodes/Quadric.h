#ifndef VESK_QUADRIC_H
#define VESK_QUADRIC_H

struct GLUquadric;

namespace VESK {

/*! @brief One GLU quadric, owned: made on first use with outside
 *  orientation, smooth normals and filled drawing, deleted with the object. */
class Quadric {
public:
  Quadric() : m_quadric(nullptr) {}
  ~Quadric();
  Quadric(const Quadric&) = delete;
  Quadric& operator=(const Quadric&) = delete;

  //! Makes the quadric when it does not exist yet (needs a GL context).
  void create();
  //! Whether the quadric was made.
  bool exists() const { return m_quadric != nullptr; }
  //! The quadric, made first when needed.
  GLUquadric* get();

private:
  GLUquadric* m_quadric;  // owned
};

} // namespace VESK

#endif
