/*
 * Loads JSON scenes, templates and a project through the engine's content code, then checks the
 * live objects and the error texts that come out. Everything, with sixteen described fields,
 * carries the reading, dumping, refusal and override cases, while Singleton, which keeps a static
 * reference to itself, serves the scene change. Tests that name templates or project scenes write
 * those files to a ContentFolder before loading, because the names are looked up during the load.
 * Good scenes go through load and bad ones through tryLoad, whose report holds the errors.
 * Requested scene changes need a step before their result can be seen.
 */
#include "tests/support/ContentFolder.h"
#include "tests/support/SceneFixture.h"

#include "engine/content/Assets.h"
#include "engine/content/Json.h"
#include "engine/content/SceneManager.h"
#include "engine/content/Template.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

namespace bt::test
{
enum class Stance
{
    Standing,
    Crouching
};
} // namespace bt::test

template <>
struct bt::EnumNames<bt::test::Stance>
{
    // These names are the content text for a Stance in both directions: the reader accepts
    // "Crouching" and the dump writes it back. The refusal message lists them in this order,
    // "expected one of Standing, Crouching", so adding or reordering entries changes that expected
    // text.
    static constexpr std::pair<const char*, bt::test::Stance> values[] = {{"Standing", bt::test::Stance::Standing},
                                                                          {"Crouching", bt::test::Stance::Crouching}};
};

namespace bt::test
{
struct Burst
{
    // The defaults show wherever content leaves a field out. {"pause": 2} becomes shots 3 and
    // pause 2, and the dump check spells out exactly that pair, so changing the 3 breaks it.
    int shots = 3;
    float pause = 0.5f;
    static void describe(RecordBuilder<Burst>& b) { b.field("shots", &Burst::shots).field("pause", &Burst::pause); }
};

// Holds one field of every kind a designer can set.
class Everything : public Component
{
    BT_COMPONENT(Everything, Component)
public:
    bool flag = false;
    int32_t count = 0;
    float speed = 0.0f;
    std::string label;
    Vec2 size{0.0f};
    Vec3 offset{0.0f};
    Vec4 rect{0.0f};
    Color tint;
    Stance stance = Stance::Standing;
    std::vector<float> weights;
    std::array<int32_t, 2> pair{};
    Burst burst;
    std::vector<Burst> bursts;
    ObjectRef target;
    Ref<Everything> partner;
    TemplateRef spawn;

