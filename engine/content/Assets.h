// Loaders for asset kinds (textures, sound clips), registered by the modules that own the kinds,
// and the content folder they are read from.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>

namespace bt
{
namespace Content
{
// The content folder: BT_CONTENT_DIR, else "content" next to the executable's parent folder or the
// working directory.
const std::string& directory();
void setDirectory(std::string dir);
// An absolute path for a path inside the content folder. Paths that leave the folder ("..") or are
// absolute are refused with an empty result, so content cannot reach outside it.
std::string resolve(const std::string& relativePath);
} // namespace Content

namespace AssetLoaders
{
using Loader = std::function<std::shared_ptr<void>(const std::string& fullPath, std::string& error)>;
void add(std::type_index kind, Loader loader);
template <class T>
void add(std::function<std::shared_ptr<T>(const std::string& fullPath, std::string& error)> loader)
{
    add(std::type_index(typeid(T)), [loader](const std::string& p, std::string& e) -> std::shared_ptr<void> {
        return loader(p, e);
    });
}
bool has(std::type_index kind);
// Loads through the cache: the same path gives the same shared asset. Null with an error when the
// file is missing or broken; null without an error when no loader of that kind is in this program.
std::shared_ptr<void> load(std::type_index kind, const std::string& relativePath, std::string& error);
void clearCache();
} // namespace AssetLoaders
} // namespace bt
