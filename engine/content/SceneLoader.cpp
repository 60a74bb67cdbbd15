#include "engine/content/SceneLoader.h"

#include "engine/content/Assets.h"
#include "engine/content/Json.h"
#include "engine/content/Template.h"
#include "engine/content/detail/TemplateData.h"
#include "engine/core/Core.h"

#include <set>

namespace bt
{
namespace
{
constexpr int MAX_TEMPLATE_DEPTH = 16;

const std::set<std::string, std::less<>> OBJECT_KEYS = {
    "name", "tag", "layer", "active", "position", "rotation", "scale", "survivesLoad",
    "components", "children", "template", "overrides"};

struct Deferred
{
    std::string path;
    const TypeInfo* type = nullptr; // null: an object reference
    std::function<void(SceneObject*)> setObject;
    std::function<void(Component*)> setComponent;
    ObjectRef base;  // template root for paths inside a template, none for scene paths
    ObjectRef owner; // the object whose field holds the reference (for relative paths)
    std::string where;
};

class Builder : public LoadContext
{
public:
    Builder(World& world, std::string file) : _world(world), _file(std::move(file)) {}

    std::vector<std::string> errors;
    std::vector<ObjectRef> roots;

    // ---- LoadContext
    void error(std::string_view what) override { errors.push_back(where() + std::string(what)); }

    void deferObject(std::string path, std::function<void(SceneObject*)> set) override
    {
        _deferred.push_back({std::move(path), nullptr, std::move(set), {}, _base, _current, where()});
    }

    void deferComponent(std::string path, const TypeInfo& type, std::function<void(Component*)> set) override
    {
        _deferred.push_back({std::move(path), &type, {}, std::move(set), _base, _current, where()});
    }

    std::shared_ptr<void> loadAsset(std::type_index kind, const std::string& path) override
    {
        std::string err;
        auto asset = AssetLoaders::load(kind, path, err);
        if (!err.empty())
        {
            error(err);
        }
        return asset;
    }

    std::shared_ptr<const void> findResource(std::string_view kind, const std::string& name) override
    {
        if (kind != "template")
        {
            return nullptr;
        }
        std::string err;
        TemplateRef t = Templates::find(name, err);
        if (!t)
        {
            error(err);
        }
        return t.data;
    }

    // ---- building
    SceneObject* build(const Value& def, SceneObject* parent)
    {
        if (!def.isObject())
        {
            errors.push_back(_file + ": " + _objectPath + ": an object must be a record, found " + def.kindName());
            return nullptr;
        }
        const Value* templateName = def.find("template");
        if (templateName)
        {
            return buildInstance(def, *templateName, parent);
        }
        SceneObject& obj = _world.createDormantObject(nameOf(def, "Object"), parent);
        if (!parent)
        {
            roots.push_back(obj.ref());
        }
        const std::string savedPath = _objectPath;
        _objectPath = objectPathOf(&obj);
        applyProperties(obj, def, false);
        buildComponents(obj, def);
        buildChildren(obj, def);
        _objectPath = savedPath;
        return &obj;
    }

    void resolve()
    {
        for (const Deferred& d : _deferred)
        {
            SceneObject* target = findTarget(d);
            if (!d.type)
            {
                if (!target)
                {
                    errors.push_back(d.where + "no object at " + d.path);
                    continue;
                }
                d.setObject(target);
                continue;
            }
            Component* c = target ? findComponent(d, *target) : nullptr;
            if (!c)
            {
                errors.push_back(d.where + "no " + d.type->name() + " at " + d.path);
                continue;
            }
            d.setComponent(c);
        }
        _deferred.clear();
    }

    void rollback()
    {
        for (const ObjectRef& r : roots)
        {
            if (SceneObject* o = r.get())
            {
                _world.destroyNow(*o);
            }
        }
        roots.clear();
    }

    std::vector<SceneObject*> rootObjects() const
    {
        std::vector<SceneObject*> out;
        for (const ObjectRef& r : roots)
        {
            if (SceneObject* o = r.get())
            {
                out.push_back(o);
            }
        }
        return out;
    }

    const std::string& file() const { return _file; }

private:
    std::string where() const
    {
        std::string w = _file + ": " + (_objectPath.empty() ? "/" : _objectPath) + ": ";
        const std::string field = fieldPath();
        if (!_component.empty())
        {
            w += _component + (field.empty() ? ": " : "." + field + ": ");
        }
        else if (!field.empty())
        {
            w += field + ": ";
        }
        return w;
    }

    static std::string nameOf(const Value& def, const std::string& fallback)
    {
        const Value* n = def.find("name");
        return n && n->isString() ? n->asString() : fallback;
    }

    template <class T>
    bool readProperty(const Value& def, const char* key, T& out)
    {
        const Value* v = def.find(key);
        if (!v)
        {
            return false;
        }
        pushField(key);
        const bool ok = FieldCodec<T>::read(out, *v, *this);
        popField();
        return ok;
    }

