// The coordinate engines: moving a coordinate set, pairwise sums, their
// events and the identity of their output across runs and routes.

#include "core/Container_proto.h"
#include "core/Field.h"
#include "core/Field_declarer.h"
#include "core/Rotation.h"
#include "core/Value_holder_specific.h"
#include "core/Vector3f.h"
#include "nodes/Coord_array.h"
#include "nodes/Coord_minkowski.h"
#include "nodes/Coord_transformer.h"
#include "nodes/Indexed_face_set.h"
#include "support/Cerr_capture.h"
#include "tests/nodes/Face_set_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using VESK::Coord_array;
using VESK::Coord_minkowski;
using VESK::Coord_transformer;
using VESK::Vector3f;
using vesk_test::Cerr_capture;
using vesk_test::Loaded_scene;

// Quarter and half turns in the cases are built from this float pi; float rounding of cos(pi / 2)
// stays well inside the 1e-5 tolerance of expect_near.
const float s_pi = 3.14159265358979f;

//! A coordinate array holding \p points.
void fill(Coord_array& array, const std::vector<Vector3f>& points)
{
  // The array is sized before it is written so every index below exists; an empty vector leaves it
  // with no points.
  array.resize(static_cast<unsigned>(points.size()));
  for (unsigned i = 0; i < points.size(); ++i) array[i] = points[i];
}

// Copies the points out in index order so results compare as plain vectors.
std::vector<Vector3f> points_of(const Coord_array& array)
{
  std::vector<Vector3f> points;
  for (unsigned i = 0; i < array.size(); ++i) points.push_back(array[i]);
  return points;
}

// An ASSERT in a void helper returns only from the helper, so a size mismatch skips the per-point
// checks while the calling test goes on; each coordinate must lie within 1e-5, and a failure names
// the point's index.
void expect_near(const std::vector<Vector3f>& actual, const std::vector<Vector3f>& expected)
{
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i)
    for (unsigned c = 0; c < 3; ++c) EXPECT_NEAR(actual[i][c], expected[i][c], 1e-5f) << i;
}

/*! Receives an engine's output events through connected fields and logs
 *  their names in arrival order. */
class Event_log : public VESK::Container {
public:
  // Field indices handed to the declarer below, in the same order as the declarations.
  enum { COORD, CHANGED, TRANSLATED, ROTATED };
  // Built once on first use and shared by every log.
  static const char* s_tag;
  static inline VESK::Container_proto* s_prototype = nullptr;

  Event_log() : Container(false) {}
  // A clone starts with no recorded events.
  Container* clone() override { return new Event_log; }
  const char* get_tag() const override { return s_tag; }
  // The early return keeps the fields from being declared twice when both this and get_prototype
  // build the prototype.
  void init_prototype() override
  {
    if (s_prototype) return;
    s_prototype = new VESK::Container_proto();
    VESK::Field_declarer<Event_log> declare_field(s_prototype);
    // Each field is paired with the member that stores the arriving value and a handler that
    // records the event's name.
    declare_field(COORD, "coord", &Event_log::m_coord, &Event_log::on_coord);
    declare_field(CHANGED, "changed", &Event_log::m_changed, &Event_log::on_changed);
    declare_field(TRANSLATED, "translated", &Event_log::m_translated, &Event_log::on_translated);
    declare_field(ROTATED, "rotated", &Event_log::m_rotated, &Event_log::on_rotated);
  }
  // Building the prototype here lets get_field_info and add_field work on a log whose
  // init_prototype nobody has called.
  VESK::Container_proto* get_prototype() override
  {
    if (!s_prototype) Event_log::init_prototype();
    return s_prototype;
  }

  //! Connects every output of \p engine this log has a field for.
  void listen_to(VESK::Container& engine)
  {
    // The outputs an engine may send; a Coord_minkowski lacks translated and rotated, so it simply
    // gets fewer connections.
    for (const char* name : {"coord_changed", "changed", "translated", "rotated"}) {
      // get_field_info is asked first so add_field is only called for fields the engine declares.
      VESK::Field* source = engine.get_field_info(name) ? engine.add_field(name) : nullptr;
      if (!source) continue;
      // The engine's coord_changed arrives in the log's coord field; the other outputs share their
      // names.
      const std::string own = std::string(name) == "coord_changed" ? "coord" : name;
      source->connect(add_field(own));
    }
  }

  // The handlers only log names; the arriving value lands in the matching member, so m_coord can
  // be compared with the engine's output array.
  void on_coord(VESK::Field_info*) { events.push_back("coord_changed"); }
  void on_changed(VESK::Field_info*) { events.push_back("changed"); }
  void on_translated(VESK::Field_info*) { events.push_back("translated"); }
  void on_rotated(VESK::Field_info*) { events.push_back("rotated"); }

