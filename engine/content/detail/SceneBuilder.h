// Builds scene and template trees from content values: objects, components,
// fields, template instances with overrides, and the references resolved once
// the whole tree exists. Private to the content loader.
#pragma once

#include "engine/content/Assets.h"
#include "engine/content/Json.h"
#include "engine/content/Template.h"
#include "engine/content/detail/TemplateData.h"
#include "engine/core/Core.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace bt::detail
{
inline constexpr int MAX_TEMPLATE_DEPTH = 16;
// What one file may build, template instances included: twenty times the city's objects and
// components, five times the most components any object of the game's content holds. A file past
// them is refused before it takes the memory and time it asks for.
inline constexpr size_t MAX_OBJECTS_PER_FILE = 100000;
inline constexpr size_t MAX_COMPONENTS_PER_FILE = 250000;
inline constexpr size_t MAX_COMPONENTS_PER_OBJECT = 64;

inline const std::set<std::string, std::less<>> OBJECT_KEYS = {"name",       "tag",      "layer",    "active",
                                                               "position",   "rotation", "scale",    "survivesLoad",
                                                               "components", "children", "template", "overrides"};

struct DeferredReference
{
    std::string path;
    const TypeInfo* type = nullptr; // null: an object reference
    ComponentRef holder;            // the component whose field holds the reference
    std::vector<std::string> slot;  // the field steps from that component to the reference
    ObjectRef base;  // template root for paths inside a template, none for scene paths
    ObjectRef owner; // the object whose field holds the reference (for relative paths)
    std::string where;
};

class SceneBuilder : public LoadContext
{
public:
    SceneBuilder(World& world, std::string file) : _world(world), _file(std::move(file)) {}

    std::vector<std::string> errors;
    std::vector<ObjectRef> roots;

    // ---- LoadContext
    void error(std::string_view what) override { errors.push_back(where() + std::string(what)); }

    void deferReference(std::string path, const TypeInfo* componentType) override;
    bool knowsScene(const std::string& name) const override;

    std::shared_ptr<void> loadAsset(std::type_index kind, const std::string& path) override;

    std::shared_ptr<const void> findResource(std::string_view kind, const std::string& name) override;

    // ---- building
    SceneObject* build(const Value& def, SceneObject* parent);
    void resolve();
    // Refuses two objects of one parent with one name: a path must name one object.
    void checkNames();
    // Runs the component kinds' content checks over everything built (after resolve()).
    void checkComponents();
    void rollback();
    std::vector<SceneObject*> rootObjects() const;

    const std::string& file() const { return _file; }

private:
    std::string where() const;
    static std::string nameOf(const Value& def, const std::string& fallback);
    // A new dormant object, or null (and an error, once) past what one file may build.
    SceneObject* createObject(const Value& def, SceneObject* parent);
    bool roomForComponent(SceneObject& obj);
    bool onceOnObject(const SceneObject& obj, const TypeInfo& type);

    template <class T> bool readProperty(const Value& def, const char* key, T& out)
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

    void applyProperties(SceneObject& obj, const Value& def, bool overriding);
    void applyLayer(SceneObject& obj, const Value& layer);
    void buildComponents(SceneObject& obj, const Value& def);
    void buildComponent(SceneObject& obj, const Value& def);
    void applyFields(Component& c, const Value& def);
    void forgetReferencesUnder(const Component& c, const std::string& field);
    void buildChildren(SceneObject& obj, const Value& def);
    // `defIsTemplateRoot`: `def` is the root record of a template (so its paths are that template's).
    SceneObject* buildInstance(const Value& def, const Value& templateName, SceneObject* parent,
                               bool defIsTemplateRoot = false);
    SceneObject* buildTemplateRoot(const Value& rootDef, SceneObject* parent);
    void applyOverrides(SceneObject& root, const Value& def);
    void applyOverride(SceneObject& root, const std::string& key, const Value& value);
    SceneObject* findTarget(const DeferredReference& d) const;
    // Why a reference's ":Kind" cannot name what its field holds; empty when it can.
    static std::string kindProblem(const DeferredReference& d);

    Component* findComponent(const DeferredReference& d, SceneObject& target) const;

    World& _world;
    std::string _file;
    std::string _objectPath;
    std::string _component;
    ObjectRef _base;
    ObjectRef _current;
    ComponentRef _holder;   // the component whose fields are being read
    size_t _slotBase = 0;   // where its field steps begin in fieldSteps()
    int _depth = 0;
    std::vector<DeferredReference> _deferred;
    struct BuiltComponent
    {
        ComponentRef component;
        std::string file;
    };
    std::vector<BuiltComponent> _built;
    struct BuiltObject
    {
        ObjectRef object;
        std::string file; // the file that placed it (for a template's root, the one placing the instance)
    };
    std::vector<BuiltObject> _objects;
    size_t _componentCount = 0;
    ObjectRef _crowded; // the object last refused a component for holding too many
    bool _overCap = false;
};
} // namespace bt::detail
