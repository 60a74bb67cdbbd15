/*
 * Keeps the scene list, the start scene and the current scene's name in one shared State, and
 * replaces the scene in a world. loadProject has to run first, because both loadScene forms accept
 * only scenes in the list; they queue loadSceneNow for the end of the frame. loadSceneNow itself
 * does not consult the list: it reads and parses the file, clears the world and hands the document
 * to SceneLoader. Layer names and collision pairs go to Layers instead of State.
 */
#include "engine/content/SceneManager.h"

#include "engine/content/Assets.h"
#include "engine/content/Json.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Core.h"

namespace bt
{
namespace
{
// The position of a name in scenes is that scene's index. start is written by loadProject and
// current by loadSceneNow; both are empty until then. progress may be empty and is tested before a
// load starts to report.
struct State
{
    std::vector<std::string> scenes;
    std::string start;
    std::string current;
    std::function<void(float)> progress;
};

// Created at first use, so it does not depend on the order in which static objects of different
// source files are set up.
State& state()
{
    static State s;
    return s;
}

// Layer names are set before the collision pairs are read, because the pairs are looked up by
// name. A bad entry is reported and skipped; a list or record of the wrong kind ends the reading.
void readLayers(const Value& doc, std::vector<std::string>& errors)
{
    if (const Value* layers = doc.find("layers"))
    {
        if (!layers->isObject())
        {
            errors.push_back("content/project.json: layers: expected a record of \"number\": \"name\"");
            return;
        }
        for (const auto& [key, name] : layers->members())
        {
            // atoi gives 0 for text that is no number, so the index is turned back into text and
            // compared with the key. "abc" gives 0, which is not "abc", and "07" gives 7, which is
            // not "07"; both are refused.
            const int index = std::atoi(key.c_str());
            if (!name.isString() || index < 0 || index >= Layers::COUNT || std::to_string(index) != key)
            {
                errors.push_back("content/project.json: layers." + key + ": expected a layer number 0..31 and a name");
                continue;
            }
            Layers::setName(index, name.asString());
        }
    }
    // Compares each pair of layers once, over the whole table and not just the names in this
    // record. The error goes to the higher number: one name on layers 3 and 8 is reported for
    // layers.8. Unnamed layers are passed over, since they would all match each other.
    for (int a = 0; a < Layers::COUNT; ++a)
    {
        for (int b = a + 1; b < Layers::COUNT; ++b)
        {
            const std::string& name = Layers::layerToName(a);
            if (!name.empty() && name == Layers::layerToName(b))
            {
                errors.push_back("content/project.json: layers." + std::to_string(b) + ": the name \"" + name +
                                 "\" is already layer " + std::to_string(a));
            }
        }
    }
    if (const Value* pairs = doc.find("ignoreCollisions"))
    {
        if (!pairs->isArray())
        {
            errors.push_back("content/project.json: ignoreCollisions: expected a list of [\"Layer\", \"Layer\"] pairs");
            return;
        }
        for (const Value& p : pairs->asArray())
        {
            // ok must be known before the two items are read by index. A malformed entry becomes
            // -1, the same as an unknown name, so one test below refuses both.
            const bool ok = p.isArray() && p.asArray().size() == 2 && p.asArray()[0].isString() &&
                            p.asArray()[1].isString();
            const int a = ok ? Layers::nameToLayer(p.asArray()[0].asString()) : -1;
            const int b = ok ? Layers::nameToLayer(p.asArray()[1].asString()) : -1;
            if (a < 0 || b < 0)
            {
                errors.push_back("content/project.json: ignoreCollisions: expected pairs of known layer names");
                continue;
            }
            Layers::setCollides(a, b, false);
        }
    }
}
} // namespace

namespace SceneManager
{
bool loadProject(std::vector<std::string>& errors)
{
    // The caller's list may already hold errors, so success is judged by whether it grew during
    // this call.
    const size_t before = errors.size();
    std::string text, err;
    Value doc;
    if (!readTextFile(Content::resolve("project.json"), text, err) || !parseJson(text, doc, err))
    {
        errors.push_back("content/project.json: " + err);
        return false;
    }
    // Reached only when the file has been read and parsed, so until then the earlier layers and
    // scene list stay in use. From here on they are gone, even if a later check fails.
    Layers::reset();
    state().scenes.clear();
    if (!doc.isObject())
    {
        errors.push_back("content/project.json: expected a record of scenes, startScene, layers and ignoreCollisions");
        return false;
    }
    for (const auto& [key, value] : doc.members())
    {
        if (key != "scenes" && key != "startScene" && key != "layers" && key != "ignoreCollisions")
        {
            errors.push_back("content/project.json: " + key +
                             ": unknown key (expected scenes, startScene, layers or ignoreCollisions)");
        }
    }
    const Value* scenes = doc.find("scenes");
    if (!scenes || !scenes->isArray())
    {
        errors.push_back("content/project.json: scenes: expected the list of scene names");
    }
    else
    {
        for (const Value& s : scenes->asArray())
        {
            // Searches the list as filled so far, so a repeated name is reported and dropped and
            // the first one keeps its index: "a", "b", "a" gives a index 0 and b index 1.
            if (s.isString() && sceneIndex(s.asString()) >= 0)
            {
                errors.push_back("content/project.json: scenes: \"" + s.asString() + "\" is listed twice");
            }
            else if (s.isString())
            {
                state().scenes.push_back(s.asString());
            }
            else
            {
                errors.push_back("content/project.json: scenes: expected scene names");
            }
        }
    }
    if (scenes && scenes->isArray() && scenes->asArray().empty())
    {
        errors.push_back("content/project.json: scenes: the list is empty, so the game has no scene to start");
    }
    readLayers(doc, errors);
    const Value* start = doc.find("startScene");
    if (start && !start->isString())
    {
        errors.push_back(std::string("content/project.json: startScene: expected a scene name, found ") +
                         start->kindName());
    }
    // A start scene of the wrong kind falls back to the first of the list, just as an absent one
    // does; its error is already recorded.
    state().start = start && start->isString() ? start->asString()
                                               : (state().scenes.empty() ? "" : state().scenes.front());
    // When the list is empty, the reason has been reported above, so a second error about the
    // start scene would add nothing.
    if (sceneIndex(state().start) < 0 && !state().scenes.empty())
    {
        errors.push_back("content/project.json: startScene: \"" + state().start + "\" is not in the scene list");
    }
    return errors.size() == before;
}

// The reference is to the live list: a later loadProject changes what the caller sees through it.
const std::vector<std::string>& sceneNames() { return state().scenes; }
const std::string& startSceneName() { return state().start; }

int sceneIndex(const std::string& name)
{
    const auto& s = state().scenes;
    for (size_t i = 0; i < s.size(); ++i)
    {
        if (s[i] == name)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string scenePath(const std::string& name) { return Content::resolve("scenes/" + name + ".json"); }

void loadScene(const std::string& name)
{
    if (sceneIndex(name) < 0)
    {
        Log::error("cannot load scene \"" + name + "\": it is not in the scene list of content/project.json");
        return;
    }
    // The scene is not cleared here, because the caller may belong to it. The name is captured by
    // value, so it outlives the caller's string. The result of the later load is dropped; a
    // failure shows only in the log.
    World& world = World::current();
    World* target = &world;
    world.setEndOfFrameAction([target, name] { loadSceneNow(*target, name); });
}

void loadScene(int index)
{
    const auto& s = state().scenes;
    if (index < 0 || index >= static_cast<int>(s.size()))
    {
        Log::error("cannot load scene number " + std::to_string(index) + ": the scene list has " +
                   std::to_string(s.size()));
        return;
    }
    loadScene(s[static_cast<size_t>(index)]);
}

// Reading and parsing come before clearScene, so a file that fails either one leaves the old scene
// and its name as they were. After clearing there is no way back: if the build is refused, the new
// name stays current although none of its objects were kept.
bool loadSceneNow(World& world, const std::string& name)
{
    const std::string path = scenePath(name);
    std::string text, err;
    Value doc;
    const std::string file = "content/scenes/" + name + ".json";
    if (path.empty() || !readTextFile(path, text, err))
    {
        Log::error("cannot load scene \"" + name + "\": " + file + " cannot be read");
        return false;
    }
    if (!parseJson(text, doc, err))
    {
        Log::error(file + ": " + err);
        return false;
    }
    if (state().progress)
    {
        state().progress(0.0f);
    }
    world.clearScene();
    // Set before the build, because creation steps run inside SceneLoader::loadScene and may ask
    // for the current scene.
    state().current = name;
    world.markSceneLoaded();
    // Reading and parsing count as the first tenth, building the objects as the rest.
    std::function<void(float)> building;
    if (state().progress)
    {
        state().progress(0.1f);
        // Maps the builder's 0..1 to 0.1..0.95: half of the objects give 0.1 + 0.425 = 0.525. The
        // rest is left for the creation steps, which run after the last of these calls.
        building = [](float f) { state().progress(0.1f + 0.85f * f); };
    }
    const LoadReport report = SceneLoader::loadScene(world, doc, file, building);
    for (const std::string& e : report.errors)
    {
        Log::error(e);
    }
    // Sent for a refused build as well, so a loading screen is not left waiting below 1. The early
    // returns above come before the first report.
    if (state().progress)
    {
        state().progress(1.0f);
    }
    return report.ok;
}

const std::string& currentSceneName() { return state().current; }
// Gives -1 while the current name is not in the list, as can happen after loadSceneNow was called
// with an unlisted one.
int currentSceneIndex() { return sceneIndex(state().current); }
void setProgressCallback(std::function<void(float)> callback) { state().progress = std::move(callback); }
} // namespace SceneManager
} // namespace bt
