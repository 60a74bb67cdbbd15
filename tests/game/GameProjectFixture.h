// Tests that play the game's own scenes: the project's layers and scene list loaded, saved
// settings in memory, a 1280x720 screen; buttons pressed and their labels read by path.
#pragma once

#include "engine/content/SceneManager.h"
#include "engine/content/Template.h"
#include "engine/core/SavedSettings.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace game::test
{
class GameProjectFixture : public bt::test::SceneFixture
{
protected:
    void SetUp() override
    {
        bt::SavedSettings::open(":memory:");
        bt::Screen::setSize(1280, 720);
        std::vector<std::string> errors;
        ASSERT_TRUE(bt::SceneManager::loadProject(errors)) << (errors.empty() ? "" : errors.front());
        bt::Templates::clearCache();
    }
    void TearDown() override
    {
        world.reset();
        bt::SavedSettings::close();
    }
    void press(const std::string& path) { component<bt::Button>(path).press(); }
    std::string label(const std::string& button) { return component<bt::Text>(button + "/Label").text; }
};
} // namespace game::test
