// The main program of the benchmarks that draw: a 256 x 256 double-buffered
// window with depth made current, then the benchmarks asked for.

#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <iostream>

int main(int argc, char** argv)
{
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowSize(256, 256);
  if (glutCreateWindow("vesk bench") <= 0) {
    std::cerr << argv[0] << ": no window" << std::endl;
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
