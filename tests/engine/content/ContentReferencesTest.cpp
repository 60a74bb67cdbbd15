// References held in lists and in records inside lists, and instances that override those lists:
// a reference waits for the whole tree by naming its field, so a list that an override resizes
// (and so moves) still receives exactly the references of the value that won.
#include "tests/support/ContentFolder.h"
#include "tests/support/SceneFixture.h"

#include "engine/content/Assets.h"
#include "engine/content/Template.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

namespace bt::test
{
// A record that holds a reference one level down inside a list. Its plain note shows whether a
// record came from the template or from an override.
struct Link
{
    Ref<Component> to;
    std::string note;
    static void describe(RecordBuilder<Link>& b) { b.field("to", &Link::to).field("note", &Link::note); }
};

// Holds references in three shapes: directly in a list, within records in a list, and in an array
// of fixed size. The lists can move their elements when they are resized; the array cannot.
class Linked : public Component
{
    BT_COMPONENT(Linked, Component)
public:
    std::vector<ObjectRef> parts;
    std::vector<Link> links;
    std::array<ObjectRef, 2> ends;
    static void describe(TypeBuilder<Linked>& t)
    {
        t.field("parts", &Linked::parts).field("links", &Linked::links).field("ends", &Linked::ends);
    }
};
BT_REGISTER_COMPONENT(Linked)

namespace
{
// Templates written to a throwaway content folder for the length of a test.
struct TemplateFolder : ContentFolder
{
    TemplateFolder() : ContentFolder("refs") {}
};

// The car-paint shape: a root whose component lists parts of the template's own tree.
constexpr const char* RIG = R"({"name": "Rig", "components": [{"type": "Linked",
    "parts": ["/A", "/B"], "links": [{"to": "/A:Linked"}, {"to": "/B:Linked", "note": "b"}], "ends": ["/A", "/B"]}],
    "children": [{"name": "A", "components": [{"type": "Linked"}]}, {"name": "B", "components": [{"type": "Linked"}]}]})";

using ContentReferences = SceneFixture;

TEST_F(ContentReferences, AnOverrideThatResizesAListOfReferencesGetsExactlyItsOwnReferences)
{
    // The template file must be in place before the load that names it.
    TemplateFolder folder;
    folder.write("templates/rig.json", RIG);
    // Paths in a scene's overrides are the scene's: relative ones start at the instance.
    load(R"({"objects": [
      {"template": "rig", "name": "Longer", "overrides": {":Linked": {"parts": ["B", "A", "B", "A", "B"],
          "links": [{"to": "B:Linked"}, {"to": "A:Linked"}, {"to": "B:Linked"}], "ends": [null, "A"]}}},
      {"template": "rig", "name": "Shorter", "overrides": {":Linked": {"parts": [null], "links": [{"note": "none"}]}}},
      {"template": "rig", "name": "Untouched"}]})");

    auto obj = [&](const char* path) { return &object(path); };
    // Converted to the base class because Link::to holds a Component, so both sides of the
    // comparisons have the same pointer type.
    auto comp = [&](const char* path) { return static_cast<Component*>(object(path).getComponent<Linked>()); };

    // Both lists grow, parts from 2 to 5 and links from 2 to 3. The override starts with B where
    // the template starts with A, so a template reference applied late would show in the first
    // element.
    const Linked& longer = component<Linked>("/Longer");
    ASSERT_EQ(longer.parts.size(), 5u);
    // Each path starts at this instance: "B" in the override must mean Longer's own child, not the
    // B of another rig in the scene.
    const char* want[] = {"/Longer/B", "/Longer/A", "/Longer/B", "/Longer/A", "/Longer/B"};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(longer.parts[i].get(), obj(want[i])) << i;
    }
    ASSERT_EQ(longer.links.size(), 3u);
    EXPECT_EQ(longer.links[0].to.get(), comp("/Longer/B"));
    EXPECT_EQ(longer.links[1].to.get(), comp("/Longer/A"));
    EXPECT_EQ(longer.links[2].to.get(), comp("/Longer/B"));
    EXPECT_EQ(longer.links[1].note, "") << "the override's records replace the template's";
    // The template has /A in this place, so a null here shows that its reference was dropped, not
    // resolved after the override.
    EXPECT_EQ(longer.ends[0].get(), nullptr);
    EXPECT_EQ(longer.ends[1].get(), obj("/Longer/A"));

    // Both lists shrink from 2 to 1, so the template's reference for the second element has no
    // place left to go.
    const Linked& shorter = component<Linked>("/Shorter");
    ASSERT_EQ(shorter.parts.size(), 1u);
    EXPECT_EQ(shorter.parts[0].get(), nullptr) << "a null from the override stays null";
    ASSERT_EQ(shorter.links.size(), 1u);
    EXPECT_EQ(shorter.links[0].to.get(), nullptr);
    // The path /B was written in the template, where it starts at the template's root; in this
    // instance it leads to /Shorter/B.
    EXPECT_EQ(shorter.ends[1].get(), obj("/Shorter/B")) << "fields the override leaves alone keep their references";

    // The third instance has no overrides, and shows that those of its neighbours did not change
    // the shared template.
    const Linked& untouched = component<Linked>("/Untouched");
    ASSERT_EQ(untouched.links.size(), 2u);
    EXPECT_EQ(untouched.links[1].to.get(), comp("/Untouched/B"));
    EXPECT_EQ(untouched.links[1].note, "b");
}

