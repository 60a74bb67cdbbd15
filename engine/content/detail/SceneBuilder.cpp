/*
 * Builds dormant trees by recursion: build() makes an object, applies its properties, then adds
 * its components and children, while an instance record goes to buildInstance(). References met on
 * the way are queued with deferReference() and filled in by resolve(), which must run after the
 * last build(), since a path may name an object built later. The members for the current file,
 * path, component, holder and template base describe the place being read; code that changes them
 * for a nested part puts them back afterwards. Problems are added to `errors` and building goes
 * on, so the caller decides whether to call rollback().
 */
#include "engine/content/detail/SceneBuilder.h"

#include "engine/content/SceneManager.h"

// Objects, components, fields and references.
namespace bt::detail
{
// Keeps the field steps from _slotBase on, which lead from the holding component to the reference.
// The min() keeps the start iterator within the list.
void SceneBuilder::deferReference(std::string path, const TypeInfo* componentType)
{
    const std::vector<std::string>& steps = fieldSteps();
    std::vector<std::string> slot(steps.begin() + static_cast<std::ptrdiff_t>(std::min(_slotBase, steps.size())),
                                  steps.end());
    // The place is written out now, because by resolve() the builder's path and field state have
    // moved on.
    _deferred.push_back({std::move(path), componentType, _holder, std::move(slot), _base, _current, where()});
}

std::shared_ptr<void> SceneBuilder::loadAsset(std::type_index kind, const std::string& path)
{
    std::string err;
    auto asset = AssetLoaders::load(kind, path, err);
    // Failure is told by the error text, not by the pointer, which is returned as it came.
    if (!err.empty())
    {
        error(err);
    }
    return asset;
}

std::shared_ptr<const void> SceneBuilder::findResource(std::string_view kind, const std::string& name)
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

// Returns null when the object itself is refused; errors in its fields or children still return
// the object and show up only in `errors`. The object is created before its path is taken because
// objectPathOf() needs it, and _objectPath is saved because buildChildren() comes back here for
// each child.
SceneObject* SceneBuilder::build(const Value& def, SceneObject* parent)
{
    if (!def.isObject())
    {
        // No object exists yet, so the path given is that of the enclosing one.
        errors.push_back(_file + ": " + _objectPath + ": an object must be a record, found " + def.kindName());
        return nullptr;
    }
    const Value* templateName = def.find("template");
    if (templateName)
    {
        return buildInstance(def, *templateName, parent);
    }
    SceneObject* made = createObject(def, parent);
    if (!made)
    {
        return nullptr;
    }
    SceneObject& obj = *made;
    const std::string savedPath = _objectPath;
    _objectPath = objectPathOf(&obj);
    applyProperties(obj, def, false);
    buildComponents(obj, def);
    buildChildren(obj, def);
    _objectPath = savedPath;
    return &obj;
}

bool SceneBuilder::knowsScene(const std::string& name) const
{
    // Without a project read there is no list to hold names to.
    return SceneManager::sceneNames().empty() || SceneManager::sceneIndex(name) >= 0;
}

// Takes the queued references in the order they were read. One that fails adds its error and the
// loop goes on, so all broken references are reported together.
void SceneBuilder::resolve()
{
    for (const DeferredReference& d : _deferred)
    {
        Component* holder = d.holder.get();
        if (!holder || d.slot.empty())
        {
            continue; // its component was refused and already reported
        }
        // Asked before the lookup, so a wrong kind is reported as such and not as a missing
        // component.
        if (const std::string why = kindProblem(d); !why.empty())
        {
            errors.push_back(d.where + why);
            continue;
        }
        ReferenceTarget found;
        found.object = findTarget(d);
        if (!found.object)
        {
            errors.push_back(d.where + "no " + (d.type ? d.type->name() : std::string("object")) + " at " + d.path);
            continue;
        }
        if (d.type)
        {
            found.component = findComponent(d, *found.object);
            if (!found.component)
            {
                errors.push_back(d.where + "no " + d.type->name() + " at " + d.path);
                continue;
            }
        }
        const FieldInfo* field = holder->type().findField(d.slot.front());
        // The first step names the field and the rest lead inside it: for a slot of {"points",
        // "2"}, findField() gets "points" and assign() gets {"2"}.
        if (!field || !field->assign || !field->assign(holder, FieldSteps(d.slot).subspan(1), found))
        {
            errors.push_back(d.where + "the reference has no place to go (the field changed while loading)");
        }
    }
    _deferred.clear();
}

// Each problem is reported against the file the component was read from, which for a template's
// part is the template's file. The list is emptied at the end, so a second call checks nothing
// twice.
void SceneBuilder::checkComponents()
{
    std::vector<std::string> problems;
    for (const BuiltComponent& b : _built)
    {
        const Component* c = b.component.get();
        if (!c)
        {
            continue;
        }
        problems.clear();
        c->type().checkContent(*c, problems);
        for (const std::string& p : problems)
        {
            errors.push_back(b.file + ": " + objectPathOf(&c->object()) + ": " + c->type().name() + "." + p);
        }
    }
    _built.clear();
}

// Matching on the first step drops references nested anywhere in the field. If a template sets
// `target` to "/A" and an override sets it to a value without a reference, the queued "/A" would
// otherwise be assigned over the override in resolve().
void SceneBuilder::forgetReferencesUnder(const Component& c, const std::string& field)
{
    std::erase_if(_deferred, [&](const DeferredReference& d) {
        return d.holder.get() == &c && !d.slot.empty() && d.slot.front() == field;
    });
}

// Destroys the recorded roots; one that is already gone is skipped. Clearing the list makes
// rootObjects() return nothing afterwards.
void SceneBuilder::rollback()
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

std::vector<SceneObject*> SceneBuilder::rootObjects() const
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

// Gives the prefix of an error line. File "a.json", object "/Car", component Light and field
// `color` give "a.json: /Car: Light.color: "; outside any component the field follows the object
// path directly, and with no object the path is "/".
std::string SceneBuilder::where() const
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

// The count is tested before anything is made, so object 100001 is the first refused. _overCap is
// shared with the component limit in roomForComponent(), so a file past both gets one message, for
// the limit it met first.
SceneObject* SceneBuilder::createObject(const Value& def, SceneObject* parent)
{
    if (_objects.size() >= MAX_OBJECTS_PER_FILE)
    {
        if (!_overCap)
        {
            error("more than " + std::to_string(MAX_OBJECTS_PER_FILE) + " objects in one file");
        }
        _overCap = true;
        return nullptr;
    }
    SceneObject& obj = _world.createDormantObject(nameOf(def, "Object"), parent);
    if (!parent)
    {
        roots.push_back(obj.ref());
    }
    _objects.push_back({obj.ref(), _file});
    return &obj;
}

// The first limit counts what the object holds now, the second what this builder has added in
// total, template parts included. _crowded remembers just the latest full object, which is enough
// while one object's components are read in a row.
bool SceneBuilder::roomForComponent(SceneObject& obj)
{
    if (obj.components().size() >= MAX_COMPONENTS_PER_OBJECT)
    {
        if (_crowded.get() != &obj) // said once per object, not once per component refused
        {
            error("more than " + std::to_string(MAX_COMPONENTS_PER_OBJECT) + " components on one object");
        }
        _crowded = obj.ref();
        return false;
    }
    if (_componentCount >= MAX_COMPONENTS_PER_FILE)
    {
        if (!_overCap)
        {
            error("more than " + std::to_string(MAX_COMPONENTS_PER_FILE) + " components in one file");
        }
        _overCap = true;
        return false;
    }
    return true;
}

bool SceneBuilder::onceOnObject(const SceneObject& obj, const TypeInfo& type)
{
    // The lookup uses the kind that onePerObjectKind() returns, which need not be `type` itself;
    // null means the kind has no such limit.
    const TypeInfo* once = type.onePerObjectKind();
    if (!once || !obj.getComponent(*once))
    {
        return true;
    }
    error("a second " + type.name() + " on one object (a " + once->name() + " stands once per object)");
    return false;
}

// Runs after building because an instance's properties and overrides can still rename objects. The
// set holds pairs of parent and name: "Wheel" under two cars passes, a second "Wheel" under one
// car fails to insert and is reported. Parentless objects share a null parent, and objects that
// were in the world before are not compared.
void SceneBuilder::checkNames()
{
    std::set<std::pair<const SceneObject*, std::string>> seen;
    for (const BuiltObject& b : _objects)
    {
        const SceneObject* obj = b.object.get();
        if (!obj)
        {
            continue;
        }
        const Transform* parent = obj->transform().parent();
        if (!seen.emplace(parent ? &parent->object() : nullptr, obj->name()).second)
        {
            errors.push_back(b.file + ": " + objectPathOf(obj) + ": two objects of one parent are named \"" +
                             obj->name() + "\" (a path must name one object)");
        }
    }
}

std::string SceneBuilder::nameOf(const Value& def, const std::string& fallback)
{
    const Value* n = def.find("name");
    return n && n->isString() ? n->asString() : fallback;
}

// Changes just what `def` mentions, so an override leaves the template's other values alone. The
// name is read only when overriding, since createObject() has already given a new object its own.
void SceneBuilder::applyProperties(SceneObject& obj, const Value& def, bool overriding)
{
    for (const auto& [key, value] : def.members())
    {
        if (!OBJECT_KEYS.count(key))
        {
            pushField(key);
            error("unknown key of an object (expected one of name, tag, layer, "
                  "active, position, rotation, "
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
    // One variable serves three keys: a setter runs only when its key is present and its value was
    // read, so a leftover value is not applied.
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

void SceneBuilder::applyLayer(SceneObject& obj, const Value& layer)
{
    pushField("layer");
    // A string is always taken as a layer name, so "5" is looked up and not read as a number. A
    // negative answer means the name is unknown.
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

void SceneBuilder::buildComponents(SceneObject& obj, const Value& def)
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

void SceneBuilder::buildComponent(SceneObject& obj, const Value& def)
{
    const Value* typeName = def.find("type");
    if (!def.isObject() || !typeName || !typeName->isString())
    {
        error("a component needs a \"type\" naming its kind");
        return;
    }
    const TypeInfo* type = TypeRegistry::find(typeName->asString());
    // A registered kind that cannot be created is refused with the same message as an unregistered
    // one.
    if (!type || !type->canCreate())
    {
        error("unknown component kind \"" + typeName->asString() + "\"");
        return;
    }
    // Both tests come before addComponent(), so a refused component leaves no trace on the object.
    if (!roomForComponent(obj) || !onceOnObject(obj, *type))
    {
        return;
    }
    const ObjectRef savedCurrent = _current;
    // Relative reference paths in the fields start from this object, as deferReference() stores
    // _current as the owner.
    _current = obj.ref();
    Component* c = obj.addComponent(*type);
    ++_componentCount;
    _built.push_back({ComponentRef(c), _file});
    _component = type->name();
    applyFields(*c, def);
    _component.clear();
    _current = savedCurrent;
}

// Serves a new component and an override of an existing one alike. Fields missing from `def` keep
// the value they have.
void SceneBuilder::applyFields(Component& c, const Value& def)
{
    const ComponentRef savedHolder = _holder;
    const size_t savedBase = _slotBase;
    _holder = ComponentRef(&c);
    // Steps already pushed are not part of the slot. Under an override, "overrides" and its key
    // come first, so the base is 2 and a reference in `target` gets the slot {"target"}.
    _slotBase = fieldSteps().size();
    for (const auto& [key, value] : def.members())
    {
        if (key == "type")
        {
            continue;
        }
        // A value set again (an instance's override) replaces the whole field, and with it the
        // references its earlier value was waiting for.
        forgetReferencesUnder(c, key);
        pushField(key);
        // `enabled` belongs to the component itself, so it is handled before the described fields
        // are searched.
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
    _holder = savedHolder;
    _slotBase = savedBase;
}

void SceneBuilder::buildChildren(SceneObject& obj, const Value& def)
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

// Finds the object a reference names, or null. The starting point depends on the path: the owner
// for an empty, "." or relative path, the template's root for a "/" path read inside a template,
// and otherwise the world.
SceneObject* SceneBuilder::findTarget(const DeferredReference& d) const
{
    // Cuts off the kind: "/Body:Light" gives "/Body", and ":Light" gives an empty path, meaning
    // the owner. Without a colon the whole path stays.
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
    // Inside a template "/Body/Door" is looked up as "Body/Door" from its root. A miss gives null
    // and does not go on to the world, so a template cannot pick up a scene object by chance.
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

std::string SceneBuilder::kindProblem(const DeferredReference& d)
{
    const size_t colon = d.path.find(':');
    if (colon == std::string::npos)
    {
        return {};
    }
    const std::string kind = d.path.substr(colon + 1);
    if (!d.type)
    {
        return "expected an object path, found a component reference " + d.path;
    }
    const TypeInfo* named = TypeRegistry::find(kind);
    if (!named)
    {
        return "unknown component kind \"" + kind + "\" in " + d.path;
    }
    // The named kind must be the field's kind or derived from it: a field for a base kind accepts
    // a derived one, not the other way round.
    if (!named->isA(*d.type))
    {
        return kind + " is not a kind of " + d.type->name() + " (in " + d.path + ")";
    }
    return {};
}

// Needs d.type set, which resolve() tests first. A kind after the colon narrows the search;
// without one the field's own kind is sought.
Component* SceneBuilder::findComponent(const DeferredReference& d, SceneObject& target) const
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

} // namespace bt::detail
