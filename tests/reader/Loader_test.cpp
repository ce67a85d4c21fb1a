// Loading scene files into a scene graph: what the grammar builds, owns and
// registers, the attribute texts handed to nodes, and the failures that
// return from the load. Failures that end the process are tested through
// tools/vesk_dump (Reader_program_test.cpp).

#include "core/Loader.h"

#include "core/Container_factory.h"
#include "core/Element.h"
#include "core/Group.h"
#include "core/Route.h"
#include "core/Scene_graph.h"
#include "core/Transform.h"
#include "core/World_info.h"

#include "support/Cerr_capture.h"
#include "support/Program.h"

#include "reader/Token_bound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using VESK::Container;
using VESK::Element;
using VESK::Group;
using VESK::Node;
using VESK::Scene_graph;
using VESK::Transform;

/* A container that records the attribute bag it is given, so that tests see
 * exactly what the reader hands to a node. Registered as "BagProbe". */
class Bag_probe : public Container {
public:
  // The tag the factory matches against the type name in the scene text, which is what lets
  // "BagProbe { ... }" parse.
  static const char* s_tag;

  // The instance registered in SetUpTestSuite passes true; clones are built with the default
  // false.
  explicit Bag_probe(bool proto = false) : Container(proto) {}
  // Makes a new, empty probe: nothing recorded by this instance is carried over.
  Container* clone() override { return new Bag_probe; }
  const char* get_tag() const override { return s_tag; }

  // Records every attribute in source order, each kind in its own vector, and marks each one as
  // taken; deletion is deferred to a single delete_marked call after all three loops, so nothing
  // is removed while a range is being walked.
  void set_attributes(Element* elem, Scene_graph*) override
  {
    for (auto ai = elem->str_attrs_begin(); ai != elem->str_attrs_end(); ++ai) {
      m_texts.emplace_back(elem->get_name(ai), elem->get_value(ai));
      elem->mark_delete(ai);
    }
    for (auto ai = elem->cont_attrs_begin(); ai != elem->cont_attrs_end(); ++ai) {
      m_containers.emplace_back(elem->get_name(ai), elem->get_value(ai));
      elem->mark_delete(ai);
    }
    for (auto ai = elem->multi_cont_attrs_begin(); ai != elem->multi_cont_attrs_end(); ++ai) {
      // The container list is moved out, which leaves the element's own copy in a moved-from state
      // just before it is deleted.
      m_lists.emplace_back(elem->get_name(ai), std::move(elem->get_value(ai)));
      elem->mark_delete(ai);
    }
    elem->delete_marked();
  }

  // Name and raw text of each plain attribute; a repeated name gives a second entry rather than
  // replacing the first.
  std::vector<std::pair<std::string, std::string>> m_texts;
  // Name and pointer of each single-container attribute; the pointer is null for NULL and for a
  // USE of a name not yet defined.
  std::vector<std::pair<std::string, Container*>> m_containers;
  std::vector<std::pair<std::string, Element::Cont_list>> m_lists;
};

const char* Bag_probe::s_tag = "BagProbe";

class Loader : public testing::Test {
protected:
  // Registers one prototype in the factory singleton for the whole suite, so every test here can
  // use the "BagProbe" type.
  static void SetUpTestSuite()
  {
    VESK::Container_factory::get_instance()->doregister(new Bag_probe(true));
  }

  //! Loads \p text (written to a file) into m_graph; keeps std::cerr in m_err.
  int load(const std::string& text)
  {
    // Each call writes to a fresh temporary directory, so repeated loads within one test never
    // reuse a file.
    m_path = vesk_test::temp_dir() + "/scene.wrl";
    vesk_test::write_file(m_path, text);
    // The capture spans only the load, so m_err holds exactly what the loader printed to
    // std::cerr; the tests expect 0 on success and -1 on failure.
    vesk_test::Cerr_capture capture;
    int status = VESK::Loader::load(m_path.c_str(), &m_graph);
    m_err = capture.str();
    return status;
  }

  Transform* navigation_root() const { return m_graph.get_navigation_root(); }

  //! The navigation root's children.
  std::vector<Node*> top() const { return children(navigation_root()); }

  //! The children of \p node, none when it is not a group.
  static std::vector<Node*> children(const Node* node)
  {
    std::vector<Node*> result;
    // dynamic_cast yields null for a non-group or a null node, so the result is then empty.
    if (const Group* group = dynamic_cast<const Group*>(node))
      for (unsigned i = 0; i < group->get_child_count(); ++i) result.push_back(group->get_child(i));
    return result;
  }

  template <class T>
  T* named(const std::string& name) const
  {
    // Null both when the name is unknown and when the named container is not a T.
    return dynamic_cast<T*>(m_graph.get_container(name));
  }

