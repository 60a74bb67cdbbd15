/*
 * Registers the panel, which describes no content field of its own.
 */
#include "engine/ui/Panel.h"

namespace bt
{
BT_REGISTER_COMPONENT(Panel)

void Panel::describe(TypeBuilder<Panel>&) {}
} // namespace bt
