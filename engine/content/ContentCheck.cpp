#include "engine/content/ContentCheck.h"

#include "engine/content/Assets.h"
#include "engine/content/Json.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/SceneManager.h"
#include "engine/content/Template.h"
#include "engine/core/Files.h"
#include "engine/core/World.h"

#include <algorithm>
#include <filesystem>

namespace bt
{
namespace
{
namespace fs = std::filesystem;

struct Found
{
    std::string shown;    // "content/scenes/town.json"
    std::string relative; // below the folder listed: "cars/sedan.json"
    std::string full;
};

// Every entry named *.json below `dir`, sorted, with the file system's error-code forms only: a
// name part too long or a symlink loop becomes a problem with its file, never an exception. An
// entry that is not a regular file (a folder named like a scene) is a problem too.
std::vector<Found> jsonFiles(const std::string& root, const std::string& sub, std::vector<std::string>& errors)
{
    std::vector<Found> out;
    const std::string dir = root + "/" + sub;
    if (files::kindOf(dir) != files::Kind::Directory)
    {
        return out;
    }
    std::error_code ec;
    fs::recursive_directory_iterator it(dir, ec), end;
    if (ec)
    {
        errors.push_back("content/" + sub + ": cannot be listed: " + ec.message());
        return out;
    }
    for (; it != end; it.increment(ec))
    {
        if (ec)
        {
            errors.push_back("content/" + sub + ": cannot be listed completely: " + ec.message());
            break;
        }
        const std::string full = it->path().string();
        const std::string relative = full.size() > dir.size() + 1 ? full.substr(dir.size() + 1) : full;
        if (it->path().extension() != ".json")
        {
            continue;
        }
        const std::string shown = "content/" + sub + "/" + relative;
        std::string why;
        switch (files::kindOf(full, &why))
        {
        case files::Kind::Regular: out.push_back({shown, relative, full}); break;
        case files::Kind::Directory:
            errors.push_back(shown + ": a folder named like a content file");
            it.disable_recursion_pending();
            break;
        case files::Kind::Broken: errors.push_back(shown + ": cannot be read: " + why); break;
        case files::Kind::Missing: errors.push_back(shown + ": a link to nothing"); break;
        case files::Kind::Other: errors.push_back(shown + ": not a regular file"); break;
        }
    }
    std::sort(out.begin(), out.end(), [](const Found& a, const Found& b) { return a.full < b.full; });
    return out;
}
} // namespace

std::vector<std::string> checkAllContent(const std::vector<ContentCheck>& extraChecks)
{
    std::vector<std::string> errors;
    SceneManager::loadProject(errors);
    const std::string root = Content::directory();
    World scratch; // objects are built here and taken down again; no hook runs
    for (const std::string& name : SceneManager::sceneNames())
    {
        const std::string path = SceneManager::scenePath(name);
        if (path.empty() || files::kindOf(path) != files::Kind::Regular)
        {
            errors.push_back("content/project.json: scenes: no file content/scenes/" + name + ".json");
        }
    }
    for (const Found& file : jsonFiles(root, "scenes", errors))
    {
        std::string text, err;
        Value doc;
        if (!readTextFile(file.full, text, err) || !parseJson(text, doc, err))
        {
            errors.push_back(file.shown + ": " + err);
            continue;
        }
        const LoadReport r = SceneLoader::checkScene(scratch, doc, file.shown);
        errors.insert(errors.end(), r.errors.begin(), r.errors.end());
    }
    for (const Found& file : jsonFiles(root, "templates", errors))
    {
        const std::string name = file.relative.substr(0, file.relative.size() - 5);
        Value def = Value::object();
        def.set("template", name);
        const LoadReport r = SceneLoader::checkObject(scratch, def, file.shown);
        errors.insert(errors.end(), r.errors.begin(), r.errors.end());
    }
    for (ContentCheck check : extraChecks)
    {
        check(scratch, errors);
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