    void applyProperties(SceneObject& obj, const Value& def, bool overriding)
    {
        for (const auto& [key, value] : def.members())
        {
            if (!OBJECT_KEYS.count(key))
            {
                pushField(key);
                error("unknown key of an object (expected one of name, tag, layer, active, position, rotation, "
                      "scale, survivesLoad, components, children, template, overrides)");
                popField();
            }
        }
        std::string text;
        if (overriding && readProperty(def, "name", text))
        {
            obj.setName(text);
        }
        if (readProperty(def, "tag", text))
        {
            obj.setTag(text);
        }
        if (const Value* layer = def.find("layer"))
        {
            applyLayer(obj, *layer);
        }
        bool flag = true;
        if (readProperty(def, "active", flag))
        {
            obj.setActive(flag);
        }
        if (readProperty(def, "survivesLoad", flag))
        {
            obj.setSurvivesSceneLoad(flag);
        }
        Vec3 v(0.0f);
        if (readProperty(def, "position", v))
        {
            obj.transform().setLocalPosition(v);
        }
        if (readProperty(def, "rotation", v))
        {
            obj.transform().setLocalEulerAngles(v);
        }
        if (readProperty(def, "scale", v))
        {
            obj.transform().setLocalScale(v);
        }
    }

    void applyLayer(SceneObject& obj, const Value& layer)
    {
        pushField("layer");
        if (layer.isString() && Layers::nameToLayer(layer.asString()) >= 0)
        {
            obj.setLayer(Layers::nameToLayer(layer.asString()));
        }
        else if (layer.isNumber() && layer.asNumber() >= 0 && layer.asNumber() < 32)
        {
            obj.setLayer(static_cast<int>(layer.asNumber()));
        }
        else
        {
            error("expected a layer name from content/project.json or a number 0..31");
        }
        popField();
    }

    void buildComponents(SceneObject& obj, const Value& def)
    {
        const Value* list = def.find("components");
        if (!list)
        {
            return;
        }
        if (!list->isArray())
        {
            pushField("components");
            error("expected a list of components");
            popField();
            return;
        }
        for (const Value& c : list->asArray())
        {
            buildComponent(obj, c);
        }
    }

    void buildComponent(SceneObject& obj, const Value& def)
    {
        const Value* typeName = def.find("type");
        if (!def.isObject() || !typeName || !typeName->isString())
        {
            error("a component needs a \"type\" naming its kind");
            return;
        }
        const TypeInfo* type = TypeRegistry::find(typeName->asString());
        if (!type || !type->canCreate())
        {
            error("unknown component kind \"" + typeName->asString() + "\"");
            return;
        }
        const ObjectRef savedCurrent = _current;
        _current = obj.ref();
        Component* c = obj.addComponent(*type);
        _component = type->name();
        applyFields(*c, def);
        _component.clear();
        _current = savedCurrent;
    }

    void applyFields(Component& c, const Value& def)
    {
        for (const auto& [key, value] : def.members())
        {
            if (key == "type")
            {
                continue;
            }
            pushField(key);
            if (key == "enabled")
            {
                bool enabled = true;
                if (FieldCodec<bool>::read(enabled, value, *this))
                {
                    c.setEnabled(enabled);
                }
            }
            else if (const FieldInfo* f = c.type().findField(key))
            {
                f->read(static_cast<Component*>(&c), value, *this);
            }
            else
            {
                error("unknown field of " + c.type().name());
            }
            popField();
        }
    }

    void buildChildren(SceneObject& obj, const Value& def)
    {
        const Value* kids = def.find("children");
        if (!kids)
        {
            return;
        }
        if (!kids->isArray())
        {
            pushField("children");
            error("expected a list of objects");
            popField();
            return;
        }
        for (const Value& child : kids->asArray())
        {
            build(child, &obj);
        }
    }

    SceneObject* buildInstance(const Value& def, const Value& templateName, SceneObject* parent)
    {
        if (!templateName.isString())
        {
            pushField("template");
            error("expected a template name");
            popField();
            return nullptr;
        }
        if (_depth >= MAX_TEMPLATE_DEPTH)
        {
            error("templates nest too deep (a template that contains itself?): " + templateName.asString());
            return nullptr;
        }
        std::string err;
        TemplateRef t = Templates::find(templateName.asString(), err);
        if (!t)
        {
            pushField("template");
            error(err);
            popField();
            return nullptr;
        }
        // The template's own content reports errors against its own file, with its paths.
        const std::string savedFile = _file;
        const ObjectRef savedBase = _base;
        _file = t.data->file;
        ++_depth;
        SceneObject* root = buildTemplateRoot(t.data->root, parent);
        --_depth;
        _file = savedFile;
        _base = savedBase;
        if (!root)
        {
            return nullptr;
        }
        const std::string savedPath = _objectPath;
        _objectPath = objectPathOf(root);
        applyProperties(*root, def, true);
        applyOverrides(*root, def);
        buildChildren(*root, def);
        _objectPath = savedPath;
        return root;
    }

