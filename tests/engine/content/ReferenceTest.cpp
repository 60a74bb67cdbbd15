// Object and component references in content: "." is the object holding the field, a path without
// a leading slash starts there, "/" paths start at the scene's top level, or, inside a template, at
// the template's root.
#include "tests/support/ContentFolder.h"
#include "tests/support/SceneFixture.h"

#include "engine/content/Assets.h"
#include "engine/content/Template.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

namespace bt::test
{
// Points at an object and at another pointer.
class Pointer : public Component
{
    BT_COMPONENT(Pointer, Component)
public:
    ObjectRef target;
    Ref<Pointer> partner;
    static void describe(TypeBuilder<Pointer>& t)
    {
        t.field("target", &Pointer::target).field("partner", &Pointer::partner);
    }
};
BT_REGISTER_COMPONENT(Pointer)

namespace
{
// Templates written to a throwaway content folder for the length of a test, by template name.
struct TemplateFolder : ContentFolder
{
    TemplateFolder() : ContentFolder("refs") {}
    void write(const std::string& name, const std::string& text) const
    {
        ContentFolder::write("templates/" + name + ".json", text);
    }
};

// A kit of three parts whose references all stay inside the kit; the scene holds decoys with the
// same names at its top level.
const char* KIT = R"({"name": "Kit", "components": [{"type": "Pointer", "target": "/", "partner": ".:Pointer"}],
    "children": [{"name": "Part", "components": [{"type": "Pointer", "target": "/Part/Bolt", "partner": "/:Pointer"}],
      "children": [{"name": "Bolt", "components": [{"type": "Pointer", "target": ".", "partner": "/Part:Pointer"}]}]}]})";

// A template built on the kit, adding a part of its own that points back at its root.
const char* BIGGER_KIT = R"({"template": "kit", "name": "BiggerKit",
    "children": [{"name": "Extra", "components": [{"type": "Pointer", "target": "/", "partner": "/Part/Bolt:Pointer"}]}]})";

struct Expect
{
    std::string holder;  // the object whose Pointer is checked
    std::string target;  // path of the object its target must be
    std::string partner; // path of the object whose Pointer its partner must be
};

class References : public SceneFixture
{
protected:
    void check(const Expect& e, const std::string& what)
    {
        SceneObject* holder = world->findPath(e.holder);
        ASSERT_NE(holder, nullptr) << what << ": " << e.holder;
        const Pointer* p = holder->getComponent<Pointer>();
        ASSERT_NE(p, nullptr) << what << ": " << e.holder;
        SceneObject* target = world->findPath(e.target);
        SceneObject* partner = world->findPath(e.partner);
        ASSERT_TRUE(target && partner) << what << ": " << e.target << " or " << e.partner;
        EXPECT_EQ(p->target.get(), target) << what << ": " << e.holder << " target";
        EXPECT_EQ(p->partner.get(), partner->getComponent<Pointer>()) << what << ": " << e.holder << " partner";
    }
};

TEST_F(References, DotIsTheHolderAndPathsWithoutASlashStartThere)
{
    load(R"({"objects": [
      {"name": "A", "components": [{"type": "Pointer", "target": ".", "partner": ".:Pointer"}],
       "children": [{"name": "Child", "components": [{"type": "Pointer", "target": "Grand", "partner": "Grand:Pointer"}],
         "children": [{"name": "Grand", "components": [{"type": "Pointer", "target": "/B", "partner": "/A/Child:Pointer"}]}]}]},
      {"name": "B", "active": false, "components": [{"type": "Pointer", "target": "/A/Child/Grand", "partner": "/A:Pointer"}]},
      {"name": "Grand", "components": [{"type": "Pointer"}]}]})");
    const Expect cases[] = {
        {"/A", "/A", "/A"},
        {"/A/Child", "/A/Child/Grand", "/A/Child/Grand"},
        {"/A/Child/Grand", "/B", "/A/Child"},
        {"/B", "/A/Child/Grand", "/A"},
    };
    for (const Expect& e : cases)
    {
        check(e, "scene");
    }
}

TEST_F(References, InsideATemplateSlashIsItsRootInEveryInstance)
{
    TemplateFolder folder;
    folder.write("kit", KIT);
    folder.write("biggerKit", BIGGER_KIT);
    load(R"({"objects": [
      {"template": "kit", "name": "One"},
      {"template": "kit", "name": "Two", "overrides": {"Part:Pointer": {"target": "/Marker"}}},
      {"template": "biggerKit", "name": "Three"},
      {"name": "Marker"},
      {"name": "Kit", "components": [{"type": "Pointer"}]},
      {"name": "Part", "components": [{"type": "Pointer"}], "children": [{"name": "Bolt", "components": [{"type": "Pointer"}]}]}]})");
    const Expect cases[] = {
        {"/One", "/One", "/One"},
        {"/One/Part", "/One/Part/Bolt", "/One"},
        {"/One/Part/Bolt", "/One/Part/Bolt", "/One/Part"},
        {"/Two", "/Two", "/Two"},
        {"/Two/Part", "/Marker", "/Two"}, // an override is written in the scene: its paths are the scene's
        {"/Two/Part/Bolt", "/Two/Part/Bolt", "/Two/Part"},
        {"/Three", "/Three", "/Three"},
        {"/Three/Part", "/Three/Part/Bolt", "/Three"},
        {"/Three/Extra", "/Three", "/Three/Part/Bolt"}, // the outer template's own part
    };
    for (const Expect& e : cases)
    {
        check(e, "loaded");
    }

    // Made at run time, each copy points into itself.
    for (const char* name : {"kit", "biggerKit"})
    {
        SceneObject* copy = instantiate(Templates::find(name), Vec3(0), Quat(1, 0, 0, 0));
        ASSERT_NE(copy, nullptr) << name;
        copy->setName(std::string("Copy-") + name);
        const std::string root = "/" + copy->name();
        check({root, root, root}, name);
        check({root + "/Part", root + "/Part/Bolt", root}, name);
        check({root + "/Part/Bolt", root + "/Part/Bolt", root + "/Part"}, name);
    }
}

TEST_F(References, AReferenceThatLeadsNowhereIsRefusedWithItsPath)
{
    struct Case
    {
        const char* reference;
        const char* message;
    };
    const Case cases[] = {
        {"/", "no object at /"}, // a scene has no root object
        {"Missing", "no object at Missing"},
        {"/A/Missing", "no object at /A/Missing"},
    };
    for (const Case& c : cases)
    {
        LogCapture quiet;
        const LoadReport r =
            tryLoad(std::string(R"({"objects": [{"name": "A", "components": [{"type": "Pointer", "target": ")") +
                    c.reference + R"("}]}]})");
        EXPECT_FALSE(r.ok) << c.reference;
        const std::string first = r.errors.empty() ? "" : r.errors.front();
        EXPECT_NE(first.find("test.json: /A: Pointer.target: " + std::string(c.message)), std::string::npos)
            << c.reference << " gave: " << first;
    }
}
} // namespace
} // namespace bt::test
