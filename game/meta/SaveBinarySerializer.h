#pragma once
// SaveBinarySerializer: the save file's form, one MS-NRBF stream rooted at SaveData as the platform's
// standard binary formatter writes it (class records with member names and types, the standard
// generic Dictionary and List layouts, the currency enumeration boxed). A map's pairs are written
// in its order and read back in the file's order, as the standard dictionary lists its entries.
// Reading is the safe form: only the record types of the saved state are built, any other type name
// is refused, and lengths, counts and nesting are bounded. The library name written for our own types is a
// setting; any library name is accepted when reading. A record reached twice (BotUser and its UsersData
// entry) is written once and stays one record after a reload.
#include "format/NrbfReader.h"
#include "game/meta/SaveData.h"
#include "game/meta/SaveSerializer.h"

#include <span>
#include <string>

namespace Game {

inline constexpr const char* DefaultSaveLibraryName =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

struct SaveReadResult {
    std::shared_ptr<SaveData> Data;
    std::string Error; // "offset N: problem" or "SaveData.Field: problem"; empty on success
};

class SaveBinarySerializer final : public ISaveSerializer<SaveData> {
public:
    explicit SaveBinarySerializer(const Engine::Logger& log = Engine::NullLogger(),
                                  std::string libraryName = DefaultSaveLibraryName,
                                  Format::Nrbf::ReadLimits limits = {});
    ~SaveBinarySerializer() override;

    bool Serialize(const SaveData& obj, std::ostream& stream) const override;
    std::shared_ptr<SaveData> Deserialize(std::istream& stream) const override;

    // The same without logging, for callers that report the problem themselves.
    std::string Write(const SaveData& data) const;
    SaveReadResult Read(std::span<const std::byte> bytes) const;

    struct Layouts;

private:
    const Engine::Logger& _log;
    std::string _libraryName;
    Format::Nrbf::ReadLimits _limits;
    std::unique_ptr<const Layouts> _layouts;
    std::unique_ptr<const Format::Nrbf::NrbfReader> _reader;
};

} // namespace Game
