/*
 * Checks which widget catches a point, what a button press calls, and how overlay drawing and text
 * measuring work with no display open. A test loads a small JSON scene, presses either by screen
 * position through UiSystem or straight through Button::press(), and reads the outcome from
 * MenuReceiver's list of calls or from the captured log. Positions are worked out by hand for a
 * 1280 x 720 screen with its origin at the bottom left, so the fixture's screen size and the scene
 * layouts must change together.
 */
#include "tests/support/SceneFixture.h"

#include "engine/content/Json.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/Panel.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>
#include <memory>

namespace bt::test
{
// Stands in for a menu: records the handlers its buttons call.
class MenuReceiver : public Component
{
    BT_COMPONENT(MenuReceiver, Component)
public:
    // Scenes bind to handlers by these strings, not by the C++ names, so a different spelling such
    // as "Resum" finds nothing. Select and Say take the value that a binding gives as intArgument
    // or textArgument.
    static void describe(TypeBuilder<MenuReceiver>& t)
    {
        t.method("Resume", &MenuReceiver::resume);
        t.method("Select", &MenuReceiver::select);
        t.method("Say", &MenuReceiver::say);
        t.method("CloseMenu", &MenuReceiver::closeMenu);
    }
    void resume() { calls.push_back("Resume"); }
    void select(int i) { calls.push_back("Select " + std::to_string(i)); }
    void say(std::string s) { calls.push_back("Say " + s); }
    // Deactivates the receiver's own object, which is /Game in these scenes, not /Menu.
    void closeMenu() { object().setActive(false); }
    // Kept in call order: the tests compare the whole list, so a missing, repeated or misplaced
    // call shows up.
    std::vector<std::string> calls;
};
BT_REGISTER_COMPONENT(MenuReceiver)

// Counts overlay passes and draws in them.
class OverlayProbe : public Component
{
    BT_COMPONENT(OverlayProbe, Component)
public:
    // Reads the tint before changing it and leaves it half transparent at the end, so the next
    // pass finds white only if the tint was put back in between.
    void onOverlay() override
    {
        ++passes;
        tintAtStart = Overlay::tint();
        Overlay::setTint({1, 1, 1, 0.5f});
        Overlay::label({10, 10, 200, 40}, "Press ''F'' key to Get In");
        Overlay::rect({0, 0, 5, 5}, Color::white());
    }
    int passes = 0;
    Color tintAtStart;
};
BT_REGISTER_COMPONENT(OverlayProbe)

namespace
{
// A menu panel over the whole screen with two buttons, the second one carrying a label, and
// an overlapping badge drawn last. Pixels from the bottom left of a 1280 x 720 screen.
const char* MENU = R"({"objects": [
  {"name": "Game", "components": [{"type": "MenuReceiver"}]},
  {"name": "Menu", "components": [
     {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     {"type": "Panel"}],
   "children": [
     {"name": "Resume", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, 100], "sizeDelta": [200, 60]},
        {"type": "Image", "color": [0.2, 0.2, 0.2, 1]},
        {"type": "Button", "target": "/Game:MenuReceiver", "handler": "Resume"}]},
     {"name": "Level", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, 0], "sizeDelta": [200, 60]},
        {"type": "Image"},
        {"type": "Button", "target": "/Game:MenuReceiver", "handler": "Select", "argument": "Int", "intArgument": 3,
         "onClick": [{"target": "/Game:MenuReceiver", "handler": "Say", "argument": "Text", "textArgument": "go"}]}],
      "children": [{"name": "Label", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "text": "Level 3", "alignment": "Center"}]}]},
     {"name": "Badge", "components": [
        {"type": "RectTransform", "anchoredPosition": [90, 100], "sizeDelta": [40, 40]},
        {"type": "Image", "raycastTarget": false}]},
     {"name": "Cover", "components": [
        {"type": "RectTransform", "anchoredPosition": [300, 0], "sizeDelta": [100, 100]},
        {"type": "Image"}]}]}]})";

class UiSystemTest : public SceneFixture
{
protected:
    // With this size the middle is (640, 360), so a centred widget at anchoredPosition [0, 100]
    // lies round (640, 460), the point most tests press.
    UiSystemTest() { Screen::setSize(1280, 720); }

    UiSystem& ui() { return world->system<UiSystem>(); }
    // Looks the receiver up by path on each call, so it cannot be used once a test has destroyed
    // /Game.
    MenuReceiver& game() { return component<MenuReceiver>("/Game"); }
};

