/*
 * Plays a battle in the player's place, one small decision per Update, at a human pace counted in
 * frames. Upgrades, skills and the shop are handled in turn, and what they decide goes through
 * Act, which reports whether the game accepted it. Buying is a small state machine: Idle picks a
 * card and a slot, Pressing waits for the lift, Following waits for the card to reach its slot,
 * and Settling pauses before the next choice. The strength decides how each choice is made, from
 * dice rolls to scores.
 */
#include "game/match/AutoPlayer.h"

#include "game/battle/Battle.h"
#include "game/battle/Tower.h"
#include "game/battle/board/LevelSlot.h"
#include "game/config/BattleSettings.h"
#include "game/config/GameConfig.h"
#include "game/config/SkillSettingsSO.h"
#include "game/config/TowerSettingsSO.h"
#include "game/shop/CashManager.h"
#include "game/shop/upgrades/HeroUpgradeCanvas.h"
#include "game/shop/upgrades/UpgradesManager.h"
#include "game/ui/shop/ShopUI.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Game {

namespace {

// A person's pace, in frames of the battle's step (120 per second).
constexpr int LookAtShopFrames = 150; // the row fills, the player reads it
// At 120 frames per second this is 0.15 s.
constexpr int ThinkFrames = 18;
constexpr int HoldFrames = 20;       // longer than the lift delay
// Two seconds at 120 frames per second.
constexpr int MaxFollowFrames = 240; // a card that never arrives is let go anyway
constexpr float ArrivedDistance = 4.0f;
constexpr int SettleFrames = 30; // the placed card fades and leaves its place
constexpr int ChooseUpgradeFrames = 40;
constexpr int SmartMaxRerolls = 3;

bool IsEconomy(TowerTypes type) {
    return type == TowerTypes::Chest || type == TowerTypes::Treasurer;
}

float Distance(Engine::Vec2 a, Engine::Vec2 b) {
    const float dx = a.X - b.X, dy = a.Y - b.Y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

// The match is exact, so other spellings or upper case give nullopt. The names have to stay in
// step with PlayerStrengthName.
std::optional<PlayerStrength> PlayerStrengthFromName(std::string_view name) {
    if (name == "random")
        return PlayerStrength::Random;
    if (name == "greedy")
        return PlayerStrength::Greedy;
    if (name == "smart")
        return PlayerStrength::Smart;
    return std::nullopt;
}

std::string_view PlayerStrengthName(PlayerStrength strength) {
    switch (strength) {
    case PlayerStrength::Random:
        return "random";
    case PlayerStrength::Greedy:
        return "greedy";
    case PlayerStrength::Smart:
        return "smart";
    }
    return "";
}

AutoPlayer::AutoPlayer(Battle& battle, PlayerStrength strength, std::uint64_t seed)
    : _battle(battle), _strength(strength), _random(seed) {}

void AutoPlayer::Update() {
    // The helpers below dereference the shop without checking it, so this test has to come first.
    if (!_battle.Shop || _battle.IsGameOver())
        return;
    UpdateUpgrades();
    UpdateSkills();
    UpdateShop();
}

void AutoPlayer::Press(Engine::Vec2 at) {
    // Ends the timers of an earlier press, which could otherwise lift or move the card of this
    // one.
    LetGo();
    // Card and finger start at the same point, so the card does not move until Pressing sends the
    // pointer elsewhere.
    _hand.Card = _hand.Pointer = at;
    // The delayed handlers keep a reference to these settings, so they must stay in place while
    // the hand is active.
    const DragNDropSettings& drag = _battle.Config.DragNDropSettings;
    // The hand's pace is a finger's on the screen: the card lifts after the press delay and then
    // follows the finger each frame.
    _battle.Scheduler.Delay(_hand.Lift, drag.DelayToStartDrag, Engine::Clock::Real, [this, &drag] {
        _hand.Lifted = true;
        _battle.Scheduler.EveryFrame(_hand.Follow, [this, &drag] {
            _hand.Card = UI::ItemUI::FollowStep(_hand.Card, _hand.Pointer, false, drag);
        });
    });
}

void AutoPlayer::LetGo() {
    _hand.Lift.End();
    _hand.Follow.End();
    _hand.Lifted = false;
}

// True only when the game did not refuse. Rerolls and fired skills are counted, and their events
// raised, on that result.
bool AutoPlayer::Act(const PlayerAction& action) {
    return ExecuteAction(action, PlayerActionTargets::Of(_battle)) == ActionRefusal::None;
}

// --- Shop.

void AutoPlayer::UpdateShop() {
    UI::ShopUI& shop = *_battle.Shop;
    const bool open = _battle.Phase() == BattlePhase::Shop && shop.IsShown();
    if (!open) {
        // The phase ended under the hand (the shop time ran out): the card is not placed.
        if (_step != Step::Idle)
            LetGo();
        _step = Step::Idle;
        _shopWasShown = false;
        return;
    }
    // True once each time the shop opens. Hiding it clears the flag, so a reopened shop gets a
    // fresh reroll count and another reading pause.
    if (!_shopWasShown) {
        _shopWasShown = true;
        _rerollsThisShop = 0;
        Wait(LookAtShopFrames);
    }
    // Waiting frames return before _stepFrames advances, so pauses do not count towards the follow
    // limit.
    if (_wait > 0) {
        --_wait;
        return;
    }
    ++_stepFrames;

    switch (_step) {
    case Step::Idle: {
        // The order matters: reroll first, then buy, and fight only when neither happened. A
        // refused reroll falls through to the purchase.
        if (WantsReroll() && Act(PlayerAction::Reroll())) {
            ++_rerolls;
            ++_rerollsThisShop;
            OnReroll.Raise();
            Wait(LookAtShopFrames);
            return;
        }
        if (const auto plan = ChoosePurchase()) {
            _plan = *plan;
            Press(shop.CardAt(_plan.Card)->Position());
            _step = Step::Pressing;
            _stepFrames = 0;
            // The hold gives the lift delay time to run out before Pressing checks whether the
            // card came up.
            Wait(HoldFrames);
            return;
        }
        if (Act(PlayerAction::Fight()))
            OnFight.Raise();
        Wait(ThinkFrames);
        return;
    }
    case Step::Pressing: {
        // No position for the slot means there is nowhere to drag to, and the card is given up
        // just as if it had not lifted.
        const auto slot = shop.BoardSlotScreenPosition(_plan.Slot);
        if (!_hand.Lifted || !slot) {
            // The press did not lift the card: give up on it.
            LetGo();
            _step = Step::Idle;
            Wait(ThinkFrames);
            return;
        }
        _target = {slot->X, slot->Y};
        // The finger jumps to its goal in one step, while the card trails after it through the
        // per-frame follow started in Press. The distance is therefore measured from the card, not
        // from the finger.
        _hand.Pointer = shop.PointerTargetForCard(_target, false);
        _step = Step::Following;
        _stepFrames = 0;
        return;
    }
    case Step::Following: {
        if (Distance(_hand.Card, _target) > ArrivedDistance && _stepFrames < MaxFollowFrames)
            return;
        LetGo();
        // Looked up again because the row may have changed during the drag. With no card there,
        // nothing is placed and the hand simply settles.
        if (const UI::ItemUI* card = shop.CardAt(_plan.Card)) {
            const TowerSettingsSO& config = *card->GetItem().Config;
            // Raised before the action, so listeners hear of the drop even when the game then
            // refuses it.
            OnDropCard.Raise(config, _plan.Slot);
            Act(card->IsSelling() ? PlayerAction::SellCard(_plan.Card, _plan.Slot)
                                  : PlayerAction::PlaceCard(_plan.Card, _plan.Slot));
        }
        ++_drops;
        _step = Step::Settling;
        Wait(SettleFrames);
        return;
    }
    case Step::Settling:
        _step = Step::Idle;
        Wait(ThinkFrames);
        return;
    }
}

// Worth per token of cost, with attack counting double. Attack 10, health 20, rarity value 1 and
// cost 4 give 40, then 50 with the rarity bonus, then 12.5. Costs below 1 count as 1, which also
// rules out a division by zero.
float AutoPlayer::CardValue(const TowerSettingsSO& tower) const {
    const int attack = tower.GetAttack(false, _battle.Save, _battle.Log);
    const int health = tower.GetHealth(false, _battle.Save, _battle.Log);
    float value = 2.0f * static_cast<float>(attack) + static_cast<float>(health);
    value *= 1.0f + 0.25f * static_cast<float>(static_cast<int>(tower.Rarity));
    if (IsEconomy(tower.Type)) {
        // Tokens pay back only over the waves still to come.
        const int left = _battle.Level->WavesCount() - _battle.Level->CurrentWave();
        // Earners gain 60% with four or more waves left, stay even at three, and drop to 0.4 of
        // their value below that.
        value *= left >= 4 ? 1.6f : left >= 3 ? 1.0f : 0.4f;
    }
    return value / std::max(tower.Cost.Value, 1.0f);
}

// Gathers at most one option per affordable card, each with its slot, then picks among them.
// Nullopt means nothing to buy or, for Random, a choice to stop. Only Random draws numbers here,
// so the other strengths can call it as a mere question, as WantsReroll does.
std::optional<AutoPlayer::Plan> AutoPlayer::ChoosePurchase() {
    UI::ShopUI& shop = *_battle.Shop;
    struct Option {
        Plan P;
        float Score;
    };
    std::vector<Option> options;
    for (int i = 0; i < shop.ShopSlotCount(); ++i) {
        const UI::ItemUI* card = shop.CardAt(i);
        if (!card || !shop.CanBuy(i))
            continue;
        const TowerSettingsSO& config = *card->GetItem().Config;
        const bool selling = config.Type == TowerTypes::Selling;
        // Greedy and Smart pass over selling cards; only Random may pick one.
        if (selling && _strength != PlayerStrength::Random)
            continue;
        int merge = -1, front = -1, back = -1;
        std::vector<int> ready;
        for (int j = 0; j < shop.BoardSlotCount(); ++j) {
            const LevelSlot* slot = shop.BoardSlot(j);
            if (!slot->IsReadyToSetup(config))
                continue;
            ready.push_back(j);
            // A slot that is taken yet still accepts the card is treated as a merge, and the first
            // such slot is kept.
            if (!slot->IsFree()) {
                if (merge < 0 && !selling)
                    merge = j;
                continue;
            }
            // With free slots 1, 3 and 4, back becomes 1 and front becomes 4.
            if (back < 0)
                back = j;
            front = j;
        }
        if (ready.empty())
            continue;
        switch (_strength) {
        case PlayerStrength::Random:
            // The draw is used directly as an index, which relies on the upper bound being
            // excluded. The score stays 0 because Random never compares scores.
            options.push_back(
                {{i, ready[static_cast<std::size_t>(_random.Range(0, static_cast<int>(ready.size())))]},
                 0.0f});
            break;
        case PlayerStrength::Greedy:
            // Scoring by cost makes the dearest affordable card win. It goes to a merge if there
            // is one, else to the first slot that accepts it.
            options.push_back({{i, merge >= 0 ? merge : ready.front()}, config.Cost.Value});
            break;
        case PlayerStrength::Smart: {
            float score = CardValue(config);
            int target = -1;
            if (merge >= 0) {
                target = merge;
                // A merge worth 8 scores 12 and so beats a fresh tower worth 11.
                score *= 1.5f;
            } else {
                // Enemies meet the far end of the row first: sturdy towers there, earners behind.
                target = IsEconomy(config.Type) ? back : front;
            }
            if (target >= 0)
                options.push_back({{i, target}, score});
            break;
        }
        }
    }
    if (options.empty())
        return std::nullopt;
    if (_strength == PlayerStrength::Random) {
        // A careless player stops shopping at any moment.
        if (_random.Range(0, 4) == 0 && _battle.Shop->GetFightButton().TakesInput())
            return std::nullopt;
        return options[static_cast<std::size_t>(_random.Range(0, static_cast<int>(options.size())))].P;
    }
    // On equal scores the first one wins, which is the card with the lowest index in the row.
    const auto best = std::max_element(options.begin(), options.end(),
                                       [](const Option& a, const Option& b) { return a.Score < b.Score; });
    return best->P;
}

bool AutoPlayer::WantsReroll() {
    UI::ShopUI& shop = *_battle.Shop;
    UI::RerollButton& reroll = shop.GetRerollButton();
    if (!reroll.TakesInput() || !_battle.Cash.IsEnoughInGame(reroll.RerollCost()))
        return false;
    switch (_strength) {
    case PlayerStrength::Random:
        // Two rerolls per shop at most. The limit is tested first, so no number is drawn once it
        // is reached.
        return _rerollsThisShop < 2 && _random.Range(0, 6) == 0;
    case PlayerStrength::Greedy:
        return false;
    case PlayerStrength::Smart: {
        if (_rerollsThisShop >= SmartMaxRerolls)
            return false;
        // Only when nothing in the row is worth buying and a free place or a merge is waiting.
        if (ChoosePurchase())
            return false;
        // At least 3 tokens must remain after paying: with 5 in hand a cost of 2 passes and a cost
        // of 3 does not.
        const float left = _battle.Cash.GetAmountInGame(Core::Currencies::Tokens) - reroll.RerollCost().Value;
        bool room = false;
        for (int j = 0; j < shop.BoardSlotCount(); ++j)
            room = room || (shop.BoardSlot(j)->IsOpen() && shop.BoardSlot(j)->IsFree());
        return room && left >= 3.0f;
    }
    }
    return false;
}

// --- Hero upgrades.

float AutoPlayer::UpgradeValue(const UpgradeCardSO& card) const {
    if (card.UpgradeLevels.empty())
        return 0.0f;
    const int left = _battle.Level->WavesCount() - _battle.Level->CurrentWave();
    // The kind of the card's last level stands for the whole card. Waves left can reorder the
    // ranking: Expansion at 10 beats Strengthening at 9 with three waves left, but falls to 4 with
    // two.
    switch (card.UpgradeLevels.back().Upgrade.Kind) {
    case UpgradeKind::Strengthening:
    case UpgradeKind::WeaponSharpening:
        return 9.0f;
    case UpgradeKind::Expansion:
        return left >= 3 ? 10.0f : 4.0f;
    case UpgradeKind::RoyalBlood:
    case UpgradeKind::SolidFoundation:
        return 7.0f;
    case UpgradeKind::ReplenishmentOfTheTreasury:
        return left >= 4 ? 8.0f : 2.0f;
    case UpgradeKind::Fatigue:
    case UpgradeKind::DeathRattle:
        return 6.0f;
    case UpgradeKind::Discount:
    case UpgradeKind::EpicLuck:
    case UpgradeKind::RareLuck:
        return left >= 3 ? 5.0f : 1.0f;
    default:
        return 3.0f;
    }
}

// Returns an index into the canvas's cards, not into the shown ones, since TakeUpgrade and Card
// expect that; -1 means no card can be taken.
int AutoPlayer::ChooseUpgradeCard() {
    HeroUpgradeCanvas& canvas = *_battle.HeroUpgrades;
    std::vector<int> shown;
    for (int i = 0; i < static_cast<int>(canvas.Cards().size()); ++i)
        if (canvas.Cards()[static_cast<std::size_t>(i)]->IsShown &&
            canvas.Cards()[static_cast<std::size_t>(i)]->UpgradeCard())
            shown.push_back(i);
    if (shown.empty())
        return -1;
    switch (_strength) {
    case PlayerStrength::Random:
        return shown[static_cast<std::size_t>(_random.Range(0, static_cast<int>(shown.size())))];
    case PlayerStrength::Greedy:
        return shown.front();
    case PlayerStrength::Smart:
        break;
    }
    // Equal values go to the lowest index.
    return *std::max_element(shown.begin(), shown.end(), [&](int a, int b) {
        return UpgradeValue(*canvas.Card(a).UpgradeCard()) < UpgradeValue(*canvas.Card(b).UpgradeCard());
    });
}

void AutoPlayer::UpdateUpgrades() {
    HeroUpgradeCanvas& canvas = *_battle.HeroUpgrades;
    static_assert(ChooseUpgradeFrames > 0);
    // The count starts again whenever the window cannot take a choice, so the full 40 frames, a
    // third of a second, pass with the cards open to input.
    if (!canvas.IsOpened() || canvas.IsInputBlocked() || canvas.IsCardTaken()) {
        _upgradeFrames = 0;
        return;
    }
    if (++_upgradeFrames < ChooseUpgradeFrames)
        return;
    const int index = ChooseUpgradeCard();
    // The count is left standing, so the next frame looks again without a new pause.
    if (index < 0)
        return;
    // Fetched before the action, so the event names the chosen card whatever taking it does to the
    // canvas.
    const UpgradeCardSO* card = canvas.Card(index).UpgradeCard();
    if (Act(PlayerAction::TakeUpgrade(index)))
        OnTakeUpgrade.Raise(*card);
    // Cleared after a refusal too, which spaces the attempts 40 frames apart.
    _upgradeFrames = 0;
}

// --- Skills.

void AutoPlayer::UpdateSkills() {
    if (_battle.Phase() != BattlePhase::Fight || !_battle.Fight->IsFightActive())
        return;
    SkillsSystem& skills = *_battle.Skills;
    // Most frames every skill reloads or is closed.
    if (!skills.AnyReady())
        return;
    const SkillsMap& states = skills.Skills();
    for (const SkillState& state : states) {
        const SkillTypes type = state.Config->Type;
        // The first skill of the type is the one its button shows.
        const SkillData* data = skills.GetSkillData(type);
        // Asked again for each entry, because a skill fired earlier in this loop may have changed
        // what is ready.
        if (!data || !data->IsReady())
            continue;
        bool fire = false;
        switch (_strength) {
        case PlayerStrength::Random:
            // A chance of one in 240 on each ready frame, so about 2 s of waiting on average at
            // 120 frames per second.
            fire = _random.Range(0, 240) == 0;
            break;
        case PlayerStrength::Greedy:
            fire = true;
            break;
        case PlayerStrength::Smart:
            // Held until the player's row is actually fighting, so a blast or a boost is not wasted.
            fire = _battle.Fight->ActiveFightFxCount() > 0 && !_battle.Fight->PlayerEnemies().empty();
            break;
        }
        if (fire && Act(PlayerAction::FireSkill(type))) {
            ++_skillsFired;
            OnFireSkill.Raise(type);
        }
    }
}

} // namespace Game
