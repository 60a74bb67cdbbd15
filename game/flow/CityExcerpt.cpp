/*
 * Cuts a parsed scene down to a flat build list. For each requested name the top-level object is
 * looked up, its direct children are filtered by distance, and the survivors are copied with
 * nested template instances removed. Distance is judged on the direct children only: whatever lies
 * deeper comes along with its ancestor. The scene is only read, and the pieces own their copies.
 */
#include "game/flow/CityExcerpt.h"

#include <algorithm>

namespace game
{
namespace
{
bool isTemplateInstance(const bt::Value& def) { return def.isObject() && def.find("template") != nullptr; }

// The children of an object definition (none when it has no list of them).
const bt::Value::Array* childrenOf(const bt::Value& def)
{
    const bt::Value* c = def.isObject() ? def.find("children") : nullptr;
    return c && c->isArray() ? &c->asArray() : nullptr;
}

// A copy of the definition with every template instance below it taken out.
bt::Value withoutTemplates(const bt::Value& def)
{
    // Only what lies below is filtered; the definition itself is not tested, so callers rule out a
    // template instance first.
    bt::Value copy = def;
    if (bt::Value* c = copy.find("children"); c && c->isArray())
    {
        bt::Value::Array kept;
        for (const bt::Value& child : c->asArray())
        {
            if (!isTemplateInstance(child))
            {
                kept.push_back(withoutTemplates(child));
            }
        }
        *c = bt::Value(std::move(kept));
    }
    return copy;
}

// Height is ignored and the edge counts as inside: with radius 5, offsets of 3 and 4 give 25 <=
// 25, so the child stays. A child with no position anywhere in its tree is dropped.
bool near(const bt::Value& def, bt::Vec3 centre, float radius)
{
    bt::Vec3 middle;
    if (isTemplateInstance(def) || !CityExcerpt::middleOf(def, middle))
    {
        return false;
    }
    const float dx = middle.x - centre.x, dz = middle.z - centre.z;
    return dx * dx + dz * dz <= radius * radius;
}

// The first object of that name wins. The result points into the scene, so it is valid only while
// the scene is unchanged.
const bt::Value* partNamed(const bt::Value& scene, const std::string& name)
{
    const bt::Value* objects = scene.isObject() ? scene.find("objects") : nullptr;
    if (!objects || !objects->isArray())
    {
        return nullptr;
    }
    for (const bt::Value& o : objects->asArray())
    {
        const bt::Value* n = o.isObject() ? o.find("name") : nullptr;
        if (n && n->isString() && n->asString() == name)
        {
            return &o;
        }
    }
    return nullptr;
}

void addPart(CityExcerpt& out, const bt::Value& part, bt::Vec3 centre, float radius)
{
    bt::Value root = part;
    bt::Value::Array nearChildren;
    if (const bt::Value::Array* children = childrenOf(part))
    {
        for (const bt::Value& child : *children)
        {
            if (near(child, centre, radius))
            {
                nearChildren.push_back(withoutTemplates(child));
            }
        }
    }
    const bt::Value* components = part.find("components");
    const bool batched = components && components->isArray() && !components->asArray().empty();
    if (batched || !childrenOf(part))
    {
        // The root began as a full copy, so its list must be replaced or the far children would
        // come along.
        root.set("children", bt::Value(std::move(nearChildren)));
        out.pieces.push_back({std::move(root), -1});
        return;
    }
    root.set("children", bt::Value(bt::Value::Array{}));
    // Taken before the push, so it is the root's own index: with 4 pieces present the root becomes
    // 4 and its children follow from 5, after their parent.
    const int parent = static_cast<int>(out.pieces.size());
    out.pieces.push_back({std::move(root), -1});
    for (bt::Value& child : nearChildren)
    {
        out.pieces.push_back({std::move(child), parent});
    }
}
} // namespace

bool CityExcerpt::middleOf(const bt::Value& def, bt::Vec3& out)
{
    if (const bt::Value* p = def.isObject() ? def.find("position") : nullptr;
        p && p->isArray() && p->asArray().size() == 3)
    {
        const bt::Value::Array& a = p->asArray();
        if (a[0].isNumber() && a[1].isNumber() && a[2].isNumber())
        {
            out = bt::Vec3(a[0].asNumber(), a[1].asNumber(), a[2].asNumber());
            return true;
        }
    }
    // Each placed child weighs the same however many objects it holds, and unplaced ones are not
    // counted: middles at x 0 and 10 plus an unplaced child give 5. Positions are used as written,
    // with no parent offset added.
    bt::Vec3 sum(0.0f);
    int count = 0;
    if (const bt::Value::Array* children = childrenOf(def))
    {
        for (const bt::Value& child : *children)
        {
            bt::Vec3 m;
            if (middleOf(child, m))
            {
                sum += m;
                ++count;
            }
        }
    }
    if (count == 0)
    {
        return false;
    }
    out = sum / static_cast<float>(count);
    return true;
}

CityExcerpt CityExcerpt::of(const bt::Value& scene, const std::vector<std::string>& parts, bt::Vec3 centre,
                            float radius)
{
    CityExcerpt out;
    for (const std::string& name : parts)
    {
        // A name the scene lacks is skipped silently; pieces follow the order of the names.
        if (const bt::Value* part = partNamed(scene, name))
        {
            addPart(out, *part, centre, radius);
        }
    }
    return out;
}
} // namespace game
