// Surface settings of a renderer: named colour properties ("_Color" tints the whole surface,
// "_MaskColor" tints the paint of a car) and an optional texture. Properties are looked up by
// name or by an identifier from propertyToId, which stays the same for the whole run.
#pragma once

#include "engine/core/Math.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bt
{
class Texture;

class Material
{
public:
    Material() = default;
    explicit Material(std::string name) : _name(std::move(name)) {}

    // The identifier of a colour property name; the same name always gives the same number.
    static int propertyToId(std::string_view name);
    static int colorId();     // "_Color"
    static int maskColorId(); // "_MaskColor"

    const std::string& name() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }

    void setColor(std::string_view property, Color c) { setColor(propertyToId(property), c); }
    void setColor(int propertyId, Color c);
    // An absent property reads as (0, 0, 0, 0).
    Color getColor(std::string_view property) const { return getColor(propertyToId(property)); }
    Color getColor(int propertyId) const;
    bool hasColor(std::string_view property) const { return hasColor(propertyToId(property)); }
    bool hasColor(int propertyId) const;

    // "_Color", white when unset.
    Color color() const { return hasColor(colorId()) ? getColor(colorId()) : Color::white(); }
    // The colour a renderer draws: the main colour tinted by the mask colour when one is set.
    Color drawColor() const;
    void setColor(Color c) { setColor(colorId(), c); }

    const std::shared_ptr<Texture>& mainTexture() const { return _mainTexture; }
    void setMainTexture(std::shared_ptr<Texture> t) { _mainTexture = std::move(t); }

    // A material shared by every renderer that names it in content ("material": "CarPaint").
    static std::shared_ptr<Material> shared(std::string_view name);
    static void clearShared();

private:
    std::string _name;
    std::vector<std::pair<int, Color>> _colors;
    std::shared_ptr<Texture> _mainTexture;
};
} // namespace bt
