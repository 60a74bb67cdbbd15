/*
 * Checks which hooks a world calls on its components, and in what order, as objects are loaded,
 * created, switched, moved and destroyed. Small recorder components append "name:hook" entries to
 * the shared log behind hookLog(). A test drives the world through load, step or direct calls,
 * then drains that log and compares it with the exact sequence expected. Since the log is shared,
 * entries that don't matter have to be drained before the action under test. The later tests run
 * tables of cases, most of them in a fresh world per row, so that different routes to the same
 * state meet the same checks.
 */
#include "tests/support/SceneFixture.h"

#include "engine/content/Assets.h"
#include "engine/content/Template.h"

#include <cstdio>
#include <filesystem>
#include <functional>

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
    // Written only when lookFor is set, so false can mean either a failed lookup or no lookup at
    // all.
    bool foundAtCreate = false;
    static void describe(TypeBuilder<HookRecorder>& t)
    {
        // These names are the keys that the scene texts below use to configure a recorder.
        // foundAtCreate is a result, so it is not described here.
        t.field("lookFor", &HookRecorder::lookFor).field("destroySelfOnCreate", &HookRecorder::destroySelfOnCreate);
    }
    // The prefix is the object's name, so two recorders on one object write identical entries and
    // can be told apart only by their count and position.
    void record(const char* hook) { hookLog().push_back(name() + ":" + hook); }
    void onCreate() override
    {
        record("create");
        if (!lookFor.empty())
        {
            // The lookup runs inside the create step, so it shows whether the other object existed
            // at that very moment and not merely by the end of the load.
            foundAtCreate = world().find(lookFor) != nullptr;
        }
        if (destroySelfOnCreate)
        {
            // destroy() defers the removal to the end of a frame, so this component still exists
            // when the hook returns to its caller.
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
    // Overrides nothing, so whatever hooks it has come from HookRecorder. That makes it the probe
    // for inherited hooks and for lookups by base kind.
    BT_COMPONENT(DerivedRecorder, HookRecorder)
};
BT_REGISTER_COMPONENT(DerivedRecorder)

// Late updates only; spawns a HookRecorder in its first one and removes a named object in its second.
class LateRecorder : public Component
{
    BT_COMPONENT(LateRecorder, Component)
public:
    void onLateUpdate() override
    {
        hookLog().push_back(name() + ":late");
        if (++_calls == 1)
        {
            // Create and enable run inside this call, so both are logged after this component's
            // own late entry and within the same frame.
            world().createObject("Spawned").addComponent<HookRecorder>();
        }
        else if (_calls == 2)
        {
            if (SceneObject* victim = world().find("Victim"))
            {
                // Immediate removal puts the victim's disable and destroy entries inside this late
                // update instead of at the end of the frame.
                world().destroyNow(*victim);
            }
        }
    }

private:
    int _calls = 0;
};
BT_REGISTER_COMPONENT(LateRecorder)

class Silent : public Component
{
    BT_COMPONENT(Silent, Component)
};
BT_REGISTER_COMPONENT(Silent)

// Switches another object on when it is enabled, and off when it is disabled.
class Switch : public Component
{
    BT_COMPONENT(Switch, Component)
public:
    // Both hooks use this unchecked, so it must be set before the component is first enabled. The
    // test below gets that chance by adding the component under an inactive object.
    ObjectRef other;
    void onEnable() override { other->setActive(true); }
    void onDisable() override { other->setActive(false); }
};
BT_REGISTER_COMPONENT(Switch)

namespace
{
using Lifecycle = SceneFixture;

// Returns the entries logged since the last drain and empties the log. The copy has to come first,
// because hookLog() hands out the shared log itself.
std::vector<std::string> take()
{
    auto out = hookLog();
    hookLog().clear();
    return out;
}

TEST_F(Lifecycle, EachPhaseCallsTheComponentsThatDefineItInCreationOrderAsObjectsComeAndGo)
{
    EXPECT_EQ(Silent::staticType().hooks, 0) << "a kind without frame hooks is never visited";
    EXPECT_EQ(DerivedRecorder::staticType().hooks, HOOK_UPDATE) << "a hook is inherited from its base kind";
    EXPECT_EQ(LateRecorder::staticType().hooks, HOOK_LATE_UPDATE);
    load(R"({"objects": [{"name": "A", "components": [{"type": "Silent"}, {"type": "HookRecorder"}]},
        {"name": "L", "components": [{"type": "LateRecorder"}]},
        {"name": "Victim", "components": [{"type": "DerivedRecorder"}]},
        {"name": "B", "components": [{"type": "HookRecorder"}, {"type": "Silent"}]}]})");
    // Drops the create and enable entries of the load, so that the first comparison starts with
    // the frame.
    take();
    step(); // L spawns a recorder in its late update: it updates from the next frame on
    EXPECT_EQ(take(), (std::vector<std::string>{"A:start", "Victim:start", "B:start", "A:update", "Victim:update",
                                                "B:update", "L:late", "Spawned:create", "Spawned:enable"}));
    step(); // L removes Victim in its late update, after Victim's update of this frame
    // Starts run ahead of all updates in a frame, so Spawned:start leads. Its update comes after
    // B's because Spawned was created last.
    EXPECT_EQ(take(), (std::vector<std::string>{"Spawned:start", "A:update", "Victim:update", "B:update",
                                                "Spawned:update", "L:late", "Victim:disable", "Victim:destroy"}));
    step();
    // The third late update neither spawns nor removes anything, so this frame shows the settled
    // order without Victim.
    EXPECT_EQ(take(), (std::vector<std::string>{"A:update", "B:update", "Spawned:update", "L:late"}));
}

