// The garage and every game scene list the cars of content/cars.json in its order: the saved
// "SelectedCarIndex" and "CarOpen<N>" must name the same car in both.
#include "engine/content/Assets.h"
#include "engine/content/Json.h"
#include "engine/content/SceneManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace game
{
namespace
{
const bt::Value::Array& arrayOf(const bt::Value* v)
{
    // Static, so the reference handed back for a missing or non-array value stays valid after the
    // return.
    static const bt::Value::Array none;
    return v && v->isArray() ? v->asArray() : none;
}

bt::Value readContent(const std::string& relative)
{
    std::string text, error;
    bt::Value doc;
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value. A
    // failed read is recorded and the caller goes on with whatever the document holds.
    EXPECT_TRUE(bt::readTextFile(bt::Content::resolve(relative), text, error)) << relative << ": " << error;
    EXPECT_TRUE(bt::parseJson(text, doc, error)) << relative << ": " << error;
    return doc;
}

// Visits every object record of a scene, children included.
void forEachObject(const bt::Value& objects, const std::function<void(const bt::Value&)>& visit)
{
    // A list that is not an array counts as empty, and a parent is visited before its children.
    for (const bt::Value& o : arrayOf(&objects))
    {
        visit(o);
        if (const bt::Value* children = o.find("children"))
        {
            forEachObject(*children, visit);
        }
    }
}

// Gives the first component of that type, or null when there is none or the object has no
// component list. The pointer leads into the object, so the document must outlive it.
const bt::Value* componentOf(const bt::Value& object, const std::string& type)
{
    const bt::Value* components = object.find("components");
    for (const bt::Value& c : arrayOf(components))
    {
        if (const bt::Value* t = c.find("type"); t && t->isString() && t->asString() == type)
        {
            return &c;
        }
    }
    return nullptr;
}

TEST(CarListTest, TheGarageAndEveryGameSceneShowTheCarsInTheOneOrder)
{
    std::vector<std::string> errors;
    ASSERT_TRUE(bt::SceneManager::loadProject(errors));
    std::vector<std::string> templates;
    const bt::Value list = readContent("cars.json");
    for (const bt::Value& car : list.find("cars")->asArray())
    {
        templates.push_back(car.find("template")->asString());
    }
    ASSERT_FALSE(templates.empty());

    int gameScenes = 0, garages = 0;
    for (const std::string& name : bt::SceneManager::sceneNames())
    {
        SCOPED_TRACE(name);
        const bt::Value scene = readContent("scenes/" + name + ".json");
        std::map<std::string, std::string> modelTemplates; // garage car object name -> its model's template
        // Each scene is walked twice: this walk fills the map and the next one reads it, so the
        // garage controller may stand before its cars in the file.
        forEachObject(*scene.find("objects"), [&](const bt::Value& o) {
            if (const bt::Value* game = componentOf(o, "GameController"))
            {
                ++gameScenes;
                std::vector<std::string> listed;
                for (const bt::Value& t : game->find("carTemplate")->asArray())
                {
                    listed.push_back(t.asString());
                }
                EXPECT_EQ(listed, templates);
            }
            if (componentOf(o, "CarLocked"))
            {
                const bt::Value* children = o.find("children");
                // Inside the lambda a failed ASSERT leaves only this visit; the walk goes on with
                // the next object.
                ASSERT_TRUE(children && !children->asArray().empty());
                modelTemplates[o.find("name")->asString()] = children->asArray()[0].find("template")->asString();
            }
        });
        forEachObject(*scene.find("objects"), [&](const bt::Value& o) {
            if (const bt::Value* garage = componentOf(o, "GarageController"))
            {
                ++garages;
                std::vector<std::string> shown;
                for (const bt::Value& path : garage->find("carList")->asArray())
                {
                    const std::string& p = path.asString();
                    // The last segment of the path is the car object's name: "/Cars/Van" gives
                    // "Van", and a path without a slash stays whole because npos + 1 is 0. A name
                    // the map does not hold yields an empty string, which shows up as a mismatch
                    // below.
                    shown.push_back(modelTemplates[p.substr(p.rfind('/') + 1)]);
                }
                EXPECT_EQ(shown, templates);
            }
        });
    }
    // Without these counts a project whose scenes had lost their controllers would pass, since no
    // comparison would run.
    EXPECT_GE(gameScenes, 2); // the town and the city
    EXPECT_EQ(garages, 1);
}
} // namespace
} // namespace game
