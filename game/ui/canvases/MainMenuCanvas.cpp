#include "game/ui/canvases/MainMenuCanvas.h"

#include "engine/ui/UITweens.h"
#include "game/config/LevelSettingsSO.h"
#include "game/core/App.h"
#include "game/core/CanvasTransitions.h"
#include "game/core/SceneSystem.h"
#include "game/meta/SaveData.h"

#include <algorithm>
#include <cstdint>

namespace Game::UI {

BattleState::BattleState(const GlobalLevelsSettingsSO* levelsSettings, int pagesInScene)
    : UICanvasController("BattleState"), _levelsSettings(levelsSettings) {
    _biomesScrollingSystem = std::make_unique<BiomeCarousel>(Content());
    for (int i = 0; i < pagesInScene; ++i)
        _pans.push_back(_biomesScrollingSystem->AddPage());
    const auto text = [this](const char* name, float y, float size) {
        auto& t = Content().Add<Engine::UIText>(name);
        t.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        t.AnchoredPosition = {0.0f, y};
        t.SizeDelta = {900.0f, 110.0f};
        t.FontSize = size;
        return &t;
    };
    _biomeName = text("BiomeName", -300.0f, 72.0f);
    _wavesCount = text("WavesCount", -400.0f, 48.0f);
    _playButton = &Content().Add<Engine::UIButton>("PlayButton");
    _playButton->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    _playButton->AnchoredPosition = {0.0f, 320.0f};
    _playButton->SizeDelta = {560.0f, 200.0f};
    _playButton->Tint = Engine::Color{0.35f, 0.75f, 0.35f, 1.0f};
    _playButton->Group = Engine::AlphaGroup{};
    auto& label = _playButton->Add<Engine::UIText>("Label", "Play");
    label.Stretch();
    label.FontSize = 80.0f;
    _blockCanvas = &Content().Add<Engine::UIImage>("BlockCanvas");
    _blockCanvas->Stretch();
    _blockCanvas->Tint = Engine::Color{0.0f, 0.0f, 0.0f, 0.0f};
    _blockCanvas->SetActive(false);
}

const LevelSettingsSO* BattleState::LevelAt(int index) const {
    if (!_levelsSettings || index < 0)
        return nullptr;
    const auto& levels = _levelsSettings->Levels;
    const auto& looped = _levelsSettings->LoopedLevels;
    if (static_cast<std::size_t>(index) < levels.size())
        return &levels[static_cast<std::size_t>(index)];
    if (looped.empty())
        return nullptr;
    return &looped[(static_cast<std::size_t>(index) - levels.size()) % looped.size()];
}

bool BattleState::IsCompleted(int level) const {
    return _save && std::find(_save->CompletedLevels.begin(), _save->CompletedLevels.end(), level) !=
                        _save->CompletedLevels.end();
}

void BattleState::InitReferences() {
    UICanvasController::InitReferences();
    if (!_setUp)
        SetUp();
}

void BattleState::SetUp() {
    _setUp = true;
    _save = &Context().Save().Data();
    const int configured = _levelsSettings ? static_cast<int>(_levelsSettings->Levels.size()) : 0;
    _levelsCount = static_cast<int>(_save->CompletedLevels.size()) + configured;
    const int b = _save->GetLastOpenedLevel();
    for (std::int32_t c : _save->CompletedLevels) {
        if (_pans.empty())
            break;
        // A won level beyond the pages there are copies the last page.
        BiomePage& page = _biomesScrollingSystem->ClonePage(static_cast<std::size_t>(std::max(c, 0)));
        page.Lock->Tint = Engine::Color{0.0f, 0.0f, 0.0f, 1.0f};
        if (const LevelSettingsSO* level = LevelAt(c))
            page.Icon->Sprite = level->BiomeIcon;
        _pans.push_back(page);
    }
    SelectBiome(b);
    ShowLevelInfo(b);
    if (!_pans.empty())
        _pans[0].Lock->Tint.A = 0.0f;
    for (std::int32_t c : _save->CompletedLevels)
        if (c + 1 < _levelsCount && c + 1 >= 0 && static_cast<std::size_t>(c + 1) < _pans.size())
            _pans[static_cast<std::size_t>(c + 1)].Lock->Tint.A = 0.0f;
    for (std::size_t i = 0; i < _pans.size(); ++i) {
        if (const LevelSettingsSO* level = LevelAt(static_cast<int>(i))) {
            _pans[i].Icon->Sprite = level->BiomeIcon;
            _pans[i].Lock->Sprite = level->BiomeIcon;
        }
    }
    _biomesScrollingSystem->Select(
        std::clamp(_selectedBiomeIndex, 0, std::max(0, static_cast<int>(_pans.size()) - 1)));
    _biomesScrollingSystem->Start();
    _wires.Add(_playButton->OnClick.Subscribe([this] { LoadGame(); }));
    _wires.Add(
        _biomesScrollingSystem->OnSelectedPageChanged.Subscribe([this](int page) { SelectBiome(page); }));
    _wires.Add(_biomesScrollingSystem->OnScrollingChanged.Subscribe([this](bool s) { SetBiomeInfo(s); }));
}

void BattleState::ShowLevelInfo(int index) {
    const LevelSettingsSO* level = LevelAt(index);
    if (!level)
        return;
    _biomeName->SetText(std::to_string(index + 1) + ". " + level->BiomeData.Name);
    _wavesCount->SetText("Waves: " + std::to_string(level->Waves.size()));
}

void BattleState::Start() {
    if (!_save || !_save->ShowNewBiomeAnimation)
        return;
    _save->ShowNewBiomeAnimation = false;
    DisablePlayButton();
    const int page = _biomesScrollingSystem->SelectedPage();
    if (page < 0 || static_cast<std::size_t>(page) >= _pans.size())
        return;
    Engine::UIImage& lock = *_pans[static_cast<std::size_t>(page)].Lock;
    lock.Tint.A = 1.0f;
    SetBlock(true);
    Engine::UITweens::Fade(Context().Tweens, lock, 0.0f, UnlockAnimationTime, Engine::Clock::Real)
        .OnComplete([this] {
            EnablePlayButton();
            SetBlock(false);
        });
}

void BattleState::SelectBiome(int i) {
    if (i < _levelsCount && (i == 0 || IsCompleted(i - 1))) {
        EnablePlayButton();
        _selectedBiomeIndex = i;
    } else {
        DisablePlayButton();
    }
}

void BattleState::EnablePlayButton() {
    _playButton->Interactable = true;
    _playButton->Group->Alpha = 1.0f;
    _playButton->Group->Interactable = true;
    _playButton->Group->BlocksRaycasts = true;
}

void BattleState::DisablePlayButton() {
    _playButton->Interactable = false;
    _playButton->Group->Alpha = 0.5f;
    _playButton->Group->Interactable = false;
    _playButton->Group->BlocksRaycasts = false;
}

void BattleState::SetBlock(bool isBlocked) {
    _blockCanvas->SetActive(isBlocked);
}

void BattleState::SetBiomeInfo(bool isScrolling) {
    _nameTween.Kill();
    _wavesTween.Kill();
    float target = 0.0f;
    if (!isScrolling) {
        const int p = _biomesScrollingSystem->SelectedPage();
        const int configured = _levelsSettings ? static_cast<int>(_levelsSettings->Levels.size()) : 0;
        if (p >= configured && _save && p > _save->GetLastOpenedLevel()) {
            _biomeName->SetText(std::to_string(p + 1) + ". ???");
            _wavesCount->SetText("Waves: ???");
        } else {
            ShowLevelInfo(p);
        }
        target = 1.0f;
    }
    auto& tweens = Context().Tweens;
    _nameTween =
        Engine::UITweens::Scale(tweens, *_biomeName, target, BiomeInfoAnimationTime, Engine::Clock::Real);
    _wavesTween =
        Engine::UITweens::Scale(tweens, *_wavesCount, target, BiomeInfoAnimationTime, Engine::Clock::Real);
}

void BattleState::LoadGame() {
    Core::App& app = Context();
    if (_save)
        _save->LastPlayedLevelIndex = _selectedBiomeIndex;
    app.Random.Seed(static_cast<std::uint32_t>(static_cast<std::uint64_t>(app.Now().Ticks) & 0xffffffffu));
    // The opponent search comes with the meta game; until then the battle loads straight away.
    app.Scenes().LoadSceneSwitch(Core::SceneSystem::GAME_SCENE, Core::SceneTypes::LevelScene,
                                 Core::LoadScreens::FadeInOut);
}

MainMenuCanvas& BuildMainMenuCanvas(Engine::GameObject& parent,
                                    const GlobalLevelsSettingsSO* levelsSettings) {
    Engine::GameObject& object = parent.CreateChild("MainMenuCanvas");
    auto& canvas = object.AddComponent<MainMenuCanvas>();
    object.AddComponent<Core::CanvasGroupAlphaTransition>();
    const int pages = levelsSettings ? static_cast<int>(levelsSettings->Levels.size()) : 0;
    canvas.Battle = &object.CreateChild("BattleState").AddComponent<BattleState>(levelsSettings, pages);
    canvas.PresetState(canvas.Battle);
    return canvas;
}

} // namespace Game::UI