TEST_F(ContentReferences, AReferenceNamingAKindItCannotHoldIsRefused)
{
    TemplateFolder folder;
    folder.write("templates/rig.json", RIG);
    struct Case
    {
        const char* scene;
        const char* message;
    };
    // An object reference refuses anything with a component part before asking whether the kind
    // exists, while a component reference looks the kind up. The messages carry the index, as in
    // links[0].to, so the faulty element can be found.
    const Case cases[] = {
        {R"({"objects": [{"name": "X", "components": [{"type": "Linked", "parts": ["/X:NoSuchKind"]}]}]})",
         "test.json: /X: Linked.parts[0]: expected an object path, found a component reference /X:NoSuchKind"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Linked", "links": [{"to": "/X:NoSuchKind"}]}]}]})",
         "test.json: /X: Linked.links[0].to: unknown component kind \"NoSuchKind\" in /X:NoSuchKind"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Linked", "links": [{"to": "/Y"}]}]}]})",
         "Linked.links[0].to: no Component at /Y"},
        {R"({"objects": [{"template": "rig", "overrides": {":Light": {"range": 1}}}]})",
         "no component Light on the template's root"},
    };
    for (const Case& c : cases)
    {
        LogCapture quiet;
        const LoadReport r = tryLoad(c.scene);
        EXPECT_FALSE(r.ok) << c.scene;
        // An empty list of errors gives an empty string, so the check below fails with a readable
        // message instead of reading a first element that is not there.
        const std::string first = r.errors.empty() ? "" : r.errors.front();
        EXPECT_NE(first.find(c.message), std::string::npos) << "got: " << first;
    }
}
TEST_F(ContentReferences, InstantiatingATemplateWithABrokenPoseIsRefusedNotThrown)
{
    TemplateFolder folder;
    // Both position and rotation are broken, but only the message about the position is asked for.
    folder.write("templates/crooked.json", R"({"name": "Crooked", "position": ["left", 0, 0], "rotation": [0, null, 0]})");
    LogCapture log;
    // Unlike the cases above, this goes straight to the template with no scene load around it, so
    // the refusal must show as a null result and a logged error.
    EXPECT_EQ(instantiate(Templates::find("crooked")), nullptr);
    EXPECT_TRUE(log.contains("content/templates/crooked.json: /Crooked: position: expected a number at position 0"))
        << log.text();
}
} // namespace
} // namespace bt::test
