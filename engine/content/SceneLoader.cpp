/*
 * Turns content values into live objects by giving each call its own SceneBuilder, and dumps a
 * live object back into a value. The load and check calls build first and then meet in finish(),
 * which checks names, resolves references and either hands out the roots or takes everything down
 * again. Errors gather in the builder meanwhile, so one run can report several.
 */
#include "engine/content/SceneLoader.h"

#include "engine/content/Json.h"
#include "engine/content/detail/SceneBuilder.h"
#include "engine/core/Core.h"

namespace bt
{
namespace
{
using Builder = detail::SceneBuilder;

// Names are checked and references resolved while the tree is still dormant, so creation steps
// find their references in place.
LoadReport finish(Builder& b, World& world, bool wake, bool keep)
{
    LoadReport report;
    b.checkNames(); // a path must name one object: two siblings of one name are refused
    b.resolve();
    // The deeper checks read the finished components, so they wait until no reference is left
    // unresolved.
    if (b.errors.empty() && !keep)
    {
        b.checkComponents(); // the content check's deeper look: handlers, bake files
    }
    report.errors = b.errors;
    report.ok = b.errors.empty();
    // A check run ends here even when it succeeds: `ok` stays true, `roots` stays empty and waking
    // is not reached.
    if (!report.ok || !keep)
    {
        b.rollback();
        return report;
    }
    report.roots = b.rootObjects();
    if (wake)
    {
        world.awaken(report.roots);
    }
    return report;
}

LoadReport buildScene(World& world, const Value& document, const std::string& fileName, bool keep,
                      const std::function<void(float)>& progress = {})
{
    Builder b(world, fileName);
    const Value* objects = document.find("objects");
    if (!document.isObject() || !objects || !objects->isArray())
    {
        LoadReport r;
        r.ok = false;
        r.errors.push_back(fileName + ": a scene must be a record with an \"objects\" list");
        return r;
    }
    for (const auto& [key, value] : document.members())
    {
        if (key != "objects")
        {
            // Recorded without stopping, so the objects are still built and their errors reported
            // too; finish() then refuses the scene.
            b.error("unknown key \"" + key + "\" of a scene (expected \"objects\")");
        }
    }
    const size_t count = objects->asArray().size();
    for (size_t i = 0; i < count; ++i)
    {
        b.build(objects->asArray()[i], nullptr);
        if (progress)
        {
            // With four objects this passes 0.25, 0.5, 0.75 and 1. An empty list skips the loop,
            // so nothing is divided by zero and `progress` is not called.
            progress(static_cast<float>(i + 1) / static_cast<float>(count));
        }
    }
    return finish(b, world, true, keep);
}
} // namespace

namespace SceneLoader
{
LoadReport loadScene(World& world, const Value& document, const std::string& fileName,
                     const std::function<void(float)>& progress)
{
    return buildScene(world, document, fileName, true, progress);
}

LoadReport loadSceneText(World& world, const std::string& jsonText, const std::string& fileName)
{
    Value doc;
    std::string err;
    if (!parseJson(jsonText, doc, err))
    {
        LoadReport r;
        r.ok = false;
        r.errors.push_back(fileName + ": " + err);
        return r;
    }
    return loadScene(world, doc, fileName);
}

LoadReport checkScene(World& world, const Value& document, const std::string& fileName)
{
    return buildScene(world, document, fileName, false);
}

LoadReport checkObject(World& world, const Value& objectDef, const std::string& fileName)
{
    Builder b(world, fileName);
    b.build(objectDef, nullptr);
    return finish(b, world, false, false);
}

LoadReport buildObject(World& world, const Value& objectDef, const std::string& fileName, SceneObject* parent,
                       bool wake)
{
    Builder b(world, fileName);
    SceneObject* root = b.build(objectDef, parent);
    // createObject() lists only parentless objects in `roots`. Adding this one also puts it in the
    // report and among the objects to wake.
    if (root && parent)
    {
        b.roots.push_back(root->ref()); // so a refused build is taken down again
    }
    return finish(b, world, wake, true);
}
} // namespace SceneLoader

Value dumpObject(const SceneObject& obj)
{
    Value out = Value::object();
    out.set("object", objectPathOf(&obj));
    out.set("active", obj.activeInHierarchy());
    out.set("tag", obj.tag());
    out.set("layer", obj.layer());
    Value::Array comps;
    for (const auto& c : obj.components())
    {
        Value entry = Value::object();
        entry.set("type", c->type().name());
        entry.set("enabled", c->enabled());
        for (const FieldInfo* f : c->type().allFields())
        {
            // The pointer goes in as a Component pointer, the same form in which
            // SceneBuilder::applyFields() passes it to read().
            entry.set(f->name, f->write(static_cast<const Component*>(c.get())));
        }
        comps.push_back(std::move(entry));
    }
    out.set("components", Value(std::move(comps)));
    return out;
}
} // namespace bt
