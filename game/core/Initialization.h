#pragma once
// Initialization: the registry of scripts whose own start-up the scene switcher waits for before it
// calls a scene ready. At most one is current per world; a second one removes itself. Nothing in the
// game registers scripts yet, so loads finish as soon as the scene itself is loaded.
#include "engine/scene/World.h"

#include <vector>

namespace Game::Core {

class IInitializable {
public:
    virtual ~IInitializable() = default;
    // How far this script's own start-up has got, 0..1.
    virtual float GetInitProgress() const = 0;
};

class Initialization : public Engine::Component {
public:
    static constexpr const char* ObjectName = "InitializationObject";

    // The current registry, made on a new object when there is none.
    static Initialization& CreateOrGetCurrent(Engine::World& world);
    static Initialization* Current(Engine::World& world) { return world.CachedInstance<Initialization>(); }

    bool IsDone() const { return _isDone; }
    void AddInitProc(IInitializable& script);
    void RemoveInitProc(IInitializable& script);
    // 1 or 0 by IsDone without scripts; else the average of the scripts' progress.
    float GetInitProgress() const;

protected:
    void Awake() override;

private:
    bool _isDone = false;
    std::vector<IInitializable*> _initProcesses;
};

} // namespace Game::Core