TEST_F(Lifecycle, SceneLoadCreatesAndEnablesObjectByObjectThenStartsBeforeTheFirstUpdate)
{
    load(R"({"objects": [
        {"name": "A", "components": [{"type": "HookRecorder", "lookFor": "B"}, {"type": "HookRecorder"}]},
        {"name": "B", "components": [{"type": "HookRecorder"}]}]})");
    // Create and enable are paired per component: A's first recorder gets both before its second
    // gets create, and A is finished before B begins.
    EXPECT_EQ(take(),
              (std::vector<std::string>{"A:create", "A:enable", "A:create", "A:enable", "B:create", "B:enable"}));
    // Of A's two recorders only the first has lookFor set, so this reads that one. B's own create
    // entry comes later than the lookup, yet B can already be found.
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
    // Has to come before the component is added. On an active object, create and enable would run
    // inside addComponent, as they did for New.
    sleeping.setActive(false);
    sleeping.addComponent<HookRecorder>();
    EXPECT_TRUE(take().empty()) << "an inactive object's components wait for activation";
    sleeping.setActive(true);
    // Being inactive holds back create as well as enable, and both then run inside
    // setActive(true).
    EXPECT_EQ(take(), (std::vector<std::string>{"Sleeping:create", "Sleeping:enable"}));
}

TEST_F(Lifecycle, ADuplicateDestroyedInItsOwnCreationGetsNoFurtherHooksAndIsGoneAtFrameEnd)
{
    load(R"({"objects": [{"name": "Dup", "components": [{"type": "HookRecorder", "destroySelfOnCreate": true}]}]})");
    // The destroy request was already made during the load, but the object can still be reached by
    // its path until a frame ends.
    ObjectRef dup = object("/Dup").ref();
    step();
    // There is no disable entry, because the component was never enabled: teardown goes straight
    // from create to destroy.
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
    // Lookup by name skips C although only its parent was switched off, so what counts is the
    // state of the whole chain above an object.
    EXPECT_EQ(world->find("C"), nullptr);
    EXPECT_EQ(object("/P").getComponentInChildren<HookRecorder>(), nullptr);
    // The true argument makes the search include inactive objects, which shows that the component
    // still exists and was only hidden.
    EXPECT_NE(object("/P").getComponentInChildren<HookRecorder>(true), nullptr);
    step();
    EXPECT_TRUE(take().empty());
    object("/P").setActive(true);
    // Create is not repeated on waking, since C went through it at load.
    EXPECT_EQ(take(), (std::vector<std::string>{"C:enable"}));
}

