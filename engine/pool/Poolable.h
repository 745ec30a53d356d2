#pragma once
// What a pool keeps: IPoolable is a copy that can be switched on and off and placed (the scene
// object layer's objects implement it); PoolTemplate is the thing copies are made of, and its
// address is the pool's key. SimplePoolable is a ready-made copy for plain data objects.
#include "engine/Math.h"

#include <functional>
#include <memory>
#include <string>

namespace Engine {

class PoolObject;

class IPoolable {
public:
    virtual ~IPoolable() = default;
    virtual void SetActive(bool active) = 0;
    virtual bool IsActive() const = 0;
    virtual void Place(Vec3 position, Quat rotation) {
        (void)position;
        (void)rotation;
    }
    // The copy's PoolObject component, if it carries one.
    virtual PoolObject* GetPoolObject() { return nullptr; }
};

class PoolTemplate {
public:
    using Factory = std::function<std::unique_ptr<IPoolable>()>;
    PoolTemplate(std::string name, Factory factory) : _name(std::move(name)), _factory(std::move(factory)) {}
    PoolTemplate(const PoolTemplate&) = delete;
    PoolTemplate& operator=(const PoolTemplate&) = delete;

    const std::string& Name() const { return _name; }
    std::unique_ptr<IPoolable> Instantiate() const { return _factory ? _factory() : nullptr; }

private:
    std::string _name;
    Factory _factory;
};

class SimplePoolable : public IPoolable {
public:
    void SetActive(bool active) override { _active = active; }
    bool IsActive() const override { return _active; }
    void Place(Vec3 position, Quat rotation) override { Where = {position, rotation}; }
    Pose Where;

private:
    bool _active = true;
};

} // namespace Engine