  //! The owned unnamed containers of class \p T but the root, in registration order.
  template <class T>
  std::vector<T*> owned() const
  {
    std::vector<T*> result;
    // Skips the root and every named container, so named ones are reached through named() and
    // unnamed ones appear in the order the graph listed them.
    for (Container* container : m_graph.get_containers())
      if (T* t = dynamic_cast<T*>(container);
          t && container != m_graph.get_root() && container->get_name().empty())
        result.push_back(t);
    return result;
  }

  // A container counts as owned if it is in the graph's list or is a value in its name map.
  bool is_owned(Container* container) const
  {
    const auto& list = m_graph.get_containers();
    if (std::find(list.begin(), list.end(), container) != list.end()) return true;
    for (const auto& entry : m_graph.get_container_map())
      if (entry.second == container) return true;
    return false;
  }

  Scene_graph m_graph{false};
  std::string m_path;
  std::string m_err;
};

const std::string header = "#VRML V2.0 utf8\n";

// An empty file, a bare header or comments only: a root group holding an
// empty navigation root registered as NAVIGATION_ROOT.
class LoaderEmpty : public Loader, public testing::WithParamInterface<std::string> {};

TEST_P(LoaderEmpty, GivesRootHoldingEmptyNavigationRoot)
{
  ASSERT_EQ(load(GetParam()), 0);
  EXPECT_EQ(m_err, "");
  Group* root = m_graph.get_root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(std::string(root->get_tag()), "veskGroup");
  // The root must hold exactly one child, the navigation root, with nothing placed under it.
  ASSERT_EQ(root->get_child_count(), 1u);
  EXPECT_EQ(root->get_child(0), navigation_root());
  ASSERT_NE(navigation_root(), nullptr);
  EXPECT_EQ(std::string(navigation_root()->get_tag()), "Transform");
  EXPECT_EQ(m_graph.get_container("NAVIGATION_ROOT"), navigation_root());
  EXPECT_EQ(navigation_root()->get_child_count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, LoaderEmpty,
                         testing::Values("", "\n\n", header, header + "# only a comment",
                                         header + "/* a block\n comment */\n"));

TEST_F(Loader, FileThatCannotBeOpenedFails)
{
  m_path = vesk_test::temp_dir() + "/missing.wrl";
  vesk_test::Cerr_capture capture;
  EXPECT_EQ(VESK::Loader::load(m_path.c_str(), &m_graph), -1);
  EXPECT_EQ(capture.str(), "Cannot open file " + m_path + "!\n");
  // A file that cannot be opened leaves the graph untouched: no root is made.
  EXPECT_EQ(m_graph.get_root(), nullptr);
}

// Opening a directory is reported with the same message as a missing file.
TEST_F(Loader, DirectoryCannotBeLoaded)
{
  std::string dir = vesk_test::temp_dir();
  vesk_test::Cerr_capture capture;
  EXPECT_EQ(VESK::Loader::load(dir.c_str(), &m_graph), -1);
  EXPECT_EQ(capture.str(), "Cannot open file " + dir + "!\n");
}

TEST_F(Loader, TagsAreTriedWithTheLibraryPrefix)
{
  ASSERT_EQ(load(header + "Group {} Transform {}"), 0);
  std::vector<Node*> nodes = top();
  ASSERT_EQ(nodes.size(), 2u);
  // "Group" resolves to the prefixed veskGroup, while "Transform" keeps its plain tag.
  EXPECT_EQ(std::string(nodes[0]->get_tag()), "veskGroup");
  EXPECT_EQ(std::string(nodes[1]->get_tag()), "Transform");
}

TEST_F(Loader, DefThenUseAtTopLevelAddsTheNodeTwice)
{
  ASSERT_EQ(load(header + "DEF T Transform {}\nUSE T\n"), 0);
  Transform* t = named<Transform>("T");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->get_name(), "T");
  // A top-level USE places the same pointer a second time under the navigation root.
  EXPECT_EQ(top(), (std::vector<Node*>{t, t}));
  EXPECT_EQ(m_err, "");
}

