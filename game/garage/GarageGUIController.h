// The garage screen's widgets: the price, buy button and lock icon of the car on show, the select
// button, the dialogs the garage opens, a part's price widgets, a money text that can flash, and the
// name and figures of the car on show (each figure a text and a bar).
// It holds no game state; the garage controller on the same object decides what is shown.
#pragma once

#include "engine/core/Core.h"
#include "game/garage/CarFigures.h"

#include <string>

namespace game
{
class GarageGUIController : public bt::Component
{
    BT_COMPONENT(GarageGUIController, bt::Component)
public:
    bt::ObjectRef selectLbl;
    bt::ObjectRef priceLbl;
    bt::ObjectRef buyBtn;
    bt::ObjectRef lockIcon;
    bt::ObjectRef selectBtn; // shown only while an unlocked car is on show: a locked car cannot be chosen
    bt::ObjectRef colorPanel;
    bt::ObjectRef rimsPanel;
    bt::ObjectRef dialogBuying;
    bt::ObjectRef dialogBuyingPart;
    bt::ObjectRef dialogNoMoney;
    bt::ObjectRef dialogNoVideo;
    bt::ObjectRef dialogFreeCoins;
    bt::ObjectRef dialogVideoClosed; // a rewarded video closed before its end: no coins
    bt::ObjectRef dialogBuyingColor;
    bt::ObjectRef dialogBuyingRims;
    bt::ObjectRef partPriceLbl;
    bt::ObjectRef partBuyBtn;
    bt::ObjectRef partInstalledLbl;
    bt::Ref<bt::Component> moneyTxt; // a Text
    bt::ObjectRef carNameLbl;
    bt::ObjectRef topSpeedLbl, accelerationLbl, handlingLbl; // texts
    bt::ObjectRef topSpeedBar, accelerationBar, handlingBar; // images filled by the figure's share
    std::string prefacePrice = "price : ";

    static void describe(bt::TypeBuilder<GarageGUIController>& t);

    void CarLocked(bool locked);
    void SetPrice(int price);
    void ShowDialogBuying();
    void ShowDialogNoMoney();
    void ShowDialogNoVideo();
    void ShowDialogFreeCoins();
    void ShowDialogVideoClosed();
    void CloseDialogBuying();
    void ShowMoney(const std::string& message);
    void ShowMoney(const std::string& message, bt::Color clr);
    bt::Routine ChangeColor(bt::Color clr);
    void ShowPartPrice(const std::string& price);
    void ShowInstalled();
    void ShowCarFigures(const std::string& name, const CarFigures& figures);
    // Bar shares: 220 km/h fills the speed bar, 4 s to 100 fills the acceleration bar (14 s and
    // slower shows empty), a turning circle of 8 m fills the handling bar (16 m and more empty).
    static float speedShare(const CarFigures& f);
    static float accelerationShare(const CarFigures& f);
    static float handlingShare(const CarFigures& f);
};
} // namespace game
