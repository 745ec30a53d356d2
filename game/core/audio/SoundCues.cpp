/*
 * Ties the events of one battle to sound ids. The constructor does all the work: it subscribes
 * small handlers to the battle, board, shop and upgrade events and keeps the subscriptions in one
 * set. The handlers hold a plain pointer to the audio manager, so it has to outlive them. Board,
 * shop and upgrade window may each be null, and their cues are then skipped or taken from another
 * event.
 */
#include "game/core/audio/SoundCues.h"

#include "game/battle/Battle.h"
#include "game/core/App.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/audio/GameSounds.h"
#include "game/shop/upgrades/HeroUpgradeCanvas.h"
#include "game/ui/shop/ShopUI.h"

namespace Game::Audio {

namespace {
// A tower without an item counts as not the player's, so it makes no merge sound.
bool IsPlayers(const Tower& tower) {
    const Item* item = tower.GetItem();
    return item && !item->IsBotItem;
}
} // namespace

BattleSoundCues::BattleSoundCues(AudioManager& audio, Battle& battle)
    : _shopButtons(battle.ShopCanvas, Core::App::Of(audio).VibroBtn, Core::App::Of(audio).Tweens) {
    AudioManager* a = &audio;
    // Builds a handler that ignores its arguments, so one helper fits events of different
    // signatures. The id is kept as a view, so the text behind it must live as long as the
    // subscription.
    auto play = [a](std::string_view id) { return [a, id](auto&&...) { a->Play(id); }; };
    BattleEvents& e = battle.Events;
    _subscriptions.Add(e.EnemyOnHit.Subscribe(play(SoundIds::EnemyHit)));
    _subscriptions.Add(e.TowerOnHit.Subscribe(play(SoundIds::TowerHit)));
    _subscriptions.Add(e.EnemyOnDeath.Subscribe(play(SoundIds::EnemyDeath)));
    _subscriptions.Add(e.TowerOnDeath.Subscribe(play(SoundIds::TowerDeath)));
    _subscriptions.Add(e.TowerOnTowerIncreaseLevel.Subscribe([a](Tower& tower, int) {
        if (IsPlayers(tower))
            a->Play(SoundIds::Merge);
    }));
    _subscriptions.Add(
        e.SkillsSystemOnUseSkill.Subscribe([a](SkillTypes skill) { a->Play(SkillSoundId(skill)); }));
    _subscriptions.Add(battle.LevelOnStartWave.Subscribe(play(SoundIds::WaveStart)));
    _subscriptions.Add(battle.HeroUpgradeOnShow.Subscribe(play(SoundIds::UpgradeOpen)));
    if (battle.Board) {
        BoardEvents& board = battle.Board->Events();
        _subscriptions.Add(board.LevelSlotOnSetupComplete.Subscribe([a](const Item& item) {
            if (!item.IsBotItem)
                a->Play(SoundIds::Place);
        }));
        _subscriptions.Add(board.LevelSlotOnSellItem.Subscribe([a](const Item& item) {
            if (!item.IsBotItem)
                a->Play(SoundIds::Sell);
        }));
    }
    if (battle.Shop) {
        _subscriptions.Add(battle.Shop->OnReroll.Subscribe(play(SoundIds::Reroll)));
        // A tap on a card the purse cannot pay for is a purchase refused.
        _subscriptions.Add(battle.Shop->ItemEvents.OnClickItem.Subscribe([a](UI::ItemUI& card) {
            if (!card.CanBeDragged())
                a->Play(SoundIds::NoMoney);
        }));
    } else {
        // Without a shop object, rerolls are heard through the roster's button event instead, so a
        // reroll is subscribed to just once.
        _subscriptions.Add(battle.RosterEvents.RerollButtonOnRerollClick.Subscribe(play(SoundIds::Reroll)));
    }
    if (battle.HeroUpgrades)
        _subscriptions.Add(battle.HeroUpgrades->OnUpgrade.Subscribe(play(SoundIds::UpgradePick)));
}

} // namespace Game::Audio