// Resume covers x 540..740 and y 430..490, Level the same x and y 330..390, so each point lies in
// one button. Level's own handler runs before its onClick entry, hence "Select 3" before "Say go".
TEST_F(UiSystemTest, APressCallsTheBoundHandlerWithItsArgumentThenTheOtherBindings)
{
    load(MENU);
    EXPECT_TRUE(ui().pressAt({640, 460})); // Resume: centred 100 px above the middle
    EXPECT_TRUE(ui().pressAt({700, 370})); // on the label of Level: the press goes to its button
    EXPECT_EQ(game().calls, (std::vector<std::string>{"Resume", "Select 3", "Say go"}));
}

TEST_F(UiSystemTest, TheTopMostWidgetInHierarchyOrderCatchesThePoint)
{
    load(MENU);
    EXPECT_EQ(ui().hitTest({640, 460}).get(), &component<RectTransform>("/Menu/Resume"));
    // The badge overlaps Resume and is drawn later, but lets presses through.
    EXPECT_EQ(ui().hitTest({730, 460}).get(), &component<RectTransform>("/Menu/Resume"));
    // Off every button the panel catches the point, so the game does not take it as a world tap.
    EXPECT_EQ(ui().hitTest({100, 100}).get(), &component<RectTransform>("/Menu"));
    // True means that the press was caught, not that something was called: the panel has no
    // button, so the list stays empty.
    EXPECT_TRUE(ui().pressAt({100, 100}));
    EXPECT_TRUE(game().calls.empty());

    const std::vector<RectTransform*> order = ui().widgetsInOrder();
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(order[0], &component<RectTransform>("/Menu"));
    EXPECT_EQ(order[3], &component<RectTransform>("/Menu/Level/Label"));
    EXPECT_EQ(order[5], &component<RectTransform>("/Menu/Cover"));
    // As first sibling, Cover comes right after its parent, at index 1: the list follows the
    // present hierarchy, not the order of loading.
    object("/Menu/Cover").transform().setSiblingIndex(0);
    EXPECT_EQ(ui().widgetsInOrder()[1], &component<RectTransform>("/Menu/Cover"));
}

// Both worlds lay out against the one Screen, so the same point can be tried in each. A widget
// list shared between them would show up as a wrong count or a wrong hit.
TEST_F(UiSystemTest, EachWorldListsAndHitsOnlyItsOwnWidgets)
{
    load(MENU);
    auto newer = std::make_unique<World>();
    SceneObject& badge = newer->createObject("Badge");
    RectTransform& rect = badge.addComponent<RectTransform>();
    rect.anchoredPosition = {0, 100}; // right over the first world's Resume button
    badge.addComponent<Button>();
    UiSystem& newerUi = newer->system<UiSystem>();
    ASSERT_EQ(newerUi.widgetsInOrder().size(), 1u);
    EXPECT_EQ(newerUi.hitTest({640, 460}).get(), &rect);
    EXPECT_EQ(ui().widgetsInOrder().size(), 6u);
    EXPECT_EQ(ui().hitTest({640, 460}).get(), &component<RectTransform>("/Menu/Resume"));
    // This also ends badge and rect, so neither may be used below. The first world must go on
    // answering presses after the other one has gone.
    newer.reset();
    EXPECT_TRUE(ui().pressAt({640, 460}));
    EXPECT_EQ(game().calls, std::vector<std::string>{"Resume"});
}

TEST_F(UiSystemTest, HiddenOrLockedButtonsDoNothingAndAHiddenMenuCatchesNoPoints)
{
    load(MENU);
    component<Button>("/Menu/Resume").setInteractable(false);
    EXPECT_TRUE(ui().pressAt({640, 460})); // still caught: the locked button covers the point
    // With Level inactive the full-screen panel is still under (640, 360), so hitTest may return a
    // widget, only not Level.
    object("/Menu/Level").setActive(false);
    EXPECT_FALSE(ui().hitTest({640, 360}).get() == &component<RectTransform>("/Menu/Level"));
    component<Button>("/Menu/Level").press(); // a press in code obeys the same rules
    EXPECT_TRUE(game().calls.empty());

    // Hiding the parent takes its children out too: the point over Resume now hits nothing, and
    // pressAt reports the press as not caught.
    object("/Menu").setActive(false);
    EXPECT_FALSE(ui().hitTest({640, 460}));
    EXPECT_FALSE(ui().pressAt({640, 460}));
}

TEST_F(UiSystemTest, ABrokenBindingIsLoggedAndTheRestOfThePressStillRuns)
{
    load(MENU);
    Button& b = component<Button>("/Menu/Resume");
    // The handler is looked up by name at the press, so changing the field after loading is enough
    // to break the binding.
    b.handler = "Resum";
    int heard = 0;
    // Counts the presses that got past the failed binding: 1 after the first press, 2 after the
    // second, and still 2 after the third, when the listener has been removed.
    const int id = b.addListener([&] { ++heard; });
    LogCapture log;
    b.press();
    EXPECT_TRUE(log.contains("button /Menu/Resume: MenuReceiver has no handler \"Resum\""));
    EXPECT_EQ(heard, 1);

    // The handler name is still wrong here, but a missing target is found first and gives its own
    // message.
    world->destroyNow(object("/Game"));
    log.clear();
    b.press();
    EXPECT_TRUE(log.contains("target of handler \"Resum\" is missing"));
    b.removeListener(id);
    b.press();
    EXPECT_EQ(heard, 2);
}

