// Scenes by name and index: the scene list and layers of content/project.json, loading a scene at
// the end of the frame, and the current scene's name and index.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bt
{
class World;

namespace SceneManager
{
// Reads content/project.json: the scene list (which gives each scene its index), layer names and
// the layer collision matrix. False with the errors when it is broken.
bool loadProject(std::vector<std::string>& errors);
const std::vector<std::string>& sceneNames();
// The scene the game opens with ("startScene" of the project, else the first of the list).
const std::string& startSceneName();
int sceneIndex(const std::string& name); // -1 when not in the list
// The file of a scene: content/scenes/<name>.json.
std::string scenePath(const std::string& name);

// Replaces the current scene at the end of this frame. An unknown scene is refused with an error
// line and the current scene stays.
void loadScene(const std::string& name);
void loadScene(int index);
// Loads at once (start-up, tests): clears the current scene except survivors and builds the new
// one. False with errors logged when the scene is missing or broken (the world is then empty).
bool loadSceneNow(World& world, const std::string& name);
const std::string& currentSceneName();
int currentSceneIndex();
// Called with a fraction 0..1 while a scene loads (the loading screen shows it).
void setProgressCallback(std::function<void(float)> callback);
} // namespace SceneManager
} // namespace bt
