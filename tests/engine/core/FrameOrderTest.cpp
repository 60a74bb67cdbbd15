// The order of a frame's phases and the timing rules game code builds on: when routines resume,
// where delayed calls run, and how a repeating call keeps its beat.
#include "tests/support/SceneFixture.h"

#include <cmath>
#include <typeindex>

#include <gtest/gtest.h>

namespace bt::test
{
namespace
{
void note(const std::string& what) { hookLog().push_back(what); }

std::vector<std::string> takeHooks()
{
    auto out = hookLog();
    hookLog().clear();
    return out;
}
} // namespace

// Notes each engine service phase it is called in.
class PhaseSpy : public System
{
public:
    explicit PhaseSpy(World&) {}
    void beginFrame(World&) override { note("input"); }
    void fixedStep(World&, float) override { note("physics"); }
    void afterUpdate(World&) override { note("after update"); }
    void render(World&) override { note("render"); }
    void overlay(World& w) override
    {
        note("overlay pass");
        w.dispatchOverlay();
    }
};

// Notes its hooks; at creation it sets a routine, a delayed call and its own destruction all due
// at the same moment, so they meet in one frame.
class Phases : public Component
{
    BT_COMPONENT(Phases, Component)
public:
    float due = 0.25f;
    static void describe(TypeBuilder<Phases>& t) { t.method("Ring", &Phases::ring); }
    void onCreate() override
    {
        startRoutine(timed());
        invoke("Ring", due);
        world().destroy(object(), due);
    }
    void onStart() override { note("start"); }
    void onFixedUpdate() override { note("fixed update"); }
    void onUpdate() override { note("update"); }
    void onLateUpdate() override { note("late update"); }
    void onOverlay() override { note("overlay"); }
    void onDestroy() override { note("destroy"); }
    void ring() { note("delayed call"); }
    Routine timed()
    {
        co_await wait(due);
        note("routine");
        co_await endOfFrame();
        note("end of frame");
    }
};
BT_REGISTER_COMPONENT(Phases)

// Starts a probe routine from the hook or phase named in `from`; the probe waits as `waitKind`
// says and notes the frame it started in and the frame it resumed in.
class WaitProbe : public Component
{
    BT_COMPONENT(WaitProbe, Component)
public:
    std::string from;
    std::string waitKind;
    uint64_t startedIn = 0;
    uint64_t resumedIn = 0;
    static void describe(TypeBuilder<WaitProbe>& t) { t.method("FromDelayedCall", &WaitProbe::fromDelayedCall); }

