#pragma once
// UpgradesConfig: the hero upgrade content of a battle: every card record (it owns them), the
// player's pool, the fixed tutorial offer and the choice window's settings. Loaded once from
// "upgrades.json" against a GameConfig (cards bound to a tower point at its tower records), never
// changed after loading, and handed out behind a unique_ptr so the pointers stay valid.
#include "game/shop/Currencies.h"
#include "game/shop/upgrades/UpgradeCardSO.h"

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Game {

class GameConfig;

struct HeroUpgradeCanvasSettings {
    // Seconds of real time between the start-wave effects' end and the open window.
    float ShowDelay = 0.3f;
    // The popup's own hide time; the after-hide upgrades come 0.2 s after it.
    float PopupHideTime = 0.3f;
    int CardViewsCount = 3;
    // Views of the owned-upgrades strip.
    int OwnedViewsCount = 15;
    Core::Cost RerollCost{Core::Currencies::Tokens, 3.0f};
    // Picked by the level index modulo their count.
    std::vector<std::string> Backgrounds;
    std::vector<std::string> Headers;
};

// The shop screen's reroll button.
struct RerollButtonSettings {
    Core::Cost RerollCost{Core::Currencies::Tokens, 1.0f};
    float RerollCooldown = 0.5f; // seconds of real time the button stays locked
};

class UpgradesConfig {
public:
    UpgradesConfig() = default;
    UpgradesConfig(const UpgradesConfig&) = delete;
    UpgradesConfig& operator=(const UpgradesConfig&) = delete;

    // The player's pool, in display order.
    GlobalUpgradeCardsSO HeroUpgradeCards;
    // The fixed offer while the battle tutorial is not completed, in view order.
    std::vector<const UpgradeCardSO*> TutorialCards;
    HeroUpgradeCardAnimationsSO Animations;
    HeroUpgradeCanvasSettings Canvas;
    RerollButtonSettings ShopReroll;

    // Any loaded card by key (the pool and cards outside it), or null.
    const UpgradeCardSO* GetCard(std::string_view key) const;

    std::vector<std::unique_ptr<UpgradeCardSO>> CardStorage;
};

// The same window, animations and shop reroll with no card to offer, neither in the pool nor in the
// tutorial: the window opens on the empty offer and closes at once, as when every card is taken. For
// battles whose sides' upgrades are set by hand (the designers' sandbox, tests of the rules).
std::unique_ptr<const UpgradesConfig> WithoutOffer(const UpgradesConfig& config);

struct UpgradesConfigLoadResult {
    std::unique_ptr<const UpgradesConfig> Config;
    std::vector<std::string> Errors; // each "file: /json/path: problem"
};

// Reads "upgrades.json" and "shop_screen.json" of `directory`; tower keys resolve in `game`.
UpgradesConfigLoadResult LoadUpgradesConfig(const std::filesystem::path& directory, const GameConfig& game);
// The same from parsed contents (tools and tests); a missing entry is read from `directory`.
UpgradesConfigLoadResult LoadUpgradesConfig(const std::filesystem::path& directory, const GameConfig& game,
                                            const std::map<std::string, nlohmann::json>& replacedFiles);

} // namespace Game
