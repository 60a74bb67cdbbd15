// Named messages: a method called by name on every component of an object (or of a whole
// subtree), in component order.
#pragma once

#include "engine/core/detail/WalkScratch.h"

#include <any>
#include <string_view>

namespace bt
{
enum class Receiver;

namespace detail
{
class MessageDispatch
{
public:
    explicit MessageDispatch(WalkScratch& scratch) : _scratch(scratch) {}

    // With Receiver::Required, an error line when no component received it.
    void send(SceneObject& obj, std::string_view name, const std::any& arg, Receiver receiver);
    // The same over the object and all its descendants: one error line for the whole subtree.
    void broadcast(SceneObject& obj, std::string_view name, const std::any& arg, Receiver receiver);
    // False when the component has no method of that name.
    static bool call(Component& c, std::string_view name, const std::any& arg);

private:
    // How many components of the object received it.
    int deliver(SceneObject& obj, std::string_view name, const std::any& arg);

    WalkScratch& _scratch;
};
} // namespace detail
} // namespace bt