// The graph lists a named node again at each use, wherever the USE stands,
// so that walks over the list (the player's information options) meet it
// once per use; it is still deleted once, after the containers that use it
// (the sanitizer build checks). A USE of no node lists nothing.
TEST_F(Loader, ANamedNodeIsListedOnceWhateverItsUses)
{
  // A is used as a child, as a single field value, inside a list and at top level; G is defined
  // inside a field value and used again; NOBODY names nothing.
  ASSERT_EQ(load(header + "DEF A Group {}\n"
                          "Group { children USE A }\n"
                          "BagProbe { node USE A nodes [ USE A, USE NOBODY ] }\n"
                          "USE A\n"
                          "DEF S Shape { geometry DEF G Box {} }\n"
                          "Shape { geometry USE G }\n"),
            0);
  Group* a = named<Group>("A");
  ASSERT_NE(a, nullptr);
  const auto& list = m_graph.get_containers();
  EXPECT_EQ(std::count(list.begin(), list.end(), a), 1);
  EXPECT_EQ(std::count(list.begin(), list.end(), m_graph.get_container("G")), 1);
  // The USE of NOBODY must not leave a null entry in the list.
  EXPECT_EQ(std::count(list.begin(), list.end(), nullptr), 0);
  EXPECT_EQ(m_err, "");
}

TEST_F(Loader, UseBeforeDefGivesNullSilently)
{
  ASSERT_EQ(load(header + "USE A\n"
                          "Group { children [ USE A ] }\n"
                          "BagProbe { node USE A }\n"
                          "DEF A Group {}\n"),
            0);
  EXPECT_EQ(m_err, "");
  std::vector<Node*> nodes = top();
  // The top-level USE before the DEF yields nothing to place; the later DEF A places the group.
  ASSERT_EQ(nodes.size(), 2u) << "the first USE is dropped, the probe is not a node";
  EXPECT_EQ(children(nodes[0]), std::vector<Node*>());
  EXPECT_EQ(nodes[1], named<Group>("A"));
  std::vector<Bag_probe*> probes = owned<Bag_probe>();
  ASSERT_EQ(probes.size(), 1u);
  using Cont_attr = std::pair<std::string, Container*>;
  // The forward USE reaches the probe as a null container under its field name.
  EXPECT_EQ(probes[0]->m_containers, (std::vector<Cont_attr>{{"node", nullptr}}));
}

TEST_F(Loader, SecondDefReplacesTheNameOnly)
{
  // The second DEF moves the name A to the Transform; the first Group stays placed and owned, and
  // the USE after both resolves to the Transform.
  ASSERT_EQ(load(header + "DEF A Group {}\nDEF A Transform {}\n"
                          "Group { children USE A }\n"),
            0);
  std::vector<Node*> nodes = top();
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(std::string(nodes[0]->get_tag()), "veskGroup");
  EXPECT_EQ(m_graph.get_container("A"), nodes[1]);
  EXPECT_EQ(children(nodes[2]), std::vector<Node*>{nodes[1]});
  EXPECT_TRUE(is_owned(nodes[0]));
  const auto& list = m_graph.get_containers();
  EXPECT_EQ(std::count(list.begin(), list.end(), nodes[0]), 1) << "listed once, not again when renamed";
}

TEST_F(Loader, NodesInFieldValuesAreOwnedAndRegistered)
{
  ASSERT_EQ(load(header + "Group { children [ DEF B Transform {} Group {} ] }\n"
                          "Group { children Group {} }\n"),
            0);
  std::vector<Node*> nodes = top();
  ASSERT_EQ(nodes.size(), 2u);
  std::vector<Node*> first = children(nodes[0]);
  ASSERT_EQ(first.size(), 2u);
  // A DEF inside a field value registers its name like a top-level DEF.
  EXPECT_EQ(first[0], named<Transform>("B"));
  EXPECT_TRUE(is_owned(first[1]));
  std::vector<Node*> second = children(nodes[1]);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_TRUE(is_owned(second[0]));
  // Nodes are created after their bodies: the inner ones come first.
  std::vector<Group*> groups = owned<Group>();
  // Expected order: the unnamed inner Group, then the group holding it, then the second nested
  // Group, then its parent.
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0], first[1]);
  EXPECT_EQ(groups[1], nodes[0]);
  EXPECT_EQ(groups[2], second[0]);
  EXPECT_EQ(groups[3], nodes[1]);
}

TEST_F(Loader, TopLevelContainersThatAreNotNodesAreOwnedNotPlaced)
{
  ASSERT_EQ(load(header + "BagProbe {}\nWorldInfo { info [ \"a\" ] title \"t\" }\n"
                          "DEF P BagProbe {}\n"),
            0);
  // Neither BagProbe nor WorldInfo is a node, so nothing is placed, yet each is still kept by the
  // graph: the unnamed probe in the list, P by its name.
  EXPECT_EQ(top(), std::vector<Node*>());
  EXPECT_EQ(owned<Bag_probe>().size(), 1u);
  EXPECT_NE(named<Bag_probe>("P"), nullptr);
  EXPECT_EQ(owned<VESK::World_info>().size(), 1u);
}

