// Text and font styles: what they read from a scene file, the fonts the
// styles make, and the text's bound.

#include "core/Field.h"
#include "nodes/Font_style.h"
#include "nodes/Shape.h"
#include "nodes/Text.h"
#include "nodes/Texture_font.h"
#include "support/Cerr_capture.h"
#include "tests/nodes/Face_set_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using VESK::Font_style;
using VESK::Text;
using VESK::Texture_font;
using vesk_test::Cerr_capture;
using vesk_test::Loaded_scene;

// An empty FontStyle node read from a file keeps every field at its default, and its family of
// "fixedsys" is the same family the shared default Texture_font reports further down.
TEST(FontStyle, DefaultsAreTheDocumentedOnes)
{
  Loaded_scene scene("DEF F FontStyle { }\n");
  auto* style = scene.get<Font_style>("F");
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->get_family(), "fixedsys");
  EXPECT_TRUE(style->is_horizontal());
  EXPECT_EQ(style->get_justify(), "PLAIN");
  EXPECT_EQ(style->get_language(), "");
  EXPECT_TRUE(style->is_left_to_right());
  EXPECT_EQ(style->get_size(), 1.0f);
  EXPECT_EQ(style->get_spacing(), 1.0f);
  EXPECT_EQ(style->get_style(), "PLAIN");
  EXPECT_TRUE(style->is_top_to_bottom());
}

TEST(FontStyle, TextWithAFontStyleReadsEveryField)
{
  Cerr_capture capture;
  // Both nodes carry DEF names inside one Shape, so the style the text holds can be compared by
  // pointer with the node the scene calls F.
  Loaded_scene scene(
    "Shape { geometry DEF T Text { string \"Hello\"\n"
    "  fontStyle DEF F FontStyle { family \"SANS\" horizontal FALSE justify \"MIDDLE\"\n"
    "    language \"en\" leftToRight FALSE size 12.5 spacing 2 style \"BOLD\" topToBottom FALSE } } }\n");
  auto* text = scene.get<Text>("T");
  auto* style = scene.get<Font_style>("F");
  ASSERT_NE(text, nullptr);
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(text->get_string(), "Hello");
  EXPECT_EQ(text->get_font_style(), style);
  // Texts are kept as written, quotes included.
  EXPECT_EQ(style->get_family(), "\"SANS\"");
  EXPECT_FALSE(style->is_horizontal());
  EXPECT_EQ(style->get_justify(), "\"MIDDLE\"");
  EXPECT_EQ(style->get_language(), "\"en\"");
  EXPECT_FALSE(style->is_left_to_right());
  EXPECT_EQ(style->get_size(), 12.5f);
  EXPECT_EQ(style->get_spacing(), 2.0f);
  EXPECT_EQ(style->get_style(), "\"BOLD\"");
  EXPECT_FALSE(style->is_top_to_bottom());
  // An empty capture shows that every field in the file was read without any report on the error
  // stream.
  EXPECT_EQ(capture.str(), "");
}

// A size that does not parse leaves size at its default of 1, while the spacing 3 after it is
// still read, and the report quotes the rejected word as written.
TEST(FontStyle, BadSizeIsReportedAndKept)
{
  Cerr_capture capture;
  Loaded_scene scene("DEF F FontStyle { size \"big\" spacing 3 }\n");
  auto* style = scene.get<Font_style>("F");
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->get_size(), 1.0f);
  EXPECT_EQ(style->get_spacing(), 3.0f);
  EXPECT_EQ(capture.str(), "Font_style::set_attributes(): bad value for size (\"big\")\n");
}

// The font a style makes -------------------------------------------------------

struct Font_case {
  const char* name;
  const char* fields;
  // The style word the made font must report: in these cases 4 for plain, 5 bold, 6 italic, 7 bold
  // italic and 12 for plain read right to left.
  unsigned style_word;
  // The font's whole-number size is the style's size cut down, and never below 1: 12.9 gives 12,
  // while 0.5 and -3 both give 1.
  unsigned size;
};

