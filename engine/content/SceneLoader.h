// Builds scene objects from content values: whole scenes, templates and single objects. The whole
// tree is built first, references are resolved, and only then do creation steps run.
#pragma once

#include "engine/core/Value.h"

#include <functional>
#include <string>
#include <vector>

namespace bt
{
class World;
class SceneObject;

struct LoadReport
{
    bool ok = true;
    std::vector<std::string> errors; // "file: /Object/Path: Component.field: what was expected"
    std::vector<SceneObject*> roots; // the top-level objects built (empty when refused)
};

namespace SceneLoader
{
// Builds every object of a scene document ({"objects": [...]}) into the world and wakes them. On
// any error nothing is kept and every error is reported.
// `progress`, when given, hears the fraction of the scene's top-level objects built so far (a
// loading screen shows it); the creation steps run after the last call.
LoadReport loadScene(World& world, const Value& document, const std::string& fileName,
                     const std::function<void(float)>& progress = {});
LoadReport loadSceneText(World& world, const std::string& jsonText, const std::string& fileName = "(text)");
// Builds without waking or keeping anything, then runs the component kinds' content checks
// (handlers a button names, bake files): for the content check.
LoadReport checkScene(World& world, const Value& document, const std::string& fileName);
LoadReport checkObject(World& world, const Value& objectDef, const std::string& fileName);
// One object definition (as in a scene or template file) under a parent, dormant until woken.
LoadReport buildObject(World& world, const Value& objectDef, const std::string& fileName, SceneObject* parent,
                       bool wake);
} // namespace SceneLoader

// Every described field of every component of an object, for dumps and tools.
Value dumpObject(const SceneObject& obj);
} // namespace bt
