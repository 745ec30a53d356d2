#pragma once
// MainMenuCanvas: the main menu's canvas. Until the menu's other pages exist it holds the battle page
// alone. BattleState is that page: the biome carousel with each biome's name and wave count, the
// locks of the biomes not yet reached, and the play button that starts the selected level's battle.
// The menu scene's set-up hands the canvas to the canvas manager; BuildMainMenuCanvas makes the tree.
#include "engine/tween/Tween.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "game/core/UICanvasController.h"
#include "game/ui/canvases/BiomeCarousel.h"

#include <memory>
#include <vector>

namespace Game {
struct GlobalLevelsSettingsSO;
struct LevelSettingsSO;
struct SaveData;
} // namespace Game

namespace Game::UI {

class BattleState : public Core::UICanvasController {
public:
    // `pagesInScene` biome pages are placed before the set-up adds the won levels' pages.
    BattleState(const GlobalLevelsSettingsSO* levelsSettings, int pagesInScene);

    float BiomeInfoAnimationTime = 0.25f;
    float UnlockAnimationTime = 1.0f;

    void SelectBiome(int biomeIndex);
    void SetBiomeInfo(bool isScrolling);
    void EnablePlayButton();
    void DisablePlayButton();
    void SetBlock(bool isBlocked);
    void LoadGame();

    void InitReferences() override;

    int LevelsCount() const { return _levelsCount; }
    int SelectedBiomeIndex() const { return _selectedBiomeIndex; }
    BiomeCarousel& Carousel() { return *_biomesScrollingSystem; }
    const std::vector<BiomePage>& Pans() const { return _pans; }
    Engine::UIButton& PlayButton() const { return *_playButton; }
    bool IsPlayButtonEnabled() const { return _playButton->Interactable; }
    Engine::UIText& BiomeName() const { return *_biomeName; }
    Engine::UIText& WavesCount() const { return *_wavesCount; }
    bool IsBlocked() const { return _blockCanvas->IsActiveSelf(); }

protected:
    void Start() override;

private:
    const LevelSettingsSO* LevelAt(int index) const;
    bool IsCompleted(int level) const;
    void ShowLevelInfo(int index);
    void SetUp();

    const GlobalLevelsSettingsSO* _levelsSettings;
    Engine::UIButton* _playButton;
    Engine::UIImage* _blockCanvas;
    Engine::UIText* _biomeName;
    Engine::UIText* _wavesCount;
    std::unique_ptr<BiomeCarousel> _biomesScrollingSystem;
    std::vector<BiomePage> _pans;
    int _levelsCount = 0;
    Engine::Tween _nameTween;
    Engine::Tween _wavesTween;
    SaveData* _save = nullptr;
    int _selectedBiomeIndex = 0;
    bool _setUp = false;
    Engine::SubscriptionSet _wires;
};

class MainMenuCanvas : public Core::UICanvasController {
public:
    MainMenuCanvas() : UICanvasController("MainMenuCanvas") {}
    BattleState* Battle = nullptr;
};

MainMenuCanvas& BuildMainMenuCanvas(Engine::GameObject& parent, const GlobalLevelsSettingsSO* levelsSettings);

} // namespace Game::UI
