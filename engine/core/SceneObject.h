// A scene object: name, tag, layer, active flag, transform and an ordered list of components.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bt
{
class Component;
class TypeInfo;
class World;

class SceneObject : public detail::Identified
{
public:
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    World& world() const { return _world; }
    ObjectRef ref() { return ObjectRef(this); }

    const std::string& name() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    const std::string& tag() const { return _tag; }
    void setTag(std::string tag) { _tag = std::move(tag); }
    bool compareTag(std::string_view tag) const { return _tag == tag; }
    int layer() const { return _layer; }
    void setLayer(int layer);

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    // Activating runs the creation and enable steps of what wakes; deactivating disables every
    // component below and ends their routines.
    void setActive(bool active);

    // Kept when a new scene is loaded (top-level objects only).
    void setSurvivesSceneLoad(bool survives) { _survivesLoad = survives; }
    bool survivesSceneLoad() const { return _survivesLoad; }
    bool pendingDestroy() const { return _pendingDestroy; }

    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }
    SceneObject* parentObject() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    // Adds a component; on an active object its creation and enable steps run inside this call.
    template <class T>
    T& addComponent()
    {
        return static_cast<T&>(attach(std::unique_ptr<Component>(new T())));
    }
    Component* addComponent(const TypeInfo& type);
    Component& attach(std::unique_ptr<Component> component);

    // Lookups by kind find derived kinds too. Components pending destruction are skipped.
    template <class T>
    T* getComponent() const;
    template <class T>
    void getComponents(std::vector<T*>& out) const;
    template <class T>
    std::vector<T*> getComponents() const
    {
        std::vector<T*> out;
        getComponents(out);
        return out;
    }
    // This object first, then its parents.
    template <class T>
    T* getComponentInParent(bool includeInactive = false) const;
    // This object first, then its descendants depth first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> out;
        getComponentsInChildren(out, includeInactive);
        return out;
    }
    Component* getComponent(const TypeInfo& type) const;

private:
    friend class World;
    SceneObject(World& world, std::string name);

    World& _world;
    size_t _storageIndex = 0;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _awake = false; // false while a loader builds the tree; no hooks run yet
    bool _pendingDestroy = false;
    bool _survivesLoad = false;
    Transform _transform;
    std::vector<std::unique_ptr<Component>> _components;
};
} // namespace bt
