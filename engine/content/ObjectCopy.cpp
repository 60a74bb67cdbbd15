#include "engine/content/ObjectCopy.h"

#include "engine/content/Assets.h"
#include "engine/content/Template.h"
#include "engine/core/Core.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace bt
{
namespace
{
struct Part
{
    SceneObject* source = nullptr;
    SceneObject* copy = nullptr;
    std::string name;
    // The described fields of each component, written while the tree had unique names.
    std::vector<std::pair<const Component*, std::vector<Value>>> fields;
};

// Reads the fields back into the copy; references are remapped once the whole copy exists.
class CopyContext : public LoadContext
{
public:
    explicit CopyContext(World& world) : _world(world) {}

    std::unordered_map<std::string, size_t> partByPath; // unique paths of the original's objects
    std::vector<Part>* parts = nullptr;
    std::unordered_map<const Component*, Component*> componentCopies;

    void error(std::string_view) override {} // a value that does not read back keeps the default
    // A copy takes the values as play left them, not as a designer may set them.
    bool checksRules() const override { return false; }
    bool knowsScene(const std::string&) const override { return true; }

    // The component whose fields are being read back; references name their slot in it.
    Component* holder = nullptr;

    void deferReference(std::string path, const TypeInfo* type) override
    {
        _pending.push_back({std::move(path), type, ComponentRef(holder), fieldSteps()});
    }
    std::shared_ptr<void> loadAsset(std::type_index kind, const std::string& path) override
    {
        std::string err;
        return AssetLoaders::load(kind, path, err);
    }
    std::shared_ptr<const void> findResource(std::string_view kind, const std::string& name) override
    {
        return kind == "template" ? Templates::find(name).data : nullptr;
    }

    // Paths of the original's objects are unique while the copy is made; the rest of the world
    // is found by its ordinary path.
    void resolve()
    {
        for (const Pending& p : _pending)
        {
            Component* into = p.holder.get();
            if (!into || p.slot.empty())
            {
                continue;
            }
            ReferenceTarget found;
            if (!p.type)
            {
                found.object = target(p.path, true);
            }
            else
            {
                const size_t colon = p.path.find(':');
                SceneObject* original = target(p.path.substr(0, colon), false);
                const TypeInfo* wanted = p.type;
                if (colon != std::string::npos)
                {
                    wanted = TypeRegistry::find(p.path.substr(colon + 1));
                }
                Component* c =
                    original && wanted && wanted->isA(*p.type) ? original->getComponent(*wanted) : nullptr;
                auto it = componentCopies.find(c);
                found.component = it != componentCopies.end() ? it->second : c;
                found.object = found.component ? &found.component->object() : nullptr;
            }
            if (const FieldInfo* f = into->type().findField(p.slot.front()); f && f->assign)
            {
                f->assign(into, FieldSteps(p.slot).subspan(1), found);
            }
        }
    }

private:
    struct Pending
    {
        std::string path;
        const TypeInfo* type; // null: an object
        ComponentRef holder;
        std::vector<std::string> slot;
    };

    // The copy's object for a path into the original, else the object the path names.
    SceneObject* target(const std::string& path, bool mapToCopy)
    {
        auto it = partByPath.find(path);
        if (it != partByPath.end())
        {
            Part& part = (*parts)[it->second];
            return mapToCopy ? part.copy : part.source;
        }
        return path.empty() ? nullptr : _world.findPath(path);
    }

    World& _world;
    std::vector<Pending> _pending;
};

void collect(SceneObject& obj, std::vector<Part>& parts)
{
    parts.push_back({&obj, nullptr, obj.name(), {}});
    for (Transform* child : obj.transform().children())
    {
        if (!child->object().pendingDestroy())
        {
            collect(child->object(), parts);
        }
    }
}

void writeFields(Part& part)
{
    for (const auto& c : part.source->components())
    {
        if (c->pendingDestroy() || !c->type().canCreate())
        {
            continue;
        }
        std::vector<Value> values;
        for (const FieldInfo* f : c->type().allFields())
        {
            values.push_back(f->write(static_cast<const Component*>(c.get())));
        }
        part.fields.emplace_back(c.get(), std::move(values));
    }
}

SceneObject& buildCopy(World& world, const Part& part, SceneObject* parent, CopyContext& ctx)
{
    const SceneObject& src = *part.source;
    SceneObject& copy = world.createDormantObject(part.name, parent);
    copy.setTag(src.tag());
    copy.setLayer(src.layer());
    copy.setActive(src.activeSelf());
    copy.transform().setLocalPosition(src.transform().localPosition());
    copy.transform().setLocalRotation(src.transform().localRotation());
    copy.transform().setLocalScale(src.transform().localScale());
    for (const auto& [component, values] : part.fields)
    {
        Component* made = copy.addComponent(component->type());
        if (!made)
        {
            continue;
        }
        made->setEnabled(component->enabled());
        const std::vector<const FieldInfo*> fields = component->type().allFields();
        ctx.holder = made;
        for (size_t i = 0; i < fields.size() && i < values.size(); ++i)
        {
            ctx.pushField(fields[i]->name);
            fields[i]->read(static_cast<Component*>(made), values[i], ctx);
            ctx.popField();
        }
        ctx.holder = nullptr;
        ctx.componentCopies[component] = made;
    }
    return copy;
}
} // namespace

SceneObject* instantiate(SceneObject& original, SceneObject* parent)
{
    if (original.pendingDestroy())
    {
        return nullptr;
    }
    World& world = original.world();
    std::vector<Part> parts;
    collect(original, parts);

    // References are written as paths. Named uniquely for a moment, the original's objects give
    // paths that say exactly which of two same-named siblings a field meant.
    CopyContext ctx(world);
    ctx.parts = &parts;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        // Built in steps: g++ 12 at -O3 reports a false -Wrestrict for "text" + std::to_string(i).
        std::string unique(1, '\x1f');
        unique += std::to_string(i);
        parts[i].source->setName(std::move(unique));
    }
    for (size_t i = 0; i < parts.size(); ++i)
    {
        ctx.partByPath[objectPathOf(parts[i].source)] = i;
        writeFields(parts[i]);
    }
    for (Part& p : parts)
    {
        p.source->setName(p.name);
    }

    std::unordered_map<const SceneObject*, SceneObject*> copies;
    for (Part& p : parts)
    {
        const SceneObject* srcParent = p.source->parentObject();
        SceneObject* copyParent = p.source == &original ? parent : copies.at(srcParent);
        p.copy = &buildCopy(world, p, copyParent, ctx);
        copies[p.source] = p.copy;
    }
    ctx.resolve();
    SceneObject* root = parts.front().copy;
    ObjectRef ref = root->ref();
    world.awaken(*root);
    return ref.get();
}
} // namespace bt
