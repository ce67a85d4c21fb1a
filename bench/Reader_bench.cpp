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
// freed heap cannot hide the other's use; the same child counts the minor
// page faults of its load.
//
// BM_fill_array fills a 192 MB coordinate array (Vector3f) and the same
// bytes as floats, as the reader fills the arrays of a long list, counting
// the minor page faults of each fill: with the large-page advice holding,
// both cost about one fault per 2 MB page.

#include "bench/Reader_scenes.h"
#include "core/Container.h"
#include "core/Container_factory.h"
#include "core/Loader.h"
#include "core/Scene_graph.h"
#include "core/Vector3f.h"
#include "nodes/Array.h"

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
#include <sys/resource.h>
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

long minor_faults()
{
  struct rusage usage;
  return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_minflt : -1;
}

// What one load cost a fresh process.
struct Load_cost {
  double peak_megabytes = -1; // growth of the resident set
  double minor_faults = -1;
};

// The cost of a child process running \p load once.
Load_cost load_cost(const std::function<void()>& load)
{
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return Load_cost();
  pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    long before = status_kb("VmRSS");
    std::ofstream("/proc/self/clear_refs") << "5"; // VmHWM := VmRSS
    const long faults_before = minor_faults();
    load();
    const long measured[2] = {status_kb("VmHWM") - before, minor_faults() - faults_before};
    ssize_t written = write(pipe_ends[1], measured, sizeof measured);
    _exit(written == sizeof measured ? 0 : 1);
  }
  close(pipe_ends[1]);
  long measured[2] = {-1, -1};
  Load_cost cost;
  if (read(pipe_ends[0], measured, sizeof measured) == sizeof measured) {
    cost.peak_megabytes = measured[0] / 1024.0;
    cost.minor_faults = static_cast<double>(measured[1]);
  }
  close(pipe_ends[0]);
  waitpid(child, nullptr, 0);
  return cost;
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

// The cost of one load of each run, measured before any load ran in this process.
Load_cost s_vesk_mesh_cost;
Load_cost s_vesk_world_info_cost;
Load_cost s_coin_cost;
Load_cost s_vesk_shapes_cost;
Load_cost s_coin_shapes_cost;

void run(benchmark::State& state, const std::string& path,
         const std::function<void(const std::string&)>& load, const Load_cost& cost)
{
  for (auto _ : state) load(path);
  double megabytes = file_megabytes(path);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * megabytes * 1e6));
  state.counters["file_MB"] = megabytes;
  state.counters["peak_MB"] = cost.peak_megabytes;
  state.counters["peak_per_file"] = cost.peak_megabytes / megabytes;
  state.counters["minor_faults"] = cost.minor_faults;
}

void BM_vesk_load(benchmark::State& state)
{
  if (!files().vesk_reads_mesh) {
    state.SkipWithError("the library cannot create Shape, IndexedFaceSet or Coordinate yet");
    return;
  }
  run(state, files().mesh, vesk_load, s_vesk_mesh_cost);
}

void BM_vesk_load_world_info(benchmark::State& state)
{
  run(state, files().world_info, vesk_load, s_vesk_world_info_cost);
}

void BM_coin_read_all_vrml(benchmark::State& state)
{
  run(state, files().mesh, coin_load, s_coin_cost);
}

void BM_vesk_load_shapes(benchmark::State& state)
{
  run(state, files().shapes, vesk_load, s_vesk_shapes_cost);
}

void BM_coin_read_all_vrml_shapes(benchmark::State& state)
{
  run(state, files().shapes, coin_load, s_coin_shapes_cost);
}

// Fills a fresh array of 192 MB of T, as the reader fills an array node from
// a long list: grown with resize_to_fill, every component written once.
template <class T>
void BM_fill_array(benchmark::State& state)
{
  const std::size_t bytes = std::size_t(192) << 20;
  const unsigned count = static_cast<unsigned>(bytes / sizeof(T));
  double faults = 0;
  for (auto _ : state) {
    const long before = minor_faults();
    VESK::Array<T> array;
    array.resize_to_fill(count);
    float* components = reinterpret_cast<float*>(array.get_vector());
    for (std::size_t i = 0; i < bytes / sizeof(float); ++i) components[i] = static_cast<float>(i);
    benchmark::DoNotOptimize(components);
    faults += static_cast<double>(minor_faults() - before);
  }
  state.counters["minor_faults"] = faults / static_cast<double>(state.iterations());
}

BENCHMARK_TEMPLATE(BM_fill_array, VESK::Vector3f)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_fill_array, float)->Unit(benchmark::kMillisecond)->UseRealTime();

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
  if (files().vesk_reads_mesh) s_vesk_mesh_cost = load_cost([] { vesk_load(files().mesh); });
  s_vesk_world_info_cost = load_cost([] { vesk_load(files().world_info); });
  s_coin_cost = load_cost([] { coin_load(files().mesh); });
  s_vesk_shapes_cost = load_cost([] { vesk_load(files().shapes); });
  s_coin_shapes_cost = load_cost([] { coin_load(files().shapes); });
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
