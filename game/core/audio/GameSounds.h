#pragma once
// GameSounds: the game's sounds by name, one clip each (assets/sounds/NAME.ogg), with the volume it
// is mixed at, how often it may start again (frequent sounds such as hits would otherwise pile up
// at x4 speed) and the random pitch range that keeps repeats from sounding mechanical.
#include "game/config/BattleEnums.h"
#include "game/core/audio/Sound.h"

#include <span>
#include <string>
#include <string_view>

namespace Game::Audio {

namespace SoundIds {
inline constexpr std::string_view Click = "click";
inline constexpr std::string_view EnemyHit = "enemy_hit";
inline constexpr std::string_view TowerHit = "tower_hit";
inline constexpr std::string_view EnemyDeath = "enemy_death";
inline constexpr std::string_view TowerDeath = "tower_death";
inline constexpr std::string_view Place = "place";
inline constexpr std::string_view Merge = "merge";
inline constexpr std::string_view Sell = "sell";
inline constexpr std::string_view Reroll = "reroll";
inline constexpr std::string_view NoMoney = "no_money";
inline constexpr std::string_view UpgradeOpen = "upgrade_open";
inline constexpr std::string_view UpgradePick = "upgrade_pick";
inline constexpr std::string_view WaveStart = "wave_start";
inline constexpr std::string_view LevelUp = "level_up";
inline constexpr std::string_view Win = "win";
inline constexpr std::string_view Lose = "lose";
inline constexpr std::string_view MusicMenu = "music_menu";
inline constexpr std::string_view MusicBattle = "music_battle";
} // namespace SoundIds

struct GameSound {
    std::string_view Id;
    float Volume = 1.0f;
    // Real seconds before the same sound may start again; 0: always.
    float MinInterval = 0.0f;
    // Pitch drawn from [1 - RandomPitch, 1 + RandomPitch].
    float RandomPitch = 0.0f;
};

// Every sound the game plays, the music included.
std::span<const GameSound> AllGameSounds();
// The entry of a name; null for a name that is not one.
const GameSound* FindGameSound(std::string_view id);
// The sound of a skill ("skill_" and the skill's name in lower case with underscores).
std::string SkillSoundId(SkillTypes skill);
// The clip configuration of a sound of the list.
SoundAudioClip ClipOf(const GameSound& sound);

} // namespace Game::Audio
