#pragma once
// WorldView: draws a running battle's world through the camera: the ground, both paths, the slots of
// both rows (the closed extra slot as a locked plate), the Royal tower with a crack for every life
// lost, the towers on their slots, each with one plate of level, health and attack inside its slot,
// the enemies walking and fighting, the fall of a tower or of the Royal tower and its rise again
// when the wave is over. The ground is drawn
// first (kept in the renderer's static layer while the camera and the slots stay as they are), then
// every upright figure from the farthest to the nearest. It reads the
// battle and only listens to its events to time the falls; the battle outlives it.
#include "app/Art.h"
#include "app/Renderer.h"
#include "engine/Event.h"
#include "engine/camera/Camera.h"
#include "game/config/BattleEnums.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace Game {
class Battle;
class Enemy;
class LevelSlot;
class LevelTowersHolder;
class Tower;
namespace UI {
class TowerOverlays;
}
} // namespace Game

namespace App {

inline const Rgba SlotMarkerColour{236, 224, 186, 255};
inline const Rgba ClosedSlotColour{72, 70, 82, 255};
inline const Rgba DimmedMarkerColour{116, 126, 98, 255};

// How a row slot's plate looks. A slot holding a tower always looks as it is in play, closed or not:
// only an empty slot can look shut. The cross stays for the extra slot that an upgrade opens; a slot
// that a lesson keeps closed for a while is only dimmed, so it does not read as locked for good.
enum class SlotLook { Open, Dimmed, Locked };
SlotLook LookOf(const Game::LevelSlot& slot);

// Where a tower on a row slot is drawn, in layout units. The cell is the slot's share of its row on
// screen (its pad across, half the way to each neighbouring slot along the row); the plate lies
// across the cell's near end and the figure stands on it, shrunk when it would leave the cell.
struct TowerPlacement {
    Engine::Rect Cell;
    Engine::Rect Plate;
    Engine::Rect Figure;
    Engine::Vec2 Foot;
    float Unit = 0.0f; // layout units per figure unit
};
// Half the width of a slot's pad, in world units.
inline constexpr float SlotPadHalf = 0.92f;
// `spacing`: world distance between neighbouring slots of the row. None when the slot is behind the
// camera.
std::optional<TowerPlacement> PlaceOnSlot(const Engine::Camera& camera, Engine::Vec3 slot, float spacing,
                                          Game::TowerTypes type);
// The smallest distance between neighbouring slots of a row (the board's default for a lone slot).
float RowSpacing(const Game::LevelTowersHolder& board, bool bot);

class WorldView {
public:
    explicit WorldView(Game::Battle& battle);

    void Draw(Renderer& renderer, const Engine::Camera& camera);

    // Off when another view shows the enemies' health and attack.
    bool DrawEnemyNumbers = true;
    // The towers' overlays (counted numbers, level, experience, fade); without them the plates show
    // the towers' own values at once.
    const Game::UI::TowerOverlays* Overlays = nullptr;

    // Whether the tower is drawn fallen (toppling or as rubble): it fell in a fight and has not stood
    // up since. A won match ends as a won wave does, with every tower standing again; the level's end
    // brings nothing back itself, so without this the last wave's fallen would stay rubble.
    bool IsShownFallen(const Game::Tower& tower) const;

    // Every standing tower of the rows as the last frame drew it: its cell, plate, figure and the
    // plate's texts and icons.
    struct DrawnTower {
        const Game::Tower* Tower = nullptr;
        Engine::Rect Cell, Plate, Figure, Content;
    };
    const std::vector<DrawnTower>& DrawnTowers() const { return _drawn; }

    // Whether the tower is rising from its rubble now (it fell and the wave's return brought it back).
    bool IsRising(const Game::Tower& tower) const;

    // Seconds a falling tower takes to topple and to fade into rubble, and to rise again.
    static constexpr float FallSeconds = 0.6f;
    static constexpr float FadeSeconds = 0.6f;
    static constexpr float RiseSeconds = 0.5f;

private:
    // What the static ground (ground, paths, slot plates, plaza) depends on, into _groundKey.
    void GroundKey(const Engine::Camera& camera);
    void DrawGround(Renderer& r, const Engine::Camera& camera);
    void DrawPath(Renderer& r, const Engine::Camera& camera, bool bot);
    void DrawSlots(Renderer& r, const Engine::Camera& camera);
    void GroundQuad(Renderer& r, const Engine::Camera& camera, Engine::Vec3 centre, float halfX, float halfZ,
                    Rgba colour);
    void GroundDisc(Renderer& r, const Engine::Camera& camera, Engine::Vec3 centre, float radius,
                    Rgba colour);
    void DrawTowerFigure(Renderer& r, const Engine::Camera& camera, const Game::Tower& tower, bool royal,
                         float spacing);
    void DrawRoyalDamage(ShapePen& pen, int livesLost);
    // Answers where its texts and icons went.
    Engine::Rect DrawPlate(Renderer& r, const Engine::Rect& plate, const Game::Tower& tower, Rgba side,
                           float alpha);
    void DrawEnemyFigure(Renderer& r, const Engine::Camera& camera, const Game::Enemy& enemy, bool bot);
    void DrawBar(Renderer& r, Engine::Vec2 at, float unit, int health, int attack, Rgba side, bool above);

    struct Bar {
        Engine::Vec2 At;
        float Unit;
        int Health, Attack;
        Rgba Side;
        bool Above;
    };

    struct Plate {
        Engine::Rect Rect;
        const Game::Tower* Tower;
        Rgba Side;
        float Alpha;
        std::size_t Drawn; // 1 + its index in _drawn; 0: none
    };

    // How long after a wave's end the slots bring their fallen back (game seconds).
    static constexpr double ReturnDelay = 0.1;

    Game::Battle& _battle;
    // Drawn after every figure, so no figure hides the numbers of another.
    std::vector<Bar> _bars;
    std::vector<Plate> _plates;
    std::vector<DrawnTower> _drawn;
    std::unordered_map<const Game::Tower*, double> _fallen;
    // When each tower brought back at a wave's return begins to rise (game time).
    std::unordered_map<const Game::Tower*, double> _rising;
    std::unordered_map<const Game::Enemy*, double> _enemyDeaths;
    std::vector<float> _groundKey;
    Engine::SubscriptionSet _subscriptions;
};

// A world point on the layout with its depth, or none when it lies behind the near plane.
std::optional<Engine::Vec3> ProjectToLayout(const Engine::Camera& camera, Engine::Vec3 world);

} // namespace App