TEST_F(Lifecycle, DestroyWaitsForTheEndOfTheFrameAndDestroyNowDoesNot)
{
    SceneObject& a = world->createObject("A");
    a.addComponent<HookRecorder>();
    SceneObject& b = world->createObject("B", &a);
    // Handles are taken before the destruction because the references a and b must not be used
    // once the objects are gone, while a handle can still be tested.
    ObjectRef ra = a.ref(), rb = b.ref();
    ComponentRef rc = ComponentRef(a.getComponent<HookRecorder>());
    world->destroy(a);
    EXPECT_TRUE(ra) << "still there until the frame ends";
    EXPECT_EQ(a.getComponent<HookRecorder>(), nullptr) << "a component waiting for destruction is not found";
    step();
    EXPECT_FALSE(ra);
    // Only a was passed to destroy(); b goes because it was created under a.
    EXPECT_FALSE(rb) << "children go with their parent";
    EXPECT_FALSE(rc);

    SceneObject& c = world->createObject("C");
    ObjectRef rcObj = c.ref();
    world->destroyNow(c);
    EXPECT_FALSE(rcObj);
    SceneObject& d = world->createObject("D");
    ObjectRef rd = d.ref();
    // The delay of one second has not run out after 30 steps and has after 61 in total. The test
    // does not pin down the exact frame of removal.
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
                   "children": [{"name": "Second", "components": [{"type": "HookRecorder"}]}]})",
               f);
    std::fclose(f);
    // The content directory is a setting shared beyond this test, so the old value is kept and put
    // back below.
    const std::string saved = Content::directory();
    Content::setDirectory(dir);
    // Without this, find() could answer from templates cached under the previous directory instead
    // of reading the file just written.
    Templates::clearCache();
    TemplateRef t = Templates::find("pair");
    SceneObject* obj = instantiate(t, Vec3(1, 2, 3), Quat(1, 0, 0, 0));
    // Restored ahead of the assertion, because a failing ASSERT leaves the test at once and would
    // skip anything after it.
    Content::setDirectory(saved);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(take(), (std::vector<std::string>{"Pair:create", "Pair:enable", "Second:create", "Second:enable"}));
    // The root's create step finds its child Second, whose own create entry comes two places
    // later. The tree is therefore complete before the first hook runs.
    EXPECT_TRUE(obj->getComponent<HookRecorder>()->foundAtCreate);
    EXPECT_EQ(obj->transform().position(), Vec3(1, 2, 3));
    // Keeps the temporary pair template from being served to later tests out of the cache.
    Templates::clearCache();
}
} // namespace
} // namespace bt::test

