/*
 * Builds instances of templates: buildInstance() finds the template, buildTemplateRoot() makes its
 * tree, and the placing record's properties, overrides and children are then laid over it. A
 * template whose root is itself an instance sends the two functions into each other, innermost
 * template first, so outer values win. Both share _file, _base and _depth, which decide the file
 * blamed for an error, where "/" paths start and when nesting stops.
 */
#include "engine/content/detail/SceneBuilder.h"

// Template instances and their overrides.
namespace bt::detail
{
SceneObject* SceneBuilder::buildInstance(const Value& def, const Value& templateName, SceneObject* parent,
                                         bool defIsTemplateRoot)
{
    if (!templateName.isString())
    {
        pushField("template");
        error("expected a template name");
        popField();
        return nullptr;
    }
    // Sixteen nested levels are built and the seventeenth is refused, which ends the recursion of
    // a template that contains itself.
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
    // The template's own content reports errors against its own file, with its
    // paths.
    const std::string savedFile = _file;
    // buildTemplateRoot() leaves _base at the new root, so the old value is kept here to be put
    // back before the placing record is read.
    const ObjectRef savedBase = _base;
    _file = t.data->file;
    ++_depth;
    // A template's root is created before its children, so this index will be the root's entry. If
    // nothing gets created it lies past the end, hence the test below.
    const size_t rootEntry = _objects.size();
    SceneObject* root = buildTemplateRoot(t.data->root, parent);
    --_depth;
    _file = savedFile;
    if (rootEntry < _objects.size())
    {
        _objects[rootEntry].file = savedFile; // two instances side by side are the placing file's fault
    }
    // A template whose root is an instance of another: its own fields, overrides and children
    // are the outer template's content, so their "/" paths start at the root too.
    _base = defIsTemplateRoot && root ? root->ref() : savedBase;
    if (!root)
    {
        return nullptr;
    }
    const std::string savedPath = _objectPath;
    _objectPath = objectPathOf(root);
    // Overrides come before the added children, so their keys can reach only objects of the
    // template. File and depth are already back to those of the placing record, to which these
    // values belong.
    applyProperties(*root, def, true);
    applyOverrides(*root, def);
    buildChildren(*root, def);
    _objectPath = savedPath;
    return root;
}

SceneObject* SceneBuilder::buildTemplateRoot(const Value& rootDef, SceneObject* parent)
{
    if (!rootDef.isObject())
    {
        error("a template must hold one object record");
        return nullptr;
    }
    // Build the root by hand so that "/" paths inside the template resolve from
    // it.
    if (const Value* nested = rootDef.find("template"))
    {
        return buildInstance(rootDef, *nested, parent, true);
    }
    SceneObject* made = createObject(rootDef, parent);
    if (!made)
    {
        return nullptr;
    }
    SceneObject& obj = *made;
    // Set before any field is read, because deferReference() copies _base into each reference it
    // queues.
    _base = obj.ref();
    const std::string savedPath = _objectPath;
    _objectPath = objectPathOf(&obj);
    applyProperties(obj, rootDef, false);
    buildComponents(obj, rootDef);
    buildChildren(obj, rootDef);
    _objectPath = savedPath;
    return &obj;
}

void SceneBuilder::applyOverrides(SceneObject& root, const Value& def)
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

// The key picks the target: "Body/Door:Light" changes the Light on Body/Door, ":Light" the one on
// the root, and "Body" the object's own properties.
void SceneBuilder::applyOverride(SceneObject& root, const std::string& key, const Value& value)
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
        // A name set here takes effect at once, so keys handled later must use the new name in
        // their paths.
        applyProperties(t->object(), value, true);
        return;
    }
    const TypeInfo* type = TypeRegistry::find(key.substr(colon + 1));
    Component* c = type ? t->object().getComponent(*type) : nullptr;
    if (!c)
    {
        error("no component " + key.substr(colon + 1) + " on " + (path.empty() ? "the template's root" : path));
        return;
    }
    const ObjectRef savedCurrent = _current;
    // Relative references in the new values start from the overridden object, while "/" paths
    // follow _base, which by now belongs to the placing record.
    _current = t->object().ref();
    applyFields(*c, value);
    _current = savedCurrent;
}

} // namespace bt::detail
