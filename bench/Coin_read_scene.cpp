// Reads one VRML 2.0 file with Coin3D's reader and destroys the graph: the
// peer side of the reader's whole-process comparison (bench/Read_scene.cpp
// reads the same file with the library). Exit status 0 when the file was
// read, 1 otherwise.

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/VRMLnodes/SoVRMLGroup.h>

#include <iostream>

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " FILE\n";
    return 1;
  }
  SoDB::init();
  SoInput input;
  if (!input.openFile(argv[1])) return 1;
  SoVRMLGroup* root = SoDB::readAllVRML(&input);
  if (!root) return 1;
  root->ref();
  root->unref();
  return 0;
}
