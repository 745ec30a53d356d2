#pragma once
// WavePanel: the wave counter of the top strip, "Wave {0}/{1}" with the wave's number and the
// level's count of waves. The battle HUD owns it; its text lives in the tree it was built in, and
// the level's wave event must outlive it.
#include "engine/Event.h"
#include "engine/ui/UIText.h"

namespace Game::UI {

class WavePanel {
public:
    // (wave index, waves count): LevelManager.OnUpdateWaveNumber.
    WavePanel(Engine::UIElement& parent, Engine::Event<int, int>& onUpdateWaveNumber);

    void OnUpdateWaveNumber(int current, int total);
    Engine::UIText& WaveText() const { return *_waveText; }

private:
    Engine::UIText* _waveText;
    Engine::Subscription _subscription;
};

} // namespace Game::UI
