#pragma once
// AutoPlayer: a policy for the player's side of a battle built with the screen models. It plays only
// through player actions, checked as any other: it places and sells shop cards, rerolls, fights,
// takes hero upgrade cards and fires ready skills. It keeps a person's pace: a placement is made when
// a finger pressing the card and carrying it to the slot's projected position would let it go. Three
// strengths: `random` (any card on any slot, fights at random), `greedy` (the dearest affordable card on the
// first slot that takes it, fights when nothing is affordable) and `smart` (merges first, economy towers
// early and behind, sturdy towers where enemies meet them first, rerolls when the row offers nothing worth
// it, upgrade picks by value, skills held until enemies fight).
//
// Owned by whoever runs the match; the battle outlives it. Update() runs once per frame before the
// battle steps; its own random generator keeps the battle's draws independent of its choices.
#include "engine/Event.h"
#include "engine/Geometry.h"
#include "engine/Random.h"
#include "engine/Scheduler.h"
#include "game/config/BattleEnums.h"
#include "game/match/PlayerAction.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Game {

class Battle;
struct TowerSettingsSO;
struct UpgradeCardSO;

enum class PlayerStrength { Random, Greedy, Smart };

std::optional<PlayerStrength> PlayerStrengthFromName(std::string_view name);
std::string_view PlayerStrengthName(PlayerStrength strength);

class AutoPlayer {
public:
    AutoPlayer(Battle& battle, PlayerStrength strength, std::uint64_t seed);

    void Update();

    PlayerStrength Strength() const { return _strength; }
    int Drops() const { return _drops; }
    int Rerolls() const { return _rerolls; }
    int SkillsFired() const { return _skillsFired; }

    // A card was let go over board slot `slot` (what the player meant; the board decides).
    Engine::Event<const TowerSettingsSO&, int> OnDropCard;
    Engine::Event<> OnReroll;
    Engine::Event<> OnFight;
    Engine::Event<const UpgradeCardSO&> OnTakeUpgrade;
    Engine::Event<SkillTypes> OnFireSkill;

private:
    enum class Step { Idle, Pressing, Following, Settling };
    struct Plan {
        int Card = -1;
        int Slot = -1;
    };

    void UpdateShop();
    void UpdateUpgrades();
    void UpdateSkills();
    // The next purchase, or none when the policy would rather reroll or fight.
    std::optional<Plan> ChoosePurchase();
    bool WantsReroll();
    int ChooseUpgradeCard();
    float CardValue(const TowerSettingsSO& tower) const;
    float UpgradeValue(const UpgradeCardSO& card) const;
    // Does the act; false when it was refused.
    bool Act(const PlayerAction& action);
    // The imagined finger that sets the pace of a placement: pressed on the card at `at`.
    void Press(Engine::Vec2 at);
    void LetGo();
    void Wait(int frames) { _wait = frames; }

    Battle& _battle;
    PlayerStrength _strength;
    Engine::Random _random;
    Step _step = Step::Idle;
    Plan _plan;
    struct Hand {
        Engine::Vec2 Card;
        Engine::Vec2 Pointer;
        bool Lifted = false;
        Engine::Lifetime Lift;
        Engine::Lifetime Follow;
    } _hand;
    Engine::Vec2 _target;
    int _wait = 0;
    int _stepFrames = 0;
    int _upgradeFrames = 0;
    bool _shopWasShown = false;
    int _rerollsThisShop = 0;
    int _drops = 0;
    int _rerolls = 0;
    int _skillsFired = 0;
};

} // namespace Game
