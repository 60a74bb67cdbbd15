/*
 * Turns one press into an ordered run of work: the flat binding, then onClick, then the listeners
 * added in code. Each binding goes through invoke, which calls a method by name through the
 * target's world and then switches objects. Names are only looked up at press time, so
 * checkHandlers tests the same bindings beforehand and reports those that would fail. As a step
 * may change or destroy the button, press works on copies and watches the button through a Ref.
 */
#include "engine/ui/Button.h"

#include "engine/core/World.h"

namespace bt
{
BT_REGISTER_COMPONENT(Button)

void ButtonAction::describe(RecordBuilder<ButtonAction>& b)
{
    b.field("target", &ButtonAction::target);
    b.field("handler", &ButtonAction::handler);
    b.field("argument", &ButtonAction::argument);
    b.field("intArgument", &ButtonAction::intArgument);
    b.field("textArgument", &ButtonAction::textArgument);
    b.field("show", &ButtonAction::show);
    b.field("hide", &ButtonAction::hide);
}

// A failed handler doesn't stop the hiding and showing; the result reports the handler alone.
// Hiding comes first, so an object named in both ends up active.
bool ButtonAction::invoke(const Component& from) const
{
    bool ok = true;
    if (!handler.empty())
    {
        ok = callHandler(from);
    }
    if (SceneObject* o = hide.get())
    {
        o->setActive(false);
    }
    if (SceneObject* o = show.get())
    {
        o->setActive(true);
    }
    return ok;
}

bool ButtonAction::callHandler(const Component& from) const
{
    const std::string where = "button " + objectPathOf(&from.object());
    Component* c = target.get();
    if (!c || c->pendingDestroy())
    {
        Log::error(where + ": the target of handler \"" + handler + "\" is missing");
        return false;
    }
    // Stays empty for ButtonArgument::None; otherwise it holds exactly an int or a std::string.
    std::any arg;
    if (argument == ButtonArgument::Int)
    {
        arg = intArgument;
    }
    else if (argument == ButtonArgument::Text)
    {
        arg = textArgument;
    }
    if (!c->world().callMethod(*c, handler, arg))
    {
        Log::error(where + ": " + c->type().name() + " has no handler \"" + handler + "\"");
        return false;
    }
    return true;
}

// A binding that only shows or hides passes, but a target without a handler is reported, since
// invoke would silently ignore that target.
std::string ButtonAction::problem(const std::string& prefix) const
{
    const Component* c = target.get();
    if (handler.empty())
    {
        return c ? prefix + "handler: a target needs the name of one of its handlers" : std::string();
    }
    if (!c)
    {
        return prefix + "target: handler \"" + handler + "\" needs a target component";
    }
    if (!c->type().findMethod(handler))
    {
        return prefix + "handler: " + c->type().name() + " has no handler \"" + handler + "\"";
    }
    return {};
}

// Finds only a button bound directly to its own Press. A loop through other buttons passes here
// and is stopped by _pressing at run time.
void Button::checkHandlers(const Button& b, std::vector<std::string>& problems)
{
    const auto check = [&](const ButtonAction& a, const std::string& prefix)
    {
        if (std::string p = a.problem(prefix); !p.empty())
        {
            problems.push_back(std::move(p));
        }
        else if (a.target.get() == &b && a.handler == "Press")
        {
            problems.push_back(prefix + "handler: the button presses itself");
        }
    };
    // Aggregate initialisation: the values must follow the order in which ButtonAction declares
    // its members.
    check(ButtonAction{b.target, b.handler, b.argument, b.intArgument, b.textArgument, b.show, b.hide}, "");
    for (size_t i = 0; i < b.onClick.size(); ++i)
    {
        check(b.onClick[i], "onClick" + detail::indexField(i) + ".");
    }
}

void Button::describe(TypeBuilder<Button>& t)
{
    t.field("target", &Button::target);
    t.field("handler", &Button::handler);
    t.field("argument", &Button::argument);
    t.field("intArgument", &Button::intArgument);
    t.field("textArgument", &Button::textArgument);
    t.field("show", &Button::show);
    t.field("hide", &Button::hide);
    t.field("onClick", &Button::onClick);
    t.field("interactable", &Button::interactable);
    // The name content binds to; checkHandlers compares against the same text, so the two must
    // change together.
    t.method("Press", &Button::press);
    t.contentCheck(&Button::checkHandlers);
}

void Button::press()
{
    if (!canPress())
    {
        return;
    }
    if (_pressing)
    {
        Log::error("button " + objectPathOf(&object()) +
                   ": a press reached this button again while it was "
                   "being pressed (an action bound to its own Press?); refused");
        return;
    }
    // Set before any action runs, and not reached by a refused press, which therefore doesn't
    // prolong the pressed look.
    _pressedAt = Time::unscaledTime();
    // A handler may switch the button off or destroy it; the rest of the press still runs, as
    // a click is one event, but nothing here touches the button after it is gone.
    Ref<Button> self(this);
    _pressing = true;
    // Clears the flag on every way out, including the early returns below; a flag left set would
    // refuse all later presses. It goes through the Ref because the button may be gone by then.
    struct Release
    {
        Ref<Button>& button;
        ~Release()
        {
            if (Button* b = button.get())
            {
                b->_pressing = false;
            }
        }
    } release{self};
    std::vector<ButtonAction> actions;
    if (ButtonAction flat{target, handler, argument, intArgument, textArgument, show, hide}; !flat.empty())
    {
        actions.push_back(std::move(flat));
    }
    actions.insert(actions.end(), onClick.begin(), onClick.end());
    // Copied like the actions, so handlers may add or remove listeners during the loop. One added
    // now first runs on the next press; one removed now still runs in this press.
    const auto listeners = _listeners;
    for (const ButtonAction& a : actions)
    {
        // Tested before each step: canPress is not asked again, so switching the button off lets
        // the rest run, while a destroyed button ends the press.
        if (!self)
        {
            return;
        }
        a.invoke(*this);
    }
    for (const auto& [id, listener] : listeners)
    {
        if (!self)
        {
            return;
        }
        listener();
    }
}

// The initial -1 means not pressed yet. A press at 10.0 s shows at 10.1 s and no longer at 10.2 s.
bool Button::showsPressed() const { return _pressedAt >= 0.0 && Time::unscaledTime() - _pressedAt < PRESS_SHOWN; }

int Button::addListener(std::function<void()> listener)
{
    // Ids count up from 1 and are not reused after a removal, so an old id can't remove a newer
    // listener. An unknown id removes nothing.
    const int id = _nextListener++;
    _listeners.emplace_back(id, std::move(listener));
    return id;
}

void Button::removeListener(int id)
{
    std::erase_if(_listeners, [id](const auto& p) { return p.first == id; });
}
} // namespace bt
