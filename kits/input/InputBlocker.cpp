/*
 * Blocks game input under the component's own address, so overlapping panels each hold their own
 * block.
 */
#include "kits/input/InputBlocker.h"

#include "kits/input/InputKit.h"

namespace bt
{
BT_REGISTER_COMPONENT(InputBlocker)

void InputBlocker::onEnable() { InputKit::blockGameInput(this, true); }
void InputBlocker::onDisable() { InputKit::blockGameInput(this, false); }
} // namespace bt
