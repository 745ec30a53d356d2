/*
 * Keeps a list of overlays matched to the towers on both rows by rebuilding it every logic frame.
 * Sync walks the board, carries over the entry of a tower it already knows, makes one for a
 * newcomer, feeds either from the tower's panel state and lets go of entries it did not meet. The
 * fight and wave events change only the overlays that exist at that moment, while _fightMode
 * remembers the state for those made later.
 */
#include "game/ui/shop/TowerOverlays.h"

#include "game/battle/Item.h"
#include "game/battle/Tower.h"
#include "game/battle/board/LevelSlot.h"
#include "game/battle/board/LevelTowersHolder.h"

#include <algorithm>

namespace Game::UI {

TowerOverlays::TowerOverlays(TowerOverlaysDependencies dependencies) : _deps(dependencies) {
    // A view made over a running fight starts in it.
    for (const LevelSlot* slot : _deps.Board.GetActualTowers(false))
        _fightMode = _fightMode || slot->IsFightMode();
    // Every logic frame, not every drawn one: fades and counts run on frames a view may skip.
    _deps.Tweens.GetScheduler().EveryFrame(_lifetime, [this] { Sync(); });
    _subscriptions.Add(_deps.FightButtonOnFightClick.Subscribe([this] {
        _fightMode = true;
        for (auto& e : _entries)
            e.UI->OnFightClick();
    }));
    _subscriptions.Add(_deps.LevelOnFinishWave.Subscribe([this](bool) {
        _fightMode = false;
        for (auto& e : _entries)
            e.UI->OnFinishWave();
    }));
}

TowerOverlays::~TowerOverlays() {
    // The frame callback and the event handlers reach _entries through this, so they are cut off
    // before the entries go.
    _lifetime.End();
    _subscriptions.Clear();
    _entries.clear();
}

void TowerOverlays::Sync() {
    std::vector<Entry> next;
    for (const bool bot : {false, true})
        for (const LevelSlot* slot : _deps.Board.GetActualTowers(bot)) {
            const Tower* tower = slot->GetTower();
            if (!tower || !tower->IsActive())
                continue;
            // A tower that was absorbed and rebuilt may reuse an address: the config tells them apart.
            auto it = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) {
                // Entries already moved into next have a null UI, so the first check keeps them
                // from being matched or read again.
                return e.UI && e.Tower == tower && e.Slot == slot && e.Config == &tower->Config();
            });
            Entry entry;
            if (it != _entries.end()) {
                entry = std::move(*it);
            } else {
                entry.Tower = tower;
                entry.Slot = slot;
                entry.Config = &tower->Config();
                entry.IsBot = bot;
                entry.UI = std::make_unique<TowerUI>(_deps.Tweens, _deps.Save, _deps.Log,
                                                     _deps.SetupTowerSlotDuration);
                entry.UI->HeaderOffsetPerLevel = HeaderOffsetPerLevel;
                // Initialize resets the header flag and the alpha, so OnFightClick and Show have
                // to come after it.
                entry.UI->Initialize(tower->Config(), bot);
                // A card the shop timer dropped lands after the fight click: its tower hides its
                // header like the others.
                if (_fightMode || tower->Panel().IsFightMode)
                    entry.UI->OnFightClick();
                entry.UI->Show();
            }
            const TowerPanelState& panel = tower->Panel();
            TowerUI& ui = *entry.UI;
            if (panel.Level != entry.Level) {
                ui.UpdateLevel(panel.Level);
                entry.Level = panel.Level;
                // UpdateLevel has just overwritten the maximum text, so it is put back; if the
                // tower has left its maximum, the filler branch below undoes this.
                if (ui.IsMaxLevelSetted())
                    ui.SetMaxUpgradeState();
            }
            if (panel.IsMaxLevel) {
                if (!ui.IsMaxLevelSetted())
                    ui.SetMaxUpgradeState();
                // Forgetting the last progress makes the bar be fed again once the tower leaves
                // its maximum.
                entry.Progress = -1.0f;
            } else if (panel.Progress != entry.Progress || ui.IsMaxLevelSetted()) {
                ui.UpdateLevelFiller(panel.Progress);
                ui.UpdateLevel(panel.Level);
                entry.Progress = panel.Progress;
            }
            ui.UpdateHealth(panel.Health);
            ui.UpdateAttack(panel.Attack);
            next.push_back(std::move(entry));
        }
    // Overlays still in the old list are destroyed here. Moving an entry leaves its TowerUI at the
    // same address, which the running tween callbacks rely on.
    _entries = std::move(next);
}

void TowerOverlays::SyncAtOnce() {
    Sync();
    for (auto& e : _entries)
        e.UI->SkipAnimations();
}

const TowerUI* TowerOverlays::Find(const Tower& tower) const {
    for (const auto& e : _entries)
        if (e.Tower == &tower)
            return e.UI.get();
    return nullptr;
}

} // namespace Game::UI