TEST_F(Loader, AttributeTextsAsTheNodeReceivesThem)
{
  ASSERT_EQ(load(header + "DEF X Group {}\n"
                          "BagProbe {\n"
                          "  one 1.5 vector 1 -2 +.5e3 list [1, 2, 3] hex 0x1F\n"
                          "  string \"a b\" single 'c' strings [ \"a\" 'b' \"\" ]\n"
                          "  yes TRUE no FALSE again 2 one 7\n"
                          "  emptyList [] none NULL used USE X missing USE Y\n"
                          "  node Group {} nodes [ USE X, Transform {} USE Y ]\n"
                          "  linked IS other\n"
                          "}\n"),
            0);
  std::vector<Bag_probe*> probes = owned<Bag_probe>();
  ASSERT_EQ(probes.size(), 1u);
  const Bag_probe& probe = *probes[0];
  using Text = std::pair<std::string, std::string>;
  // Numbers separated by commas or brackets arrive space-separated without the brackets; strings
  // keep their quotes and, in a list, are joined with no separator; TRUE and FALSE arrive as
  // written.
  EXPECT_EQ(probe.m_texts, (std::vector<Text>{{"one", "1.5"},
                                              {"vector", "1 -2 +.5e3"},
                                              {"list", "1 2 3"},
                                              {"hex", "0x1F"},
                                              {"string", "\"a b\""},
                                              {"single", "'c'"},
                                              {"strings", "\"a\"'b'\"\""},
                                              {"yes", "TRUE"},
                                              {"no", "FALSE"},
                                              {"again", "2"},
                                              {"one", "7"}}));
  Container* x = m_graph.get_container("X");
  // In source order: NULL, USE X, USE Y (unknown, so null) and the inline Group; the empty list []
  // goes to the container lists instead.
  ASSERT_EQ(probe.m_containers.size(), 4u);
  EXPECT_EQ(probe.m_containers[0], std::make_pair(std::string("none"), (Container*)nullptr));
  EXPECT_EQ(probe.m_containers[1], std::make_pair(std::string("used"), x));
  EXPECT_EQ(probe.m_containers[2], std::make_pair(std::string("missing"), (Container*)nullptr));
  EXPECT_EQ(probe.m_containers[3].first, "node");
  EXPECT_EQ(std::string(probe.m_containers[3].second->get_tag()), "veskGroup");
  ASSERT_EQ(probe.m_lists.size(), 2u);
  EXPECT_EQ(probe.m_lists[0].first, "emptyList");
  EXPECT_EQ(probe.m_lists[0].second, Element::Cont_list());
  EXPECT_EQ(probe.m_lists[1].first, "nodes");
  ASSERT_EQ(probe.m_lists[1].second.size(), 3u);
  EXPECT_EQ(probe.m_lists[1].second[0], x);
  EXPECT_EQ(std::string(probe.m_lists[1].second[1]->get_tag()), "Transform");
  // An unknown USE inside a list keeps its place as a null entry.
  EXPECT_EQ(probe.m_lists[1].second[2], nullptr);
}

// Tokens of a megabyte and more, far beyond the scanner's input buffer,
// come through whole: a DEF name, numbers in each form, a run of blanks.
TEST_F(Loader, TokensOfMegabytesAreReadWhole)
{
  // 2^20, so every token below is at least 1048576 bytes long.
  const std::size_t length = std::size_t(1) << 20;
  const std::string name = "N" + std::string(length, 'n');
  const std::string zeros(length, '0');
  // one is 1 followed by 2^20 zeros and exponent -2^20, which equals 1; two is a hexadecimal value
  // with 2^20 leading zeros, which equals 2; three is 3 with 2^20 zeros after the point, so the
  // translation must come out as (1, 2, 3).
  const std::string one = "1" + zeros + "e-" + std::to_string(length);
  const std::string two = "0x" + zeros + "2";
  const std::string three = "3." + zeros;
  const std::string blanks(length, ' ');
  ASSERT_EQ(load(header + "DEF " + name + " Transform { translation " + one + blanks + two +
                 blanks + three + " }\n" + "BagProbe { numbers " + one + blanks + two + " }\n"),
            0);
  EXPECT_EQ(m_err, "");
  Transform* transform = named<Transform>(name);
  ASSERT_NE(transform, nullptr);
  VESK::Vector3f translation;
  transform->get_translation(translation);
  EXPECT_EQ(translation, VESK::Vector3f(1, 2, 3));
  std::vector<Bag_probe*> probes = owned<Bag_probe>();
  ASSERT_EQ(probes.size(), 1u);
  ASSERT_EQ(probes[0]->m_texts.size(), 1u);
  EXPECT_EQ(probes[0]->m_texts[0].first, "numbers");
  // EXPECT_TRUE rather than EXPECT_EQ keeps a failure from printing megabyte strings; the expected
  // text shows the run of blanks collapsed to one space.
  EXPECT_TRUE(probes[0]->m_texts[0].second == one + " " + two) << "the text of the numbers differs";
}

