/*
 * Runs the garage around curCarIndex, the position in carList of the car on show. The step buttons
 * change that index and then call ShowCar, which switches the models, settles the lock state from
 * the saved settings and passes the result to the GUI component. Buying takes two steps: OnBtnBuy
 * only opens a dialog, and PlayerBuyCar checks again and pays. selCarIndex follows the last
 * unlocked car shown and is written to the settings by OnBtnExit, while OnBtnSelect writes the
 * choice at once. The video reward arrives through a listener that lives from onStart to
 * onDestroy.
 */
#include "game/garage/GarageController.h"

#include "engine/content/SceneManager.h"
#include "engine/core/SavedSettings.h"
#include "engine/input/Input.h"
#include "game/ads/AdsManager.h"
#include "game/common/Constants.h"
#include "kits/input/InputKit.h"

namespace game
{
BT_REGISTER_COMPONENT(GarageController)

void GarageController::describe(bt::TypeBuilder<GarageController>& t)
{
    // The index fields stop at 63 because carList holds at most 64 entries, so the last position
    // is 63.
    t.field("freeCoinsReward", &GarageController::freeCoinsReward, bt::Range{1, 1000000})
        .onePerObject()
        .field("shop", &GarageController::shop)
        .field("shopBtn", &GarageController::shopBtn)
        .field("freeBtn", &GarageController::freeBtn)
        .field("curCarIndex", &GarageController::curCarIndex, bt::Range{0, 63})
        .field("selCarIndex", &GarageController::selCarIndex, bt::Range{0, 63})
        .field("carList", &GarageController::carList, bt::Range{1, 64})
        .field("currentColor", &GarageController::currentColor)
        .field("originColor", &GarageController::originColor)
        .field("currentRims", &GarageController::currentRims)
        .field("originRims", &GarageController::originRims)
        .method("OnBtnNext", &GarageController::OnBtnNext)
        .method("OnBtnPrev", &GarageController::OnBtnPrev)
        .method("OnBtnBuy", &GarageController::OnBtnBuy)
        .method("PlayerBuyCar", &GarageController::PlayerBuyCar)
        .method("OnBtnSelect", &GarageController::OnBtnSelect)
        .method("OnBtnExit", &GarageController::OnBtnExit)
        .method("OnBtnFreeCoins", &GarageController::OnBtnFreeCoins)
        .method("OnBtnShowRewardedVideo", &GarageController::OnBtnShowRewardedVideo)
        .method("FreeCoinsReward", &GarageController::FreeCoinsReward)
        .method("OnBtnColor", &GarageController::OnBtnColor)
        .method("OnBtnShop", &GarageController::OnBtnShop)
        .method("OnBtnBuyPart", &GarageController::OnBtnBuyPart)
        .method("PlayerBuyPart", &GarageController::PlayerBuyPart)
        .method("OnBtnRims", &GarageController::OnBtnRims)
        .method("PlayerWantBuyColor", &GarageController::PlayerWantBuyColor)
        .method("RestoreColor", &GarageController::RestoreColor)
        .method("PlayerWantBuyRims", &GarageController::PlayerWantBuyRims)
        .method("RestoreRims", &GarageController::RestoreRims)
        .method("OnBtnPurchase", &GarageController::OnBtnPurchase);
}

void GarageController::onCreate()
{
    // Fetched before onStart, whose ShowCar call already needs the GUI. The methods test both
    // references for null before using them, so an object without one of these components skips
    // that work.
    guiController = bt::Ref<GarageGUIController>(getComponent<GarageGUIController>());
    money = bt::Ref<PlayerMoney>(getComponent<PlayerMoney>());
}

void GarageController::onStart()
{
    int i = bt::SavedSettings::getInt(Constants::SELECTED_CAR_PREF, 0);
    if (i < 0 || static_cast<size_t>(i) >= carList.size())
    {
        i = 0; // a shortened car list or a hand-edited save: show the first car
    }
    // Both indices are set before ShowCar because the lock check and the figures read curCarIndex,
    // not the argument passed to ShowCar.
    curCarIndex = selCarIndex = i;
    ShowCar(i);
    for (const bt::ObjectRef* hidden : {&freeBtn, &shopBtn})
    {
        if (bt::SceneObject* o = hidden->get())
        {
            o->setActive(false);
        }
    }
    if (bt::SceneObject* o = shop.get())
    {
        bt::destroy(*o);
    }
    currentRims = bt::SavedSettings::getInt(Constants::CAR_RIMS_PREF, 0);
    currentColor = bt::SavedSettings::getInt(Constants::CAR_COLOR_PREF, 0);

    // Coins come only for a video watched to the end; one closed early gives nothing, and says so.
    if (AdsManager* ads = AdsManager::Instance())
    {
        // The callback holds a reference instead of a bare this, so a video that ends after the
        // garage is gone finds null and returns without touching it.
        bt::Ref<GarageController> self(this);
        _rewardListener = ads->addRewardedVideoListener(
            [self](bool watched)
            {
                GarageController* garage = self.get();
                if (!garage)
                {
                    return;
                }
                if (watched)
                {
                    garage->FreeCoinsReward();
                }
                else if (GarageGUIController* gui = garage->guiController.get())
                {
                    gui->ShowDialogVideoClosed();
                }
            });
    }
}

void GarageController::onDestroy()
{
    // A handle of 0 stands for no registration, which is the case when onStart found no ads
    // manager.
    if (AdsManager* ads = AdsManager::Instance(); ads && _rewardListener)
    {
        ads->removeRewardedVideoListener(_rewardListener);
    }
}

void GarageController::onUpdate()
{
    // The device's back key; not while a dialog or an advert covers the garage.
    if ((bt::Input::getKeyUp(bt::Key::Escape) || bt::Input::getKeyUp(bt::Key::Back)) &&
        !bt::InputKit::gameInputBlocked())
    {
        OnBtnExit();
    }
}

// Returns null for an index outside the list, an empty reference or a model without a CarLocked,
// so callers need only one test.
CarLocked* GarageController::marker(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= carList.size())
    {
        return nullptr;
    }
    const bt::SceneObject* car = carList[static_cast<size_t>(index)].get();
    return car ? car->getComponent<CarLocked>() : nullptr;
}

