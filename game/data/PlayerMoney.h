// The wallet: loads the stored coins and checks them against their salted hash (a balance edited by
// hand resets to 0), counts a change up on screen over about a second, and saves the balance with
// its hash in one write, so no crash can leave one without the other.
#pragma once

#include "engine/core/Core.h"
#include "engine/core/SavedSettings.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace game
{
class PlayerMoney : public bt::Component
{
    BT_COMPONENT(PlayerMoney, bt::Component)
public:
    bt::ObjectRef moneyLbl;             // optional label object showing the balance
    int money = 0;                      // the balance as shown; moves toward the target during a count
    std::string clickSound = "coin_bay"; // the coin sound's name; no sound is played
    int addedMoney = 0;                 // the part of the change not yet counted onto money
    int decrementValue = 0;             // the step added to money per frame during a count
    int precalcMoney = 0;               // the target balance of the running count
    bt::Ref<bt::Text> moneyTxt;         // shows money as decimal text

    // The most coins a wallet holds: a change that would go past it (or below zero) stops there,
    // so no sum of rewards can overflow the balance.
    static constexpr int MAX_MONEY = 999'999'999;

    static void describe(bt::TypeBuilder<PlayerMoney>& t);

    // The balance as shown now (during a count, the partly counted amount).
    int GetMoney() const { return money; }
    // Starts a change of the balance (negative to pay). A change made during a count keeps what
    // the earlier one has not counted yet. The target stays within 0..MAX_MONEY. `sound` has no
    // effect.
    void AddMoney(int _money, bool sound);
    // Pays `price` for what `bought` stores (an unlocked car): the new balance, its hash and those
    // entries go to the store in one write, at once, so a kill at any moment leaves either the old
    // balance without the purchase or the new one with it. The balance is shown as AddMoney would.
    // False, with nothing changed, when the balance (with any running count) does not cover it.
    bool Purchase(int price, const std::vector<bt::SavedSettings::Entry>& bought);
    void SaveMoney();
    void LoadMoney();

    void onCreate() override;
    void onEnable() override;
    void onUpdate() override;
    void onDisable() override;

private:
    void show();
    void saveBalance(int balance, const std::vector<bt::SavedSettings::Entry>& alsoStored);
    bool _unsaved = false; // a change not yet written
};
} // namespace game