TEST_F(Loader, ProtoBodiesAreCreatedButNotPlaced)
{
  // The PROTO declares each kind of interface field, with default values that include nodes, an
  // empty node list and NULL; the EXTERNPROTOs use a URL list, a single URL and an empty list.
  ASSERT_EQ(load(header +
                 "PROTO P [ field SFFloat f 1  exposedField MFNode n [ DEF IN_DECL Group {} ]\n"
                 "          field SFNode s NULL  field MFString u [ \"a\" \"b\" ]\n"
                 "          eventIn SFBool b  eventOut SFTime t  field MFNode e [] ] {\n"
                 "  DEF INNER Transform { children Group {} }\n"
                 "  Group { children USE INNER }\n"
                 "}\n"
                 "EXTERNPROTO E [ field SFFloat f eventIn SFBool b exposedField SFVec3f v\n"
                 "                eventOut MFNode o ] [ \"e.wrl#E\" 'f.wrl' ]\n"
                 "EXTERNPROTO E2 [] \"g.wrl\"\n"
                 "EXTERNPROTO E3 [] []\n"
                 "DEF TOP Group {}\n"),
            0);
  // Only TOP is placed: neither the proto body nor its declared defaults reach the navigation
  // root.
  EXPECT_EQ(top(), std::vector<Node*>{named<Group>("TOP")});
  EXPECT_EQ(m_graph.get_container("NAVIGATION_ROOT"), navigation_root());
  EXPECT_EQ(m_graph.get_root()->get_child(0), navigation_root());
  Transform* inner = named<Transform>("INNER");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->get_child_count(), 1u);
  EXPECT_NE(named<Group>("IN_DECL"), nullptr);
  // The two unnamed groups are INNER's child and the group that uses INNER; IN_DECL is named and
  // so is not counted.
  EXPECT_EQ(owned<Group>().size(), 2u) << "the proto body's unnamed groups are owned";
}

TEST_F(Loader, ProtoInsideANodeBodyIsIgnored)
{
  // A PROTO and an EXTERNPROTO inside a node body are skipped, and the children field after the
  // first one still applies.
  ASSERT_EQ(load(header + "Group { PROTO Q [] { Group {} } children Transform {}\n"
                          "        EXTERNPROTO R [] \"r.wrl\" }\n"),
            0);
  std::vector<Node*> nodes = top();
  ASSERT_EQ(nodes.size(), 1u);
  std::vector<Node*> inside = children(nodes[0]);
  ASSERT_EQ(inside.size(), 1u);
  EXPECT_EQ(std::string(inside[0]->get_tag()), "Transform");
}

TEST_F(Loader, ScriptsAreReadAndIgnored)
{
  // The Script carries a URL, interface declarations with values, with USE and with IS, and plain
  // fields, including an empty list, all of which must parse without output.
  ASSERT_EQ(load(header + "DEF A Transform {}\n"
                          "DEF S Script {\n"
                          "  url \"javascript: function f() {}\" directOutput TRUE\n"
                          "  field SFFloat x 1 field SFNode n USE A field MFNode m []\n"
                          "  field MFString s [ \"a\" \"b\" ] eventIn SFBool b eventOut SFTime t\n"
                          "  eventIn SFBool c IS d eventOut SFBool e IS f field SFInt32 g IS h\n"
                          "  list [ 1 2 ] empty []\n"
                          "}\n"
                          "Group { children Script { eventIn SFBool b } }\n"),
            0);
  EXPECT_EQ(m_err, "");
  // A DEF on a Script registers nothing under its name.
  EXPECT_EQ(m_graph.get_container("S"), nullptr);
  std::vector<Node*> nodes = top();
  ASSERT_EQ(nodes.size(), 2u);
  // Top level holds A and the Group; the Group's Script child is dropped, leaving it empty.
  EXPECT_EQ(children(nodes[1]), std::vector<Node*>());
}