// A car without a marker counts as not unlocked, so it can be neither selected nor saved on exit.
bool GarageController::showingUnlockedCar() const
{
    const CarLocked* m = marker(curCarIndex);
    return m && !m->carLocked;
}

// Callers set curCarIndex to the same index first: the argument picks the model, but the lock,
// price and figures come from curCarIndex.
void GarageController::ShowCar(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= carList.size())
    {
        return; // an empty list shows nothing
    }
    // Hiding the whole list first means it does not matter which model was visible before,
    // including several left active in the scene.
    for (const bt::ObjectRef& car : carList)
    {
        if (bt::SceneObject* o = car.get())
        {
            o->setActive(false);
        }
    }
    if (bt::SceneObject* o = carList[static_cast<size_t>(index)].get())
    {
        o->setActive(true);
    }
    // Must run before the test below, because it may clear carLocked for a car bought in an
    // earlier session; otherwise that car would not become the selected one on its first showing.
    CheckCarLock();
    if (showingUnlockedCar())
    {
        selCarIndex = curCarIndex;
    }
    showFigures();
}

// Indexes carList without a range check, so curCarIndex must already be valid. If ofModel returns
// false, the GUI is not called and keeps the previous car's name and figures.
void GarageController::showFigures()
{
    const bt::SceneObject* car = carList[static_cast<size_t>(curCarIndex)].get();
    const CarLocked* m = marker(curCarIndex);
    CarFigures figures;
    if (GarageGUIController* gui = guiController.get(); gui && car && CarFigures::ofModel(*car, figures))
    {
        gui->ShowCarFigures(m ? m->carName : std::string(), figures);
    }
}

void GarageController::CheckCarLock()
{
    CarLocked* m = marker(curCarIndex);
    GarageGUIController* gui = guiController.get();
    if (!m || !gui)
    {
        return;
    }
    bool locked = false;
    if (m->carLocked)
    {
        // Only a car still marked locked reads the settings; a stored value other than 0 opens it
        // and the flag then stays cleared. The key is built from the position in carList, so
        // reordering the list would hand a stored purchase to a different car.
        m->carLocked = bt::SavedSettings::getInt(Constants::openCarKey(curCarIndex), 0) == 0;
        locked = m->carLocked;
    }
    if (locked)
    {
        gui->CarLocked(true);
        gui->SetPrice(m->carPrice);
    }
    else
    {
        gui->CarLocked(false);
    }
}

