// Named messages sent to a whole subtree, and messages sent from inside a message handler.
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace bt::test
{
// Hears "Ping" and "Pong"; on a ping it passes a pong on to `pongTo`, to the whole tree there.
class Relay : public Component
{
    BT_COMPONENT(Relay, Component)
public:
    ObjectRef pongTo;
    int pings = 0;
    int pongs = 0;
    static void describe(TypeBuilder<Relay>& t) { t.method("Ping", &Relay::ping).method("Pong", &Relay::pong); }
    void ping()
    {
        ++pings;
        if (pongTo)
        {
            world().broadcastMessage(*pongTo, "Pong");
        }
    }
    void pong() { ++pongs; }
};
BT_REGISTER_COMPONENT(Relay)

namespace
{
using Messages = SceneFixture;

TEST_F(Messages, ABroadcastReachesTheActiveSubtreeAndAnUnheardOneIsReportedOnce)
{
    SceneObject& root = world->createObject("Root");
    SceneObject& middle = world->createObject("Middle", &root); // no receiver of its own
    Relay& top = root.addComponent<Relay>();
    Relay& deep = world->createObject("Deep", &middle).addComponent<Relay>();
    SceneObject& off = world->createObject("Off", &root);
    Relay& asleep = off.addComponent<Relay>();
    off.setActive(false);

    LogCapture log;
    world->broadcastMessage(root, "Ping");
    EXPECT_EQ(top.pings + deep.pings, 2);
    EXPECT_EQ(asleep.pings, 0);
    EXPECT_EQ(log.errorCount(), 0) << log.text();

    struct Case
    {
        const char* name;
        SceneObject* target;
        const char* message;
        Receiver receiver;
        const char* error; // the line logged, or none
    };
    const Case cases[] = {
        {"no component in the tree has it", &root, "Nobody", Receiver::Required,
         "message Nobody has no receiver on /Root or below it"},
        {"nobody is asked to have it", &root, "Nobody", Receiver::Optional, nullptr},
        {"its only receiver is switched off", &off, "Ping", Receiver::Required,
         "message Ping has no receiver on /Root/Off or below it"},
        {"a receiver deep down is enough", &middle, "Pong", Receiver::Required, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        log.clear();
        world->broadcastMessage(*c.target, c.message, {}, c.receiver);
        EXPECT_EQ(log.errorCount(), c.error ? 1 : 0) << log.text();
        EXPECT_TRUE(!c.error || log.contains(c.error)) << log.text();
    }
}

TEST_F(Messages, AHandlerThatSendsMessagesLeavesTheWalkItIsInWhole)
{
    // Every ping on the first tree sends pongs down the second tree, while the first walk goes on.
    SceneObject& first = world->createObject("First");
    SceneObject& second = world->createObject("Second");
    std::vector<Relay*> pinged;
    std::vector<Relay*> ponged;
    for (int i = 0; i < 3; ++i)
    {
        SceneObject& a = world->createObject("A" + std::to_string(i), &first);
        pinged.push_back(&a.addComponent<Relay>());
        pinged.push_back(&a.addComponent<Relay>());
        pinged.back()->pongTo = second.ref();
        ponged.push_back(&world->createObject("B" + std::to_string(i), &second).addComponent<Relay>());
    }
    world->broadcastMessage(first, "Ping");
    for (Relay* r : pinged)
    {
        EXPECT_EQ(r->pings, 1) << r->name();
    }
    for (Relay* r : ponged)
    {
        EXPECT_EQ(r->pongs, 3) << r->name();
    }
}
} // namespace
} // namespace bt::test