// Lets gtest print a failing case by its name alone.
void PrintTo(const Font_case& c, std::ostream* out) { *out << c.name; }

class FontStyleFont : public testing::TestWithParam<Font_case> {};

TEST_P(FontStyleFont, HasTheSizeAndStyleWord)
{
  const Font_case& c = GetParam();
  Loaded_scene scene(std::string("DEF F FontStyle { ") + c.fields + " }\n");
  auto* style = scene.get<Font_style>("F");
  ASSERT_NE(style, nullptr);
  Texture_font* font = style->get_font();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->get_style(), c.style_word);
  EXPECT_EQ(font->get_size(), c.size);
  // The family passes to the font as the style holds it, so a quoted family keeps its quotes there
  // too.
  EXPECT_EQ(font->get_family(), style->get_family());
}

const Font_case font_cases[] = {
  {"Plain", "", 4, 1},
  // A quoted word in a file is kept with its quotes and names no style.
  {"QuotedBoldIsPlain", "style \"BOLD\"", 4, 1},
  {"SizeTruncated", "size 12.9", 4, 12},
  {"SizeBelowOneIsOne", "size 0.5", 4, 1},
  {"NegativeSizeIsOne", "size -3", 4, 1},
  {"RightToLeftAddsEight", "leftToRight FALSE", 12, 1},
  {"QuotedItalicRightToLeft", "style \"ITALIC\" leftToRight FALSE size 30", 12, 30},
};

// Each case's name becomes the test's suffix, so the names in the table must differ.
INSTANTIATE_TEST_SUITE_P(Table, FontStyleFont, testing::ValuesIn(font_cases),
                         [](const testing::TestParamInfo<Font_case>& info) {
                           return std::string(info.param.name);
                         });

struct Word_case {
  const char* style;
  unsigned style_word;
};

TEST(FontStyle, StyleSetThroughTheFieldRemakesTheFont)
{
  // Only the exact unquoted uppercase words change the word: lowercase "bold" gives the plain 4.
  const Word_case cases[] = {{"BOLD", 5}, {"ITALIC", 6}, {"BOLDITALIC", 7}, {"bold", 4}, {"PLAIN", 4}};
  Font_style source, style;
  VESK::Field* from = source.add_field("style");
  ASSERT_NE(from, nullptr);
  // A value set on source reaches style only when cascade is called on the connected field, so
  // each loop pass calls it after set_style.
  from->connect(style.add_field("style"));
  ASSERT_EQ(style.get_font()->get_style(), 4u);
  for (const Word_case& c : cases) {
    source.set_style(c.style);
    from->cascade();
    EXPECT_EQ(style.get_style(), c.style);
    EXPECT_EQ(style.get_font()->get_style(), c.style_word) << c.style;
  }
}

// Each setter rebuilds the font at once: 9.5 cuts down to 9, and leftToRight false turns the plain
// 4 into 12.
TEST(FontStyle, EveryFieldChangeRemakesTheFont)
{
  Font_style style;
  ASSERT_EQ(style.get_font()->get_size(), 1u);
  style.set_size(9.5f);
  EXPECT_EQ(style.get_font()->get_size(), 9u);
  style.set_family("serif");
  EXPECT_EQ(style.get_font()->get_family(), "serif");
  style.set_left_to_right(false);
  EXPECT_EQ(style.get_font()->get_style(), 12u);
  // A change arriving through any field, here "size" from another style.
  Font_style source;
  VESK::Field* from = source.add_field("size");
  from->connect(style.add_field("size"));
  source.set_size(3);
  from->cascade();
  EXPECT_EQ(style.get_font()->get_size(), 3u);
}

