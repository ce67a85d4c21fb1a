// Attribute values as the reader hands them over: strings keep their quotes,
// numbers come in every form the scanner accepts. Each node reads them from
// a small scene file.
#include "core/Attribute_text.h"
#include "core/Configuration.h"
#include "core/Loader.h"
#include "core/Scene_graph.h"
#include "core/Switch.h"
#include "core/Transform.h"
#include "core/Vector3f.h"
#include "nodes/Accumulation.h"
#include "nodes/Appearance.h"
#include "nodes/Camera.h"
#include "nodes/Coord_array.h"
#include "nodes/Indexed_face_set.h"
#include "nodes/Material.h"
#include "nodes/Sphere.h"
#include "support/Cerr_capture.h"
#include "support/Program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace VESK;

class AttributeReading : public testing::Test {
protected:
  //! Loads the scene \p body (after a header) into m_graph; keeps std::cerr in m_err.
  void load(const std::string& body)
  {
    const std::string path = vesk_test::temp_dir() + "/scene.wrl";
    vesk_test::write_file(path, "#VRML V2.0 utf8\n" + body);
    vesk_test::Cerr_capture capture;
    ASSERT_EQ(Loader::load(path.c_str(), &m_graph), 0);
    m_err = capture.str();
  }

  template <class T>
  T* named(const std::string& name) const
  {
    T* found = dynamic_cast<T*>(m_graph.get_container(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  Scene_graph m_graph{false};
  std::string m_err;
};

// Every text attribute that names a mode or a word is compared without the
// quotes the reader keeps.
TEST_F(AttributeReading, QuotedWordsSelectTheirModes)
{
  load("DEF P Appearance { veskPolyFillMode \"line\" veskShadeModel \"flat\" veskTexEnv \"DECAL\" }\n"
       "DEF Q Appearance { veskPolyFillMode \"point\" veskTexEnv \"MODULATE\" }\n"
       "DEF C veskConfiguration { polyMode \"line\" geometryDrawingMode \"displayList\"\n"
       "  maxModelName \"cube\""
       "  accumulation DEF A Accumulation { quality \"low\" } }\n"
       "DEF F IndexedFaceSet { colorAttachment \"perMesh\" primitiveType \"triangles\" }\n"
       "DEF V Viewpoint { description \"Front view\" }\n");
  Appearance* p = named<Appearance>("P");
  Appearance* q = named<Appearance>("Q");
  Configuration* c = named<Configuration>("C");
  Accumulation* a = named<Accumulation>("A");
  Indexed_face_set* f = named<Indexed_face_set>("F");
  Camera* v = named<Camera>("V");
  ASSERT_TRUE(p && q && c && a && f && v);
  EXPECT_EQ(p->get_poly_mode(), Gfx::PM_LINE);
  EXPECT_EQ(p->get_shade_model(), Gfx::SM_FLAT);
  EXPECT_EQ(p->get_tex_env(), Gfx::TENV_DECAL);
  EXPECT_EQ(q->get_poly_mode(), Gfx::PM_POINT);
  EXPECT_EQ(q->get_tex_env(), Gfx::TENV_MODULATE);
  EXPECT_EQ(c->get_poly_mode(), Gfx::PM_LINE);
  EXPECT_EQ(c->get_geometry_drawing_mode(), Configuration::GDM_DISPLAY_LIST);
  EXPECT_EQ(c->get_max_model_name(), "cube");
  EXPECT_EQ(a->get_quality(), Accumulation::QUALITY_LOW);
  EXPECT_EQ(f->get_color_attachment(), Geo_set::AT_PER_MESH);
  EXPECT_EQ(f->get_primitive_type(), Geo_set::PT_TRIANGLES);
  EXPECT_EQ(v->get_description(), "Front view");
  EXPECT_EQ(m_err, "");
}

// Hexadecimal, exponent and bare-fraction forms are numbers wherever a
// number is read, integers included; no value of a list is lost.
TEST_F(AttributeReading, EveryNumberFormOfTheScannerIsRead)
{
  load("DEF T Transform { center 5. 0x1F -1e2 translation +.5 0X0a 1E1 }\n"
       "DEF S Sphere { radius 0x2 }\n"
       "DEF W Switch { whichChoice 0x1 }\n"
       "DEF M Material { diffuseColor .25 0x0 1. shininess 5e-1 }\n"
       "DEF F IndexedFaceSet { coord DEF K Coordinate { point [ 0x1 2 3, 4 5. -6e0 ] }\n"
       "  coordIndex [ 0x0 1 0x1 -1 ] }\n");
  Transform* t = named<Transform>("T");
  Sphere* s = named<Sphere>("S");
  Switch* w = named<Switch>("W");
  Material* m = named<Material>("M");
  Coord_array* k = named<Coord_array>("K");
  Indexed_face_set* f = named<Indexed_face_set>("F");
  ASSERT_TRUE(t && s && w && m && k && f);
  Vector3f center, translation;
  t->get_center(center);
  t->get_translation(translation);
  EXPECT_EQ(center, Vector3f(5, 31, -100));
  EXPECT_EQ(translation, Vector3f(0.5f, 10, 10));
  EXPECT_FLOAT_EQ(s->get_radius(), 2);
  EXPECT_EQ(w->get_which_choice(), 1);
  EXPECT_EQ(m->get_diffuse_color(), Vector3f(0.25f, 0, 1));
  EXPECT_FLOAT_EQ(m->get_shininess(), 0.5f);
  ASSERT_EQ(k->size(), 2u);
  EXPECT_EQ((*k)[0], Vector3f(1, 2, 3));
  EXPECT_EQ((*k)[1], Vector3f(4, 5, -6));
  const Array<unsigned>& indices = f->get_coord_indices();
  // A list of triangles only is kept as triangles, without terminators.
  ASSERT_EQ(indices.size(), 3u);
  EXPECT_EQ(indices[0], 0u);
  EXPECT_EQ(indices[1], 1u);
  EXPECT_EQ(indices[2], 1u);
  EXPECT_EQ(m_err, "");
}

// A float attribute is rounded once, as strtof rounds its text: not to a
// double first, which can land on a tie between two floats and round it the
// wrong way, and hexadecimal constants beyond 2^53 from all their digits.
TEST_F(AttributeReading, FloatsRoundOnceAsStrtof)
{
  const std::vector<std::string> tokens = {
    "0x10000010000000001", "1.00000005960464477539062500001", "0x200000000000011",
    "0x1000003", "-0.1", "16777217.000000001"};
  std::string list;
  for (const std::string& token : tokens) list += token + " ";
  load("DEF K Coordinate { point [ " + list + "] }\n"
       "DEF T Transform { translation " + tokens[0] + " " + tokens[1] + " " + tokens[2] + " }\n");
  Coord_array* k = named<Coord_array>("K");
  Transform* t = named<Transform>("T");
  ASSERT_TRUE(k && t);
  ASSERT_EQ(k->size(), 2u);
  Vector3f translation;
  t->get_translation(translation);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const float expected = std::strtof(tokens[i].c_str(), nullptr);
    EXPECT_EQ((*k)[static_cast<unsigned>(i / 3)][i % 3], expected) << tokens[i];
    if (i < 3) {
      EXPECT_EQ(translation[i], expected) << tokens[i];
    }
  }
  EXPECT_EQ(m_err, "");
}

// A value that is not what the attribute takes is reported on one line and
// changes nothing; it is never read in part.
TEST_F(AttributeReading, BadValuesAreReportedAndChangeNothing)
{
  load("DEF T Transform { center 1 2 translation 1 2 3 4 scale 1.2.3 }\n"
       "DEF S Sphere { radius 1 2 }\n"
       "DEF W Switch { whichChoice 1.5 }\n"
       "DEF M Material { diffuseColor \"red\" ambientIntensity 3000000000e300 }\n");
  Transform* t = named<Transform>("T");
  Sphere* s = named<Sphere>("S");
  Switch* w = named<Switch>("W");
  Material* m = named<Material>("M");
  ASSERT_TRUE(t && s && w && m);
  Vector3f center, translation, scale;
  t->get_center(center);
  t->get_translation(translation);
  t->get_scale(scale);
  EXPECT_EQ(center, Vector3f(0, 0, 0));
  EXPECT_EQ(translation, Vector3f(0, 0, 0));
  EXPECT_EQ(scale, Vector3f(1, 1, 1));
  EXPECT_FLOAT_EQ(s->get_radius(), 1);
  EXPECT_EQ(w->get_which_choice(), -1);
  EXPECT_EQ(m->get_diffuse_color(), Vector3f(0.8f, 0.8f, 0.8f));
  EXPECT_FLOAT_EQ(m->get_ambient_intensity(), 0.2f);
  EXPECT_EQ(m_err,
            "Transform::set_attributes(): bad value for center (1 2)\n"
            "Transform::set_attributes(): bad value for translation (1 2 3 4)\n"
            "Transform::set_attributes(): bad value for scale (1.2 .3)\n"
            "Primitive::read_attributes(): bad value for radius (1 2)\n"
            "Switch::set_attributes(): bad value for whichChoice (1.5)\n"
            "Material::set_attributes(): bad value for diffuseColor (\"red\")\n"
            "Material::set_attributes(): bad value for ambientIntensity (3000000000e300)\n");
}


// A message quotes a value or token of up to 64 bytes whole; a longer one
// is cut after 64 bytes, or before the UTF-8 character that spans the cut,
// and followed by "... (" and its length in bytes ")".
struct Message_text_case {
  const char* name;
  std::string text;
  std::string expected;
};

void PrintTo(const Message_text_case& c, std::ostream* out) { *out << c.name; }

class MessageText : public testing::TestWithParam<Message_text_case> {};

TEST_P(MessageText, QuotesReadableLengths)
{
  EXPECT_EQ(message_text(GetParam().text), GetParam().expected);
}

const std::string x64(64, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, MessageText,
    testing::Values(
        Message_text_case{"Empty", "", ""},
        Message_text_case{"Short", "\"line\"", "\"line\""},
        Message_text_case{"SixtyFourBytes", x64, x64},
        Message_text_case{"SixtyFiveBytes", x64 + "y", x64 + "... (65 bytes)"},
        Message_text_case{"TwentyMebibytes", "1" + std::string(20 << 20, '0'),
                          "1" + std::string(63, '0') + "... (20971521 bytes)"},
        // A two-byte character on bytes 64 and 65 is left out whole.
        Message_text_case{"CharacterAcrossTheCut", std::string(63, 'x') + "\xc3\xa9" + "tail",
                          std::string(63, 'x') + "... (69 bytes)"},
        Message_text_case{"FourByteCharacterAcrossTheCut",
                          std::string(61, 'x') + "\xf0\x9f\x99\x82" + "tail",
                          std::string(61, 'x') + "... (69 bytes)"},
        Message_text_case{"CharacterEndingAtTheCut", std::string(62, 'x') + "\xc3\xa9" + "tail",
                          std::string(62, 'x') + "\xc3\xa9" + "... (68 bytes)"},
        // Bytes that are no UTF-8 are cut where the length says.
        Message_text_case{"ContinuationBytesOnly", std::string(70, '\x80'),
                          std::string(64, '\x80') + "... (70 bytes)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A value of a mebibyte that a node refuses is quoted cut, in the node's own
// message.
struct Long_value_case {
  const char* name;
  std::string scene;
  std::string message;
};

void PrintTo(const Long_value_case& c, std::ostream* out) { *out << c.name; }

class AttributeReadingLongValue : public AttributeReading,
                                  public testing::WithParamInterface<Long_value_case> {};

TEST_P(AttributeReadingLongValue, IsQuotedCut)
{
  load(GetParam().scene);
  EXPECT_EQ(m_err, GetParam().message + "\n");
}

const std::string mebi(1 << 20, 'm');
const std::string mebi_quoted = "\"" + mebi + "\"";
// How a message quotes mebi: 64 bytes and the length.
const std::string mebi_cut = std::string(64, 'm') + "... (1048576 bytes)";
// How a message quotes mebi_quoted, the quote its first byte.
const std::string mebi_quoted_cut = "\"" + std::string(63, 'm') + "... (1048578 bytes)";
const std::string zeros(1 << 20, '0');

INSTANTIATE_TEST_SUITE_P(
    Cases, AttributeReadingLongValue,
    testing::Values(
        Long_value_case{"NumberBeyondFloat", "Transform { translation 1" + zeros + " 0 0 }",
                        "Transform::set_attributes(): bad value for translation (1" +
                            std::string(63, '0') + "... (1048581 bytes))"},
        Long_value_case{"Index", "IndexedFaceSet { colorIndex [ 0 1." + zeros + " ] }",
                        "Geo_set::set_attributes(): colorIndex entry is not an index (1." +
                            std::string(62, '0') + "... (1048578 bytes))"},
        Long_value_case{"PolygonMode", "veskConfiguration { polyMode " + mebi_quoted + " }",
                        "Unrecognized polygon mode \"" + mebi_cut + "\"!"},
        Long_value_case{"ImageFormat", "Image { format " + mebi_quoted + " }",
                        "Illegal format name (" + mebi_quoted_cut + ")!"},
        Long_value_case{"SnapshotFormat", "veskSnapshot { fileFormat " + mebi_quoted + " }",
                        "Illegal file format (" + mebi_quoted_cut + ")!"},
        Long_value_case{"ColorAttachment",
                        "IndexedFaceSet { colorAttachment " + mebi_quoted + " }",
                        "Unrecognized color attachment \"" + mebi_quoted_cut + "\"!"},
        Long_value_case{"PrimitiveType", "IndexedFaceSet { primitiveType " + mebi_quoted + " }",
                        "Illegal primitive type name (" + mebi_quoted_cut + ")!"},
        Long_value_case{"NumberOfStates",
                        "veskSingleKeySensor { numberOfStates " + mebi_quoted + " }",
                        "veskSingleKeySensor: Failed to convert " + mebi_quoted_cut +
                            " to integer!"},
        Long_value_case{"CycleInterval", "veskTimeSensor { cycleInterval -1" + zeros + " }",
                        "Time_sensor::set_attributes(): cycleInterval must be positive and "
                        "finite (-1" + std::string(62, '0') + "... (1048578 bytes)); keeping 1"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
