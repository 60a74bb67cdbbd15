#include "tests/support/SceneFixture.h"

#include "engine/content/Assets.h"
#include "engine/content/Template.h"

#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

namespace bt::test
{
// Records its hooks, and in onCreate looks for the object named in `lookFor`.
class HookRecorder : public Component
{
    BT_COMPONENT(HookRecorder, Component)
public:
    std::string lookFor;
    bool destroySelfOnCreate = false;
    bool foundAtCreate = false;
    static void describe(TypeBuilder<HookRecorder>& t)
    {
        t.field("lookFor", &HookRecorder::lookFor).field("destroySelfOnCreate", &HookRecorder::destroySelfOnCreate);
    }
    void record(const char* hook) { hookLog().push_back(name() + ":" + hook); }
    void onCreate() override
    {
        record("create");
        if (!lookFor.empty())
        {
            foundAtCreate = world().find(lookFor) != nullptr;
        }
        if (destroySelfOnCreate)
        {
            world().destroy(object());
        }
    }
    void onEnable() override { record("enable"); }
    void onStart() override { record("start"); }
    void onUpdate() override { record("update"); }
    void onDisable() override { record("disable"); }
    void onDestroy() override { record("destroy"); }
};
BT_REGISTER_COMPONENT(HookRecorder)

class DerivedRecorder : public HookRecorder
{
    BT_COMPONENT(DerivedRecorder, HookRecorder)
};
BT_REGISTER_COMPONENT(DerivedRecorder)

namespace
{
using Lifecycle = SceneFixture;

std::vector<std::string> take()
{
    auto out = hookLog();
    hookLog().clear();
    return out;
}

TEST_F(Lifecycle, SceneLoadCreatesAndEnablesObjectByObjectThenStartsBeforeTheFirstUpdate)
{
    load(R"({"objects": [
        {"name": "A", "components": [{"type": "HookRecorder", "lookFor": "B"}, {"type": "HookRecorder"}]},
        {"name": "B", "components": [{"type": "HookRecorder"}]}]})");
    EXPECT_EQ(take(), (std::vector<std::string>{"A:create", "A:enable", "A:create", "A:enable", "B:create", "B:enable"}));
    EXPECT_TRUE(component<HookRecorder>("/A").foundAtCreate) << "a creation step must see objects later in the file";
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"A:start", "A:start", "B:start", "A:update", "A:update", "B:update"}));
}

TEST_F(Lifecycle, AddingAComponentRunsCreateAndEnableAtOnceAndStartBeforeItsFirstUpdate)
{
    SceneObject& o = world->createObject("New");
    o.addComponent<HookRecorder>();
    EXPECT_EQ(take(), (std::vector<std::string>{"New:create", "New:enable"}));
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"New:start", "New:update"}));

    SceneObject& sleeping = world->createObject("Sleeping");
    sleeping.setActive(false);
    sleeping.addComponent<HookRecorder>();
    EXPECT_TRUE(take().empty()) << "an inactive object's components wait for activation";
    sleeping.setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"Sleeping:create", "Sleeping:enable"}));
}

TEST_F(Lifecycle, ADuplicateDestroyedInItsOwnCreationGetsNoFurtherHooksAndIsGoneAtFrameEnd)
{
    load(R"({"objects": [{"name": "Dup", "components": [{"type": "HookRecorder", "destroySelfOnCreate": true}]}]})");
    ObjectRef dup = object("/Dup").ref();
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"Dup:create", "Dup:destroy"}));
    EXPECT_FALSE(dup) << "the handle reads none after end-of-frame destruction";
}

TEST_F(Lifecycle, DeactivationDisablesEveryComponentBelowAndLookupsSkipInactiveOnes)
{
    load(R"({"objects": [{"name": "P", "children": [{"name": "C", "components": [{"type": "DerivedRecorder"}]}]}]})");
    step();
    take();
    EXPECT_NE(object("/P").getComponentInChildren<HookRecorder>(), nullptr) << "a base kind finds derived kinds";
    object("/P").setActive(false);
    EXPECT_EQ(take(), (std::vector<std::string>{"C:disable"}));
    EXPECT_EQ(world->find("C"), nullptr);
    EXPECT_EQ(object("/P").getComponentInChildren<HookRecorder>(), nullptr);
    EXPECT_NE(object("/P").getComponentInChildren<HookRecorder>(true), nullptr);
    step();
    EXPECT_TRUE(take().empty());
    object("/P").setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"C:enable"}));
}

TEST_F(Lifecycle, DestroyWaitsForTheEndOfTheFrameAndDestroyNowDoesNot)
{
    SceneObject& a = world->createObject("A");
    a.addComponent<HookRecorder>();
    SceneObject& b = world->createObject("B", &a);
    ObjectRef ra = a.ref(), rb = b.ref();
    ComponentRef rc = ComponentRef(a.getComponent<HookRecorder>());
    world->destroy(a);
    EXPECT_TRUE(ra) << "still there until the frame ends";
    EXPECT_EQ(a.getComponent<HookRecorder>(), nullptr) << "a component waiting for destruction is not found";
    step();
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb) << "children go with their parent";
    EXPECT_FALSE(rc);

    SceneObject& c = world->createObject("C");
    ObjectRef rcObj = c.ref();
    world->destroyNow(c);
    EXPECT_FALSE(rcObj);
    SceneObject& d = world->createObject("D");
    ObjectRef rd = d.ref();
    world->destroy(d, 1.0f);
    step(30);
    EXPECT_TRUE(rd);
    step(31);
    EXPECT_FALSE(rd);
}

TEST_F(Lifecycle, InstantiatingATemplateBuildsTheWholeTreeBeforeCreationSteps)
{
    const std::string dir = ::testing::TempDir() + "/bt_templates";
    std::filesystem::create_directories(dir + "/templates");
    FILE* f = std::fopen((dir + "/templates/pair.json").c_str(), "w");
    std::fputs(R"({"name": "Pair", "components": [{"type": "HookRecorder", "lookFor": "Second"}],
                   "children": [{"name": "Second", "components": [{"type": "HookRecorder"}]}]})", f);
    std::fclose(f);
    const std::string saved = Content::directory();
    Content::setDirectory(dir);
    Templates::clearCache();
    TemplateRef t = Templates::find("pair");
    SceneObject* obj = instantiate(t, Vec3(1, 2, 3), Quat(1, 0, 0, 0));
    Content::setDirectory(saved);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(take(), (std::vector<std::string>{"Pair:create", "Pair:enable", "Second:create", "Second:enable"}));
    EXPECT_TRUE(obj->getComponent<HookRecorder>()->foundAtCreate);
    EXPECT_EQ(obj->transform().position(), Vec3(1, 2, 3));
    Templates::clearCache();
}
} // namespace
} // namespace bt::test
