#pragma once
// FieldReader: reads a record's field list (RecordFields.h) from one JSON object of a content file,
// each number within its kind's range. Keys and references go to the file-level loading's links.
#include "game/config/ContentReader.h"
#include "game/config/RecordFields.h"

#include <string>

namespace Game::ContentLoading {

// What the file-level loading does with the keys a record names.
class FieldLinks {
public:
    // Takes the key for the record being read; the problem when it is already taken, else empty.
    virtual std::string ClaimKey(const std::string& key) = 0;
    virtual void Link(const std::string& key, const std::string& path, const Game::Card*& target) = 0;
    virtual void Link(const std::string& key, const std::string& path, const TowerSettingsSO*& target) = 0;
    virtual void Link(const std::string& key, const std::string& path, const EnemySettingsSO*& target) = 0;

protected:
    ~FieldLinks() = default;
};

class FieldReader final : public FieldVisitor {
public:
    explicit FieldReader(ObjectReader& object, FieldLinks* links = nullptr)
        : _object(object), _links(links) {}

    bool Int(const char* name, int& field, FieldKind kind, Need need) override;
    bool Float(const char* name, float& field, FieldKind kind, Need need) override;
    bool String(const char* name, std::string& field, Text text, Need need) override;
    bool Bool(const char* name, bool& field, Need need) override;
    bool Cost(const char* name, Core::Cost& field, FieldKind kind, Need need) override;
    bool Costs(const char* name, std::vector<Core::Cost>& field, FieldKind kind, Need need) override;
    bool Strings(const char* name, std::vector<std::string>& field, Text text, Need need) override;
    bool Color(const char* name, Color32& field, Need need) override;
#define CROWNLINE_FIELD_READER_ENUM_(E) bool Enum(const char* name, E& field, Need need) override;
    CROWNLINE_RECORD_FIELD_ENUMS(CROWNLINE_FIELD_READER_ENUM_)
#undef CROWNLINE_FIELD_READER_ENUM_
    bool Key(const char* name) override;
    bool Ref(const char* name, const Game::Card*& target) override;
    bool Ref(const char* name, const TowerSettingsSO*& target) override;
    bool Ref(const char* name, const EnemySettingsSO*& target) override;
    bool Object(const char* name, Need need, const std::function<void(FieldVisitor&)>& fields) override;
    bool Array(const char* name, Need need, const std::function<void(FieldVisitor&)>& each) override;
    bool Valid() const override {
        return _object.Valid();
    }
    void Problem(const char* name, std::string_view problem) override;

    // The key the record claimed, empty when it had none or a taken one.
    const std::string& ClaimedKey() const {
        return _claimedKey;
    }

private:
    template <class T> bool RefTo(const char* name, T& target);

    ObjectReader& _object;
    FieldLinks* _links;
    std::string _claimedKey;
};

// Reads the record's fields and reports the object's fields it does not list.
template <class T> void ReadRecord(ObjectReader& object, T& record, FieldLinks* links = nullptr) {
    FieldReader reader(object, links);
    record.Fields(reader);
    object.Finish();
}

} // namespace Game::ContentLoading
