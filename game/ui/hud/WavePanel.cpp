/*
 * Keeps one stretched text in step with the wave event, rewriting it from the two numbers the
 * event carries.
 */
#include "game/ui/hud/WavePanel.h"

#include <string>

namespace Game::UI {

WavePanel::WavePanel(Engine::UIElement& parent, Engine::Event<int, int>& onUpdateWaveNumber)
    : _waveText(&parent.Add<Engine::UIText>("WaveText")) {
    _waveText->Stretch();
    _waveText->FontSize = 46.0f;
    _subscription =
        onUpdateWaveNumber.Subscribe([this](int current, int total) { OnUpdateWaveNumber(current, total); });
}

void WavePanel::OnUpdateWaveNumber(int current, int total) {
    // Only the index is shifted: current 2 of total 5 reads "Wave 3/5".
    _waveText->SetText("Wave " + std::to_string(current + 1) + "/" + std::to_string(total));
}

} // namespace Game::UI
