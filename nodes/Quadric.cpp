#include "nodes/Quadric.h"

#include <GL/glu.h>

namespace VESK {

Quadric::~Quadric()
{
  if (m_quadric) gluDeleteQuadric(m_quadric);
}

void Quadric::create()
{
  if (m_quadric) return;
  m_quadric = gluNewQuadric();
  gluQuadricOrientation(m_quadric, GLU_OUTSIDE);
  gluQuadricNormals(m_quadric, GLU_SMOOTH);
  gluQuadricDrawStyle(m_quadric, GLU_FILL);
}

GLUquadric* Quadric::get()
{
  create();
  return m_quadric;
}

} // namespace VESK
