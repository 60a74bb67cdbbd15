/*
 * Finds templates by name, keeps the parsed ones in a shared cache and makes instances of them
 * through SceneLoader. instantiate passes on a small definition that holds only the template's
 * name, not the data in the reference. The object is built dormant, given its pose and only then
 * woken. In content a reference is stored as its name alone, and the load context supplies the
 * data again when it is read.
 */
#include "engine/content/Template.h"

#include "engine/content/Assets.h"
#include "engine/content/Json.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/detail/TemplateData.h"
#include "engine/core/Core.h"

#include <map>

namespace bt
{
namespace
{
// The data is shared and const: a TemplateRef keeps its own data alive after clearCache, while the
// next find reads the file again.
std::map<std::string, std::shared_ptr<const TemplateData>>& cache()
{
    static std::map<std::string, std::shared_ptr<const TemplateData>> c;
    return c;
}
} // namespace

TemplateRef Templates::find(const std::string& name, std::string& error)
{
    if (auto it = cache().find(name); it != cache().end())
    {
        return TemplateRef{name, it->second};
    }
    const std::string relative = "templates/" + name + ".json";
    const std::string full = Content::resolve(relative);
    if (full.empty())
    {
        error = "bad template name \"" + name + "\"";
        return {};
    }
    std::string text;
    if (!readTextFile(full, text, error))
    {
        error = "no template \"" + name + "\" (" + relative + ")";
        return {};
    }
    auto data = std::make_shared<TemplateData>();
    data->name = name;
    data->file = "content/" + relative;
    if (!parseJson(text, data->root, error))
    {
        error = data->file + ": " + error;
        return {};
    }
    if (!data->root.isObject())
    {
        error = data->file + ": a template must hold one object record";
        return {};
    }
    // Only a template that was read, parsed and found to be a record gets here. A name that failed
    // is therefore tried from disk again at the next find.
    cache()[name] = data;
    return TemplateRef{name, data};
}

TemplateRef Templates::find(const std::string& name)
{
    std::string error;
    TemplateRef t = find(name, error);
    if (!t)
    {
        Log::error(error);
    }
    return t;
}

void Templates::clearCache() { cache().clear(); }

SceneObject* instantiate(const TemplateRef& t, const Vec3& position, const Quat& rotation, SceneObject* parent)
{
    if (!t)
    {
        // A reference can have a name but no data, when its lookup failed while a field was read;
        // the name then helps to trace it.
        Log::error("cannot instantiate an empty template reference" + (t.name.empty() ? "" : " (" + t.name + ")"));
        return nullptr;
    }
    Value def = Value::object();
    def.set("template", t.name);
    World& world = World::current();
    // Waking is held back with the last argument so that creation steps find the object already at
    // its position and rotation.
    LoadReport report = SceneLoader::buildObject(world, def, "instance of " + t.name, parent, false);
    if (!report.ok || report.roots.empty())
    {
        for (const std::string& e : report.errors)
        {
            Log::error(e);
        }
        return nullptr;
    }
    SceneObject* root = report.roots.front();
    root->transform().setPosition(position);
    root->transform().setRotation(rotation);
    // Creation steps run inside awaken and may destroy the object. The reference is taken before
    // and asked afterwards, so the caller then gets null and not a dangling pointer.
    ObjectRef ref = root->ref();
    world.awaken(*root);
    return ref.get();
}

SceneObject* instantiate(const TemplateRef& t, SceneObject* parent)
{
    if (!t)
    {
        // Passed on only for its error line and null result; the pose is not used.
        return instantiate(t, Vec3(0.0f), Quat(1, 0, 0, 0), parent);
    }
    // Keep the pose written in the template file itself. A pose that is not three numbers is left
    // to the builder, which refuses it with its file and field.
    const auto vec3Of = [&](const char* key) {
        const Value* v = t.data->root.find(key);
        Vec3 out(0.0f);
        if (v && v->isArray() && v->asArray().size() == 3)
        {
            for (int i = 0; i < 3; ++i)
            {
                const Value& item = v->asArray()[static_cast<size_t>(i)];
                out[i] = item.isNumber() ? static_cast<float>(item.asNumber()) : 0.0f;
            }
        }
        return out;
    };
    const Vec3 p = vec3Of("position");
    const Vec3 r = vec3Of("rotation");
    // Built at the top level, so the file's pose can be passed on unchanged. Waking happens inside
    // this call, so creation steps run before the parent is attached below.
    SceneObject* obj = instantiate(t, p, math::fromEuler(r), nullptr);
    if (obj && parent)
    {
        obj->transform().setParent(&parent->transform(), false);
    }
    return obj;
}

bool FieldCodec<TemplateRef>::read(TemplateRef& out, const Value& v, LoadContext& ctx)
{
    // Cleared first, so null or a value of the wrong kind leaves an empty reference and not the
    // earlier one.
    out = {};
    if (v.isNull())
    {
        return true;
    }
    if (!v.isString())
    {
        ctx.error(std::string("expected a template name, found ") + v.kindName());
        return false;
    }
    out.name = v.asString();
    // The pointer has lost its type, so the kind string is the only guarantee for this cast: every
    // context must answer "template" with TemplateData. If the lookup fails, the name stays set
    // and the data is null.
    out.data = std::static_pointer_cast<const TemplateData>(ctx.findResource("template", out.name));
    return out.data != nullptr;
}

// An empty name becomes null, which read turns back into an empty reference.
Value FieldCodec<TemplateRef>::write(const TemplateRef& t) { return t.name.empty() ? Value() : Value(t.name); }
} // namespace bt
