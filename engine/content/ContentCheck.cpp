#include "engine/content/ContentCheck.h"

#include "engine/content/Assets.h"
#include "engine/content/Json.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/SceneManager.h"
#include "engine/content/Template.h"
#include "engine/core/World.h"

#include <algorithm>
#include <filesystem>

namespace bt
{
namespace
{
std::vector<std::filesystem::path> jsonFiles(const std::filesystem::path& dir)
{
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec))
    {
        return out;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ec))
    {
        if (entry.is_regular_file() && entry.path().extension() == ".json")
        {
            out.push_back(entry.path());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

std::vector<std::string> checkAllContent()
{
    namespace fs = std::filesystem;
    std::vector<std::string> errors;
    SceneManager::loadProject(errors);
    const fs::path root(Content::directory());
    World scratch; // objects are built here and taken down again; no hook runs
    for (const std::string& name : SceneManager::sceneNames())
    {
        if (!fs::exists(SceneManager::scenePath(name)))
        {
            errors.push_back("content/project.json: scenes: no file content/scenes/" + name + ".json");
        }
    }
    for (const fs::path& file : jsonFiles(root / "scenes"))
    {
        const std::string shown = "content/" + fs::relative(file, root).string();
        std::string text, err;
        Value doc;
        if (!readTextFile(file.string(), text, err) || !parseJson(text, doc, err))
        {
            errors.push_back(shown + ": " + err);
            continue;
        }
        const LoadReport r = SceneLoader::checkScene(scratch, doc, shown);
        errors.insert(errors.end(), r.errors.begin(), r.errors.end());
    }
    for (const fs::path& file : jsonFiles(root / "templates"))
    {
        std::string name = fs::relative(file, root / "templates").replace_extension().string();
        Value def = Value::object();
        def.set("template", name);
        const LoadReport r = SceneLoader::buildObject(scratch, def, "content/templates/" + name + ".json", nullptr, false);
        errors.insert(errors.end(), r.errors.begin(), r.errors.end());
        for (SceneObject* o : r.roots)
        {
            scratch.destroyNow(*o);
        }
    }
    // A fault in a template shows again in every scene that places it: name it once.
    std::vector<std::string> unique;
    for (std::string& e : errors)
    {
        if (std::find(unique.begin(), unique.end(), e) == unique.end())
        {
            unique.push_back(std::move(e));
        }
    }
    return unique;
}
} // namespace bt
