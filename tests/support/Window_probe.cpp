// A minimal GLUT program for the tests of the program-test helpers: it opens a
// window titled by its first argument, fills it with the colour of its
// second argument ("r g b" in 0..255), prints each key it receives on
// standard output and ends with status 0 on Escape.
#include <GL/glut.h>

#include <cstdio>
#include <cstdlib>

namespace {

float g_rgb[3] = {1, 0, 0};

void display()
{
  glClearColor(g_rgb[0], g_rgb[1], g_rgb[2], 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glutSwapBuffers();
}

void keyboard(unsigned char key, int, int)
{
  if (key == 27) std::exit(0);
  std::printf("key %c\n", key);
  std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
  glutInit(&argc, argv);
  if (argc < 2) return 2;
  if (argc >= 5)
    for (int i = 0; i < 3; ++i) g_rgb[i] = std::atoi(argv[2 + i]) / 255.0f;
  glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
  glutInitWindowSize(120, 80);
  glutInitWindowPosition(10, 10);
  glutCreateWindow(argv[1]);
  glutDisplayFunc(display);
  glutKeyboardFunc(keyboard);
  glutMainLoop();
  return 1;
}
