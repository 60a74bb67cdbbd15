/*
 * Finds the content folder and loads assets from it through one shared cache. Modules register a
 * loader per type; load() then checks the path, resolves it inside the folder, confirms a regular
 * file, and only then looks for a loader and a cached copy. The folder name and the registry are
 * function-local statics, created on first use, so loaders can be registered during static
 * initialisation.
 */
#include "engine/content/Assets.h"

#include "engine/core/Files.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <unistd.h>

namespace bt
{
namespace
{
std::string& contentDir()
{
    static std::string dir;
    return dir;
}

std::string findContentDir()
{
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("BT_CONTENT_DIR"); env && *env)
    {
        return env;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
    {
        // Climbs from the executable's folder: /opt/game/bin/app tries /opt/game/bin, /opt/game,
        // then /opt. The root itself is not tried. The project.json test keeps an unrelated folder
        // named "content" from matching.
        for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
        {
            if (fs::exists(p / "content" / "project.json", ec))
            {
                return (p / "content").string();
            }
        }
    }
    return "content";
}

struct Registry
{
    std::map<std::type_index, AssetLoaders::Loader> loaders;
    // Keyed by type and by the path as the caller wrote it, so two spellings of one file are two
    // entries. The cache shares ownership, which keeps an asset alive until clearCache().
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
};

Registry& registry()
{
    static Registry r;
    return r;
}
} // namespace

const std::string& Content::directory()
{
    // Empty means not searched yet, so setDirectory("") makes the next call search again.
    if (contentDir().empty())
    {
        contentDir() = findContentDir();
    }
    return contentDir();
}

void Content::setDirectory(std::string dir) { contentDir() = std::move(dir); }

std::string Content::resolve(const std::string& relativePath)
{
    namespace fs = std::filesystem;
    const fs::path rel(relativePath);
    // Joining an absolute path with / would replace the content folder altogether, so it is
    // refused here.
    if (relativePath.empty() || rel.is_absolute() || relativePath.find('\0') != std::string::npos)
    {
        return {};
    }
    for (const auto& part : rel)
    {
        // Compares whole path parts: "a..b.png" passes, while "x/../y.png" is refused even though
        // it would stay inside.
        if (part == "..")
        {
            return {};
        }
    }
    return (fs::path(directory()) / rel).string();
}

void AssetLoaders::add(std::type_index kind, Loader loader) { registry().loaders[kind] = std::move(loader); }

bool AssetLoaders::has(std::type_index kind) { return registry().loaders.count(kind) != 0; }

std::shared_ptr<void> AssetLoaders::load(std::type_index kind, const std::string& relativePath, std::string& error)
{
    Registry& r = registry();
    if (const size_t nul = relativePath.find('\0'); nul != std::string::npos)
    {
        error = "asset path holds a NUL byte after \"" + relativePath.substr(0, nul) + "\"";
        return nullptr;
    }
    const std::string full = Content::resolve(relativePath);
    if (full.empty())
    {
        error = "asset path must stay inside the content folder: " + relativePath;
        return nullptr;
    }
    std::string why;
    // Runs before the loader and cache lookups, so a missing file is reported even for a type
    // without a loader or an asset already cached.
    switch (files::kindOf(full, &why))
    {
    case files::Kind::Regular: break;
    case files::Kind::Missing: error = "asset not found: " + relativePath; return nullptr;
    case files::Kind::Directory: error = "asset path names a folder, not a file: " + relativePath; return nullptr;
    case files::Kind::Other: error = "asset path names no regular file: " + relativePath; return nullptr;
    case files::Kind::Broken: error = "bad asset path (" + why + "): " + relativePath; return nullptr;
    }
    auto it = r.loaders.find(kind);
    if (it == r.loaders.end())
    {
        return nullptr;
    }
    const auto key = std::make_pair(kind, relativePath);
    if (auto cached = r.cache.find(key); cached != r.cache.end())
    {
        return cached->second;
    }
    std::shared_ptr<void> asset = it->second(full, error);
    // Only successes are cached; a failed load is tried again at the next request.
    if (asset)
    {
        r.cache[key] = asset;
    }
    else if (error.empty())
    {
        error = "cannot load asset " + relativePath;
    }
    return asset;
}

void AssetLoaders::clearCache() { registry().cache.clear(); }
} // namespace bt