    // The strings are the keys content must use and also the names in error paths, as in
    // Everything.bursts[1].shots. A key that is not described is refused as an unknown field,
    // which is how the misspelt "sped" is caught. Renaming a key means changing the scenes and the
    // expected messages with it.
    static void describe(TypeBuilder<Everything>& t)
    {
        t.field("flag", &Everything::flag)
            .field("count", &Everything::count)
            .field("speed", &Everything::speed)
            .field("label", &Everything::label)
            .field("size", &Everything::size)
            .field("offset", &Everything::offset)
            .field("rect", &Everything::rect)
            .field("tint", &Everything::tint)
            .field("stance", &Everything::stance)
            .field("weights", &Everything::weights)
            .field("pair", &Everything::pair)
            .field("burst", &Everything::burst)
            .field("bursts", &Everything::bursts)
            .field("target", &Everything::target)
            .field("partner", &Everything::partner)
            .field("spawn", &Everything::spawn);
    }
};
BT_REGISTER_COMPONENT(Everything)

// Remembers itself as the scene's single instance, as the game's singletons do.
class Singleton : public Component
{
    BT_COMPONENT(Singleton, Component)
public:
    // Being static, this outlives the objects of a scene, and nothing here clears it. The reload
    // test relies on the reference itself reading as none once its component is gone.
    static inline Ref<Singleton> instance;
    void onCreate() override { instance = Ref<Singleton>(this); }
};
BT_REGISTER_COMPONENT(Singleton)

namespace
{

using Content_ = SceneFixture;

TEST_F(Content_, EveryFieldKindIsReadFromContentAndDumpedBack)
{
    ContentFolder folder("content");
    // The template has to exist before the load, since a spawn name with no template behind it is
    // an error, as the "cars/none" case in the next test shows.
    folder.write("templates/cars/small.json", R"({"name": "Small"})");
    load(R"({"objects": [
      {"name": "A", "components": [{"type": "Everything", "flag": true, "count": -7, "speed": 2.5, "label": "hi",
        "size": [1, 2], "offset": [1, 2, 3], "rect": [0, 0, 10, 20], "tint": "#FF000080", "stance": "Crouching",
        "weights": [0.5, 1.5], "pair": [4, 5], "burst": {"shots": 5}, "bursts": [{"pause": 2}, {"shots": 1}],
        "target": "/B/Child", "partner": "/B:Everything", "spawn": "cars/small"}]},
      {"name": "B", "active": false, "components": [{"type": "Everything"}], "children": [{"name": "Child"}]}]})");
    const Everything& e = component<Everything>("/A");
    EXPECT_TRUE(e.flag);
    EXPECT_EQ(e.count, -7);
    EXPECT_EQ(e.label, "hi");
    EXPECT_EQ(e.offset, Vec3(1, 2, 3));
    // The last two hex digits are alpha: 80 is 128, so the value is 128 / 255, about 0.502.
    EXPECT_NEAR(e.tint.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(e.stance, Stance::Crouching);
    EXPECT_EQ(e.weights, (std::vector<float>{0.5f, 1.5f}));
    EXPECT_EQ(e.burst.shots, 5);
    EXPECT_EQ(e.burst.pause, 0.5f) << "record fields left out keep their defaults";
    ASSERT_EQ(e.bursts.size(), 2u);
    EXPECT_EQ(e.bursts[0].pause, 2.0f);
    EXPECT_EQ(e.target.get(), &object("/B/Child")) << "references reach inactive objects";
    // A is listed before B, so this also shows that a reference may name an object or component
    // that comes later in the scene text.
    EXPECT_EQ(e.partner.get(), object("/B").getComponent<Everything>());
    EXPECT_TRUE(e.spawn);

    // References and templates must be dumped as the paths and names content uses, not as
    // pointers. Each piece is searched for on its own, so the order of the component's fields is
    // free, but inside a burst shots has to come before pause.
    const std::string dumped = toJson(dumpObject(object("/A")));
    for (const char* piece : {R"("stance":"Crouching")", R"("target":"/B/Child")", R"("partner":"/B:Everything")",
                              R"("spawn":"cars/small")", R"("bursts":[{"shots":3,"pause":2})"})
    {
        EXPECT_NE(dumped.find(piece), std::string::npos) << piece << " in " << dumped;
    }
}

TEST_F(Content_, BadContentIsRefusedWithFileObjectPathFieldAndWhatWasExpected)
{
    struct Case
    {
        const char* scene;
        // Only a part of the error is given, so a case can leave out the leading file and object
        // path where these are not its point.
        const char* message;
    };
    // The number cases fail at different stages. 1e400 does not fit even a double, so the document
    // is refused as JSON. 1e39 is a valid double but lies beyond the largest 32-bit float, about
    // 3.4e38, so it is refused at the field that would hold it.
    const Case cases[] = {
        {R"({"objects": [{"name": "Car", "children": [{"name": "Body", "components": [{"type": "Everything", "count": "many"}]}]}]})",
         "test.json: /Car/Body: Everything.count: expected a 32-bit whole number, found text"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Everything", "bursts": [{}, {"shots": 1.5}]}]}]})",
         "test.json: /A: Everything.bursts[1].shots: expected a 32-bit whole number"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Everything", "stance": "Lying"}]}]})",
         "Everything.stance: expected one of Standing, Crouching, found \"Lying\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nothing"}]}]})", "test.json: /A: unknown component kind \"Nothing\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Everything", "sped": 1}]}]})", "Everything.sped: unknown field"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Everything", "target": "/Missing"}]}]})", "no object at /Missing"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Everything", "spawn": "cars/none"}]}]})", "no template \"cars/none\""},
        {R"({"objects": [{"name": "A", "colour": 1}]})", "test.json: /A: colour: unknown key of an object"},
        {R"({"objects": [{"name": "A",}]})", "test.json: not valid JSON at line 1"},
        {R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})", "test.json: not valid JSON: a number is too large"},
        {R"({"objects": [{"name": "A", "position": [0, 1e39, 0]}]})", "position: expected a number at position 1"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Everything", "speed": -1e39}]}]})",
         "Everything.speed: expected a number, found one beyond the range of a 32-bit float"},
    };
    for (const Case& c : cases)
    {
        LogCapture quiet;
        const LoadReport r = tryLoad(c.scene);
        EXPECT_FALSE(r.ok) << c.scene;
        // Calling front on an empty vector is undefined, so a report without errors becomes an
        // empty string, which fails the search below with a readable message.
        const std::string all = r.errors.empty() ? "" : r.errors.front();
        EXPECT_NE(all.find(c.message), std::string::npos) << "got: " << all;
        // This also keeps the cases independent, as each one starts from an empty world.
        EXPECT_EQ(world->objectCount(), 0u) << "a refused scene leaves nothing behind";
    }

    // Nesting far past anything content needs is refused before it is read, not by running out of stack.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    Value doc;
    std::string error;
    // The brackets balance, so depth is the only reason to refuse this text.
    EXPECT_FALSE(parseJson(deep, doc, error));
    EXPECT_NE(error.find("nested deeper than"), std::string::npos) << error;
}

