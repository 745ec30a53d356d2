#pragma once
// NrbfWriter: writes the records of one MS-NRBF stream into a byte buffer. It knows the record
// layouts, not any file's content: a record mapping drives it object by object. A class layout's
// metadata is written in full the first time and referred to by id afterwards; equal strings are
// written once and referred to, as the standard formatter does for one string instance.
#include "format/IdTable.h"
#include "format/NrbfDocument.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Format::Nrbf {

// A class's name, library and typed members, encoded once when it is made.
class ClassLayout {
public:
    // libraryId -1 makes a system class (no library record).
    ClassLayout(std::string name, std::int32_t libraryId,
                std::vector<std::pair<std::string, MemberType>> members);

    const std::string& Name() const { return _name; }
    std::int32_t LibraryId() const { return _libraryId; }
    std::size_t MemberCount() const { return _memberCount; }
    // The record bytes that follow the object id: name, members, their types, the library id.
    const std::string& Encoded() const { return _encoded; }
    // The same layout as a reader sees it.
    const std::shared_ptr<const ClassMetadata>& Metadata() const { return _metadata; }

private:
    std::string _name;
    std::int32_t _libraryId;
    std::size_t _memberCount;
    std::string _encoded;
    std::shared_ptr<const ClassMetadata> _metadata;
};

class NrbfWriter {
public:
    explicit NrbfWriter(std::string& out) : _out(out) {}

    // Object ids are handed out in order from 1; the root should take the first.
    std::int32_t NewId() { return ++_lastId; }
    // The id NewId hands out next.
    std::int32_t NextId() const { return _lastId + 1; }

    void Header(std::int32_t rootId);
    void Library(std::int32_t libraryId, std::string_view name);
    void End() { Byte(static_cast<std::uint8_t>(RecordType::MessageEnd)); }

    // Starts a class record; its member values follow in layout order.
    void BeginClass(std::int32_t objectId, const ClassLayout& layout);

    // Member values of primitive type, written bare.
    void Bool(bool v) { Byte(v ? 1 : 0); }
    void Int32(std::int32_t v) { Little(static_cast<std::uint32_t>(v), 4); }
    void Single(float v);
    void Int64(std::int64_t v) { Little(static_cast<std::uint64_t>(v), 8); }
    void UInt64(std::uint64_t v) { Little(v, 8); }

    // Values in an object slot.
    void Null() { Byte(static_cast<std::uint8_t>(RecordType::ObjectNull)); }
    void Nulls(std::int32_t count);
    void Reference(std::int32_t id);
    // Null, a reference to an equal string written before, or a new string record. The writer keeps
    // a view of each text to find equal ones: the text must outlive the writer.
    void String(const std::optional<std::string>& text);
    void String(std::string_view text);

    // Arrays: the elements follow (bare primitives for the primitive array, slot values otherwise).
    void PrimitiveArray(std::int32_t id, std::int32_t length, PrimitiveType type);
    void StringArray(std::int32_t id, std::int32_t length);
    // A single-dimension array of one class (element type Class or SystemClass).
    void ClassArray(std::int32_t id, std::int32_t length, const MemberType& element);

    void Byte(std::uint8_t b) { _out.push_back(static_cast<char>(b)); }

private:
    void Little(std::uint64_t v, int n) {
        char buf[8];
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(buf, &v, 8);
        } else {
            for (int i = 0; i < 8; ++i)
                buf[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        }
        _out.append(buf, static_cast<std::size_t>(n));
    }
    void Text(std::string_view s);

    std::string& _out;
    std::int32_t _lastId = 0;
    IdTable<const ClassLayout*> _metadataIds{32};
    IdTable<std::string_view> _strings{128};
};

// Appends a length-prefixed UTF-8 string as the format encodes it.
void AppendLengthPrefixed(std::string& out, std::string_view s);

} // namespace Format::Nrbf
