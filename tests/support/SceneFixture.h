// A shared fixture for tiny scenes: build a scene from JSON text, step frames, find objects.
#pragma once

#include "engine/content/SceneLoader.h"
#include "engine/core/Core.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace bt::test
{
class SceneFixture : public ::testing::Test
{
protected:
    SceneFixture();
    ~SceneFixture() override;

    // Loads a scene document ({"objects": [...]}); the test fails when the load is refused.
    LoadReport load(const std::string& json);
    // Loads and returns the report whatever it says (for tests of refusals).
    LoadReport tryLoad(const std::string& json);
    // Runs frames of the given duration.
    void step(int frames = 1, float dt = 1.0f / 60.0f);
    // An object by path ("/A/B"), inactive ones included; fails the test when missing.
    SceneObject& object(const std::string& path);
    SceneObject* tryObject(const std::string& path);
    template <class T>
    T& component(const std::string& path)
    {
        T* c = object(path).getComponent<T>();
        if (!c)
        {
            ADD_FAILURE() << "no such component on " << path;
            throw std::runtime_error("missing component");
        }
        return *c;
    }

    std::unique_ptr<World> world;
};

// Records hook calls of every HookRecorder in one list, as "name:hook".
std::vector<std::string>& hookLog();
} // namespace bt::test
