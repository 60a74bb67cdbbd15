/*
 * Turns the garage's decisions into widget changes: switching objects on and off, writing texts
 * and filling bars. The small helpers at the top look up the object and its component on every
 * call and do nothing when either is missing, so a scene may leave widgets unassigned. Lock state
 * and part state each switch a whole group of widgets together, which keeps contradictory ones
 * from showing at once. The figures pass through share functions that may leave the range 0 to 1,
 * and setBar brings them back into it.
 */
#include "game/garage/GarageGUIController.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cstdio>

namespace game
{
BT_REGISTER_COMPONENT(GarageGUIController)

namespace
{
void setActive(const bt::ObjectRef& ref, bool on)
{
    if (bt::SceneObject* o = ref.get())
    {
        o->setActive(on);
    }
}

// Null covers both an unassigned reference and an object that has no Text on it.
bt::Text* textOf(const bt::ObjectRef& ref)
{
    const bt::SceneObject* o = ref.get();
    return o ? o->getComponent<bt::Text>() : nullptr;
}

void setText(const bt::ObjectRef& ref, const std::string& text)
{
    if (bt::Text* t = textOf(ref))
    {
        t->setText(text);
    }
}

void setBar(const bt::ObjectRef& ref, float share)
{
    const bt::SceneObject* o = ref.get();
    if (bt::Image* image = o ? o->getComponent<bt::Image>() : nullptr)
    {
        // Clamping here lets the share functions stay plain formulas: a car reaching 100 in 3 s
        // gives 1.1, and its bar is simply full.
        image->fillAmount = std::clamp(share, 0.0f, 1.0f);
    }
}

// The format must contain exactly one floating-point conversion, as the value is passed as a
// double. With "%.0f km/h", 182.4 becomes "182 km/h"; snprintf cuts a result longer than 31
// characters to fit.
std::string withUnit(const char* format, float value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, static_cast<double>(value));
    return buffer;
}
} // namespace

void GarageGUIController::describe(bt::TypeBuilder<GarageGUIController>& t)
{
    t.field("selectLbl", &GarageGUIController::selectLbl)
        .field("priceLbl", &GarageGUIController::priceLbl)
        .field("buyBtn", &GarageGUIController::buyBtn)
        .field("lockIcon", &GarageGUIController::lockIcon)
        .field("selectBtn", &GarageGUIController::selectBtn)
        .field("colorPanel", &GarageGUIController::colorPanel)
        .field("rimsPanel", &GarageGUIController::rimsPanel)
        .field("dialogBuying", &GarageGUIController::dialogBuying)
        .field("dialogBuyingPart", &GarageGUIController::dialogBuyingPart)
        .field("dialogNoMoney", &GarageGUIController::dialogNoMoney)
        .field("dialogNoVideo", &GarageGUIController::dialogNoVideo)
        .field("dialogFreeCoins", &GarageGUIController::dialogFreeCoins)
        .field("dialogVideoClosed", &GarageGUIController::dialogVideoClosed)
        .field("dialogBuyingColor", &GarageGUIController::dialogBuyingColor)
        .field("dialogBuyingRims", &GarageGUIController::dialogBuyingRims)
        .field("partPriceLbl", &GarageGUIController::partPriceLbl)
        .field("partBuyBtn", &GarageGUIController::partBuyBtn)
        .field("partInstalledLbl", &GarageGUIController::partInstalledLbl)
        .field("moneyTxt", &GarageGUIController::moneyTxt)
        .field("prefacePrice", &GarageGUIController::prefacePrice)
        .field("carNameLbl", &GarageGUIController::carNameLbl)
        .field("topSpeedLbl", &GarageGUIController::topSpeedLbl)
        .field("accelerationLbl", &GarageGUIController::accelerationLbl)
        .field("handlingLbl", &GarageGUIController::handlingLbl)
        .field("topSpeedBar", &GarageGUIController::topSpeedBar)
        .field("accelerationBar", &GarageGUIController::accelerationBar)
        .field("handlingBar", &GarageGUIController::handlingBar)
        .method("ShowDialogBuying", &GarageGUIController::ShowDialogBuying)
        .method("ShowDialogNoMoney", &GarageGUIController::ShowDialogNoMoney)
        .method("ShowDialogNoVideo", &GarageGUIController::ShowDialogNoVideo)
        .method("ShowDialogFreeCoins", &GarageGUIController::ShowDialogFreeCoins)
        .method("ShowInstalled", &GarageGUIController::ShowInstalled);
}

