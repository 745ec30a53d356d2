#pragma once
// The object graph of one MS-NRBF stream as the reader finds it: every object by its id, members and
// elements as values that are null, a primitive, or a reference to another object (strings and
// nested records are objects too). The record mapping of a file format walks this graph; it knows
// nothing of the bytes.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace Format::Nrbf {

enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
    None = 0,
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

// The declared type of one member of a class record.
struct MemberType {
    BinaryType Type = BinaryType::Object;
    PrimitiveType Primitive = PrimitiveType::None; // for Primitive and PrimitiveArray
    std::string ClassName;                         // for SystemClass and Class
    std::int32_t LibraryId = 0;                    // for Class
};

// A class layout: shared by every object written with ClassWithId against it.
struct ClassMetadata {
    std::string Name;
    std::int32_t LibraryId = -1; // -1 for system classes
    std::vector<std::string> MemberNames;
    std::vector<MemberType> MemberTypes; // empty when the record carried no types
};

struct Value {
    enum class Kind : std::uint8_t { Null, Primitive, Reference };
    Kind K = Kind::Null;
    PrimitiveType Type = PrimitiveType::None;
    std::uint64_t Bits = 0; // the primitive's little-endian bits (Single and Double as IEEE bits)
    std::int32_t Ref = 0;   // the referenced object's id

    static Value Null() { return {}; }
    static Value Primitive(PrimitiveType t, std::uint64_t bits) { return {Kind::Primitive, t, bits, 0}; }
    static Value Reference(std::int32_t id) { return {Kind::Reference, PrimitiveType::None, 0, id}; }
};

struct Object {
    enum class Kind : std::uint8_t { Class, String, PrimitiveArray, ObjectArray, StringArray };
    Kind K = Kind::Class;
    std::int32_t Id = 0;
    const ClassMetadata* Class = nullptr;            // owned by the Document      // for Class
    std::span<const Value> Members;                  // for Class, in the metadata's order
    std::string Text;                                // for String, UTF-8
    PrimitiveType ElementType = PrimitiveType::None; // for PrimitiveArray
    std::shared_ptr<const MemberType> ElementClass;  // for arrays with a declared element class
    std::span<const Value> Elements;                 // for the arrays
    std::uint32_t First = 0, Count = 0;              // where Members or Elements sit in Document::Values

    // Index of a member by name, or -1.
    int MemberIndex(std::string_view name) const;
};

struct Document {
    Document() = default;
    Document(Document&&) = default;
    Document& operator=(Document&&) = default;
    // Objects view into Values: a copy would point into the original.
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    std::int32_t RootId = 0;
    // Every member and element value of the stream, object after object.
    std::vector<Value> Values;
    std::vector<std::shared_ptr<const ClassMetadata>> Classes;
    std::unordered_map<std::int32_t, std::string> Libraries;
    // Objects in the order they were read; Index(id) finds one by its id.
    std::vector<Object> Objects;

    const Object* Find(std::int32_t id) const {
        const std::size_t i = Index(id);
        return i == npos ? nullptr : &Objects[i];
    }
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t Index(std::int32_t id) const {
        if (_slots.empty())
            return npos;
        for (std::size_t h = Hash(id) & (_slots.size() - 1);; h = (h + 1) & (_slots.size() - 1)) {
            const auto& [key, index] = _slots[h];
            if (index == 0)
                return npos;
            if (key == id)
                return index - 1;
        }
    }
    // Adds an object under a new id; false when the id is taken.
    bool Add(std::int32_t id, Object&& o) {
        if ((Objects.size() + 1) * 2 > _slots.size())
            Grow();
        std::size_t h = Hash(id) & (_slots.size() - 1);
        for (; _slots[h].second != 0; h = (h + 1) & (_slots.size() - 1))
            if (_slots[h].first == id)
                return false;
        Objects.push_back(std::move(o));
        _slots[h] = {id, static_cast<std::uint32_t>(Objects.size())};
        return true;
    }

    // Room for n objects without regrowing the id index.
    void Reserve(std::size_t n) {
        Objects.reserve(n);
        std::size_t slots = 64;
        while (slots < 2 * n)
            slots *= 2;
        if (slots > _slots.size() && Objects.empty())
            _slots.assign(slots, {0, 0});
    }

private:
    static std::size_t Hash(std::int32_t id) { return static_cast<std::uint32_t>(id) * 2654435761u; }
    void Grow() {
        std::vector<std::pair<std::int32_t, std::uint32_t>> old = std::move(_slots);
        _slots.assign(old.empty() ? 64 : old.size() * 2, {0, 0});
        for (const auto& [key, index] : old) {
            if (index == 0)
                continue;
            std::size_t h = Hash(key) & (_slots.size() - 1);
            while (_slots[h].second != 0)
                h = (h + 1) & (_slots.size() - 1);
            _slots[h] = {key, index};
        }
    }
    // Open addressing: (id, index + 1), 0 marks a free slot.
    std::vector<std::pair<std::int32_t, std::uint32_t>> _slots;
};

} // namespace Format::Nrbf