void GarageController::OnBtnNext()
{
    if (carList.empty())
    {
        return;
    }
    // Wraps at the end: with 5 cars, index 4 goes to 0 and index 2 goes to 3.
    curCarIndex = curCarIndex + 1 >= static_cast<int>(carList.size()) ? 0 : curCarIndex + 1;
    ShowCar(curCarIndex);
}

void GarageController::OnBtnPrev()
{
    if (carList.empty())
    {
        return;
    }
    // Wraps at the start: with 5 cars, index 0 goes to 4.
    curCarIndex = curCarIndex == 0 ? static_cast<int>(carList.size()) - 1 : curCarIndex - 1;
    ShowCar(curCarIndex);
}

void GarageController::OnBtnBuy()
{
    const CarLocked* m = marker(curCarIndex);
    const PlayerMoney* wallet = money.get();
    GarageGUIController* gui = guiController.get();
    if (!m || !wallet || !gui)
    {
        return;
    }
    // Having exactly the price is enough: 500 coins buy a car costing 500, while 499 open the
    // no-money dialog. Nothing is paid here.
    if (wallet->GetMoney() < m->carPrice)
    {
        gui->ShowDialogNoMoney();
    }
    else
    {
        gui->ShowDialogBuying();
    }
}

void GarageController::PlayerBuyCar()
{
    CarLocked* m = marker(curCarIndex);
    PlayerMoney* wallet = money.get();
    if (GarageGUIController* gui = guiController.get())
    {
        gui->CloseDialogBuying();
    }
    // Checked again at the confirmation: the dialog may have stayed open while the money changed,
    // and a second confirmation must not buy the same car twice.
    if (!m || !wallet || !m->carLocked || wallet->GetMoney() < m->carPrice)
    {
        return;
    }
    // The payment and the unlocked car are stored in one write: stopping the game at any moment
    // leaves the car paid for and open, or neither.
    if (!wallet->Purchase(m->carPrice, {bt::SavedSettings::intEntry(Constants::openCarKey(curCarIndex), 1)}))
    {
        return;
    }
    m->carLocked = false;
    // Showing the car again swaps the price and buy button for the select button, now that the
    // flag is cleared.
    ShowCar(curCarIndex);
    selCarIndex = curCarIndex;
}

void GarageController::OnBtnSelect()
{
    if (!showingUnlockedCar())
    {
        return; // a car not bought yet cannot be the one the player drives
    }
    selCarIndex = curCarIndex;
    bt::SavedSettings::setInt(Constants::SELECTED_CAR_PREF, curCarIndex);
    ShowCar(curCarIndex);
}

void GarageController::OnBtnExit()
{
    // With an unlocked car on show, selCarIndex already equals curCarIndex, so leaving the garage
    // chooses that car even without a press of select. With a locked one on show nothing is
    // written, and the earlier saved choice stands.
    if (showingUnlockedCar())
    {
        bt::SavedSettings::setInt(Constants::SELECTED_CAR_PREF, selCarIndex);
    }
    bt::SceneManager::loadScene(Constants::MENU_SCENE);
}

void GarageController::OnBtnFreeCoins()
{
    if (GarageGUIController* gui = guiController.get())
    {
        gui->ShowDialogFreeCoins();
    }
}

void GarageController::OnBtnShowRewardedVideo()
{
    AdsManager* ads = AdsManager::Instance();
    if (!ads)
    {
        return;
    }
    // This only starts the video. The coins come later, through the listener registered in
    // onStart; a false result means no video was shown, and the player is told so.
    if (!ads->ShowAdsReward())
    {
        if (GarageGUIController* gui = guiController.get())
        {
            gui->ShowDialogNoVideo();
        }
    }
}

void GarageController::FreeCoinsReward()
{
    if (PlayerMoney* wallet = money.get())
    {
        wallet->AddMoney(freeCoinsReward, false);
    }
}

void GarageController::OnBtnColor(int num)
{
    // The old index is saved before it is overwritten, so these two lines must keep their order.
    originColor = currentColor;
    currentColor = num;
}

void GarageController::OnBtnShop()
{
    if (bt::SceneObject* o = shop.get())
    {
        o->setActive(true);
    }
}

// Gives null for an index outside the list or an empty entry, so callers must test the result.
bt::Transform* GarageController::GetCarTransform() const
{
    if (curCarIndex < 0 || static_cast<size_t>(curCarIndex) >= carList.size())
    {
        return nullptr;
    }
    bt::SceneObject* car = carList[static_cast<size_t>(curCarIndex)].get();
    return car ? &car->transform() : nullptr;
}
} // namespace game