    void onStart() override
    {
        at("start");
        if (from == "delayed call")
        {
            invoke("FromDelayedCall", 0.05f);
        }
        else if (from == "routine")
        {
            startRoutine(relay(false));
        }
        else if (from == "end of frame")
        {
            startRoutine(relay(true));
        }
    }
    void onFixedUpdate() override { at("fixed update"); }
    void onUpdate() override { at("update"); }
    void onLateUpdate() override { at("late update"); }
    void fromDelayedCall() { launch(); }

private:
    void at(const char* hook)
    {
        if (from == hook && startedIn == 0)
        {
            launch();
        }
    }
    void launch()
    {
        startedIn = Time::frameCount();
        startRoutine(probe());
    }
    Routine relay(bool endOfFramePhase)
    {
        co_await nextFrame();
        if (endOfFramePhase)
        {
            co_await endOfFrame();
        }
        launch();
    }
    Routine probe()
    {
        if (waitKind == "next frame")
        {
            co_await nextFrame();
        }
        else if (waitKind == "no time")
        {
            co_await wait(0.0f);
        }
        else if (waitKind == "a moment")
        {
            co_await wait(1e-6f);
        }
        else
        {
            co_await until([this] { return Time::frameCount() > 0; }); // holds at once: no wait at all
        }
        resumedIn = Time::frameCount();
    }
};
BT_REGISTER_COMPONENT(WaitProbe)

// Notes the game time of each repeating call.
class Metronome : public Component
{
    BT_COMPONENT(Metronome, Component)
public:
    std::vector<double> beats;
    static void describe(TypeBuilder<Metronome>& t) { t.method("Beat", &Metronome::beat); }
    void beat() { beats.push_back(World::current().time().time); }
};
BT_REGISTER_COMPONENT(Metronome)

// A service that joins while the draw phase is under way.
class LateService : public System
{
public:
    explicit LateService(World&) {}
    void render(World&) override { note("late render"); }
    void overlay(World&) override { note("late overlay"); }
};

// In its first draw phase, adds LateService, then removes a component at once: the removal walks
// the services again, now with the new one, while the draw phase still walks its own list.
class Host : public System
{
public:
    explicit Host(World&) {}
    int order() const override { return -1; }
    void render(World& w) override
    {
        note("host render");
        if (!w.findSystem<LateService>())
        {
            w.system<LateService>();
            w.destroyNow(w.createObject("Gone").addComponent<Metronome>());
        }
    }
};

// A service of the same order as another, named by its tag.
template <int Tag>
class Peer : public System
{
public:
    explicit Peer(World&) {}
    void render(World&) override { note("peer " + std::to_string(Tag)); }
};

namespace
{
using FrameOrder = SceneFixture;

TEST_F(FrameOrder, ServicesOfOneOrderRunInTheOrderTheyJoined)
{
    // Many of them, so a hash map's bucket order could not match the joining order by chance.
    world->system<Peer<3>>();
    world->system<Peer<1>>();
    world->system<Peer<4>>();
    world->system<Peer<0>>();
    world->system<Peer<2>>();
    takeHooks();
    step();
    EXPECT_EQ(takeHooks(), (std::vector<std::string>{"peer 3", "peer 1", "peer 4", "peer 0", "peer 2"}));
}

TEST_F(FrameOrder, EachFrameRunsItsPhasesInTheDocumentedOrder)
{
    world->time().fixedDeltaTime = 0.125f; // one fixed step per frame
    world->system<PhaseSpy>();
    world->createObject("Clock").addComponent<Phases>();
    takeHooks();
    step(1, 0.125f);
    EXPECT_EQ(takeHooks(),
              (std::vector<std::string>{"input", "start", "fixed update", "physics", "update", "after update",
                                        "late update", "render", "overlay pass", "overlay"}));
    world->setEndOfFrameAction([] { note("scene load"); });
    step(1, 0.125f); // at 0.25 s the routine, the delayed call and the destruction are all due
    EXPECT_EQ(takeHooks(), (std::vector<std::string>{"input", "fixed update", "physics", "update", "after update",
                                                     "routine", "delayed call", "late update", "render", "overlay pass",
                                                     "overlay", "end of frame", "destroy", "scene load"}));
}

TEST_F(FrameOrder, AServiceAddedDuringAPhaseJoinsFromTheNextPhase)
{
    // Enough quiet services that the new order does not fit where the old one was.
    for (const std::type_index key :
         {std::type_index(typeid(char)), std::type_index(typeid(short)), std::type_index(typeid(int)),
          std::type_index(typeid(long)), std::type_index(typeid(float)), std::type_index(typeid(double))})
    {
        world->addSystem(key, std::make_unique<System>());
    }
    world->system<Host>();
    takeHooks();
    step();
    EXPECT_EQ(takeHooks(), (std::vector<std::string>{"host render", "late overlay"}));
    step();
    EXPECT_EQ(takeHooks(), (std::vector<std::string>{"host render", "late render", "late overlay"}));
}

TEST_F(FrameOrder, ARoutineWaitingForTheNextFrameOrForATimeNeverResumesInTheFrameThatStartedIt)
{
    const char* places[] = {"start",        "fixed update", "update",      "late update",
                            "delayed call", "routine",      "end of frame"};
    const char* waits[] = {"next frame", "no time", "a moment"};
    world->time().fixedDeltaTime = 0.02f;
    for (const char* place : places)
    {
        for (const char* kind : waits)
        {
            WaitProbe& p = world->createObject(std::string(place) + " waiting " + kind).addComponent<WaitProbe>();
            p.from = place;
            p.waitKind = kind;
        }
    }
    step(10, 0.02f);
    for (WaitProbe* p : world->findObjectsOfType<WaitProbe>())
    {
        ASSERT_NE(p->startedIn, 0u) << p->name();
        EXPECT_EQ(p->resumedIn, p->startedIn + 1) << "started in " << p->from << ", waiting " << p->waitKind;
    }

    // A wait that already holds does not wait at all: the control case.
    WaitProbe& ready = world->createObject("ready").addComponent<WaitProbe>();
    ready.from = "update";
    ready.waitKind = "already true";
    step(2, 0.02f);
    EXPECT_EQ(ready.resumedIn, ready.startedIn);
}

TEST_F(FrameOrder, ARepeatingDelayedCallKeepsItsCadenceWithoutDrift)
{
    struct Case
    {
        float delay;
        float repeat;
        float frame; // frame durations that do not divide the repeat
    };
    const Case cases[] = {{0.5f, 0.25f, 0.1f}, {0.0f, 0.3f, 1.0f / 60.0f}, {1.0f, 1.0f, 0.07f}, {0.1f, 0.05f, 0.016f}};
    const double seconds = 30.0;
    for (const Case& c : cases)
    {
        Metronome& m = world->createObject("Metronome").addComponent<Metronome>();
        const double t0 = world->time().time;
        m.invokeRepeating("Beat", c.delay, c.repeat);
        while (world->time().time - t0 < seconds)
        {
            step(1, c.frame);
        }
        const auto expected = static_cast<size_t>(std::floor((seconds - c.delay) / c.repeat)) + 1;
        EXPECT_NEAR(static_cast<double>(m.beats.size()), static_cast<double>(expected), 1.0) << "every " << c.repeat;
        for (size_t k = 0; k < m.beats.size(); ++k)
        {
            // Beat k falls in the first frame at or after its own time: late by less than a frame, never more.
            const double due = t0 + c.delay + static_cast<double>(k) * c.repeat;
            ASSERT_GE(m.beats[k], due - 1e-5) << "beat " << k << " every " << c.repeat << " s came early";
            ASSERT_LT(m.beats[k], due + c.frame + 1e-5) << "beat " << k << " every " << c.repeat << " s drifted";
        }
        world->destroyNow(m.object());
    }
}
} // namespace
} // namespace bt::test