  // Tests compare this whole vector, so both the order and the count of events matter.
  std::vector<std::string> events;
  Coord_array* m_coord = nullptr;
  bool m_changed = false;
  bool m_translated = false;
  bool m_rotated = false;
};
const char* Event_log::s_tag = "EventLog";

// Transformer -------------------------------------------------------------

struct Transform_case {
  const char* name;
  Vector3f translation;
  VESK::Rotation rotation;
  // When true, the expected points are the plain negation of the input, whatever the rotation and
  // translation.
  bool reflection;
  std::vector<Vector3f> input;
  std::vector<Vector3f> expected;
};

// Lets gtest print a case by its name.
std::ostream& operator<<(std::ostream& out, const Transform_case& c) { return out << c.name; }

class Transformer_moves : public ::testing::TestWithParam<Transform_case> {};

// No execute call follows the setters: the output is expected to exist and be current after them
// alone.
TEST_P(Transformer_moves, RotateThenTranslateOrReflect)
{
  const Transform_case& c = GetParam();
  Coord_array input;
  fill(input, c.input);
  Coord_transformer transformer;
  transformer.set_reflection(c.reflection);
  transformer.set_input(&input);
  transformer.set_rotation(c.rotation);
  transformer.set_translation(c.translation);
  // Stops before a null output would be dereferenced.
  ASSERT_NE(transformer.get_output(), nullptr);
  expect_near(points_of(*transformer.get_output()), c.expected);
}

// The last case shows reflection ignoring both moves: (1, 2, 3) becomes (-1, -2, -3) despite
// translation (5, 6, 7).
INSTANTIATE_TEST_SUITE_P(
  Cases, Transformer_moves,
  ::testing::Values(
    Transform_case{"Translation", Vector3f(1, 0, 0), VESK::Rotation(0, 0, 1, 0), false,
                   {Vector3f(0, 0, 0), Vector3f(1, 1, 1)},
                   {Vector3f(1, 0, 0), Vector3f(2, 1, 1)}},
    // A quarter turn about z takes (1, 0, 0) to (0, 1, 0); the translation
    // comes after it: (1, 1, 0), not (0, 2, 0).
    Transform_case{"RotationBeforeTranslation", Vector3f(1, 0, 0),
                   VESK::Rotation(0, 0, 1, s_pi / 2), false,
                   {Vector3f(1, 0, 0)}, {Vector3f(1, 1, 0)}},
    // An axis that is not of unit length is normalised.
    Transform_case{"LongAxis", Vector3f(0, 0, 0), VESK::Rotation(0, 0, 5, s_pi), false,
                   {Vector3f(1, 2, 3)}, {Vector3f(-1, -2, 3)}},
    Transform_case{"ReflectionIgnoresTheMove", Vector3f(5, 6, 7),
                   VESK::Rotation(1, 0, 0, 1), true,
                   {Vector3f(1, 2, 3), Vector3f(0, 0, 0)},
                   {Vector3f(-1, -2, -3), Vector3f(0, 0, 0)}}),
  [](const ::testing::TestParamInfo<Transform_case>& info) { return info.param.name; });

TEST(CoordTransformer, RoutedTranslationSendsItsEventsInOrder)
{
  Coord_array input;
  fill(input, {Vector3f(1, 1, 1)});
  Coord_transformer transformer;
  transformer.set_input(&input);
  Event_log log;
  log.listen_to(transformer);
  // The field must be added before get_field can return it.
  transformer.add_field(Coord_transformer::TRANSLATION);

  // What a route does: set the member, then cascade the field.
  VESK::Field* translation = transformer.get_field(Coord_transformer::TRANSLATION);
  // A holder of the same type as the field; set fails if the types disagree.
  VESK::Value_holder_specific<Vector3f> value;
  *value.get_value() = Vector3f(0, 0, 2);
  ASSERT_TRUE(translation->get_value_holder()->set(&value));
  // Only the cascade makes the engine react: the expected output (1, 1, 1) + (0, 0, 2) = (1, 1,
  // 3).
  translation->cascade();

  EXPECT_EQ(log.events, (std::vector<std::string>{"coord_changed", "changed", "translated"}));
  // The log receives the engine's output array itself, not another array.
  EXPECT_EQ(log.m_coord, transformer.get_output());
  expect_near(points_of(*transformer.get_output()), {Vector3f(1, 1, 3)});
}

