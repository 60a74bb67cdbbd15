// Templates: object trees in content/templates/<name>.json that scenes and code instantiate.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

#include <memory>
#include <string>

namespace bt
{
class SceneObject;
struct TemplateData;

// A reference to a template by name ("cars/sedan"); set from content or with Templates::find.
struct TemplateRef
{
    std::string name;
    std::shared_ptr<const TemplateData> data;
    explicit operator bool() const { return data != nullptr; }
};

namespace Templates
{
// Reads (once) and returns the named template; an empty reference with an error when it is missing
// or broken.
TemplateRef find(const std::string& name, std::string& error);
TemplateRef find(const std::string& name);
void clearCache();
} // namespace Templates

// Builds the template's whole tree, then runs the creation and enable steps of what is active,
// inside this call. Null (and an error line) when the template is empty or broken.
SceneObject* instantiate(const TemplateRef& t, const Vec3& position, const Quat& rotation,
                         SceneObject* parent = nullptr);
SceneObject* instantiate(const TemplateRef& t, SceneObject* parent = nullptr);

template <>
struct FieldCodec<TemplateRef>
{
    static bool read(TemplateRef& out, const Value& v, LoadContext& ctx);
    static Value write(const TemplateRef& t);
};
} // namespace bt
