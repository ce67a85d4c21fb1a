// zonix in batch mode on two random 1,000-vertex polytopes beside the
// library doing the same geometry in one process: constructing the Gaussian
// maps of the robot, the obstacle and the reflected robot, their sum, and the
// exact hull of the pairwise vertex sums. The program adds reading, graph
// building and start-up, not more geometry: compare BM_zonix_batch with
// BM_library_pipeline in one run (needs an X display, as zonix opens its
// window even in batch mode). Both are timed in processor seconds (zonix's
// own, read when it ends), which the load of a shared machine disturbs less
// than the wall clock; both sides include releasing what they built. Run
// with --benchmark_enable_random_interleaving=true.

#include "bench/Cgm_node_scene.h"
#include "exact/Exact_polyhedral_cgm.h"
#include "exact/Exact_polyhedron_geo.h"
#include "nodes/Coord_array.h"
#include "nodes/Coord_minkowski.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <spawn.h>

#include <ctime>

#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <sstream>

extern char** environ;

namespace {

typedef VESK::Exact_polyhedral_cgm Cgm;
typedef VESK::Exact_polyhedral_cgm_initializer Initializer;

const unsigned s_num_points = 1000;

struct Pair {
  vesk_bench::Float_polytope robot, obstacle, reflected;
  std::string path;

  Pair()
    : robot(vesk_bench::random_float_polytope(s_num_points, 23)),
      obstacle(vesk_bench::random_float_polytope(s_num_points, 24)),
      reflected(robot),
      path("/tmp/vesk-zonix-bench-" + std::to_string(getpid()) + ".wrl")
  {
    // The reflected robot: points negated, facets turned (as zonix builds it).
    for (auto& p : reflected.points)
      for (float& c : p) c = -c;
    reflected.indices.clear();
    for (auto it = robot.indices.rbegin() + 1; it != robot.indices.rend(); ++it)
      reflected.indices.push_back(*it);
    reflected.indices.push_back(-1);
    std::ofstream(path) << scene_text();
  }
  ~Pair() { std::remove(path.c_str()); }

  static std::string coordinate(const char* name, const vesk_bench::Float_polytope& p)
  {
    std::ostringstream text;
    text << "DEF " << name << " Coordinate { point [";
    char buffer[64];
    for (const auto& q : p.points) {
      std::snprintf(buffer, sizeof buffer, " %.9g %.9g %.9g,", q[0], q[1], q[2]);
      text << buffer;
    }
    text << " ] }\n";
    return text.str();
  }
  static std::string indices(const vesk_bench::Float_polytope& p)
  {
    std::ostringstream text;
    for (int i : p.indices) text << ' ' << i;
    return text.str();
  }
  std::string scene_text() const
  {
    return std::string("#VRML V2.0 utf8\n") +
           "DEF ROBOT_NAVIGATION NavigationSensor { }\n"
           "DEF OBSTACLE_NAVIGATION NavigationSensor { }\n"
           "DEF DUAL_DRAW_MINK_KEY veskSingleKeySensor { key \"d\" }\n"
           "DEF SWITCH_KEY veskSingleKeySensor { key \"c\" boolean FALSE numberOfStates 2 }\n" +
           coordinate("ROBOT_COORD", robot) +
           "DEF ROBOT_TRANSFORMER CoordinateTransformer { coord USE ROBOT_COORD }\n"
           "Shape { geometry DEF ROBOT veskCubicalGaussianMap { coord USE ROBOT_COORD "
           "coordIndex [" + indices(robot) + " ] } }\n" +
           coordinate("OBSTACLE_COORD", obstacle) +
           "DEF OBSTACLE_TRANSFORMER CoordinateTransformer { coord USE OBSTACLE_COORD }\n"
           "DEF TRANSFORM_OBSTACLE Transform { children Shape { geometry DEF OBSTACLE "
           "veskCubicalGaussianMap { coord USE OBSTACLE_COORD coordIndex [" +
           indices(obstacle) + " ] } } }\n"
           "ROUTE ROBOT_TRANSFORMER.coord_changed TO ROBOT.coord\n"
           "ROUTE OBSTACLE_TRANSFORMER.coord_changed TO OBSTACLE.coord\n";
  }
};

Pair& pair()
{
  static Pair p;
  return p;
}

bool build(Cgm& cgm, const vesk_bench::Float_polytope& p)
{
  Initializer initializer(cgm);
  Initializer::Build_surface<VESK::Float_point_iterator> surface(
    p.points.data(), p.points.data() + p.points.size(), p.points.size(), p.indices.data(),
    p.indices.data() + p.indices.size(), 0, p.points.size(), 0, 0);
  return initializer(surface);
}

void fill(VESK::Coord_array& array, const vesk_bench::Float_polytope& p)
{
  array.resize(static_cast<unsigned>(p.points.size()));
  for (unsigned i = 0; i < array.size(); ++i)
    array[i].set(p.points[i][0], p.points[i][1], p.points[i][2]);
}

double seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; }

double process_seconds()
{
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

/*! Runs zonix in batch mode on the pair; its output goes to /dev/null.
 *  @p cpu receives its processor seconds (user and system). */
int run_zonix(const std::string& path, double& cpu)
{
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string program = VESK_ZONIX_PATH;
  std::vector<std::string> args{program, "--batch", "true", "-v", "1", path};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(&arg[0]);
  argv.push_back(nullptr);
  pid_t pid = 0;
  int status = -1;
  cpu = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    rusage usage;
    wait4(pid, &status, 0, &usage);
    cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  }
  posix_spawn_file_actions_destroy(&actions);
  return status;
}

void BM_zonix_batch(benchmark::State& state)
{
  const std::string& path = pair().path;
  for (auto _ : state) {
    double cpu = 0;
    if (run_zonix(path, cpu) != 0) {
      state.SkipWithError("zonix failed (is there a display?)");
      break;
    }
    state.SetIterationTime(cpu);
  }
}

void BM_library_pipeline(benchmark::State& state)
{
  Pair& p = pair();
  VESK::Coord_array first(false), second(false);
  fill(first, p.reflected);
  fill(second, p.obstacle);
  std::size_t hull_vertices = 0;
  for (auto _ : state) {
    const double start = process_seconds();
    {
      // Built and released within the timing, as zonix builds its graphs
      // and deletes them before it ends.
      Cgm robot, obstacle, reflected, sum;
      if (!build(robot, p.robot) || !build(obstacle, p.obstacle) ||
          !build(reflected, p.reflected) || !sum.minkowski_sum(reflected, obstacle)) {
        state.SkipWithError("library construction or sum failed");
        break;
      }
      VESK::Coord_minkowski engine(false);
      engine.set_coord1(&first);
      engine.set_coord2(&second);
      engine.execute();
      VESK::Exact_polyhedron_geo hull(false);
      hull.set_convex_hull(true);
      hull.set_coord_array(engine.get_output());
      hull.clean();
      hull_vertices = hull.get_num_vertices();
    }
    state.SetIterationTime(process_seconds() - start);
  }
  state.counters["hull_vertices"] = static_cast<double>(hull_vertices);
}

}

BENCHMARK(BM_zonix_batch)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_library_pipeline)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_MAIN();
