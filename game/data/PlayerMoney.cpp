#include "game/data/PlayerMoney.h"

#include "engine/core/Application.h"

#include "engine/core/SavedSettings.h"
#include "game/common/Constants.h"
#include "game/data/Utilities.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace game
{
BT_REGISTER_COMPONENT(PlayerMoney)

void PlayerMoney::describe(bt::TypeBuilder<PlayerMoney>& t)
{
    t.field("moneyLbl", &PlayerMoney::moneyLbl)
        .onePerObject()
        .field("money", &PlayerMoney::money)
        .field("clickSound", &PlayerMoney::clickSound)
        .field("addedMoney", &PlayerMoney::addedMoney)
        .field("decrementValue", &PlayerMoney::decrementValue)
        .field("precalcMoney", &PlayerMoney::precalcMoney)
        .field("moneyTxt", &PlayerMoney::moneyTxt)
        .method("SaveMoney", &PlayerMoney::SaveMoney)
        .method("LoadMoney", &PlayerMoney::LoadMoney);
}

void PlayerMoney::onCreate()
{
    const bt::SceneObject* label = moneyLbl.get();
    bt::Text* text = label ? label->getComponent<bt::Text>() : getComponent<bt::Text>();
    moneyTxt = bt::Ref<bt::Text>(text);
}

void PlayerMoney::onEnable() { LoadMoney(); }

void PlayerMoney::AddMoney(int _money, bool sound)
{
    (void)sound;
    // A change during a count would otherwise drop what the earlier one has not counted yet
    // (a reward followed at once by a purchase would lose coins): the new target includes it.
    // Sums are taken wide and the target kept within the wallet's range: a reward on a balance near
    // the largest number would otherwise overflow.
    const int64_t pending = addedMoney != 0 ? int64_t{precalcMoney} - money : 0;
    const int64_t target = std::clamp<int64_t>(int64_t{money} + pending + _money, 0, MAX_MONEY);
    addedMoney = static_cast<int>(std::clamp<int64_t>(target - money, INT32_MIN, INT32_MAX));
    // Halves round to the even neighbour (the default rounding mode).
    decrementValue = static_cast<int>(std::nearbyint(static_cast<double>(bt::Time::deltaTime()) * addedMoney));
    if (addedMoney > 0 && decrementValue < 1)
    {
        decrementValue = 1; // a small change would otherwise never be counted, and its coins lost
    }
    precalcMoney = static_cast<int>(target);
    _unsaved = true;
    invoke("SaveMoney", 5.0f);
}

void PlayerMoney::onUpdate()
{
    if (addedMoney > 0)
    {
        addedMoney -= decrementValue;
        money += decrementValue;
        show();
        if (addedMoney == 0)
        {
            SaveMoney(); // a count that ends exactly on target is saved now, not only 5 s later
        }
    }
    else if (addedMoney < 0)
    {
        addedMoney = 0;
        money = precalcMoney;
        show();
        SaveMoney();
    }
}

void PlayerMoney::onDisable()
{
    // Leaving the scene (or switching the wallet off) within a count or before the delayed save
    // must not lose the coins: settle the count and write the balance now.
    if (addedMoney != 0)
    {
        money = precalcMoney;
        addedMoney = 0;
        _unsaved = true;
    }
    if (_unsaved)
    {
        SaveMoney();
    }
}

bool PlayerMoney::Purchase(int price, const std::vector<bt::SavedSettings::Entry>& bought)
{
    // What the balance comes to once any running count has finished.
    const int64_t settled = addedMoney != 0 ? int64_t{precalcMoney} : int64_t{money};
    if (price < 0 || settled < price)
    {
        return false;
    }
    AddMoney(-price, false);
    // Paid and bought in one write: the payment cannot be saved without the purchase or the other
    // way round, whenever the game is stopped.
    saveBalance(precalcMoney, bought);
    return true;
}

void PlayerMoney::SaveMoney()
{
    saveBalance(money, {});
    _unsaved = false;
}

void PlayerMoney::saveBalance(int balance, const std::vector<bt::SavedSettings::Entry>& alsoStored)
{
    std::vector<bt::SavedSettings::Entry> entries = {
        bt::SavedSettings::intEntry(Constants::MONEY_PREF, balance),
        bt::SavedSettings::textEntry(Utilities::moneyVerifyField, Utilities::Md5Sum(std::to_string(balance)))};
    entries.insert(entries.end(), alsoStored.begin(), alsoStored.end());
    bt::SavedSettings::setEntries(entries);
}

void PlayerMoney::LoadMoney()
{
    std::optional<std::string> hash;
    if (bt::SavedSettings::hasKey(Constants::MONEY_PREF))
    {
        money = bt::SavedSettings::getInt(Constants::MONEY_PREF, money);
        hash = Utilities::Md5Sum(std::to_string(money));
    }
    std::optional<std::string> stored;
    if (bt::SavedSettings::hasKey(Utilities::moneyVerifyField))
    {
        stored = bt::SavedSettings::getString(Utilities::moneyVerifyField);
    }
    const int found = money;
    const bool valid = !hash || stored == hash;
    if (!valid)
    {
        money = 0;
        SaveMoney();
    }
    // Tools watching from outside (the browser test of saves cut off by a closed tab) see what
    // the wallet found and whether its check held.
    bt::Application::setReadout("walletLoaded", "{\"stored\":" + std::to_string(found) +
                                                    ",\"valid\":" + (valid ? "true" : "false") + "}");
    show();
}

void PlayerMoney::show()
{
    if (bt::Text* text = moneyTxt.get())
    {
        text->setText(std::to_string(money));
    }
}
} // namespace game
