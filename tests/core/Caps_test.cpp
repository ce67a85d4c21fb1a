// The graphics-capability probe (fed its strings, and on the test display)
// and the trace categories.
#include "core/Gfx_conf.h"
#include "core/Trace.h"

#include "support/Gl_test.h"

#include <GL/gl.h>

#include <sstream>
#include <ostream>
#include <string>

using namespace VESK;

namespace {

// Matches the unsigned-char pointer type that glGetString returns, so fed strings reach the probe
// with the same type as the display's own strings.
typedef const unsigned char* Gl_string;

// Only reinterprets the pointer and makes no copy, so the literal's bytes are what the probe
// reads.
Gl_string gl_str(const char* s) { return reinterpret_cast<Gl_string>(s); }

// Runs on the shared test display. Tests that feed strings to init leave the singleton holding
// those strings' results, so this fixture probes again afterwards.
class GfxConf : public vesk_test::Gl_test {
protected:
  // Tests that feed strings leave the probe as the display set it.
  void TearDown() override
  {
    // init with no arguments probes the current context again. It runs before the base tear-down,
    // so the base class's own cleanup is the last step.
    Gfx_conf::get_instance()->init();
    Gl_test::TearDown();
  }
};

// One row of the vendor and renderer table: the two strings given to init and the two indices
// expected back.
struct Probe_case {
  const char* name;
  const char* vendor;
  const char* renderer;
  int vendor_index;
  int renderer_index;
};

// Names the case in test listings.
void PrintTo(const Probe_case& c, std::ostream* os) { *os << c.name; }

// Parameterised over Probe_case but still derived from GfxConf, so each row runs with a display
// and gets the same re-probing tear-down.
class GfxConfTables : public GfxConf, public ::testing::WithParamInterface<Probe_case> {};

} // namespace

// The first get_instance call probes whatever context is current, so these expectations depend on
// the test display's driver strings.
TEST_F(GfxConf, ProbesTheCurrentContextOnFirstUse)
{
  Gfx_conf* conf = Gfx_conf::get_instance();
  ASSERT_NE(conf, nullptr);
  // A second call returns the same pointer, so every test in the process shares one probe and its
  // state.
  EXPECT_EQ(Gfx_conf::get_instance(), conf);
  // Mesa is none of the listed vendors and renderers.
  const std::string vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
  const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // Streaming the driver's string into the failure message shows which vendor was actually found
  // when the expectation fails.
  EXPECT_EQ(conf->get_vendor_index(), Gfx_conf::VID_OTHER) << vendor;
  EXPECT_EQ(conf->get_renderer_index(), Gfx_conf::RID_OTHER) << renderer;
  // The flag agrees with a plain word search of the extension list.
  std::istringstream words(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
  bool listed = false;
  // Whole-word equality, so a longer name that merely begins with the target does not set listed.
  for (std::string w; words >> w;) listed = listed || w == "GL_ARB_vertex_buffer_object";
  EXPECT_EQ(conf->is_vertex_buffer_object_supported(), listed);
}

// The rows show the matching rule. A string that begins with a table entry takes that entry's
// index, so "RADEON 9700 PRO x86/SSE2" gives renderer 4 and "Matrox G400 rev 3" gives 7. A string
// shorter than the entry, or differing in case, falls to 5 and 10.
TEST_P(GfxConfTables, MatchesTablePrefixes)
{
  const Probe_case& c = GetParam();
  Gfx_conf* conf = Gfx_conf::get_instance();
  // An empty extension list; only the two indices are checked here.
  conf->init(gl_str(c.vendor), gl_str(c.renderer), gl_str(""));
  EXPECT_EQ(conf->get_vendor_index(), c.vendor_index);
  EXPECT_EQ(conf->get_renderer_index(), c.renderer_index);
}

// Rows whose strings match nothing expect vendor 5 and renderer 10. The name generator turns each
// row's name into the test's suffix, so names must stay unique and made only of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
  GfxConf, GfxConfTables,
  ::testing::Values(
    Probe_case{"NvidiaGeForce2", "NVIDIA Corporation", "GeForce2 GTS/AGP/SSE", 0, 0},
    Probe_case{"AtiWithMoreWords", "ATI Technologies Inc.", "RADEON 9700 PRO x86/SSE2", 1, 4},
    Probe_case{"ThreeDfx", "3Dfx Interactive Inc.", "3Dfx/Voodoo3 (tm)/2 TMUs/16 MB", 2, 6},
    Probe_case{"Matrox", "MATROX", "Matrox G200", 3, 8},
    Probe_case{"RendererWithSuffix", "MATROX Graphics", "Matrox G400 rev 3", 3, 7},
    Probe_case{"GdiGeneric", "Microsoft Corporation", "GDI Generic", 4, 9},
    Probe_case{"Unlisted", "Mesa", "llvmpipe (LLVM 15.0.7, 256 bits)", 5, 10},
    Probe_case{"ShorterThanEntry", "NVIDIA", "GeForce2", 5, 10},
    Probe_case{"CaseMatters", "ati", "gdi generic", 5, 10},
    Probe_case{"Empty", "", "", 5, 10}),
  [](const auto& info) { return std::string(info.param.name); });

// A null pointer for each string gives the same result as empty strings: both fall-through indices
// and no buffer-object flag.
TEST_F(GfxConf, NullStringsCountAsEmpty)
{
  Gfx_conf* conf = Gfx_conf::get_instance();
  conf->init(nullptr, nullptr, nullptr);
  EXPECT_EQ(conf->get_vendor_index(), 5);
  EXPECT_EQ(conf->get_renderer_index(), 10);
  EXPECT_FALSE(conf->is_vertex_buffer_object_supported());
}

