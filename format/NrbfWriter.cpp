/*
 * Appends record bytes to one output string, so the order of calls is the order of records in the
 * stream. A ClassLayout encodes its member table once, on construction, and BeginClass either
 * copies those bytes after the object id or names an earlier object that already carried them.
 * Strings follow the same scheme: a table maps each key to the id it was first written under, and
 * a nonzero lookup means a back reference is enough. Class and array calls write just the opening
 * of a record, so the caller must supply the promised values next.
 */
#include "format/NrbfWriter.h"

#include <bit>

namespace Format::Nrbf {

namespace {

void AppendInt32(std::string& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

} // namespace

// Stores the byte count, not the character count, seven bits at a time with the lowest group
// first; the high bit marks that another byte follows. A 300-byte text gets 0xAC 0x02: 300 & 0x7F
// is 44, plus 0x80, and 300 >> 7 is 2. The do loop runs once even for an empty text, which still
// needs its zero length byte.
void AppendLengthPrefixed(std::string& out, std::string_view s) {
    auto n = static_cast<std::uint32_t>(s.size());
    do {
        std::uint8_t b = n & 0x7F;
        n >>= 7;
        if (n)
            b |= 0x80;
        out.push_back(static_cast<char>(b));
    } while (n);
    out.append(s);
}

ClassLayout::ClassLayout(std::string name, std::int32_t libraryId,
                         std::vector<std::pair<std::string, MemberType>> members)
    : _name(std::move(name)), _libraryId(libraryId), _memberCount(members.size()) {
    AppendLengthPrefixed(_encoded, _name);
    AppendInt32(_encoded, static_cast<std::int32_t>(members.size()));
    // Names, type bytes and extra type details form three separate runs, so the members are walked
    // three times in the same order; merging the loops would interleave the runs and change the
    // format.
    for (const auto& m : members)
        AppendLengthPrefixed(_encoded, m.first);
    for (const auto& m : members)
        _encoded.push_back(static_cast<char>(m.second.Type));
    for (const auto& m : members) {
        const MemberType& t = m.second;
        switch (t.Type) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            _encoded.push_back(static_cast<char>(t.Primitive));
            break;
        case BinaryType::SystemClass:
            AppendLengthPrefixed(_encoded, t.ClassName);
            break;
        case BinaryType::Class:
            AppendLengthPrefixed(_encoded, t.ClassName);
            AppendInt32(_encoded, t.LibraryId);
            break;
        // The remaining types are complete with their type byte and add nothing to this run.
        default:
            break;
        }
    }
    // BeginClass picks the record type by the same test, so the two must change together: a
    // library id present under the system record type would be read as the first member's value.
    if (_libraryId >= 0)
        AppendInt32(_encoded, _libraryId);
    auto meta = std::make_shared<ClassMetadata>();
    meta->Name = _name;
    meta->LibraryId = _libraryId;
    for (auto& m : members) {
        meta->MemberNames.push_back(m.first);
        meta->MemberTypes.push_back(m.second);
    }
    _metadata = std::move(meta);
}

void NrbfWriter::Header(std::int32_t rootId) {
    Byte(static_cast<std::uint8_t>(RecordType::SerializedStreamHeader));
    Int32(rootId);
    Int32(-1);
    Int32(1);
    Int32(0);
}

void NrbfWriter::Library(std::int32_t libraryId, std::string_view name) {
    Byte(static_cast<std::uint8_t>(RecordType::BinaryLibrary));
    Int32(libraryId);
    Text(name);
}

void NrbfWriter::BeginClass(std::int32_t objectId, const ClassLayout& layout) {
    // The key is the layout's address, so a layout must stay in place while the writer is used,
    // and an equal copy elsewhere is written in full again. If object 5 was the first of its
    // layout, object 9 becomes just ClassWithId, 9, 5. Zero means "not seen yet", so object ids
    // must not be 0.
    if (const std::int32_t metadataId = _metadataIds.FindOrAdd(&layout, objectId)) {
        Byte(static_cast<std::uint8_t>(RecordType::ClassWithId));
        Int32(objectId);
        Int32(metadataId);
        return;
    }
    Byte(static_cast<std::uint8_t>(layout.LibraryId() >= 0 ? RecordType::ClassWithMembersAndTypes
                                                           : RecordType::SystemClassWithMembersAndTypes));
    Int32(objectId);
    _out.append(layout.Encoded());
}

void NrbfWriter::Single(float v) {
    Little(std::bit_cast<std::uint32_t>(v), 4);
}

void NrbfWriter::Nulls(std::int32_t count) {
    // Picks the shortest form: 1 null takes one byte, 255 take two, and 256 no longer fit the byte
    // count and take five. Zero or a negative count writes nothing.
    if (count <= 0)
        return;
    if (count == 1) {
        Null();
    } else if (count < 256) {
        Byte(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256));
        Byte(static_cast<std::uint8_t>(count));
    } else {
        Byte(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple));
        Int32(count);
    }
}

void NrbfWriter::Reference(std::int32_t id) {
    Byte(static_cast<std::uint8_t>(RecordType::MemberReference));
    Int32(id);
}

void NrbfWriter::String(const std::optional<std::string>& text) {
    if (!text)
        Null();
    else
        String(std::string_view(*text));
}

void NrbfWriter::String(std::string_view text) {
    // The id is only peeked at here and taken by NewId after the lookup misses, so a repeated text
    // uses up no number. With _lastId at 4, a new text becomes object 5; writing it again refers
    // to 5 and leaves _lastId alone.
    const std::int32_t id = _lastId + 1;
    if (const std::int32_t written = _strings.FindOrAdd(text, id)) {
        Reference(written);
        return;
    }
    NewId();
    Byte(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
    Int32(id);
    Text(text);
}

void NrbfWriter::PrimitiveArray(std::int32_t id, std::int32_t length, PrimitiveType type) {
    Byte(static_cast<std::uint8_t>(RecordType::ArraySinglePrimitive));
    Int32(id);
    Int32(length);
    Byte(static_cast<std::uint8_t>(type));
}

void NrbfWriter::StringArray(std::int32_t id, std::int32_t length) {
    Byte(static_cast<std::uint8_t>(RecordType::ArraySingleString));
    Int32(id);
    Int32(length);
}

void NrbfWriter::ClassArray(std::int32_t id, std::int32_t length, const MemberType& element) {
    Byte(static_cast<std::uint8_t>(RecordType::BinaryArray));
    Int32(id);
    Byte(0); // single
    Int32(1);
    Int32(length);
    Byte(static_cast<std::uint8_t>(element.Type));
    // Both branches write the class name, but a system class has no library, so its id is left
    // out.
    if (element.Type == BinaryType::Class) {
        Text(element.ClassName);
        Int32(element.LibraryId);
    } else {
        Text(element.ClassName);
    }
}

void NrbfWriter::Text(std::string_view s) {
    AppendLengthPrefixed(_out, s);
}

} // namespace Format::Nrbf
