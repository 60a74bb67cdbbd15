// Values a designer may not set are refused where content is read, with the file and the field:
// each case below once passed the content check and the loader, and broke the game at play.
#include "engine/content/ContentCheck.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Core.h"
#include "game/data/CarListCheck.h"
#include "tests/support/ContentFolder.h"

#include <gtest/gtest.h>

namespace bt::test
{
namespace
{
// A folder of its own with a two-scene project; the game's project comes back afterwards.
class RangeFolder : public ContentFolder
{
public:
    // Both scenes named here need a file, which is why each test that uses this folder writes
    // scenes/main.json and scenes/MainMenu.json.
    RangeFolder() : ContentFolder("ranges") { write("project.json", R"({"scenes": ["main", "MainMenu"]})"); }
    ~RangeFolder()
    {
        // The call needs somewhere to put its errors; nothing reads them here.
        std::vector<std::string> ignored;
        SceneManager::loadProject(ignored);
    }
    // Joins the errors into one text with a line for each, which the tests search for their
    // message. An empty text means that no error was reported. The car list check belongs to the
    // game, so it is handed to the engine's check as an argument.
    std::string check() const
    {
        std::string out;
        for (const std::string& e : checkAllContent({&game::checkCarList}))
        {
            out += e + "\n";
        }
        return out;
    }
};

// One object holding the given components.
std::string scene(const std::string& components)
{
    // The text goes between the brackets as it stands, so a caller wanting several components
    // writes the commas itself, as the case with two healths does.
    return R"({"objects": [{"name": "Thing", "components": [)" + components + "]}]}";
}

// Gives the text of a template, not of a scene: one object, Heavy, holding the same component
// count times over. With a count of 0 the component list is empty.
std::string manyComponents(int count)
{
    std::string list;
    for (int i = 0; i < count; ++i)
    {
        // The comma goes before every item but the first, as JSON allows none after the last. A
        // count of 2 gives {"type": "DemoSpinner"},{"type": "DemoSpinner"}.
        list += std::string(i ? "," : "") + R"({"type": "DemoSpinner"})";
    }
    return R"({"name": "Heavy", "components": [)" + list + "]}";
}

// One faulty piece of content and the error it must bring about.
struct Case
{
    // Shown only when the case fails.
    const char* name;
    // Written to scenes/main.json by the first test, but to cars.json by the second.
    std::string sceneText;
    // Only part of the report: it may leave out the file at the front or the limits at the end,
    // and still matches.
    const char* message;
};

// Each case goes through the whole content check from files on disk, so the file name and object
// path in the message are tested along with the limit.
TEST(ContentRanges, TheCheckRefusesEachValueFoundByHandWithItsFileAndField)
{
    const Case cases[] = {
        {"the same object path twice", R"({"objects": [{"name": "UI", "children": [{"name": "Box"}, {"name": "Box"}]}]})",
         "content/scenes/main.json: /UI/Box: two objects of one parent are named \"Box\""},
        {"a population cap of -5", scene(R"({"type": "CreateAI", "maxHumans": -5})"),
         "content/scenes/main.json: /Thing: CreateAI.maxHumans: expected a whole number from 0 to 1000, found -5"},
        {"an empty pedestrian template list", scene(R"({"type": "CreateAI", "humanTemplates": []})"),
         "CreateAI.humanTemplates: expected 1 to 64 items, found 0"},
        {"a traffic spawn interval of 0", scene(R"({"type": "CreateAI", "vehicleInstantiateTime": 0})"),
         "CreateAI.vehicleInstantiateTime: expected a number from 0.05 to 3600, found 0"},
        {"a soldier with 0 health", scene(R"({"type": "CharacterHealth", "Health": 0})"),
         "CharacterHealth.Health: expected a number from 1 to 1000000, found 0"},
        {"a soldier with -100 health", scene(R"({"type": "CharacterHealth", "MaxHealth": -100})"),
         "CharacterHealth.MaxHealth: expected a number from 1 to 1000000, found -100"},
        {"a clip of 0", scene(R"({"type": "KitGun", "clipSize": 0})"),
         "KitGun.clipSize: expected a whole number from 1 to 1000, found 0"},
        {"a fire rate of -5", scene(R"({"type": "KitGun", "fireRate": -5})"),
         "KitGun.fireRate: expected a number from 0.1 to 100, found -5"},
        {"adverts -60 s apart", scene(R"({"type": "AdsManager", "delayBetweenAds": -60})"),
         "AdsManager.delayBetweenAds: expected a number from 0 to 86400, found -60"},
        {"an advert every -60 s", scene(R"({"type": "AdsPeriodically", "timeToShowAds": -60})"),
         "AdsPeriodically.timeToShowAds: expected a number from 0 to 86400, found -60"},
        {"a video of -5 s", scene(R"({"type": "AdNetworkStandIns", "videoSeconds": -5})"),
         "AdNetworkStandIns.videoSeconds: expected a number from 0 to 600, found -5"},
        {"a video of 10^9 s", scene(R"({"type": "AdNetworkStandIns", "videoSeconds": 1e9})"),
         "AdNetworkStandIns.videoSeconds: expected a number from 0 to 600, found 1000000000"},
        {"an advert scene that does not exist", scene(R"({"type": "AdsManager", "levelName": "Nowhere"})"),
         "AdsManager.levelName: no scene \"Nowhere\" in content/project.json's scene list"},
        {"a menu's scene that does not exist", scene(R"({"type": "MainMenu", "gameSceneName": "freeRide"})"),
         "MainMenu.gameSceneName: no scene \"freeRide\""},
        {"a car price of -1000", scene(R"({"type": "CarLocked", "carPrice": -1000})"),
         "CarLocked.carPrice: expected a whole number from 0 to 999999999, found -1000"},
        {"an empty car list", scene(R"({"type": "GarageController", "carList": []})"),
         "GarageController.carList: expected 1 to 64 items, found 0"},
        {"a reward of -5", scene(R"({"type": "GarageController", "freeCoinsReward": -5})"),
         "GarageController.freeCoinsReward: expected a whole number from 1 to 1000000, found -5"},
        {"two healths on one object", scene(R"({"type": "CharacterHealth"}, {"type": "CharacterHealth"})"),
         "a second CharacterHealth on one object (a CharacterHealth stands once per object)"},
        {"6,000 components on one template", R"({"objects": [{"template": "heavy"}]})",
         "content/templates/heavy.json: /Heavy: more than 64 components on one object"},
        {"a bad value through a template's override",
         R"({"objects": [{"template": "soldier", "overrides": {":CharacterHealth": {"Health": -100}}}]})",
         "content/scenes/main.json: /Soldier: overrides.:CharacterHealth.Health: expected a number from 1"},
    };
    for (const Case& c : cases)
    {
        // A new folder for each case, so no file of one case is left for the next; it is destroyed
        // at the end of the turn, which reloads the project.
        RangeFolder folder;
        folder.write("scenes/main.json", c.sceneText);
        folder.write("scenes/MainMenu.json", R"({"objects": []})");
        // Written for every case though only one places it, so a report may hold more than the
        // case's own error. 6000 is far above the 64 components allowed.
        folder.write("templates/heavy.json", manyComponents(6000));
        // Its health is left at the default, so the -100 in the override case can come only from
        // the override.
        folder.write("templates/soldier.json", R"({"name": "Soldier", "components": [{"type": "CharacterHealth"}]})");
        const std::string found = folder.check();
        // Searches for the message instead of comparing the whole report, as other errors may
        // stand beside it; on failure the full report is printed.
        EXPECT_NE(found.find(c.message), std::string::npos) << c.name << ":\n" << found;
    }
}

// The same method as for scenes, with the fault in cars.json.
TEST(ContentRanges, TheCheckReadsTheCarList)
{
    // A car may lack more than its case is about: the van priced at -1000 also has no shape. Only
    // the listed message is looked for, so such extra errors do no harm.
    const Case cases[] = {
        {"a car list that is no JSON", "{[", "content/cars.json: not valid JSON"},
        {"no cars", R"({"cars": []})", "content/cars.json: cars: expected 1 to 64 items, found 0"},
        {"a car that cannot be paid for",
         R"({"cars": [{"name": "Van", "template": "soldier", "price": -1000, "locked": true}]})",
         "content/cars.json: cars[0].price: expected a whole number from 0 to 999999999, found -1000"},
        {"a car without its shape", R"({"cars": [{"name": "Van", "template": "soldier", "price": 10}]})",
         "content/cars.json: cars[0]: lacks shape"},
        {"a car of no template", R"({"cars": [{"name": "Van", "template": "cars/none"}]})",
         "content/cars.json: cars[0].template: no template \"cars/none\""},
        {"a tuning field the vehicle does not have", R"({"cars": [{"name": "Van", "tuning": {"wings": 2}}]})",
         "content/cars.json: cars[0].tuning.wings: unknown field"},
        {"an engine that pulls backwards", R"({"cars": [{"name": "Van", "tuning": {"peakTorque": -300}}]})",
         "content/cars.json: cars[0].tuning.peakTorque: expected a number from 1 to 100000, found -300"},
        {"a car with no gears", R"({"cars": [{"name": "Van", "tuning": {"gearRatios": []}}]})",
         "content/cars.json: cars[0].tuning.gearRatios: expected 1 to 12 items, found 0"},
    };
    for (const Case& c : cases)
    {
        RangeFolder folder;
        // Scenes without objects, so that they add no faults of their own to the report.
        folder.write("scenes/main.json", R"({"objects": []})");
        folder.write("scenes/MainMenu.json", R"({"objects": []})");
        // Gives the cars that name "soldier" a template that exists, so that their case tests the
        // price or the shape and not a missing template.
        folder.write("templates/soldier.json", R"({"name": "Soldier"})");
        // Here sceneText holds the car list, not a scene.
        folder.write("cars.json", c.sceneText);
        const std::string found = folder.check();
        EXPECT_NE(found.find(c.message), std::string::npos) << c.name << ":\n" << found;
    }
}

// The loader must refuse the scene by itself, without the content check having run first.
TEST(ContentRanges, TheLoaderKeepsNothingOfASceneWithAValueOutOfRange)
{
    World world;
    // The first component is valid and only the second is not, which shows that one bad value
    // refuses the whole scene and not just its own component. The last argument is the name used
    // in error messages; the scene itself comes from the text.
    const LoadReport r = SceneLoader::loadSceneText(
        world, scene(R"({"type": "CreateAI", "maxHumans": 10}, {"type": "CharacterHealth", "Health": -100})"),
        "content/scenes/main.json");
    EXPECT_FALSE(r.ok);
    // Must stop the test on failure, as errors[0] is read next. Exactly one error also shows that
    // the valid CreateAI raised none.
    ASSERT_EQ(r.errors.size(), 1u);
    // Compared in full, unlike the searches above, so a change to the wording of the message has
    // to be made here too.
    EXPECT_EQ(
        r.errors[0],
        "content/scenes/main.json: /Thing: CharacterHealth.Health: expected a number from 1 to 1000000, found -100");
    // Both the report and the world are asked, since an object could be missing from the list of
    // roots and still be left in the world.
    EXPECT_TRUE(r.roots.empty());
    EXPECT_EQ(world.findPath("/Thing"), nullptr);
}
} // namespace
} // namespace bt::test
