// The garage: one car model per car of the game, in the game's order. It shows one at a time,
// steps through them with wrap-around, says whether the car on show is locked and what it costs,
// buys it with the wallet's coins, records the car the player will drive, and offers free coins
// for a rewarded video watched to the end.
#pragma once

#include "engine/core/Core.h"
#include "game/data/PlayerMoney.h"
#include "game/garage/CarLocked.h"
#include "game/garage/GarageGUIController.h"

#include <vector>

namespace game
{
class GarageController : public bt::Component
{
    BT_COMPONENT(GarageController, bt::Component)
public:
    int freeCoinsReward = 1000;
    bt::ObjectRef shop;
    bt::ObjectRef shopBtn;
    bt::ObjectRef freeBtn;
    int curCarIndex = 0;
    int selCarIndex = 0;
    bt::Ref<GarageGUIController> guiController;
    bt::Ref<PlayerMoney> money;
    std::vector<bt::ObjectRef> carList; // every entry carries a CarLocked
    int currentColor = 0;
    int originColor = 0;
    int currentRims = 0;
    int originRims = 0;

    static void describe(bt::TypeBuilder<GarageController>& t);

    void ShowCar(int index);
    void CheckCarLock();
    void OnBtnNext();
    void OnBtnPrev();
    void OnBtnBuy();
    void PlayerBuyCar();
    void OnBtnSelect();
    void OnBtnExit();
    void OnBtnFreeCoins();
    void OnBtnShowRewardedVideo();
    void FreeCoinsReward();
    void OnBtnColor(int num);
    void OnBtnShop();
    bt::Transform* GetCarTransform() const;
    void OnBtnBuyPart() {}
    void PlayerBuyPart() {}
    void OnBtnRims(int) {}
    void PlayerWantBuyColor() {}
    void RestoreColor() {}
    void PlayerWantBuyRims() {}
    void RestoreRims() {}
    void OnBtnPurchase(int) {}

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    CarLocked* marker(int index) const;
    bool showingUnlockedCar() const;
    void showFigures();
    int _rewardListener = 0;
};
} // namespace game
