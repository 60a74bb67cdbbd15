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
        Log::error("cannot instantiate an empty template reference" + (t.name.empty() ? "" : " (" + t.name + ")"));
        return nullptr;
    }
    Value def = Value::object();
    def.set("template", t.name);
    World& world = World::current();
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
    ObjectRef ref = root->ref();
    world.awaken(*root);
    return ref.get();
}

SceneObject* instantiate(const TemplateRef& t, SceneObject* parent)
{
    if (!t)
    {
        return instantiate(t, Vec3(0.0f), Quat(1, 0, 0, 0), parent);
    }
    // Keep the pose written in the template file itself.
    const Value* pos = t.data->root.find("position");
    Vec3 p(0.0f);
    if (pos && pos->isArray() && pos->asArray().size() == 3)
    {
        p = Vec3(pos->asArray()[0].asNumber(), pos->asArray()[1].asNumber(), pos->asArray()[2].asNumber());
    }
    const Value* rot = t.data->root.find("rotation");
    Vec3 r(0.0f);
    if (rot && rot->isArray() && rot->asArray().size() == 3)
    {
        r = Vec3(rot->asArray()[0].asNumber(), rot->asArray()[1].asNumber(), rot->asArray()[2].asNumber());
    }
    SceneObject* obj = instantiate(t, p, math::fromEuler(r), nullptr);
    if (obj && parent)
    {
        obj->transform().setParent(&parent->transform(), false);
    }
    return obj;
}

bool FieldCodec<TemplateRef>::read(TemplateRef& out, const Value& v, LoadContext& ctx)
{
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
    out.data = std::static_pointer_cast<const TemplateData>(ctx.findResource("template", out.name));
    return out.data != nullptr;
}

Value FieldCodec<TemplateRef>::write(const TemplateRef& t) { return t.name.empty() ? Value() : Value(t.name); }
} // namespace bt
