// A pressable widget. A press calls the named handler of a component bound in content
// ("target": "/UI/Menu:PauseMenu", "handler": "Resume"), with an optional int or text argument,
// then every listener added in code. Further bindings go in "onClick" (a list of the same).
// A binding may also show one object and hide another ("show": "/UI/Dialog", "hide": "/UI/Menu"),
// with or without a handler: dialogs and panels open and close without code.
// Pressing does nothing while the button is not interactable or not active and enabled.
// A press shows: the button reads as pressed for a moment after it (a press acts as the finger
// comes down), so even a tap that opens a page at once is seen.
#pragma once

#include "engine/core/Component.h"

#include <functional>
#include <string>
#include <vector>

namespace bt
{
enum class ButtonArgument
{
    None,
    Int,
    Text
};

template <> struct EnumNames<ButtonArgument>
{
    static constexpr std::pair<const char*, ButtonArgument> values[] = {
        {"None", ButtonArgument::None}, {"Int", ButtonArgument::Int}, {"Text", ButtonArgument::Text}};
};

struct ButtonAction
{
    Ref<Component> target;
    std::string handler;
    ButtonArgument argument = ButtonArgument::None;
    int intArgument = 0;
    std::string textArgument;
    ObjectRef show; // switched on by the press
    ObjectRef hide; // switched off by the press

    static void describe(RecordBuilder<ButtonAction>& b);
    bool empty() const { return handler.empty() && !show && !hide; }
    // Calls the handler (if any), then hides and shows; false (with a log line) when the handler's
    // target is gone or has no such handler.
    bool invoke(const Component& from) const;
    // Why this binding cannot work as loaded ("" when it can); the field named is `prefix` + field.
    std::string problem(const std::string& prefix) const;

private:
    bool callHandler(const Component& from) const;
};

class Button : public Component
{
    BT_COMPONENT(Button, Component)
public:
    static void describe(TypeBuilder<Button>& t);

    // The first binding, written flat in content.
    Ref<Component> target;
    std::string handler;
    ButtonArgument argument = ButtonArgument::None;
    int intArgument = 0;
    std::string textArgument;
    ObjectRef show;
    ObjectRef hide;
    std::vector<ButtonAction> onClick;
    bool interactable = true;

    // Presses the button as a click or a tap would. A press that reaches this same button again
    // while it runs (an action bound to its own Press, or a loop through other buttons) is refused
    // with an error line.
    void press();
    int addListener(std::function<void()> listener);
    void removeListener(int id);
    void setInteractable(bool on) { interactable = on; }
    bool canPress() const { return interactable && isActiveAndEnabled(); }
    // Pressed now, for drawing: within PRESS_SHOWN seconds of real time after a press (menus are
    // pressed while the game is paused).
    bool showsPressed() const;
    static constexpr float PRESS_SHOWN = 0.15f;
    // Content check: every handler is one its target has.
    static void checkHandlers(const Button& b, std::vector<std::string>& problems);

private:
    std::vector<std::pair<int, std::function<void()>>> _listeners;
    int _nextListener = 1;
    bool _pressing = false;
    double _pressedAt = -1.0; // unscaled time of the last press
};
} // namespace bt
