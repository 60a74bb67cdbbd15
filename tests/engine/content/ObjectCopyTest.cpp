#include "tests/support/SceneFixture.h"

#include "engine/content/ObjectCopy.h"

#include <gtest/gtest.h>

namespace bt::test
{
// A component with a value, an object reference and a component reference, and a record of its
// creation step.
class CopyProbe : public Component
{
    BT_COMPONENT(CopyProbe, Component)
public:
    int number = 0;
    ObjectRef other;
    Ref<CopyProbe> partner;
    // Left out of describe on purpose of the count: it must come from the copy's own creation
    // step. If the original's 1 were carried over, the copied root would read 2 instead of 1.
    int created = 0;
    static void describe(TypeBuilder<CopyProbe>& t)
    {
        t.field("number", &CopyProbe::number).field("other", &CopyProbe::other).field("partner", &CopyProbe::partner);
    }
    void onCreate() override { ++created; }
};
BT_REGISTER_COMPONENT(CopyProbe)

namespace
{

// Two children, each pointing at the other, and a reference out of the tree. Content may not name
// two siblings alike, but a live tree may (a name set at run time): loadPrototype() gives the
// second child the first one's name.
const char* PROTOTYPE = R"({"objects": [
    {"name": "Outside", "components": [{"type": "CopyProbe", "number": 7}]},
    {"name": "Proto", "tag": "Widget", "layer": 5, "position": [1, 2, 3], "components": [
        {"type": "CopyProbe", "number": 1, "other": "/Proto/Part", "partner": "/Outside"}],
     "children": [
        {"name": "Part", "components": [{"type": "CopyProbe", "number": 2, "other": "/Outside"}]},
        {"name": "Part2", "active": false, "components": [{"type": "CopyProbe", "number": 3}]}]},
    {"name": "Holder"}]})";

class ObjectCopy : public SceneFixture
{
protected:
    void loadPrototype()
    {
        load(PROTOTYPE);
        object("/Proto/Part2").setName("Part");
    }
};

TEST_F(ObjectCopy, CopiesTheTreeWithItsFieldsAndRemapsReferencesInsideIt)
{
    loadPrototype();
    SceneObject& proto = object("/Proto");
    const auto& kids = proto.transform().children();
    // Point the two same-named parts at each other, which a path alone cannot tell apart.
    kids[0]->object().getComponent<CopyProbe>()->partner = kids[1]->object().getComponent<CopyProbe>();
    kids[1]->object().getComponent<CopyProbe>()->partner = kids[0]->object().getComponent<CopyProbe>();
    kids[1]->object().getComponent<CopyProbe>()->other = proto.ref();

    SceneObject* copy = instantiate(proto, &object("/Holder"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parentObject(), &object("/Holder"));
    EXPECT_EQ(copy->name(), "Proto");
    EXPECT_EQ(copy->tag(), "Widget");
    EXPECT_EQ(copy->layer(), 5);
    EXPECT_EQ(copy->transform().localPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(proto.name(), "Proto") << "the original keeps its names";
    EXPECT_EQ(kids[0]->object().name(), "Part");

    const auto& copyKids = copy->transform().children();
    ASSERT_EQ(copyKids.size(), 2u);
    CopyProbe& root = *copy->getComponent<CopyProbe>();
    CopyProbe& first = *copyKids[0]->object().getComponent<CopyProbe>();
    CopyProbe& second = *copyKids[1]->object().getComponent<CopyProbe>();
    EXPECT_EQ(root.number, 1);
    EXPECT_EQ(first.number, 2);
    EXPECT_EQ(second.number, 3);
    EXPECT_EQ(root.other.get(), &copyKids[0]->object()) << "a reference into the tree follows the copy";
    EXPECT_EQ(root.partner.get(), object("/Outside").getComponent<CopyProbe>()) << "one out of it stays";
    EXPECT_EQ(first.other.get(), &object("/Outside"));
    EXPECT_EQ(first.partner.get(), &second) << "same-named siblings are told apart";
    EXPECT_EQ(second.partner.get(), &first);
    EXPECT_EQ(second.other.get(), copy);

    EXPECT_EQ(root.created, 1) << "creation steps ran inside the call";
    EXPECT_EQ(first.created, 1);
    EXPECT_FALSE(copyKids[1]->object().activeSelf()) << "an inactive part stays inactive";
    EXPECT_EQ(second.created, 0);
}

TEST_F(ObjectCopy, CopiesAreIndependentAndAGoneOriginalGivesNone)
{
    loadPrototype();
    SceneObject& proto = object("/Proto");
    SceneObject* a = instantiate(proto);
    SceneObject* b = instantiate(proto);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->parentObject(), nullptr);
    a->getComponent<CopyProbe>()->number = 40;
    EXPECT_EQ(b->getComponent<CopyProbe>()->number, 1);
    EXPECT_EQ(proto.getComponent<CopyProbe>()->number, 1);
    EXPECT_NE(a->getComponent<CopyProbe>()->other.get(), b->getComponent<CopyProbe>()->other.get());

    world->destroy(proto);
    EXPECT_EQ(instantiate(proto), nullptr) << "an original waiting to be destroyed is not copied";
}
} // namespace
} // namespace bt::test
