/*
 * Gives every test its own world, fills it from JSON text and steps it frame by frame. The hook
 * log outlives single tests, so the constructor empties it.
 */
#include "tests/support/SceneFixture.h"

#include <stdexcept>

namespace bt::test
{
SceneFixture::SceneFixture() : world(std::make_unique<World>()) { hookLog().clear(); }

SceneFixture::~SceneFixture() { world.reset(); }

LoadReport SceneFixture::load(const std::string& json)
{
    LoadReport r = SceneLoader::loadSceneText(*world, json, "test.json");
    EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
    return r;
}

LoadReport SceneFixture::tryLoad(const std::string& json) { return SceneLoader::loadSceneText(*world, json, "test.json"); }

void SceneFixture::step(int frames, float dt)
{
    for (int i = 0; i < frames; ++i)
    {
        world->frame(dt);
    }
}

SceneObject* SceneFixture::tryObject(const std::string& path) { return world->findPath(path); }

SceneObject& SceneFixture::object(const std::string& path)
{
    SceneObject* o = tryObject(path);
    if (!o)
    {
        // The failure is recorded for the report, and the throw ends the test because there is no
        // object to return a reference to.
        ADD_FAILURE() << "no object " << path;
        throw std::runtime_error("missing object " + path);
    }
    return *o;
}

std::vector<std::string>& hookLog()
{
    // Created on first use and shared by all callers, so entries pile up until someone clears
    // them.
    static std::vector<std::string> log;
    return log;
}
} // namespace bt::test
