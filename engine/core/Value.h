// A small tree of content values (null, bool, number, text, array, record), the form in which
// scene files reach the component registry and in which components are dumped. The JSON text
// form lives in engine/content, so this header stays cheap to include.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace bt
{
class Value
{
public:
    using Array = std::vector<Value>;
    using Members = std::vector<std::pair<std::string, Value>>; // keeps file order

    enum class Kind
    {
        Null,
        Bool,
        Number,
        String,
        Array,
        Object
    };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : _v(b) {}
    Value(int i) : _v(static_cast<double>(i)) {}
    Value(double d) : _v(d) {}
    Value(float f) : _v(static_cast<double>(f)) {}
    Value(const char* s) : _v(std::string(s)) {}
    Value(std::string s) : _v(std::move(s)) {}
    Value(std::string_view s) : _v(std::string(s)) {}
    Value(Array a) : _v(std::move(a)) {}
    static Value object(Members m = {})
    {
        Value v;
        v._v = std::move(m);
        return v;
    }

    Kind kind() const { return static_cast<Kind>(_v.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }

    bool asBool() const { return std::get<bool>(_v); }
    double asNumber() const { return std::get<double>(_v); }
    const std::string& asString() const { return std::get<std::string>(_v); }
    const Array& asArray() const { return std::get<Array>(_v); }
    Array& asArray() { return std::get<Array>(_v); }
    const Members& members() const { return std::get<Members>(_v); }
    Members& members() { return std::get<Members>(_v); }

    // Member lookup on a record; null when absent or when this is not a record.
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    // Sets or adds a member (turns a null into a record first).
    void set(std::string_view key, Value v);

    // Short description of the kind for error messages ("a number", "text", ...).
    static const char* kindName(Kind k);
    const char* kindName() const { return kindName(kind()); }

private:
    std::variant<std::nullptr_t, bool, double, std::string, Array, Members> _v;
};
} // namespace bt
