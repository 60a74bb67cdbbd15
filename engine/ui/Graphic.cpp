/*
 * Registers the base of drawn widgets, with raycastTarget as its content field.
 */
#include "engine/ui/Graphic.h"

namespace bt
{
BT_REGISTER_COMPONENT(Graphic)

void Graphic::describe(TypeBuilder<Graphic>& t) { t.field("raycastTarget", &Graphic::raycastTarget); }
} // namespace bt