TEST_F(UiSystemTest, AHandlerThatHidesItsMenuEndsThePressSafely)
{
    load(MENU);
    Button& b = component<Button>("/Menu/Resume");
    b.target = Ref<Component>(&component<MenuReceiver>("/Game"));
    b.handler = "CloseMenu";
    ButtonAction resume;
    resume.target = Ref<Component>(&game());
    resume.handler = "Resume";
    // Runs after the button's own handler, when CloseMenu has already deactivated /Game. Without
    // this second entry the test could not tell a press that carried on from one that stopped
    // there.
    b.onClick.push_back(resume);
    b.press();
    EXPECT_FALSE(object("/Game").activeSelf());
    EXPECT_EQ(game().calls, std::vector<std::string>{"Resume"}); // handlers run on inactive targets too
}

TEST_F(UiSystemTest, APressThatComesBackToTheSameButtonIsRefusedNotRepeated)
{
    // One button bound to its own Press, and two buttons pressing each other.
    load(R"({"objects": [
      {"name": "Game", "components": [{"type": "MenuReceiver"}]},
      {"name": "Self", "components": [{"type": "Button", "target": "/Self:Button", "handler": "Press",
         "onClick": [{"target": "/Game:MenuReceiver", "handler": "Resume"}]}]},
      {"name": "Ping", "components": [{"type": "Button", "target": "/Pong:Button", "handler": "Press"}]},
      {"name": "Pong", "components": [{"type": "Button", "target": "/Ping:Button", "handler": "Press",
         "onClick": [{"target": "/Game:MenuReceiver", "handler": "Select", "argument": "Int", "intArgument": 2}]}]}]})");
    LogCapture log;
    // The button's own handler comes first and is Press on itself. That inner press is refused and
    // logged, then the outer one goes on to onClick, so Resume is recorded once.
    component<Button>("/Self").press();
    EXPECT_EQ(game().calls, std::vector<std::string>{"Resume"}) << "the rest of the press runs once";
    EXPECT_TRUE(log.contains("button /Self: a press reached this button again")) << log.text();

    log.clear();
    // Ping presses Pong, Pong presses Ping, and that last press is refused, hence /Ping in the
    // log. Pong then finishes its onClick with "Select 2" before control returns to Ping.
    component<Button>("/Ping").press();
    EXPECT_EQ(game().calls, (std::vector<std::string>{"Resume", "Select 2"}));
    EXPECT_TRUE(log.contains("button /Ping: a press reached this button again")) << log.text();

    component<Button>("/Self").press(); // not stuck: a later press works again
    EXPECT_EQ(game().calls.size(), 3u);
}

TEST_F(UiSystemTest, ContentNamingAHandlerItsTargetLacksIsRefusedWithFileAndField)
{
    // The first field is a piece of JSON put into the Button of /B. The second is searched for
    // within the first error, so a row may leave out the file name and path.
    struct Case
    {
        const char* button;
        const char* message;
    };
    const Case cases[] = {
        {R"("target": "/Game:MenuReceiver", "handler": "Resum")",
         "test.json: /B: Button.handler: MenuReceiver has no handler \"Resum\""},
        {R"("onClick": [{"target": "/Game:MenuReceiver", "handler": "Resume"}, {"target": "/Game", "handler": "Togle"}])",
         "test.json: /B: Button.onClick[1].handler: MenuReceiver has no handler \"Togle\""},
        {R"("handler": "Resume")", "test.json: /B: Button.target: handler \"Resume\" needs a target component"},
        {R"("target": "/Game:MenuReceiver")", "Button.handler: a target needs the name of one of its handlers"},
        {R"("onClick": [{"target": "/B:Button", "handler": "Press"}])", "Button.onClick[0].handler: the button presses itself"},
    };
    for (const Case& c : cases)
    {
        const std::string scene = std::string(R"({"objects": [{"name": "Game", "components": [{"type": "MenuReceiver"}]},
            {"name": "B", "components": [{"type": "Button", )") + c.button + "}]}]}";
        Value doc;
        std::string error;
        ASSERT_TRUE(parseJson(scene, doc, error)) << error;
        // Loading accepts the same mistake that checkScene refuses below: at run time it matters
        // only when the button is pressed.
        EXPECT_TRUE(tryLoad(scene).ok) << "a running game logs a broken binding when pressed: " << c.button;
        world->clearScene();
        step();
        const LoadReport r = SceneLoader::checkScene(*world, doc, "test.json");
        EXPECT_FALSE(r.ok) << c.button;
        // front() needs a non-empty list, so a check that reports nothing fails on the comparison
        // below instead of crashing.
        const std::string first = r.errors.empty() ? "" : r.errors.front();
        EXPECT_NE(first.find(c.message), std::string::npos) << "got: " << first;
    }
    // The counterpart: a scene with good bindings must pass, or a check that refused everything
    // would satisfy the loop above.
    Value menu;
    std::string error;
    ASSERT_TRUE(parseJson(MENU, menu, error));
    EXPECT_TRUE(SceneLoader::checkScene(*world, menu, "menu.json").ok);
}