TEST_F(Loader, RoutesAreMadeAtTopLevelInBodiesAndInScripts)
{
  ASSERT_EQ(load(header + "DEF A Transform {} DEF B Transform {}\n"
                          "ROUTE A.translation_changed TO B.set_translation\n"
                          "Group { ROUTE A.rotation TO B.rotation }\n"
                          "Script { eventIn SFBool x ROUTE B.scale TO A.scale }\n"),
            0);
  EXPECT_EQ(m_err, "");
  // Routes are unnamed owned containers, listed in the order they are made, which is source order
  // here.
  std::vector<VESK::Route*> routes = owned<VESK::Route>();
  ASSERT_EQ(routes.size(), 3u);
  Container* a = m_graph.get_container("A");
  Container* b = m_graph.get_container("B");
  // translation_changed and set_translation resolve to the same "translation" field as the plain
  // name does.
  const std::pair<Container*, const char*> expected[3][2] = {
    {{a, "translation"}, {b, "translation"}},
    {{a, "rotation"}, {b, "rotation"}},
    {{b, "scale"}, {a, "scale"}},
  };
  for (int i = 0; i < 3; ++i) {
    // Labels any failure in this iteration with its index.
    SCOPED_TRACE(i);
    EXPECT_EQ(routes[i]->get_source(), expected[i][0].first);
    EXPECT_EQ(routes[i]->get_source_field(),
              expected[i][0].first->get_field(expected[i][0].second));
    EXPECT_EQ(routes[i]->get_destination(), expected[i][1].first);
    EXPECT_EQ(routes[i]->get_destination_field(),
              expected[i][1].first->get_field(expected[i][1].second));
  }
}

// A name of a mebibyte, and the text a message quotes for it: its first 64
// bytes, then "... (" and its length in bytes ")".
const std::string long_name = "N" + std::string((1 << 20) - 1, 'n');
// The first 64 bytes ("N" and 63 "n") followed by the full length, 1 << 20 = 1048576 bytes.
const std::string long_name_quoted = "N" + std::string(63, 'n') + "... (1048576 bytes)";

struct Failure_case {
  const char* name;
  std::string text;
  std::string message; // before "Failed to parse <path>!"
};

void PrintTo(const Failure_case& c, std::ostream* out) { *out << c.name; }

class LoaderFailure : public Loader, public testing::WithParamInterface<Failure_case> {};

