// Copies of live object trees, next to instancing a template: a widget kept in the scene as a
// prototype is copied for every bar or arrow a screen needs. Every object, its name, tag, layer,
// active flag and local pose, and every component with its described fields are copied; a
// reference that points into the original tree points at the matching part of the copy, one that
// points outside stays where it was. What components build for themselves at run time (children
// made in a creation step, private state) is not copied: the copy's own creation steps make it.
#pragma once

namespace bt
{
class SceneObject;

// Builds the copy under `parent` (at the top level when none), then runs the creation and enable
// steps of what is active in it, inside this call. Null when the original is waiting to be
// destroyed.
SceneObject* instantiate(SceneObject& original, SceneObject* parent = nullptr);
} // namespace bt
