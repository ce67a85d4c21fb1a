// Loading large scene files: throughput and peak memory of the VESK reader,
// beside Coin3D's VRML reader reading the same files in the same run.
//
// The scenes (bench/Reader_scenes.h): one indexed face set of 300,000
// coordinates and 600,000 triangles (about 23 MB), and the 200-shape scene
// repeated to about 5 MB (many small nodes). VESK also reads the mesh's
// numbers as two fields of a WorldInfo node, which ignores them: that
// measures the scanner, the grammar and the attribute texts alone, without
// the mesh nodes' reading of the texts.
//
// Peak memory is the growth of the resident set (VmHWM over the VmRSS before
// the load) of a forked child that does one load, so that one reader's
// freed heap cannot hide the other's use.

#include "bench/Reader_scenes.h"
#include "core/Container.h"
#include "core/Container_factory.h"
#include "core/Loader.h"
#include "core/Scene_graph.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/VRMLnodes/SoVRMLGroup.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Scene_files {
  std::string dir;
  std::string mesh;       // Shape / IndexedFaceSet / Coordinate
  std::string world_info; // the same numbers in a WorldInfo
  std::string shapes;     // many small nodes
  bool vesk_reads_mesh;   // whether the library has the mesh's node types yet

  Scene_files()
  {
    char name[] = "/tmp/vesk-reader-bench-XXXXXX";
    dir = mkdtemp(name);
    mesh = dir + "/mesh.wrl";
    world_info = dir + "/world_info.wrl";
    shapes = dir + "/shapes.wrl";
    vesk_bench::write_mesh_scene(mesh, true);
    vesk_bench::write_mesh_scene(world_info, false);
    vesk_bench::write_shapes_scene(shapes, 5);
    VESK::Container_factory* factory = VESK::Container_factory::get_instance();
    vesk_reads_mesh = true;
    for (const char* tag : {"Shape", "IndexedFaceSet", "Coordinate"}) {
      std::unique_ptr<VESK::Container> probe(factory->create(tag));
      vesk_reads_mesh = vesk_reads_mesh && probe;
    }
  }
  ~Scene_files()
  {
    std::remove(mesh.c_str());
    std::remove(world_info.c_str());
    std::remove(shapes.c_str());
    rmdir(dir.c_str());
  }
};

const Scene_files& files()
{
  static Scene_files s_files;
  return s_files;
}

double file_megabytes(const std::string& path)
{
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? info.st_size / 1e6 : 0;
}

// A field of /proc/self/status in kilobytes ("VmRSS", "VmHWM").
long status_kb(const std::string& field)
{
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, field.size() + 1, field + ":") == 0)
      return std::stol(line.substr(field.size() + 1));
  return -1;
}

// Peak resident growth, in megabytes, of a child process running \p load once.
double peak_megabytes(const std::function<void()>& load)
{
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    long before = status_kb("VmRSS");
    std::ofstream("/proc/self/clear_refs") << "5"; // VmHWM := VmRSS
    load();
    long grown = status_kb("VmHWM") - before;
    ssize_t written = write(pipe_ends[1], &grown, sizeof grown);
    _exit(written == sizeof grown ? 0 : 1);
  }
  close(pipe_ends[1]);
  long grown = -1;
  if (read(pipe_ends[0], &grown, sizeof grown) != sizeof grown) grown = -1;
  close(pipe_ends[0]);
  waitpid(child, nullptr, 0);
  return grown / 1024.0;
}

void vesk_load(const std::string& path)
{
  VESK::Scene_graph graph(false);
  if (VESK::Loader::load(path.c_str(), &graph) != 0) std::abort();
}

void coin_load(const std::string& path)
{
  SoInput input;
  if (!input.openFile(path.c_str())) std::abort();
  SoVRMLGroup* root = SoDB::readAllVRML(&input);
  if (!root) std::abort();
  root->ref();
  root->unref();
}

// Peak memory of each run, measured before any load ran in this process.
double s_vesk_mesh_peak = -1;
double s_vesk_world_info_peak = -1;
double s_coin_peak = -1;
double s_vesk_shapes_peak = -1;
double s_coin_shapes_peak = -1;

void run(benchmark::State& state, const std::string& path,
         const std::function<void(const std::string&)>& load, double peak)
{
  for (auto _ : state) load(path);
  double megabytes = file_megabytes(path);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * megabytes * 1e6));
  state.counters["file_MB"] = megabytes;
  state.counters["peak_MB"] = peak;
  state.counters["peak_per_file"] = peak / megabytes;
}

void BM_vesk_load(benchmark::State& state)
{
  if (!files().vesk_reads_mesh) {
    state.SkipWithError("the library cannot create Shape, IndexedFaceSet or Coordinate yet");
    return;
  }
  run(state, files().mesh, vesk_load, s_vesk_mesh_peak);
}

void BM_vesk_load_world_info(benchmark::State& state)
{
  run(state, files().world_info, vesk_load, s_vesk_world_info_peak);
}

void BM_coin_read_all_vrml(benchmark::State& state)
{
  run(state, files().mesh, coin_load, s_coin_peak);
}

void BM_vesk_load_shapes(benchmark::State& state)
{
  run(state, files().shapes, vesk_load, s_vesk_shapes_peak);
}

void BM_coin_read_all_vrml_shapes(benchmark::State& state)
{
  run(state, files().shapes, coin_load, s_coin_shapes_peak);
}

BENCHMARK(BM_vesk_load)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_vesk_load_world_info)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_coin_read_all_vrml)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_vesk_load_shapes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_coin_read_all_vrml_shapes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

} // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SoDB::init();
  files(); // written once, here, not in the measuring children
  if (files().vesk_reads_mesh) s_vesk_mesh_peak = peak_megabytes([] { vesk_load(files().mesh); });
  s_vesk_world_info_peak = peak_megabytes([] { vesk_load(files().world_info); });
  s_coin_peak = peak_megabytes([] { coin_load(files().mesh); });
  s_vesk_shapes_peak = peak_megabytes([] { vesk_load(files().shapes); });
  s_coin_shapes_peak = peak_megabytes([] { coin_load(files().shapes); });
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
