#pragma once
// WorldView: draws a running battle's world through the camera: the ground, both paths, the slots of
// both rows (the closed extra slot as a locked plate), the Royal tower, the towers on their slots,
// the enemies walking and fighting, and the fall of a tower or of the Royal tower. The ground is drawn
// first (kept in the renderer's static layer while the camera and the slots stay as they are), then
// every upright figure from the farthest to the nearest. It reads the
// battle and only listens to its events to time the falls; the battle outlives it.
#include "app/Renderer.h"
#include "engine/Event.h"
#include "engine/camera/Camera.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace Game {
class Battle;
class Enemy;
class Tower;
} // namespace Game

namespace App {

inline const Rgba SlotMarkerColour{236, 224, 186, 255};
inline const Rgba ClosedSlotColour{72, 70, 82, 255};

class WorldView {
public:
    explicit WorldView(Game::Battle& battle);

    void Draw(Renderer& renderer, const Engine::Camera& camera);

    // Off when another view shows the enemies' health and attack.
    bool DrawEnemyNumbers = true;

    // Whether the tower is drawn fallen (toppling or as rubble): it fell in a fight and has not stood
    // up since. A won match ends as a won wave does, with every tower standing again; the level's end
    // brings nothing back itself, so without this the last wave's fallen would stay rubble.
    bool IsShownFallen(const Game::Tower& tower) const;

    // Seconds a falling tower takes to topple and to fade into rubble.
    static constexpr float FallSeconds = 0.6f;
    static constexpr float FadeSeconds = 0.6f;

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
    void DrawTowerFigure(Renderer& r, const Engine::Camera& camera, const Game::Tower& tower, bool royal);
    void DrawEnemyFigure(Renderer& r, const Engine::Camera& camera, const Game::Enemy& enemy, bool bot);
    void DrawBar(Renderer& r, Engine::Vec2 at, float unit, int health, int attack, Rgba side, bool above);

    struct Bar {
        Engine::Vec2 At;
        float Unit;
        int Health, Attack;
        Rgba Side;
        bool Above;
    };

    Game::Battle& _battle;
    // Drawn after every figure, so no figure hides the numbers of another.
    std::vector<Bar> _bars;
    std::unordered_map<const Game::Tower*, double> _fallen;
    std::unordered_map<const Game::Enemy*, double> _enemyDeaths;
    std::vector<float> _groundKey;
    Engine::SubscriptionSet _subscriptions;
};

// A world point on the layout with its depth, or none when it lies behind the near plane.
std::optional<Engine::Vec3> ProjectToLayout(const Engine::Camera& camera, Engine::Vec3 world);

} // namespace App
