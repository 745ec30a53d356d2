#pragma once
// ISaveSerializer: turns a record graph into bytes and back. The binary form is the save file, the
// JSON form the version backups and the command line's dump. Failures are logged and swallowed:
// Serialize answers false, Deserialize answers nothing. Texts are always UTF-8.
#include "engine/Log.h"

#include <iosfwd>
#include <memory>

namespace Game {

template <class T> class ISaveSerializer {
public:
    virtual ~ISaveSerializer() = default;
    virtual bool Serialize(const T& obj, std::ostream& stream) const = 0;
    virtual std::shared_ptr<T> Deserialize(std::istream& stream) const = 0;
};

} // namespace Game