// The parse stops at the failure; what was made before stays in the graph.
TEST_P(LoaderFailure, StopsReportsAndKeepsWhatWasMade)
{
  // KEPT comes before the failing text and AFTER after it; AFTER must never be registered.
  ASSERT_EQ(load(header + "DEF KEPT Transform {}\n" + GetParam().text + "\nDEF AFTER Group {}\n"),
            -1);
  // The case's own line, which may be empty, comes first, then the loader's line naming the file.
  EXPECT_EQ(m_err, GetParam().message + "Failed to parse " + m_path + "!\n");
  Transform* kept = named<Transform>("KEPT");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(top(), std::vector<Node*>{kept});
  EXPECT_EQ(m_graph.get_container("AFTER"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoaderFailure,
    testing::Values(
        Failure_case{"UnknownType", "Group { children Shaep {} }", "Shaep\n"},
        Failure_case{"UnknownTypeOfFieldValue", "BagProbe { n veskTrasform {} }",
                     "veskTrasform\n"},
        Failure_case{"RouteFromUnknownNode", "ROUTE NOPE.translation TO KEPT.translation", ""},
        Failure_case{"RouteToUnknownNode", "ROUTE KEPT.translation TO NOPE.translation", ""},
        Failure_case{"RouteFromUnknownField", "ROUTE KEPT.nope TO KEPT.translation",
                     "Failed to find filed nope in source node\n"},
        Failure_case{"RouteToUnknownField", "ROUTE KEPT.translation TO KEPT.set_nope",
                     "Failed to find filed set_nope in destination node\n"},
        Failure_case{"RouteInsideBody", "Group { ROUTE KEPT.translation TO NOPE.translation }",
                     ""},
        // A long name is quoted cut to a readable length.
        Failure_case{"LongUnknownType", "Group { children " + long_name + " {} }",
                     long_name_quoted + "\n"},
        Failure_case{"RouteFromLongUnknownField",
                     "ROUTE KEPT." + long_name + " TO KEPT.translation",
                     "Failed to find filed " + long_name_quoted + " in source node\n"},
        Failure_case{"RouteToLongUnknownField", "ROUTE KEPT.translation TO KEPT." + long_name,
                     "Failed to find filed " + long_name_quoted + " in destination node\n"},
        Failure_case{"RouteFromLongNameOfAnotherType",
                     "DEF " + long_name + " Material {}\nROUTE " + long_name +
                         ".diffuseColor TO KEPT.rotation",
                     "Route::set(): fields of different types (" + long_name_quoted +
                         ".diffuseColor to KEPT.rotation)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Below the scanner's input buffer (16 KiB): tokens a little longer are
// matched whole before they are refused; tokens of a mebibyte are refused
// before they are read to their end.
const std::size_t bound = 4096;

struct Too_long_case {
  const char* name;
  std::string text;
  int line; // of the refused token
};

void PrintTo(const Too_long_case& c, std::ostream* out) { *out << c.name; }

class LoaderTooLong : public Loader, public testing::WithParamInterface<Too_long_case> {};

// A name or number longer than the bound fails the load as an unknown node
// type does: one line, then the loader's own; what was made stays.
TEST_P(LoaderTooLong, FailsTheLoadAndKeepsWhatWasMade)
{
  // With the bound lowered to 4096, the message below quotes that number.
  vesk_test::Token_bound lowered(bound);
  ASSERT_EQ(load(header + "DEF KEPT Transform {}\n" + GetParam().text + "\nDEF AFTER Group {}\n"),
            -1);
  EXPECT_EQ(m_err, "Loader::load(): token longer than 4096 bytes (line " +
                       std::to_string(GetParam().line) + ")\nFailed to parse " + m_path + "!\n");
  Transform* kept = named<Transform>("KEPT");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(top(), std::vector<Node*>{kept});
  EXPECT_EQ(m_graph.get_container("AFTER"), nullptr);
}

// 4097 digits, one past the bound; the far case is a mebibyte of digits.
const std::string digits_over = std::string(bound + 1, '7');
const std::string digits_far_over = std::string(std::size_t(1) << 20, '7');

INSTANTIATE_TEST_SUITE_P(
    Cases, LoaderTooLong,
    testing::Values(
        Too_long_case{"Name", "DEF N" + std::string(bound, 'n') + " Group {}", 3},
        Too_long_case{"TypeName", "Group { children G" + std::string(bound, 'g') + " {} }", 3},
        Too_long_case{"Integer", "Transform { translation " + digits_over + " 0 0 }", 3},
        Too_long_case{"SignedFraction",
                      "Transform { translation 0 -1." + std::string(bound - 2, '5') + " 0 }", 3},
        Too_long_case{"Exponent",
                      "Transform { scale 1 1 1e" + std::string(bound - 1, '0') + " }", 3},
        Too_long_case{"Hexadecimal", "BagProbe { n 0x" + std::string(bound - 1, 'F') + " }", 3},
        Too_long_case{"NameFarBeyondTheBuffer", "DEF " + long_name + " Group {}", 3},
        Too_long_case{"NumberFarBeyondTheBuffer", "BagProbe { n " + digits_far_over + " }", 3},
        Too_long_case{"NumberEndingARunOnLaterLines",
                      "BagProbe { n 1 2\n3\n\n" + digits_far_over + " }", 6},
        Too_long_case{"NameAfterARun", "BagProbe { n 1\n2 }\nDEF " + long_name + " Group {}", 5}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that opens but cannot be read (reading it fails with EIO) fails the
// load with one line and the loader's own, and the process goes on.
TEST_F(Loader, FileThatCannotBeReadFailsTheLoad)
{
  // The ASSERTs first confirm that this file opens but its first read fails, so the load below
  // tests a read failure and not an open failure.
  const char* path = "/proc/self/mem";
  std::ifstream probe(path, std::ios::binary);
  ASSERT_TRUE(probe.is_open());
  char byte;
  ASSERT_FALSE(probe.read(&byte, 1)) << "reading " << path << " at 0 is expected to fail";
  vesk_test::Cerr_capture capture;
  EXPECT_EQ(VESK::Loader::load(path, &m_graph), -1);
  EXPECT_EQ(capture.str(), "Loader::load(): the input could not be read (line 1)\nFailed to parse " +
                             std::string(path) + "!\n");
}

// After a refused token the next load reads as ever: a name or number up
// to the bound, and blanks, comments and strings, which are not tokens the
// bound applies to, whatever their length.
TEST_F(Loader, TokensUpToTheBoundLoadAfterARefusal)
{
  vesk_test::Token_bound lowered(bound);
  // The first load is refused; the second, into a separate graph, must parse normally.
  ASSERT_EQ(load(header + "BagProbe { n 1 " + digits_far_over + " }"), -1);
  Scene_graph second(false);
  // Exactly 4096 bytes each, the largest length the bound lets through.
  const std::string name = "N" + std::string(bound - 1, 'n');
  const std::string number = std::string(bound - 1, '0') + "1";
  const std::string string = "\"" + std::string(1 << 20, 's') + "\"";
  const std::string blanks(1 << 20, ' ');
  m_path = vesk_test::temp_dir() + "/ok.wrl";
  // A mebibyte of blanks between the numbers, a line comment, a block comment and a string of a
  // mebibyte: none of them is limited by the bound.
  vesk_test::write_file(m_path, header + "DEF " + name + " BagProbe { n " + number + blanks +
                                    number + "\n# " + std::string(1 << 20, 'c') + "\n/* " +
                                    std::string(1 << 20, 'c') + " */\ns " + string + " }\n");
  vesk_test::Cerr_capture capture;
  ASSERT_EQ(VESK::Loader::load(m_path.c_str(), &second), 0);
  EXPECT_EQ(capture.str(), "");
  Bag_probe* probe = dynamic_cast<Bag_probe*>(second.get_container(name));
  ASSERT_NE(probe, nullptr);
  ASSERT_EQ(probe->m_texts.size(), 2u);
  // The two texts are n, the numbers joined by one space, and s, the quoted string.
  EXPECT_TRUE(probe->m_texts[0].second == number + " " + number) << "the numbers differ";
  EXPECT_TRUE(probe->m_texts[1].second == string) << "the string differs";
}

TEST_F(Loader, RouteWithinBodyFailsBeforeTheNodeIsMade)
{
  // The enclosing node does not exist yet while its body is read.
  ASSERT_EQ(load(header + "DEF A Transform { ROUTE A.translation TO A.translation }\n"), -1);
  // Parsing fails inside the body, so A is never registered.
  EXPECT_EQ(m_graph.get_container("A"), nullptr);
}

TEST_F(Loader, LoadsAgainAfterAFailedLoad)
{
  ASSERT_EQ(load(header + "Shaep {}"), -1);
  Scene_graph second(false);
  m_path = vesk_test::temp_dir() + "/ok.wrl";
  vesk_test::write_file(m_path, header + "Group {}");
  // A failed load must not leave scanner or parser state that breaks the next one.
  ASSERT_EQ(VESK::Loader::load(m_path.c_str(), &second), 0);
  ASSERT_NE(second.get_navigation_root(), nullptr);
  EXPECT_EQ(second.get_navigation_root()->get_child_count(), 1u);
}

// A node can never become its own ancestor: the navigation root encloses
// the whole scene, so a USE of it is refused wherever it appears.
struct Cycle_case {
  const char* name;
  std::string text;
  int line;
};

void PrintTo(const Cycle_case& c, std::ostream* out) { *out << c.name; }

class LoaderCycle : public Loader, public testing::WithParamInterface<Cycle_case> {};

TEST_P(LoaderCycle, UseOfTheNavigationRootIsRefused)
{
  // The refusal is printed as a warning; the load still returns 0.
  ASSERT_EQ(load(header + GetParam().text), 0);
  EXPECT_EQ(m_err, "Loader::load(): USE of an enclosing node refused (NAVIGATION_ROOT on line " +
                       std::to_string(GetParam().line) + ")\n");
  // No path from the navigation root leads back to it.
  std::vector<Node*> pending = top();
  // Depth-first walk with an explicit stack; the ASSERT ends the test at the first sight of the
  // navigation root, so a cycle could not keep the loop running.
  while (!pending.empty()) {
    Node* node = pending.back();
    pending.pop_back();
    ASSERT_NE(node, navigation_root());
    if (Group* group = dynamic_cast<Group*>(node))
      for (Node* child : children(group)) pending.push_back(child);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoaderCycle,
    testing::Values(
        Cycle_case{"TopLevel", "USE NAVIGATION_ROOT", 2},
        Cycle_case{"Child", "Group {}\nGroup { children [ Group {} USE NAVIGATION_ROOT ] }", 3},
        Cycle_case{"ProtoBodyUsedLater",
                   "PROTO P [] { DEF G Group { children USE NAVIGATION_ROOT } }\nUSE G", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Loader, ChildUseOfTheNavigationRootDropsOnlyThatChild)
{
  ASSERT_EQ(load(header + "Group { children [ Group {} USE NAVIGATION_ROOT Transform {} ] }"), 0);
  std::vector<Node*> inside = children(top().at(0));
  // The children are the empty Group and the Transform: only the refused USE is missing.
  ASSERT_EQ(inside.size(), 2u);
  EXPECT_EQ(std::string(inside[1]->get_tag()), "Transform");
}

TEST_F(Loader, DeepNestingWithinTheParserLimitLoads)
{
  // 1000 groups, each the only child of the one before, all under the navigation root.
  const int depth = 1000;
  std::string text = header;
  for (int i = 0; i < depth; ++i) text += "Group { children [\n";
  for (int i = 0; i < depth; ++i) text += "] }\n";
  ASSERT_EQ(load(text), 0);
  int levels = 0;
  // Follows child 0 from the navigation root for as long as the node is a Group, counting each
  // level.
  for (Node* node = navigation_root(); Group* group = dynamic_cast<Group*>(node);
       node = group->get_child(0))
    ++levels;
  EXPECT_EQ(levels, depth + 1); // the navigation root and the nested groups
}

} // namespace