namespace bt::test
{
namespace
{
using Lifecycle = SceneFixture;

// Works like take() above: copies the shared log, empties it and returns the copy.
std::vector<std::string> takeHooks()
{
    auto out = hookLog();
    hookLog().clear();
    return out;
}

// Gives a table row an empty world and an empty log. The log is cleared last because tearing down
// the old world can itself write disable and destroy entries. References into the old world are
// dead after this call, so each row must look its objects up again.
void freshWorld(std::unique_ptr<World>& world)
{
    world.reset(); // the old world first, so the current one is always a live one
    world = std::make_unique<World>();
    hookLog().clear();
}

TEST_F(Lifecycle, AComponentSwitchedOffBeforeItsFirstFrameStartsOnlyWhenSwitchedOn)
{
    const char* scene = R"({"objects": [{"name": "L", "components": [{"type": "HookRecorder"}]}]})";
    struct Case
    {
        const char* what;
        const char* json; // none: the object is made by code
        std::function<void(SceneObject&)> switchOff;
        std::function<void(SceneObject&)> switchOn;
    };
    // Undoes a switch-off made on the component itself. The row that switches off the whole object
    // needs setActive instead.
    const auto onComponent = [](SceneObject& o) { o.getComponent<HookRecorder>()->setEnabled(true); };
    const Case cases[] = {
        {"disabled in the scene file",
         R"({"objects": [{"name": "L", "components": [{"type": "HookRecorder", "enabled": false}]}]})",
         [](SceneObject&) {}, onComponent},
        {"disabled by code after the load", scene,
         [](SceneObject& o) { o.getComponent<HookRecorder>()->setEnabled(false); }, onComponent},
        {"its object switched off after the load", scene, [](SceneObject& o) { o.setActive(false); },
         [](SceneObject& o) { o.setActive(true); }},
        {"added at run time and disabled at once", nullptr,
         [](SceneObject& o) { o.addComponent<HookRecorder>().setEnabled(false); }, onComponent},
    };
    for (const Case& c : cases)
    {
        freshWorld(world);
        if (c.json)
        {
            load(c.json);
        }
        else
        {
            world->createObject("L");
        }
        SceneObject& o = object("/L");
        c.switchOff(o);
        // Drops whatever the load and the switch-off logged, which differs from row to row.
        takeHooks();
        step(5);
        // Only start and update are ruled out here; another hook in the log would not fail the
        // check.
        for (const std::string& h : takeHooks())
        {
            EXPECT_TRUE(h != "L:start" && h != "L:update") << c.what << ": " << h << " while switched off";
        }
        c.switchOn(o);
        // No create entry appears in any row, so create had already run by now, even for the
        // component loaded with enabled set to false. Being disabled holds back enable and start,
        // but not create.
        EXPECT_EQ(takeHooks(), (std::vector<std::string>{"L:enable"})) << c.what;
        step();
        EXPECT_EQ(takeHooks(), (std::vector<std::string>{"L:start", "L:update"})) << c.what;
        HookRecorder& r = *o.getComponent<HookRecorder>();
        // Switching off and on again writes its own disable and enable entries, which are drained
        // so that the next frame can be compared alone. A second L:start there would mean that
        // start is tied to enabling and not to the component's first frame.
        r.setEnabled(false);
        r.setEnabled(true);
        takeHooks();
        step();
        EXPECT_EQ(takeHooks(), (std::vector<std::string>{"L:update"})) << c.what << ": the start step runs once";
    }
}

TEST_F(Lifecycle, AnObjectMovedFromASwitchedOffParentUnderAnActiveOneWakesWithItsChildren)
{
    struct Case
    {
        const char* what;
        bool fromContent;
        bool liveBefore; // it was awake under its parent before the parent went off
        bool toTopLevel;
    };
    const Case cases[] = {
        {"built by code under a switched-off parent", false, false, false},
        {"loaded under a switched-off parent", true, false, false},
        {"built by code, moved to the top level", false, false, true},
        {"awake until its parent was switched off", false, true, false},
    };
    for (const Case& c : cases)
    {
        freshWorld(world);
        SceneObject* off = nullptr;
        if (c.fromContent)
        {
            load(R"({"objects": [{"name": "Off", "active": false, "children": [
                {"name": "Kid", "components": [{"type": "HookRecorder"}],
                 "children": [{"name": "Grand", "components": [{"type": "HookRecorder"}]}]}]}]})");
            off = &object("/Off");
        }
        else
        {
            off = &world->createObject("Off");
            // Decides when the children are created. With the parent off, their create step waits
            // for the move; with it on, they are created and enabled at once.
            off->setActive(c.liveBefore);
            SceneObject& kid = world->createObject("Kid", off);
            kid.addComponent<HookRecorder>();
            world->createObject("Grand", &kid).addComponent<HookRecorder>();
            if (c.liveBefore)
            {
                // Lets both recorders get their start step before the parent goes off, which is
                // why this row expects no start after the move.
                step();
                off->setActive(false);
            }
        }
        SceneObject& on = world->createObject("On");
        SceneObject& kid = object("/Off/Kid");
        takeHooks();
        // A null parent means the top level. The hooks run inside this call, so the log is
        // complete without a step.
        kid.transform().setParent(c.toTopLevel ? nullptr : &on.transform());
        EXPECT_TRUE(kid.activeInHierarchy()) << c.what;
        // A tree that was awake before has had its create step and gets enable alone. One that
        // never woke gets create and enable together, Kid first and then Grand.
        const std::vector<std::string> woke =
            c.liveBefore ? std::vector<std::string>{"Kid:enable", "Grand:enable"}
                         : std::vector<std::string>{"Kid:create", "Kid:enable", "Grand:create", "Grand:enable"};
        EXPECT_EQ(takeHooks(), woke) << c.what;
        step();
        const std::vector<std::string> firstFrame =
            c.liveBefore ? std::vector<std::string>{"Kid:update", "Grand:update"}
                         : std::vector<std::string>{"Kid:start", "Grand:start", "Kid:update", "Grand:update"};
        EXPECT_EQ(takeHooks(), firstFrame) << c.what;

        kid.transform().setParent(&off->transform()); // and back into the dark
        // Off is inactive in all four rows by now, so moving under it disables both objects at
        // once, parent before child, without destroying them.
        EXPECT_EQ(takeHooks(), (std::vector<std::string>{"Kid:disable", "Grand:disable"})) << c.what;
    }
}

