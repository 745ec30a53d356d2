#pragma once
// The object graph of one MS-NRBF stream as the reader finds it: every object by its id, members and
// elements as values that are null, a primitive, or a reference to another object (strings and
// nested records are objects too). The record mapping of a file format walks this graph; it knows
// nothing of the bytes.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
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
    std::int32_t Type = -1;              // the reader's caller's number for the name (NrbfReader::TypeOf)
};

struct Value {
    enum class Kind : std::uint8_t { Null, Primitive, Reference };
    std::uint64_t Bits = 0; // the primitive's little-endian bits (Single and Double as IEEE bits)
    std::int32_t Ref = 0;   // the referenced object's id
    Kind K = Kind::Null;
    PrimitiveType Type = PrimitiveType::None;
    // Fills the last two bytes: a value without padding copies as two whole words (a padded one was
    // copied in overlapping parts, which stalls the processor).
    std::uint16_t Unused = 0;

    static Value Null() { return {}; }
    static Value Primitive(PrimitiveType t, std::uint64_t bits) { return {bits, 0, Kind::Primitive, t, 0}; }
    static Value Reference(std::int32_t id) { return {0, id, Kind::Reference, PrimitiveType::None, 0}; }
};
static_assert(sizeof(Value) == 16);

struct Object {
    enum class Kind : std::uint8_t { Class, String, PrimitiveArray, ObjectArray, StringArray };
    Kind K = Kind::Class;
    PrimitiveType ElementType = PrimitiveType::None; // for PrimitiveArray
    bool Repaired = false;                           // for String: its text is in Document::Texts
    std::int32_t Id = 0;
    const ClassMetadata* Class = nullptr; // owned by the Document; for Class
    std::span<const Value> Members;       // for Class, in the metadata's order
    std::span<const Value> Elements;      // for the arrays
    std::string_view Text;                // for String, UTF-8: in the read bytes, or in Texts when repaired
    // Where Members or Elements sit in Document::Values, or a repaired Text in Document::Texts.
    std::uint32_t First = 0, Count = 0;

    // Index of a member by name, or -1.
    int MemberIndex(std::string_view name) const;
};

// Positions by object id: open addressing over a flat array, no allocation per entry.
class IdIndex {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    std::size_t Find(std::int32_t id) const {
        if (_size == 0)
            return npos;
        const std::size_t mask = _size - 1;
        for (std::size_t h = Hash(id) & mask;; h = (h + 1) & mask) {
            const Slot& s = _slots[h];
            if (s.Index == 0)
                return npos;
            if (s.Key == id)
                return s.Index - 1;
        }
    }
    // False when the id is taken.
    bool Add(std::int32_t id, std::size_t index) {
        if (4 * (_count + 1) > 3 * _size)
            Grow();
        const std::size_t mask = _size - 1;
        std::size_t h = Hash(id) & mask;
        for (; _slots[h].Index != 0; h = (h + 1) & mask)
            if (_slots[h].Key == id)
                return false;
        _slots[h] = {id, static_cast<std::uint32_t>(index + 1)};
        ++_count;
        return true;
    }
    // Room for n ids without regrowing; only before the first is added.
    void Reserve(std::size_t n) {
        std::size_t slots = 64;
        while (3 * slots < 4 * n)
            slots *= 2;
        if (slots > _size && _count == 0)
            Allocate(slots);
    }

private:
    // Index is the position + 1; 0 marks a free slot.
    struct Slot {
        std::int32_t Key;
        std::uint32_t Index;
    };
    // Zeroed in one go (filling a vector slot by slot took longer).
    void Allocate(std::size_t n) {
        _slots = std::make_unique<Slot[]>(n);
        _size = n;
    }
    // Ids are mostly consecutive: an odd multiplier keeps them apart in the low bits.
    static std::size_t Hash(std::int32_t id) { return static_cast<std::uint32_t>(id) * 2654435761u; }
    void Grow() {
        const std::unique_ptr<Slot[]> old = std::move(_slots);
        const std::size_t oldSize = _size;
        Allocate(oldSize == 0 ? 64 : oldSize * 2);
        const std::size_t mask = _size - 1;
        for (std::size_t i = 0; i < oldSize; ++i) {
            const Slot& s = old[i];
            if (s.Index == 0)
                continue;
            std::size_t h = Hash(s.Key) & mask;
            while (_slots[h].Index != 0)
                h = (h + 1) & mask;
            _slots[h] = s;
        }
    }
    std::unique_ptr<Slot[]> _slots;
    std::size_t _size = 0;
    std::size_t _count = 0;
};

struct Document {
    Document() = default;
    Document(Document&&) = default;
    Document& operator=(Document&&) = default;
    // Objects view into Values and Texts: a copy would point into the original. Texts that were valid
    // UTF-8 view the bytes read: the document must not outlive them.
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    std::int32_t RootId = 0;
    // Every member and element value of the stream, object after object.
    std::vector<Value> Values;
    // The texts that were not valid UTF-8, repaired, one after the other.
    std::vector<char> Texts;
    std::vector<std::shared_ptr<const ClassMetadata>> Classes;
    std::unordered_map<std::int32_t, std::string> Libraries;
    // Objects in the order they were read; Index(id) finds one by its id.
    std::vector<Object> Objects;

    const Object* Find(std::int32_t id) const {
        const std::size_t i = _index.Find(id);
        return i == IdIndex::npos ? nullptr : &Objects[i];
    }
    std::size_t Index(std::int32_t id) const { return _index.Find(id); }
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // Adds an empty object of this kind under a new id; false when the id is taken.
    bool Add(std::int32_t id, Object::Kind kind) {
        if (!_index.Add(id, Objects.size()))
            return false;
        Object& o = Objects.emplace_back();
        o.Id = id;
        o.K = kind;
        return true;
    }

    // Room for n objects without regrowing the id index.
    void Reserve(std::size_t n) {
        Objects.reserve(n);
        _index.Reserve(n);
    }

private:
    IdIndex _index;
};

} // namespace Format::Nrbf