TEST(TextureFont, DefaultFontAndEmptyMeasures)
{
  // Two calls return the same pointer, so the default font is one shared object.
  Texture_font* font = Texture_font::get_default();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(Texture_font::get_default(), font);
  EXPECT_EQ(font->get_family(), "fixedsys");
  EXPECT_EQ(font->get_size(), 8u);
  EXPECT_EQ(font->get_style(), 4u);
  EXPECT_EQ(font->get_first_char(), 32u);
  EXPECT_EQ(font->get_last_char(), 128u);
  EXPECT_EQ(font->get_scale_x(), 1.0f);
  EXPECT_EQ(font->get_scale_y(), 1.0f);
  EXPECT_EQ(font->get_char('A').m_width, 0);
  // Width and height start at 7 so the test sees that get_string_size writes 0 into both rather
  // than leaving them untouched.
  unsigned width = 7, height = 7;
  font->get_string_size("a long line of text", width, height);
  EXPECT_EQ(width, 0u);
  EXPECT_EQ(height, 0u);
}

// Text ------------------------------------------------------------------------------

TEST(Text, StringLosesOnePairOfQuotes)
{
  // Only the outer pair of quotes is taken off: a list of two strings reads as one""two, and a
  // Text without a string is empty with no font style.
  Loaded_scene scene("DEF A Text { string \"one\" }\n"
                     "DEF B Text { string [\"one\" \"two\"] }\n"
                     "DEF C Text { }\n");
  ASSERT_NE(scene.get<Text>("A"), nullptr);
  EXPECT_EQ(scene.get<Text>("A")->get_string(), "one");
  EXPECT_EQ(scene.get<Text>("B")->get_string(), "one\"\"two");
  EXPECT_EQ(scene.get<Text>("C")->get_string(), "");
  EXPECT_EQ(scene.get<Text>("C")->get_font_style(), nullptr);
  EXPECT_FALSE(scene.get<Text>("A")->has_color());
}

TEST(Text, FontStyleOfAnotherClassIsNone)
{
  // A fontStyle field holding a node of another class leaves the text with no font style at all.
  Loaded_scene scene("DEF T Text { string \"x\" fontStyle Material { } }\n");
  ASSERT_NE(scene.get<Text>("T"), nullptr);
  EXPECT_EQ(scene.get<Text>("T")->get_font_style(), nullptr);
}

TEST(Text, BoundIsAPointAtTheOrigin)
{
  // The bound stays a point at the origin whatever the string or font size: "wide" at size 40
  // gives radius 0 as well.
  Loaded_scene scene("DEF A Text { string \"a string\" }\n"
                     "DEF B Text { string \"wide\" fontStyle FontStyle { size 40 } }\n"
                     "DEF S Shape { geometry USE B }\n");
  for (const char* name : {"A", "B"}) {
    Text* text = scene.get<Text>(name);
    ASSERT_NE(text, nullptr);
    bool changed = false;
    const VESK::Sphere_bound* bound = text->get_sphere_bound(changed);
    // The first call reports a change and the second does not, so changed marks a freshly computed
    // bound.
    EXPECT_TRUE(changed) << name;
    EXPECT_EQ(bound->get_radius(), 0.0f) << name;
    EXPECT_EQ(bound->get_center(), VESK::Vector3f(0, 0, 0)) << name;
    text->get_sphere_bound(changed);
    EXPECT_FALSE(changed) << name;
  }
  // A new font style makes the bound stale again, for the shape too.
  auto* shape = scene.get<VESK::Shape>("S");
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->get_sphere_bound().get_radius(), 0.0f);
  // The shape's bound was just computed, so it starts clean; the later dirty flags can only come
  // from the font style change.
  ASSERT_FALSE(shape->is_sphere_bound_dirty());
  Font_style other;
  scene.get<Text>("B")->set_font_style(&other);
  EXPECT_TRUE(scene.get<Text>("B")->is_sphere_bound_dirty());
  EXPECT_TRUE(shape->is_sphere_bound_dirty());
  // The text is pointed back to no style before other goes out of scope, so the scene never holds
  // a pointer to it afterwards.
  scene.get<Text>("B")->set_font_style(nullptr);
}

} // namespace