TEST_F(GfxConf, VertexBufferFlagFromExtensionsAndSetter)
{
  Gfx_conf* conf = Gfx_conf::get_instance();
  // Vendor "ATI" and renderer "RIVA TNT2" still give renderer index 2, so the renderer is matched
  // on its own, apart from the vendor.
  conf->init(gl_str("ATI"), gl_str("RIVA TNT2"), gl_str("GL_ARB_multitexture GL_ARB_vertex_buffer_object"));
  EXPECT_TRUE(conf->is_vertex_buffer_object_supported());
  EXPECT_EQ(conf->get_renderer_index(), 2);
  // The setter overrides what the probe found; only a later init sets the flag from an extension
  // list again.
  conf->set_vertex_buffer_object_supported(false);
  EXPECT_FALSE(conf->is_vertex_buffer_object_supported());
  // The list holds the name only as the start of a longer word, so it does not count as the
  // extension.
  conf->init(gl_str("ATI"), gl_str("RIVA TNT2"), gl_str("GL_ARB_vertex_buffer_object_extra"));
  EXPECT_FALSE(conf->is_vertex_buffer_object_supported());
}

// One row for the static extension check: a list, a name to look for in it, and whether it should
// be found.
struct Extension_case {
  const char* name;
  const char* list;
  const char* extension;
  bool supported;
};

// Names the case in test listings.
void PrintTo(const Extension_case& c, std::ostream* os) { *os << c.name; }

// A plain parameterised test with no display, since is_extension_supported is static and works on
// the given string alone.
class ExtensionSupport : public ::testing::TestWithParam<Extension_case> {};

TEST_P(ExtensionSupport, WholeWordsOnly)
{
  const Extension_case& c = GetParam();
  EXPECT_EQ(Gfx_conf::is_extension_supported(gl_str(c.list), c.extension), c.supported);
}

// Names must be whole blank-separated words, in any position and with a trailing blank allowed.
// LaterWholeWord shows that a failed partial match on "GL_Ax" does not stop the search before
// "GL_A". Prefixes, suffixes, names containing a blank, an empty name and an empty list all give
// false.
INSTANTIATE_TEST_SUITE_P(
  GfxConf, ExtensionSupport,
  ::testing::Values(
    Extension_case{"First", "GL_A GL_B GL_C", "GL_A", true},
    Extension_case{"Middle", "GL_A GL_B GL_C", "GL_B", true},
    Extension_case{"Last", "GL_A GL_B GL_C", "GL_C", true},
    Extension_case{"Only", "GL_A", "GL_A", true},
    Extension_case{"TrailingBlank", "GL_A GL_B ", "GL_B", true},
    Extension_case{"PrefixOfListed", "GL_ARB_vertex_buffer_object GL_B", "GL_ARB_vertex", false},
    Extension_case{"SuffixOfListed", "GL_ARB_vertex_buffer_object", "vertex_buffer_object", false},
    Extension_case{"LaterWholeWord", "GL_Ax GL_A", "GL_A", true},
    Extension_case{"Missing", "GL_A GL_B", "GL_C", false},
    Extension_case{"NameWithBlank", "GL_A GL_B", "GL_A GL_B", false},
    Extension_case{"EmptyName", "GL_A GL_B", "", false},
    Extension_case{"EmptyList", "", "GL_A", false}),
  [](const auto& info) { return std::string(info.param.name); });

// No context is needed here: a null list gives false from the static check alone.
TEST(GfxConfNoContext, NullExtensionListIsUnsupported)
{
  EXPECT_FALSE(Gfx_conf::is_extension_supported(nullptr, "GL_A"));
}

// Trace is also a process-wide singleton, so the zero-mask check at the start holds only if no
// earlier test in this process enabled a category.
TEST(Trace, CategoriesAndMask)
{
  Trace* trace = Trace::get_instance();
  EXPECT_EQ(Trace::get_instance(), trace);
  EXPECT_EQ(trace->get_mask(), 0u);
  EXPECT_FALSE(trace->is_enabled(Trace::GRAPHICS));
  // bit(GRAPHICS) is 1 and bit(EVENT) is 8, so enabling both gives the mask 9.
  trace->enable(Trace::bit(Trace::GRAPHICS));
  trace->enable(Trace::bit(Trace::EVENT));
  EXPECT_EQ(trace->get_mask(), 9u);
  EXPECT_TRUE(trace->is_enabled(Trace::GRAPHICS));
  EXPECT_TRUE(trace->is_enabled(Trace::EVENT));
  EXPECT_FALSE(trace->is_enabled(Trace::SIM));
  // Enabling a category that is already on leaves the mask unchanged at 9, as OR-ing in the same
  // bit would.
  trace->enable(Trace::bit(Trace::EVENT));
  EXPECT_EQ(trace->get_mask(), 9u);
  // The categories map to successive powers of two in this order, from GRAPHICS at 1 to CGM at 64.
  const unsigned bits[] = {1, 2, 4, 8, 16, 32, 64};
  const Trace::Code codes[] = {Trace::GRAPHICS, Trace::VRML_PARSING, Trace::SIM, Trace::EVENT,
                               Trace::IFS, Trace::POLYHEDRON, Trace::CGM};
  // Streaming i into the message names which category failed.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Trace::bit(codes[i]), bits[i]) << i;
}