TEST(CoordTransformer, DisabledKeepsItsOutputButTakesMoves)
{
  Coord_array input;
  fill(input, {Vector3f(1, 0, 0)});
  Coord_transformer transformer;
  transformer.set_input(&input);
  // A first run creates the output array that the checks below hold on to.
  transformer.execute();
  Coord_array* output = transformer.get_output();
  ASSERT_NE(output, nullptr);

  Event_log log;
  log.listen_to(transformer);
  // Disabled, the engine still stores each move and announces it, but leaves the output as it was.
  transformer.set_enabled(false);
  transformer.set_rotation(0, 0, 1, s_pi / 2);
  transformer.set_translation(3, 0, 0);
  EXPECT_EQ(log.events, (std::vector<std::string>{"rotated", "translated"}));
  expect_near(points_of(*output), {Vector3f(1, 0, 0)});

  // Enabled again, the stored moves apply.
  transformer.set_enabled(true);
  // Quarter turn about z takes (1, 0, 0) to (0, 1, 0), then the translation gives (3, 1, 0),
  // written into the same array.
  transformer.execute();
  EXPECT_EQ(transformer.get_output(), output);
  expect_near(points_of(*output), {Vector3f(3, 1, 0)});
}

TEST(CoordTransformer, ReadsItsAttributesWithoutExecuting)
{
  // T's axis 0 0 2 is read as the unit axis 0 0 1; X's coord is a Normal, not a Coordinate, so X
  // is left without input.
  Loaded_scene scene(
    "DEF C Coordinate { point [1 0 0] }\n"
    "DEF T CoordinateTransformer { translation 0 0 1 rotation 0 0 2 1.5707963\n"
    "  coord USE C enabled TRUE }\n"
    "DEF R CoordinateTransformer { reflection TRUE coord USE C }\n"
    "DEF X CoordinateTransformer { coord Normal { vector [0 0 1] } enabled FALSE }\n");
  auto* t = scene.get<Coord_transformer>("T");
  auto* r = scene.get<Coord_transformer>("R");
  auto* x = scene.get<Coord_transformer>("X");
  ASSERT_TRUE(t && r && x);
  // Reading attributes does not run the engine, so there is no output yet.
  EXPECT_EQ(t->get_output(), nullptr);
  EXPECT_EQ(t->get_input(), scene.get<Coord_array>("C"));
  EXPECT_EQ(t->get_rotation().get_axis(), Vector3f(0, 0, 1));
  t->execute();
  // (1, 0, 0) turned a quarter about z is (0, 1, 0), plus (0, 0, 1) gives (0, 1, 1).
  expect_near(points_of(*t->get_output()), {Vector3f(0, 1, 1)});
  EXPECT_TRUE(r->is_reflection());
  EXPECT_EQ(x->get_input(), nullptr);
  EXPECT_FALSE(x->is_enabled());
}

// Pairwise sums -----------------------------------------------------------

TEST(CoordMinkowski, SumsEveryPairInOperandOrder)
{
  // 2 x 3 = 6 sums; each point of coord1 is paired with every point of coord2 in turn.
  Coord_array a, b;
  fill(a, {Vector3f(1, 0, 0), Vector3f(2, 0, 0)});
  fill(b, {Vector3f(0, 10, 0), Vector3f(0, 20, 0), Vector3f(0, 30, 0)});
  Coord_minkowski engine;
  engine.set_coord1(&a);
  engine.set_coord2(&b);
  Event_log log;
  log.listen_to(engine);
  engine.execute();
  EXPECT_EQ(log.events, (std::vector<std::string>{"coord_changed", "changed"}));
  expect_near(points_of(*engine.get_output()),
              {Vector3f(1, 10, 0), Vector3f(1, 20, 0), Vector3f(1, 30, 0), Vector3f(2, 10, 0),
               Vector3f(2, 20, 0), Vector3f(2, 30, 0)});
}

TEST(CoordMinkowski, KeepsItsOutputWhenTheOperandsShrinkOrEmpty)
{
  Coord_array a, b;
  fill(a, {Vector3f(1, 0, 0), Vector3f(2, 0, 0)});
  fill(b, {Vector3f(0, 1, 0), Vector3f(0, 2, 0)});
  Coord_minkowski engine;
  engine.set_coord1(&a);
  engine.set_coord2(&b);
  engine.execute();
  Coord_array* output = engine.get_output();
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(output->size(), 4u);

  // With coord1 down to one point the run writes 1 x 2 = 2 sums into the array it already has.
  fill(a, {Vector3f(5, 0, 0)});
  engine.execute();
  EXPECT_EQ(engine.get_output(), output);
  expect_near(points_of(*output), {Vector3f(5, 1, 0), Vector3f(5, 2, 0)});

  Event_log log;
  log.listen_to(engine);
  // An empty operand empties the output array yet still sends both events.
  b.resize(0);
  engine.execute();
  EXPECT_EQ(engine.get_output(), output);
  EXPECT_EQ(output->size(), 0u);
  EXPECT_EQ(log.events, (std::vector<std::string>{"coord_changed", "changed"}));
}

