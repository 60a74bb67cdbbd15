/*
 * Looks objects up by walking the tree from _roots, or by a sweep over all objects for tags.
 * find() treats text without a slash as a name to search for at any depth, and text with a slash
 * as a path whose first part must name a root and whose rest goes to Transform::find(). findPath()
 * follows the path rule alone and also returns inactive objects. The pointer results are null when
 * nothing matches.
 */
#include "engine/core/World.h"

#include "engine/core/Log.h"

#include <algorithm>

// Finding objects by name, path and tag (active objects only, except findPath).
namespace bt
{
namespace
{
// Depth first: an object is tested before its children, and its whole subtree before its next
// sibling. An inactive object is skipped together with its subtree, since nothing below it can be
// active in the hierarchy.
SceneObject* findByName(const std::vector<Transform*>& level, std::string_view name)
{
    for (Transform* t : level)
    {
        SceneObject& o = t->object();
        if (!o.activeInHierarchy())
        {
            continue;
        }
        if (o.name() == name)
        {
            return &o;
        }
        if (SceneObject* found = findByName(t->children(), name))
        {
            return found;
        }
    }
    return nullptr;
}
} // namespace

SceneObject* World::find(std::string_view nameOrPath) const
{
    if (nameOrPath.find('/') == std::string_view::npos)
    {
        for (SceneObject* r : _roots)
        {
            if (!r->activeInHierarchy())
            {
                continue;
            }
            if (r->name() == nameOrPath)
            {
                return r;
            }
            if (SceneObject* found = findByName(r->transform().children(), nameOrPath))
            {
                return found;
            }
        }
        return nullptr;
    }
    std::string_view path = nameOrPath;
    if (path.front() == '/')
    {
        // The leading slash ties the search to the roots: "/Door" matches a root named Door, while
        // "Door" also finds one deeper down.
        path.remove_prefix(1);
    }
    const size_t slash = path.find('/');
    // "A/B/C" gives the head "A" and leaves "B/C" for the lookup below that root. Without a slash,
    // substr() with npos takes the whole text.
    const std::string_view head = path.substr(0, slash);
    for (SceneObject* r : _roots)
    {
        if (r->name() != head)
        {
            continue;
        }
        Transform* t = slash == std::string_view::npos ? &r->transform() : r->transform().find(path.substr(slash + 1));
        // A missing or inactive target does not end the search, because another root may carry the
        // same name.
        if (t && t->object().activeInHierarchy())
        {
            return &t->object();
        }
    }
    return nullptr;
}

// Unlike find(), a path without a slash is compared with the roots and nothing deeper.
SceneObject* World::findPath(std::string_view path) const
{
    if (!path.empty() && path.front() == '/')
    {
        path.remove_prefix(1);
    }
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (SceneObject* r : _roots)
    {
        if (r->name() != head)
        {
            continue;
        }
        if (slash == std::string_view::npos)
        {
            return r;
        }
        if (Transform* t = r->transform().find(path.substr(slash + 1)))
        {
            return &t->object();
        }
    }
    return nullptr;
}

std::vector<SceneObject*> World::findObjectsWithTag(std::string_view tag) const
{
    std::vector<SceneObject*> out;
    forEachObject([&](SceneObject& o) {
        if (o.activeInHierarchy() && o.compareTag(tag))
        {
            out.push_back(&o);
        }
    });
    return out;
}

SceneObject* World::findWithTag(std::string_view tag) const
{
    // Gathers every match just to return the first, so it costs as much as findObjectsWithTag().
    const auto all = findObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

} // namespace bt