// The price, buy button and lock icon appear together, and the select button is their opposite.
// selectLbl is hidden in both cases.
void GarageGUIController::CarLocked(bool locked)
{
    setActive(selectLbl, false);
    setActive(priceLbl, locked);
    setActive(buyBtn, locked);
    setActive(lockIcon, locked);
    setActive(selectBtn, !locked);
}

void GarageGUIController::SetPrice(int price)
{
    if (bt::Text* t = textOf(priceLbl))
    {
        // With the default prefix, 5000 reads "price : 5000".
        t->setText(prefacePrice + std::to_string(price));
    }
}

void GarageGUIController::ShowDialogBuying() { setActive(dialogBuying, true); }
void GarageGUIController::ShowDialogNoMoney() { setActive(dialogNoMoney, true); }
void GarageGUIController::ShowDialogNoVideo() { setActive(dialogNoVideo, true); }
void GarageGUIController::ShowDialogFreeCoins() { setActive(dialogFreeCoins, true); }
void GarageGUIController::ShowDialogVideoClosed() { setActive(dialogVideoClosed, true); }
void GarageGUIController::CloseDialogBuying() { setActive(dialogBuying, false); }

void GarageGUIController::ShowMoney(const std::string& message)
{
    // moneyTxt refers to a general component, so the cast is what confirms it is a Text; an empty
    // reference or another type is ignored.
    if (auto* t = dynamic_cast<bt::Text*>(moneyTxt.get()))
    {
        t->setText(message);
    }
}

// The text changes at once, and the routine then colours it for one second without holding up the
// caller.
void GarageGUIController::ShowMoney(const std::string& message, bt::Color clr)
{
    ShowMoney(message);
    startRoutine(ChangeColor(clr));
}

bt::Routine GarageGUIController::ChangeColor(bt::Color clr)
{
    auto* t = dynamic_cast<bt::Text*>(moneyTxt.get());
    if (!t)
    {
        co_return;
    }
    // The current colour must be read before it is replaced, since it is what the routine puts
    // back after the wait.
    const bt::Color remembered = t->color;
    t->color = clr;
    co_await bt::wait(1.0f);
    // Looked up again because the text may have been destroyed during the second of waiting, which
    // would leave the earlier pointer dangling.
    if (auto* still = dynamic_cast<bt::Text*>(moneyTxt.get()))
    {
        still->color = remembered;
    }
}

// The counterpart of ShowInstalled: a part shows either its price and buy button or the installed
// label. The price arrives as text and gets the same prefix as a car's.
void GarageGUIController::ShowPartPrice(const std::string& price)
{
    setActive(partPriceLbl, true);
    if (bt::Text* t = textOf(partPriceLbl))
    {
        t->setText(prefacePrice + price);
    }
    setActive(partBuyBtn, true);
    setActive(partInstalledLbl, false);
}

void GarageGUIController::ShowInstalled()
{
    setActive(partPriceLbl, false);
    setActive(partBuyBtn, false);
    setActive(partInstalledLbl, true);
}
} // namespace game

namespace game
{
// 165 km/h gives 0.75, and anything above 220 goes past 1.
float GarageGUIController::speedShare(const CarFigures& f) { return f.topSpeedKmh / 220.0f; }
float GarageGUIController::accelerationShare(const CarFigures& f)
{
    // 9 s gives (14 - 9) / 10 = 0.5. A time of zero or less counts as having no figure; without
    // this test, 0 s would give 1.4 and fill the bar.
    return f.zeroTo100Seconds > 0.0f ? (14.0f - f.zeroTo100Seconds) / 10.0f : 0.0f;
}
// A smaller circle is better, so the share rises as the figure falls: 12 m gives 0.5 and 10 m
// gives 0.75.
float GarageGUIController::handlingShare(const CarFigures& f) { return (16.0f - f.turningCircleMetres) / 8.0f; }

void GarageGUIController::ShowCarFigures(const std::string& name, const CarFigures& figures)
{
    setText(carNameLbl, name);
    setText(topSpeedLbl, withUnit("%.0f km/h", figures.topSpeedKmh));
    // A car without a usable time shows a dash, matching the empty bar that accelerationShare
    // gives it.
    setText(accelerationLbl, figures.zeroTo100Seconds > 0.0f ? withUnit("%.1f s", figures.zeroTo100Seconds) : "-");
    setText(handlingLbl, withUnit("%.1f m", figures.turningCircleMetres));
    setBar(topSpeedBar, speedShare(figures));
    setBar(accelerationBar, accelerationShare(figures));
    setBar(handlingBar, handlingShare(figures));
}
} // namespace game
