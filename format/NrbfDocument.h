#pragma once
// The object graph of one MS-NRBF stream as the reader finds it: every object by its id, members and
// elements as values that are null, a primitive, or a reference to another object (strings and
// nested records are objects too). The record mapping of a file format walks this graph; it knows
// nothing of the bytes.
#include <cstdint>
#include <memory>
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
    std::shared_ptr<const ClassMetadata> Class;      // for Class
    std::vector<Value> Members;                      // for Class, in the metadata's order
    std::string Text;                                // for String, UTF-8
    PrimitiveType ElementType = PrimitiveType::None; // for PrimitiveArray
    MemberType ElementClass;                         // for ObjectArray: the declared element type, when given
    std::vector<Value> Elements;                     // for the arrays

    // Index of a member by name, or -1.
    int MemberIndex(std::string_view name) const;
};

struct Document {
    std::int32_t RootId = 0;
    std::unordered_map<std::int32_t, std::string> Libraries;
    std::unordered_map<std::int32_t, Object> Objects;

    const Object* Find(std::int32_t id) const {
        auto it = Objects.find(id);
        return it == Objects.end() ? nullptr : &it->second;
    }
};

} // namespace Format::Nrbf