TEST_F(UiSystemTest, ABindingShowsAndHidesObjectsWithOrWithoutAHandler)
{
    load(R"({"objects": [
      {"name": "Game", "components": [{"type": "MenuReceiver"}]},
      {"name": "Pause", "components": [
         {"type": "RectTransform", "sizeDelta": [100, 60]}, {"type": "Image"},
         {"type": "Button", "target": "/Game:MenuReceiver", "handler": "Resume", "show": "/Panel", "hide": "/Pause"}]},
      {"name": "Panel", "active": false, "components": [{"type": "RectTransform", "sizeDelta": [400, 300]}],
       "children": [{"name": "Close", "components": [
         {"type": "RectTransform", "anchoredPosition": [0, -100], "sizeDelta": [100, 60]}, {"type": "Image"},
         {"type": "Button", "onClick": [{"hide": "/Panel"}, {"show": "/Pause"}]}]}]}]})");
    // Pause covers x 590..690 and y 330..390. One press calls the handler and also applies both
    // show and hide.
    EXPECT_TRUE(ui().pressAt({640, 360}));
    EXPECT_EQ(game().calls, std::vector<std::string>{"Resume"});
    EXPECT_TRUE(object("/Panel").activeSelf());
    EXPECT_FALSE(object("/Pause").activeSelf());

    LogCapture log;
    // Panel is centred on (640, 360) and Close sits 100 px lower, at (640, 260). Its first entry
    // hides /Panel, the button's own parent, and the second must still run and show /Pause.
    EXPECT_TRUE(ui().pressAt({640, 260})); // the panel's own close button, no handler at all
    EXPECT_FALSE(object("/Panel").activeSelf());
    EXPECT_TRUE(object("/Pause").activeSelf());
    EXPECT_EQ(log.errorCount(), 0) << log.text();
}

TEST_F(UiSystemTest, TheOverlayPassRunsWithoutADisplayAndStartsEachPassWhite)
{
    load(R"({"objects": [{"name": "Hud", "components": [{"type": "OverlayProbe"}]}]})");
    world->system<UiSystem>();
    // Two frames give two passes. tintAtStart is overwritten by each, so it holds what the second
    // found after the first had left an alpha of 0.5.
    step(2);
    OverlayProbe& p = component<OverlayProbe>("/Hud");
    EXPECT_EQ(p.passes, 2);
    EXPECT_EQ(p.tintAtStart, Color::white()); // the half-transparent tint of the last pass is gone
    // The tint goes back to white when a pass starts, not when it ends, so the last one set can
    // still be read here.
    EXPECT_EQ(Overlay::tint(), (Color{1, 1, 1, 0.5f}));
}

TEST_F(UiSystemTest, TextMeasuresWithoutADisplayAndWrapsAtSpaces)
{
    const Vec2 one = Draw2D::measureText("Level", 20);
    EXPECT_GT(one.x, 30.0f);
    EXPECT_NEAR(one.y, Draw2D::lineHeight(20), 1e-3f);
    // The limit holds one "Level" with 5 px to spare but not two, so the text breaks at the space:
    // two lines high and as wide as one word, the space not counted.
    const Vec2 wrapped = Draw2D::measureText("Level Level", 20, one.x + 5);
    EXPECT_NEAR(wrapped.y, 2 * Draw2D::lineHeight(20), 1e-3f);
    EXPECT_NEAR(wrapped.x, one.x, 1e-3f);
    EXPECT_NEAR(Draw2D::measureText("a\nb\nc", 10).y, 3 * Draw2D::lineHeight(10), 1e-3f);
    EXPECT_EQ(Draw2D::measureText("", 10), Vec2(0, 0));
    EXPECT_GT(Draw2D::measureText("Prix \xC3\xA0 payer \xE2\x82\xAC", 12).x, 0.0f); // Latin-1 and beyond
    // At size 0 the height is 0 as well, not one line.
    EXPECT_EQ(Draw2D::measureText("x", 0), Vec2(0, 0));
}
} // namespace
} // namespace bt::test