TEST_F(Lifecycle, ATreeSwitchedOnOrOffFromInsideAnEnableOrDisableStepFinishesTheOuterWalk)
{
    SceneObject& outer = world->createObject("O");
    SceneObject& inner = world->createObject("I");
    // Both trees are switched off while still empty, so the creation steps of everything added
    // below are held until setActive(true).
    outer.setActive(false);
    inner.setActive(false);
    // O1's switch comes before its own recorder: the inner tree wakes between O1's components.
    SceneObject& o1 = world->createObject("O1", &outer);
    o1.addComponent<Switch>().other = inner.ref();
    o1.addComponent<HookRecorder>();
    for (const char* name : {"O2", "O3"})
    {
        world->createObject(name, &outer).addComponent<HookRecorder>();
    }
    for (const char* name : {"I1", "I2"})
    {
        world->createObject(name, &inner).addComponent<HookRecorder>();
    }
    takeHooks();
    outer.setActive(true);
    // O1's switch is enabled first and wakes the inner tree from inside the outer walk, so I1 and
    // I2 finish before O1's own recorder is reached. The outer walk must then carry on where it
    // was: if the nested walk disturbed its state, O2 and O3 could be missed or visited twice.
    EXPECT_EQ(takeHooks(), (std::vector<std::string>{"I1:create", "I1:enable", "I2:create", "I2:enable", "O1:create",
                                                     "O1:enable", "O2:create", "O2:enable", "O3:create", "O3:enable"}));
    outer.setActive(false);
    // Disabling also takes O1's switch before its recorder, so the inner tree again goes first.
    EXPECT_EQ(takeHooks(),
              (std::vector<std::string>{"I1:disable", "I2:disable", "O1:disable", "O2:disable", "O3:disable"}));
}

TEST_F(Lifecycle, DestructionTearsDownChildrenBeforeTheirParentsComponents)
{
    struct Case
    {
        const char* what;
        std::function<void(World&, SceneObject&)> destroy;
    };
    const Case cases[] = {
        {"at the end of the frame", [](World& w, SceneObject& top) { w.destroy(top); }},
        {"after a delay", [](World& w, SceneObject& top) { w.destroy(top, 0.5f); }},
        {"at once", [](World& w, SceneObject& top) { w.destroyNow(top); }},
        {"with its scene", [](World& w, SceneObject&) { w.clearScene(); }},
    };
    for (const Case& c : cases)
    {
        freshWorld(world);
        load(R"({"objects": [{"name": "Top", "components": [{"type": "HookRecorder"}, {"type": "HookRecorder"}],
            "children": [{"name": "Mid", "components": [{"type": "HookRecorder"}],
                          "children": [{"name": "Leaf", "components": [{"type": "HookRecorder"}]}]}]}]})");
        step();
        ObjectRef top = object("/Top").ref();
        c.destroy(*world, object("/Top"));
        // The same 60 steps serve all rows; they are long enough for the half-second delay to run
        // out.
        step(60);
        EXPECT_FALSE(top) << c.what;
        // Which object each teardown hook came from, in call order; every component gets both.
        std::vector<std::string> owners;
        int disables = 0, destroys = 0;
        // The log still holds the entries of the load and of the frames, and in the delayed row
        // updates go on until the time is up. Only the two teardown hooks are picked out.
        for (const std::string& h : takeHooks())
        {
            const bool disable = h.ends_with(":disable"), destroyed = h.ends_with(":destroy");
            if (disable || destroyed)
            {
                // The object names contain no colon, so the text before the first one is the
                // owner.
                owners.push_back(h.substr(0, h.find(':')));
                disables += disable ? 1 : 0;
                destroys += destroyed ? 1 : 0;
            }
        }
        // Leaf and Mid have one recorder each and give two entries; Top has two recorders and
        // gives four. The list does not show how disable and destroy alternate within an object,
        // so the totals are checked separately: 1 + 1 + 2 = 4 of each.
        EXPECT_EQ(owners, (std::vector<std::string>{"Leaf", "Leaf", "Mid", "Mid", "Top", "Top", "Top", "Top"}))
            << c.what;
        EXPECT_EQ(disables, 4) << c.what;
        EXPECT_EQ(destroys, 4) << c.what;
    }
}
} // namespace
} // namespace bt::test