    SceneObject* buildTemplateRoot(const Value& rootDef, SceneObject* parent)
    {
        if (!rootDef.isObject())
        {
            error("a template must hold one object record");
            return nullptr;
        }
        // Build the root by hand so that "/" paths inside the template resolve from it.
        if (const Value* nested = rootDef.find("template"))
        {
            return buildInstance(rootDef, *nested, parent);
        }
        SceneObject& obj = _world.createDormantObject(nameOf(rootDef, "Object"), parent);
        if (!parent)
        {
            roots.push_back(obj.ref());
        }
        _base = obj.ref();
        const std::string savedPath = _objectPath;
        _objectPath = objectPathOf(&obj);
        applyProperties(obj, rootDef, false);
        buildComponents(obj, rootDef);
        buildChildren(obj, rootDef);
        _objectPath = savedPath;
        return &obj;
    }

    void applyOverrides(SceneObject& root, const Value& def)
    {
        const Value* overrides = def.find("overrides");
        if (!overrides)
        {
            return;
        }
        if (!overrides->isObject())
        {
            pushField("overrides");
            error("expected a record of \"path\" or \"path:Kind\" keys");
            popField();
            return;
        }
        for (const auto& [key, value] : overrides->members())
        {
            pushField("overrides");
            pushField(key);
            applyOverride(root, key, value);
            popField();
            popField();
        }
    }

    void applyOverride(SceneObject& root, const std::string& key, const Value& value)
    {
        const size_t colon = key.find(':');
        const std::string path = key.substr(0, colon);
        Transform* t = path.empty() ? &root.transform() : root.transform().find(path);
        if (!t)
        {
            error("the template has no object at " + path);
            return;
        }
        if (!value.isObject())
        {
            error("expected a record of values");
            return;
        }
        if (colon == std::string::npos)
        {
            applyProperties(t->object(), value, true);
            return;
        }
        const TypeInfo* type = TypeRegistry::find(key.substr(colon + 1));
        Component* c = type ? t->object().getComponent(*type) : nullptr;
        if (!c)
        {
            error("no component " + key.substr(colon + 1) + " on " + path);
            return;
        }
        const ObjectRef savedCurrent = _current;
        _current = t->object().ref();
        applyFields(*c, value);
        _current = savedCurrent;
    }

    SceneObject* findTarget(const Deferred& d) const
    {
        std::string path = d.path.substr(0, d.path.find(':'));
        if (path.empty() || path == ".")
        {
            return d.owner.get();
        }
        if (path.front() != '/')
        {
            SceneObject* owner = d.owner.get();
            Transform* t = owner ? owner->transform().find(path) : nullptr;
            return t ? &t->object() : nullptr;
        }
        if (SceneObject* base = d.base.get())
        {
            if (path == "/")
            {
                return base;
            }
            Transform* t = base->transform().find(path.substr(1));
            return t ? &t->object() : nullptr;
        }
        return _world.findPath(path);
    }

    Component* findComponent(const Deferred& d, SceneObject& target) const
    {
        const size_t colon = d.path.find(':');
        const TypeInfo* wanted = d.type;
        if (colon != std::string::npos)
        {
            wanted = TypeRegistry::find(d.path.substr(colon + 1));
            if (!wanted || !wanted->isA(*d.type))
            {
                return nullptr;
            }
        }
        return target.getComponent(*wanted);
    }

    World& _world;
    std::string _file;
    std::string _objectPath;
    std::string _component;
    ObjectRef _base;
    ObjectRef _current;
    int _depth = 0;
    std::vector<Deferred> _deferred;
};

LoadReport finish(Builder& b, World& world, bool wake, bool keep)
{
    LoadReport report;
    b.resolve();
    report.errors = b.errors;
    report.ok = b.errors.empty();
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
            b.error("unknown key \"" + key + "\" of a scene (expected \"objects\")");
        }
    }
    const size_t count = objects->asArray().size();
    for (size_t i = 0; i < count; ++i)
    {
        b.build(objects->asArray()[i], nullptr);
        if (progress)
        {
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

LoadReport buildObject(World& world, const Value& objectDef, const std::string& fileName, SceneObject* parent,
                       bool wake)
{
    Builder b(world, fileName);
    SceneObject* root = b.build(objectDef, parent);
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
            entry.set(f->name, f->write(static_cast<const Component*>(c.get())));
        }
        comps.push_back(std::move(entry));
    }
    out.set("components", Value(std::move(comps)));
    return out;
}
} // namespace bt