TEST(CoordMinkowski, DisabledOrMissingOperandDoesNothing)
{
  Coord_array a;
  fill(a, {Vector3f(1, 0, 0)});
  Coord_minkowski engine;
  Event_log log;
  log.listen_to(engine);
  engine.set_coord1(&a);
  // Without a second operand nothing is made; disabling with both operands set has the same
  // effect, and no event is sent either way.
  engine.execute();  // no second operand
  EXPECT_EQ(engine.get_output(), nullptr);
  engine.set_coord2(&a);
  engine.set_enabled(false);
  engine.execute();
  EXPECT_EQ(engine.get_output(), nullptr);
  EXPECT_TRUE(log.events.empty());
  EXPECT_FALSE(engine.is_changed());
}

// 65536 * 65537 sums are more than an array can index: refused on one line,
// the earlier output untouched.
TEST(CoordMinkowski, RefusesACountBeyondTheArrayRange)
{
  Coord_array a, b, small;
  // Only the counts matter here: 65536 x 65537 = 4295032832, one more factor of 65536 than 2^32 =
  // 4294967296.
  a.resize(65536);
  b.resize(65537);
  fill(small, {Vector3f(1, 2, 3)});
  Coord_minkowski engine;
  engine.set_coord1(&small);
  engine.set_coord2(&small);
  // This run leaves (1, 2, 3) + (1, 2, 3) = (2, 4, 6) as the output the refusal must not touch.
  engine.execute();
  engine.set_coord1(&a);
  engine.set_coord2(&b);
  // Captured after the first run so only the refusal line is compared.
  Cerr_capture capture;
  engine.execute();
  EXPECT_EQ(capture.str(),
            "Coord_minkowski::execute(): too many points to hold (4295032832)\n");
  expect_near(points_of(*engine.get_output()), {Vector3f(2, 4, 6)});
}

// Through the scene file's routes: the face set receives the engine's output
// array, and keeps the same array when the engine runs again.
TEST(CoordEngines, RoutesFeedOneOutputArrayToConsumers)
{
  // T feeds M's first operand and M feeds the face set; B stays M's second operand throughout.
  Loaded_scene scene(
    "DEF A Coordinate { point [0 0 0, 1 0 0] }\n"
    "DEF B Coordinate { point [0 0 0, 0 1 0] }\n"
    "DEF T CoordinateTransformer { coord USE A }\n"
    "DEF M CoordinateMinkowski { coord2 USE B }\n"
    "Shape { geometry DEF FS IndexedFaceSet { coordIndex [0 1 2 -1] } }\n"
    "ROUTE T.coord_changed TO M.coord1\n"
    "ROUTE M.coord_changed TO FS.coord\n");
  auto* t = scene.get<Coord_transformer>("T");
  auto* m = scene.get<Coord_minkowski>("M");
  auto* fs = scene.get<VESK::Indexed_face_set>("FS");
  ASSERT_TRUE(t && m && fs);

  // This setter alone drives the chain: A moved by (0, 0, 1) is (0, 0, 1), (1, 0, 1), and each
  // plus B's two points gives the four sums below.
  t->set_translation(0, 0, 1);
  ASSERT_NE(m->get_output(), nullptr);
  Coord_array* output = m->get_output();
  EXPECT_EQ(fs->get_coord_array(), output);
  expect_near(points_of(*output), {Vector3f(0, 0, 1), Vector3f(0, 1, 1), Vector3f(1, 0, 1),
                                   Vector3f(1, 1, 1)});

  // A half turn about z takes (1, 0, 0) to (-1, 0, 0) before the stored translation, so the x of
  // the last two sums flips, and M writes them into the same array the face set already holds.
  t->set_rotation(0, 0, 1, s_pi);
  EXPECT_EQ(m->get_output(), output);
  EXPECT_EQ(fs->get_coord_array(), output);
  expect_near(points_of(*output), {Vector3f(0, 0, 1), Vector3f(0, 1, 1), Vector3f(-1, 0, 1),
                                   Vector3f(-1, 1, 1)});
}

} // namespace
