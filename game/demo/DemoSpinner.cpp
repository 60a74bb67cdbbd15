/*
 * Polls the jump button before moving and turning, so a press already decides whether this frame
 * turns. Toggle flips the flag and rewrites the label together.
 */
#include "game/demo/DemoSpinner.h"

#include "engine/core/Core.h"
#include "engine/ui/Text.h"
#include "kits/input/InputKit.h"

BT_REGISTER_COMPONENT(DemoSpinner)

void DemoSpinner::describe(bt::TypeBuilder<DemoSpinner>& t)
{
    t.field("degreesPerSecond", &DemoSpinner::degreesPerSecond);
    t.field("spinning", &DemoSpinner::spinning);
    t.field("moveSpeed", &DemoSpinner::moveSpeed);
    t.field("label", &DemoSpinner::label);
    t.method("Toggle", &DemoSpinner::Toggle);
}

void DemoSpinner::Toggle()
{
    spinning = !spinning;
    showState();
}

void DemoSpinner::onStart() { showState(); }

void DemoSpinner::onUpdate()
{
    if (bt::InputKit::getButtonDown("Jump"))
    {
        Toggle();
    }
    const bt::Vec3 move(bt::InputKit::getAxis("Horizontal"), 0.0f, bt::InputKit::getAxis("Vertical"));
    // Scaled by frame time, so speed does not depend on frame rate: 3 m/s over 0.02 s is 0.06 m.
    transform().setPosition(transform().position() + move * moveSpeed * bt::Time::deltaTime());
    if (spinning)
    {
        // World space keeps the axis vertical on a tilted object; 45 degrees per second takes 8 s
        // a turn.
        transform().rotate(bt::Vec3(0.0f, degreesPerSecond * bt::Time::deltaTime(), 0.0f), bt::Space::World);
    }
}

void DemoSpinner::showState()
{
    if (bt::Text* text = label.get())
    {
        text->text = spinning ? "Spinning" : "Stopped";
    }
}