TEST_F(Content_, TemplateInstancesTakeOverridesAndInstantiateAtAPose)
{
    ContentFolder folder("content");
    // The target "/Body" is written relative to the template. In the scene the same object is
    // /Mine/Body, because the instance is renamed.
    folder.write("templates/cars/sedan.json", R"({"name": "Sedan", "components": [{"type": "Everything", "count": 1,
        "target": "/Body"}], "children": [{"name": "Body", "tag": "VehicleCollider"}]})");
    load(R"({"objects": [{"template": "cars/sedan", "name": "Mine", "position": [5, 0, 0],
        "overrides": {":Everything": {"count": 9}, "Body": {"active": false}}}]})");
    // The override key ":Everything" has no path before the colon and so means the component on
    // the instance's root, while "Body" names a child object. Only the listed fields change: count
    // goes from 1 to 9 and target keeps the template's value.
    const Everything& e = component<Everything>("/Mine");
    EXPECT_EQ(e.count, 9);
    EXPECT_EQ(e.target.get(), &object("/Mine/Body")) << "\"/\" paths inside a template start at its root";
    EXPECT_FALSE(object("/Mine/Body").activeSelf());
    EXPECT_EQ(object("/Mine").transform().position(), Vec3(5, 0, 0));

    // Instantiating the template directly gives count 1 and an active Body, so the overrides above
    // belonged to that one scene instance and did not alter the stored template.
    SceneObject* second = instantiate(Templates::find("cars/sedan"), Vec3(0, 0, 9), math::fromEuler(0, 90, 0));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getComponent<Everything>()->count, 1);
    EXPECT_TRUE(second->transform().find("Body")->object().activeSelf());
}

TEST_F(Content_, ASceneReloadRecreatesObjectsWhileSurvivorsStayAndStaleSingletonsReadNone)
{
    ContentFolder folder("content");
    // The order of this list gives the scenes their indexes: "first" is 0 and "second" is 1, the
    // number passed to loadScene below.
    folder.write("project.json", R"({"scenes": ["first", "second"]})");
    folder.write("scenes/first.json", R"({"objects": [{"name": "Keeper", "survivesLoad": true},
        {"name": "Controller", "components": [{"type": "Singleton"}]}]})");
    folder.write("scenes/second.json", R"({"objects": [{"name": "Other"}]})");
    std::vector<std::string> errors;
    ASSERT_TRUE(SceneManager::loadProject(errors));
    // Unlike loadScene, this takes effect before it returns, so the objects can be looked up on
    // the next line.
    ASSERT_TRUE(SceneManager::loadSceneNow(*world, "first"));
    // A reference is kept instead of a pointer so that the test can ask after the change whether
    // the object still exists.
    ObjectRef keeper = world->find("Keeper")->ref();
    EXPECT_TRUE(Singleton::instance);
    EXPECT_EQ(SceneManager::currentSceneIndex(), 0);

    SceneManager::loadScene(1);
    EXPECT_NE(world->find("Controller"), nullptr) << "the load waits for the end of the frame";
    step();
    EXPECT_EQ(SceneManager::currentSceneName(), "second");
    EXPECT_TRUE(keeper);
    EXPECT_FALSE(Singleton::instance);
    EXPECT_NE(world->find("Other"), nullptr);

    LogCapture log;
    // An unknown name is not reported to the caller here; it shows up in the log once the step has
    // handled the request.
    SceneManager::loadScene("nowhere");
    step();
    EXPECT_TRUE(log.contains("nowhere"));
    EXPECT_NE(world->find("Other"), nullptr) << "an unknown scene leaves the current one in place";
}
} // namespace
} // namespace bt::test
