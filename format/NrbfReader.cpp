/*
 * Reads a serialized object stream in one forward pass and hands back the finished graph, or an
 * error text with its byte offset. Read creates a one-use Parser; its Run checks the header and
 * takes top-level records until the end marker. Class records and object arrays call back into
 * Slot for what they contain, so nested records recurse, and each object read comes back as a
 * reference to its id. While the document's vectors still grow, objects keep only positions in
 * them, and Run turns these into spans once the last record is in. Bad input throws Failure from
 * any depth, which Read catches.
 */
#include "format/NrbfReader.h"

#include "format/Utf8.h"

#include <bit>
#include <cstring>
#include <stdexcept>

namespace Format::Nrbf {

// Compares names one by one and returns the first match, so a caller with many objects of one
// layout does better to look the index up once. Strings and arrays have no Class and give -1.
int Object::MemberIndex(std::string_view name) const {
    if (!Class)
        return -1;
    for (std::size_t i = 0; i < Class->MemberNames.size(); ++i)
        if (Class->MemberNames[i] == name)
            return static_cast<int>(i);
    return -1;
}

namespace {

// Carries the byte position along with the message, so that Read can report both.
struct Failure : std::runtime_error {
    std::size_t Offset;
    Failure(const std::string& what, std::size_t offset) : std::runtime_error(what), Offset(offset) {}
};

// Good for a single Run, which moves the document out. The limits, the callback and the known
// layouts are held by reference and must outlive the parser; the bytes must outlive the document
// too, as valid texts view them.
class Parser {
public:
    Parser(std::span<const std::byte> bytes, const NrbfReader::TypeOf& typeOf, const ReadLimits& limits,
           const std::vector<NrbfReader::KnownLayout>& known)
        : _p(reinterpret_cast<const std::uint8_t*>(bytes.data())), _size(bytes.size()), _typeOf(typeOf),
          _limits(limits), _known(known) {}

    Document Run() {
        // A typical save takes some 40 bytes per object and 18 per value; reserving avoids moving them.
        _doc.Reserve(std::min(_size / 32 + 16, _limits.MaxObjects));
        // Both sizes are only estimates: 3200 bytes reserve 116 objects and 216 values. The
        // vectors may still grow and move, so no pointer into them may be kept across the reading
        // of another record.
        _doc.Values.reserve(_size / 16 + 16);
        _stack.reserve(64);
        _doc.Classes.reserve(32);
        if (Byte() != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader))
            Fail("not a serialized stream header");
        _doc.RootId = Int32();
        Int32(); // header id
        const std::int32_t major = Int32();
        const std::int32_t minor = Int32();
        if (major != 1 || minor != 0)
            Fail("unsupported format version");
        for (;;) {
            const auto type = Byte();
            if (type == static_cast<std::uint8_t>(RecordType::MessageEnd))
                break;
            // Most top-level records are class records of a layout read before.
            const bool withId = type == static_cast<std::uint8_t>(RecordType::ClassWithId);
            // The shortcut bypasses the depth check at the head of Record, so the same test for
            // depth 0 is made here.
            Value v = withId && _limits.MaxDepth >= 0 ? ClassWithId(0) : Record(type, 0, false);
            if (v.K != Value::Kind::Reference)
                Fail("a null or a reference outside any object");
        }
        // Only the root has to exist. Other references are not resolved here: one to an id that
        // never came up stays in the values, and Document::Find returns null for it.
        if (!_doc.Find(_doc.RootId))
            Fail("the root object is missing", _pos);
        // The values and texts are all in place now: let the objects see theirs.
        for (Object& o : _doc.Objects) {
            if (o.K == Object::Kind::String) {
                // A text that needed no repair already views the input bytes and keeps its view.
                if (o.Repaired)
                    o.Text = std::string_view(_doc.Texts.data() + o.First, o.Count);
                continue;
            }
            const std::span<const Value> values(_doc.Values.data() + o.First, o.Count);
            (o.K == Object::Kind::Class ? o.Members : o.Elements) = values;
        }
        // Moving the vectors hands over their buffers, so the spans just set stay valid in the
        // caller's document.
        return std::move(_doc);
    }

private:
    // Being noreturn, it lets functions such as Primitive end in a failing branch without a return
    // value. The offset is the current position, mostly just behind the bad bytes; the other
    // overload names an earlier one.
    [[noreturn]] void Fail(const std::string& what) const { throw Failure(what, _pos); }
    [[noreturn]] void Fail(const std::string& what, std::size_t at) const { throw Failure(what, at); }

    std::size_t Left() const { return _size - _pos; }
    // Compares with what is left instead of adding n to _pos, which a huge n could wrap around.
    // _pos never passes _size, so Left cannot wrap either.
    void Need(std::size_t n) const {
        if (n > Left())
            Fail("unexpected end of the stream");
    }
    std::uint8_t Byte() {
        Need(1);
        return _p[_pos++];
    }
    // Reads n bytes, 1 to 8, as an unsigned number, lowest byte first. With at least eight bytes
    // left it loads eight at once and masks off the surplus: for n = 2 the bytes 34 12 give 0x1234
    // whatever follows.
    std::uint64_t Little(std::size_t n) {
        Need(n);
        std::uint64_t v = 0;
        if (std::endian::native == std::endian::little && Left() >= 8) {
            std::memcpy(&v, _p + _pos, 8);
            // For n = 8 the shift would be by 64, which is undefined, and there is nothing to mask
            // anyway.
            if (n < 8)
                v &= (std::uint64_t{1} << (8 * n)) - 1;
        } else {
            // The last seven bytes of the stream, or a big-endian machine: byte by byte, so
            // nothing is read past the end.
            for (std::size_t i = 0; i < n; ++i)
                v |= static_cast<std::uint64_t>(_p[_pos + i]) << (8 * i);
        }
        _pos += n;
        return v;
    }
    std::int32_t Int32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Little(4))); }
    // Lengths are signed in the stream. Rejecting negative ones here lets the callers cast the
    // result to size_t without getting a huge number.
    std::int32_t Count(const char* what) {
        const std::int32_t n = Int32();
        if (n < 0)
            Fail(std::string("negative ") + what);
        return n;
    }

    // A length-prefixed text as it stands in the stream.
    std::string_view RawString() {
        // The length comes in groups of seven bits, lowest first, and a set high bit means that
        // another byte follows. AC 02 is 0x2C + (2 << 7) = 300. Five bytes is the most accepted.
        std::uint32_t len = 0;
        for (int shift = 0;; shift += 7) {
            if (shift > 28)
                Fail("string length too long");
            const std::uint8_t b = Byte();
            len |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80))
                break;
        }
        // The fifth byte can set bit 31, which a signed 32-bit length cannot hold.
        if (len > 0x7FFF'FFFFu)
            Fail("string length too long");
        Need(len);
        const std::string_view raw(reinterpret_cast<const char*>(_p + _pos), len);
        _pos += len;
        return raw;
    }
    // Texts are decoded as the platform does: invalid bytes become U+FFFD.
    std::string String() {
        const std::string_view raw = RawString();
        return IsValidUtf8(raw) ? std::string(raw) : SanitizeUtf8(raw);
    }

    // The bits are zero-extended, not sign-extended: an Int16 of -1 comes back as 0xFFFF. Whoever
    // uses the value must first narrow it to the width of its type.
    std::uint64_t Primitive(PrimitiveType t) {
        switch (t) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            return Little(1);
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return Little(2);
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return Little(4);
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return Little(8);
        case PrimitiveType::Char: {
            // One UTF-8 encoded character; its bytes are kept as the value.
            const std::uint8_t lead = _pos < _size ? _p[_pos] : 0;
            // The lead byte alone decides the length: C3 A9 has lead 0xC3, 0xC3 >> 5 is 6, so two
            // bytes are read and the value is 0xA9C3. A continuation byte in the lead position
            // gives 0 and fails. At the end of the stream the lead counts as 0, so that Little(1)
            // reports the missing byte.
            const std::size_t n = lead < 0x80         ? 1
                                  : (lead >> 5) == 6  ? 2
                                  : (lead >> 4) == 14 ? 3
                                  : (lead >> 3) == 30 ? 4
                                                      : 0;
            if (n == 0)
                Fail("bad character");
            return Little(n);
        }
        case PrimitiveType::Decimal:
            String(); // kept as text by the writer; no record of ours holds one
            return 0;
        default:
            Fail("bad primitive type");
        }
    }

    // Rejects None, Null, String and unlisted numbers such as 4 before a type is stored, so a
    // layout or array read from the stream only holds types that Primitive can read.
    PrimitiveType PrimitiveTypeByte() {
        const auto b = Byte();
        switch (static_cast<PrimitiveType>(b)) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::Char:
        case PrimitiveType::Decimal:
        case PrimitiveType::Double:
        case PrimitiveType::Int16:
        case PrimitiveType::Int32:
        case PrimitiveType::Int64:
        case PrimitiveType::SByte:
        case PrimitiveType::Single:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
        case PrimitiveType::UInt16:
        case PrimitiveType::UInt32:
        case PrimitiveType::UInt64:
            return static_cast<PrimitiveType>(b);
        default:
            Fail("bad primitive type");
        }
    }

    // Reads what follows a type byte, for class members and for the element type of a BinaryArray
    // alike. The kinds without extra data must consume nothing, or the rest of the stream would be
    // read out of step.
    MemberType AdditionalInfo(BinaryType bt) {
        MemberType m;
        m.Type = bt;
        switch (bt) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            m.Primitive = PrimitiveTypeByte();
            break;
        case BinaryType::SystemClass:
            m.ClassName = String();
            break;
        case BinaryType::Class:
            m.ClassName = String();
            m.LibraryId = Int32();
            break;
        case BinaryType::String:
        case BinaryType::Object:
        case BinaryType::ObjectArray:
        case BinaryType::StringArray:
            break;
        default:
            Fail("bad member type");
        }
        return m;
    }

    // The new object's index in the document (objects move while nested records are added).
    std::size_t NewObject(std::int32_t id, Object::Kind kind) {
        // Class records, strings and arrays all pass through here, so MaxObjects bounds them
        // together.
        if (_doc.Objects.size() >= _limits.MaxObjects)
            Fail("too many objects");
        if (!_doc.Add(id, kind))
            Fail("object id " + std::to_string(id) + " used twice");
        return _doc.Objects.size() - 1;
    }

    // Called before the elements are stored: a null run of a few bytes can stand for a great many
    // elements, so the stream's size alone does not bound an array. _elements never exceeds
    // MaxElements, which keeps the subtraction from wrapping.
    void CountElements(std::size_t n) {
        if (n > _limits.MaxElements - _elements)
            Fail("too many array elements");
        _elements += n;
    }

    // A class record; the metadata is already complete.
    Value ClassBody(std::int32_t id, const ClassMetadata& meta, int depth) {
        // Reserve the id before the members so that a nested record cannot take it.
        const std::size_t index = NewObject(id, Object::Kind::Class);
        // The layout sits behind a shared_ptr in _doc.Classes, so this pointer holds even when
        // that vector grows.
        _doc.Objects[index].Class = &meta;
        const std::size_t n = meta.MemberNames.size();
        const bool typed = !meta.MemberTypes.empty();
        // Tested before the resize below: a ClassWithId record has only nine bytes before its
        // members but may name a layout with many, and the space must not be allocated on its word
        // alone.
        if (n > Left()) {
            // Every member takes a byte at least: reading them fails where the bytes end.
            for (std::size_t i = 0; i < n; ++i)
                Member(meta, typed, i, depth);
            Fail("unexpected end of the stream");
        }
        // The members' values go in place; nested records add theirs after them.
        const std::size_t first = _doc.Values.size();
        _doc.Values.resize(first + n);
        // Used only up to the loop; a nested record may add objects and move this one.
        Object& o = _doc.Objects[index];
        o.First = static_cast<std::uint32_t>(first);
        o.Count = static_cast<std::uint32_t>(n);
        for (std::size_t i = 0; i < n; ++i) {
            // Member may append nested values and reallocate Values, so the target is looked up
            // only after it returns.
            const Value v = Member(meta, typed, i, depth);
            _doc.Values[first + i] = v;
        }
        return Value::Reference(id);
    }

    // A member declared primitive stands in the stream as bare bytes without a record type. All
    // others, and every member of an untyped layout, start with a type byte and go through Slot
    // one level deeper.
    Value Member(const ClassMetadata& meta, bool typed, std::size_t i, int depth) {
        if (typed && meta.MemberTypes[i].Type == BinaryType::Primitive) {
            const PrimitiveType t = meta.MemberTypes[i].Primitive;
            // The saved records' kinds here, the rest through the general path.
            switch (t) {
            case PrimitiveType::Int32:
            case PrimitiveType::Single:
                return Value::Primitive(t, Little(4));
            case PrimitiveType::Boolean:
                return Value::Primitive(t, Little(1));
            case PrimitiveType::DateTime:
                return Value::Primitive(t, Little(8));
            default:
                return Value::Primitive(t, Primitive(t));
            }
        }
        return Slot(Byte(), depth + 1);
    }

    // Moves an array's values, the top of the stack from `base`, into the document. They go on the
    // stack while they are read, as nested records add theirs to the document.
    void Commit(std::size_t index, std::size_t base) {
        // Nested arrays have already committed theirs and cut the stack back to their own base, so
        // all from `base` up belongs to this array. If an outer array has read two values, an
        // inner one starts at base 2, cuts back to 2, and the outer then pushes the reference to
        // it as its third.
        Object& o = _doc.Objects[index];
        o.First = static_cast<std::uint32_t>(_doc.Values.size());
        o.Count = static_cast<std::uint32_t>(_stack.size() - base);
        _doc.Values.insert(_doc.Values.end(), _stack.begin() + static_cast<std::ptrdiff_t>(base),
                           _stack.end());
        _stack.resize(base);
    }

    // A class record whose bytes after the object id are those of a known layout: skips them.
    const std::shared_ptr<const ClassMetadata>* Known(bool system) {
        // Six bytes are the object id and the two bytes compared first. The id is left out of the
        // comparison because it differs from record to record. When nothing matches, no byte has
        // been consumed, and ClassInfo starts at the same place.
        if (_known.empty() || Left() < 6)
            return nullptr;
        const std::string_view rest(reinterpret_cast<const char*>(_p + _pos + 4), Left() - 4);
        for (const auto& k : _known)
            // The name's length prefix tells most layouts apart before comparing the rest.
            if (k.System == system && k.Encoded.size() <= rest.size() && k.Encoded[0] == rest[0] &&
                k.Encoded[1] == rest[1] && rest.substr(0, k.Encoded.size()) == k.Encoded) {
                _lastId = Int32();
                // Encoded has to cover all of the layout, including the library id of a non-system
                // class, since the member values are read right after it.
                _pos += k.Encoded.size();
                return &k.Metadata;
            }
        return nullptr;
    }

    // Reads id, name and member names; the types and the library id are left to Record. The id
    // goes into _lastId.
    std::shared_ptr<ClassMetadata> ClassInfo(bool system) {
        auto meta = std::make_shared<ClassMetadata>();
        _lastId = Int32();
        meta->Name = String();
        // The callback decides which classes are accepted: a negative number rejects the stream,
        // and without a callback every layout that Known did not match is rejected.
        meta->Type = _typeOf ? _typeOf(meta->Name) : -1;
        if (meta->Type < 0)
            Fail("unknown type '" + meta->Name + "'");
        const std::int32_t count = Count("member count");
        // Each name takes at least its length byte, so a count above the bytes left cannot be met
        // and is refused before the reserve.
        if (static_cast<std::size_t>(count) > _limits.MaxMembers || static_cast<std::size_t>(count) > Left())
            Fail("too many members");
        meta->MemberNames.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i)
            meta->MemberNames.push_back(String());
        // The 0 only holds the place until Record reads the library id behind the layout.
        meta->LibraryId = system ? -1 : 0;
        return meta;
    }

    // All type bytes come first and the additional infos after them, hence two passes. An Int32
    // and a String member are written 00 01 08: Primitive, String, then the Int32 type of the
    // first.
    void MemberTypes(ClassMetadata& meta) {
        const std::size_t n = meta.MemberNames.size();
        Need(n);
        std::vector<BinaryType> types(n);
        for (std::size_t i = 0; i < n; ++i) {
            const auto b = Byte();
            if (b > static_cast<std::uint8_t>(BinaryType::PrimitiveArray))
                Fail("bad member type");
            types[i] = static_cast<BinaryType>(b);
        }
        meta.MemberTypes.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            meta.MemberTypes.push_back(AdditionalInfo(types[i]));
    }

    void Library(std::int32_t libraryId) {
        // Id 0 passes without a library record; any other must have been declared earlier in the
        // stream.
        if (libraryId != 0 && !_doc.Libraries.count(libraryId))
            Fail("unknown library id " + std::to_string(libraryId));
    }

    // The class layout a later record may refer to by this id. A repeated id fails just after, as
    // the object id of the record that brought it.
    const ClassMetadata& Register(std::int32_t id, std::shared_ptr<const ClassMetadata> meta) {
        if (_doc.Classes.size() >= _limits.MaxObjects)
            Fail("too many objects");
        // The index is the place the next line fills, so the order matters. Registering comes
        // before the members are read: a list node whose member holds another node can then refer
        // to the layout its own record has just brought.
        _metadata.Add(id, _doc.Classes.size());
        _doc.Classes.push_back(std::move(meta));
        return *_doc.Classes.back();
    }

    // Elements of a single-dimension array; nulls may come in runs.
    void Elements(std::size_t index, std::int32_t length, int depth) {
        // Other arrays may be half read below this point, so progress is measured from `base`. A
        // length of 0 skips the loop and commits an empty range.
        const std::size_t base = _stack.size();
        while (_stack.size() - base < static_cast<std::size_t>(length)) {
            const auto type = Byte();
            std::size_t nulls = 0;
            if (type == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256))
                nulls = Byte();
            else if (type == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple))
                nulls = static_cast<std::size_t>(Count("null count"));
            if (type == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256) ||
                type == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple)) {
                // A run must fit what is still open: with length 5 and two elements read, at most
                // three nulls may follow.
                if (nulls > static_cast<std::size_t>(length) - (_stack.size() - base))
                    Fail("more nulls than array elements");
                _stack.insert(_stack.end(), nulls, Value::Null());
                continue;
            }
            _stack.push_back(Slot(type, depth + 1));
        }
        Commit(index, base);
    }

    // A record in a member or element slot whose type byte was read. References and nulls, most
    // slots, skip the general path.
    Value Slot(std::uint8_t type, int depth) {
        // Past the limit even a null goes on to Record, which raises the depth error in one place.
        if (depth <= _limits.MaxDepth) {
            switch (static_cast<RecordType>(type)) {
            case RecordType::MemberReference:
                return Value::Reference(Int32());
            case RecordType::ObjectNull:
                return Value::Null();
            case RecordType::BinaryObjectString:
                return StringRecord();
            case RecordType::ClassWithId:
                return ClassWithId(depth);
            default:
                break;
            }
        }
        return Record(type, depth, true);
    }

    // The records after their type byte.
    Value ClassWithId(int depth) {
        // The type byte is already consumed, so errors point one back, to the start of the record.
        const std::size_t at = _pos - 1;
        const std::int32_t id = Int32();
        const std::int32_t metaId = Int32();
        // metaId is the id of the object whose record brought the layout; only layouts met earlier
        // can be found.
        const std::size_t meta = _metadata.Find(metaId);
        if (meta == IdIndex::npos)
            Fail("class record refers to unknown metadata " + std::to_string(metaId), at);
        return ClassBody(id, *_doc.Classes[meta], depth);
    }
    Value StringRecord() {
        const std::int32_t id = Int32();
        const std::string_view raw = RawString();
        // The reference stays good to the end of the function, as no other object is added here.
        Object& o = _doc.Objects[NewObject(id, Object::Kind::String)];
        if (IsValidUtf8(raw)) {
            o.Text = raw; // the bytes as they are, most texts
        } else {
            const std::string text = SanitizeUtf8(raw);
            o.Repaired = true;
            // Texts may still move, so only the place is noted and Text stays empty until Run sets
            // it.
            o.First = static_cast<std::uint32_t>(_doc.Texts.size());
            o.Count = static_cast<std::uint32_t>(text.size());
            _doc.Texts.insert(_doc.Texts.end(), text.begin(), text.end());
        }
        return Value::Reference(id);
    }

    // One record whose type byte was read. In a slot, nulls, references and inline primitives are
    // values; elsewhere only objects are allowed.
    Value Record(std::uint8_t type, int depth, bool inSlot) {
        // Depth grows by one with each slot inside an object, so this bounds the recursion and
        // with it the use of the call stack.
        if (depth > _limits.MaxDepth)
            Fail("records nested too deeply");
        const std::size_t at = _pos - 1;
        switch (static_cast<RecordType>(type)) {
        case RecordType::BinaryLibrary:
            // A library record precedes the record that needs it, even inside a slot.
            while (type == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
                const std::int32_t id = Int32();
                std::string name = String();
                if (!_doc.Libraries.emplace(id, std::move(name)).second)
                    Fail("library id used twice", at);
                type = Byte();
            }
            if (type == static_cast<std::uint8_t>(RecordType::MessageEnd))
                Fail("a library record with nothing after it", at);
            // The type is no longer BinaryLibrary here, so a run of library records costs a single
            // extra call, however long it is.
            return Record(type, depth, inSlot);
        case RecordType::ClassWithId:
            return ClassWithId(depth);
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes: {
            const auto rt = static_cast<RecordType>(type);
            const bool system =
                rt == RecordType::SystemClassWithMembers || rt == RecordType::SystemClassWithMembersAndTypes;
            const bool typed = rt == RecordType::SystemClassWithMembersAndTypes ||
                               rt == RecordType::ClassWithMembersAndTypes;
            if (typed) {
                // Known skips the whole layout, but the library it names must still be declared in
                // this stream.
                if (const auto* known = Known(system)) {
                    if (!system)
                        Library((*known)->LibraryId);
                    return ClassBody(_lastId, Register(_lastId, *known), depth);
                }
            }
            auto meta = ClassInfo(system);
            // Nested layouts overwrite _lastId, so the id is taken over as soon as it is read.
            const std::int32_t id = _lastId;
            if (typed)
                MemberTypes(*meta);
            if (!system) {
                meta->LibraryId = Int32();
                Library(meta->LibraryId);
            }
            return ClassBody(id, Register(id, std::move(meta)), depth);
        }
        case RecordType::BinaryObjectString:
            return StringRecord();
        // Brings its own type byte, for a primitive in a slot that declares none, such as an
        // element of an object array.
        case RecordType::MemberPrimitiveTyped: {
            if (!inSlot)
                Fail("primitive outside any object", at);
            const PrimitiveType t = PrimitiveTypeByte();
            return Value::Primitive(t, Primitive(t));
        }
        case RecordType::MemberReference: {
            if (!inSlot)
                Fail("reference outside any object", at);
            return Value::Reference(Int32());
        }
        case RecordType::ObjectNull:
            if (!inSlot)
                Fail("null outside any object", at);
            return Value::Null();
        case RecordType::ArraySinglePrimitive: {
            const std::int32_t id = Int32();
            const std::int32_t length = Count("array length");
            const PrimitiveType t = PrimitiveTypeByte();
            return PrimitiveArray(id, length, t);
        }
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString: {
            const std::int32_t id = Int32();
            const std::int32_t length = Count("array length");
            CountElements(static_cast<std::size_t>(length));
            const bool strings = static_cast<RecordType>(type) == RecordType::ArraySingleString;
            Elements(NewObject(id, strings ? Object::Kind::StringArray : Object::Kind::ObjectArray), length,
                     depth);
            return Value::Reference(id);
        }
        case RecordType::BinaryArray: {
            const std::int32_t id = Int32();
            const auto arrayType = Byte();
            const std::int32_t rank = Int32();
            // Only single-dimension arrays (plain or jagged) occur in our records.
            if ((arrayType != 0 && arrayType != 1) || rank != 1)
                Fail("unsupported array shape", at);
            const std::int32_t length = Count("array length");
            const auto bt = Byte();
            if (bt > static_cast<std::uint8_t>(BinaryType::PrimitiveArray))
                Fail("bad array element type");
            // Must be read in full to reach the elements, though a class name in it is not kept:
            // the array is only marked as holding strings or objects.
            MemberType element = AdditionalInfo(static_cast<BinaryType>(bt));
            // Primitive elements have no type bytes of their own, so they are read just as for
            // ArraySinglePrimitive.
            if (element.Type == BinaryType::Primitive)
                return PrimitiveArray(id, length, element.Primitive);
            CountElements(static_cast<std::size_t>(length));
            Elements(NewObject(id, element.Type == BinaryType::String ? Object::Kind::StringArray
                                                                      : Object::Kind::ObjectArray),
                     length, depth);
            return Value::Reference(id);
        }
        // Null runs end up here as well when they stand in a member slot; only Elements
        // understands them.
        default:
            Fail("unexpected record type " + std::to_string(type), at);
        }
    }

    // Checks that the bytes can hold the array before any value is stored. Dividing avoids a
    // product that might overflow: with 100 bytes left, at most 25 Int32 fit.
    Value PrimitiveArray(std::int32_t id, std::int32_t length, PrimitiveType t) {
        if (t == PrimitiveType::Decimal || t == PrimitiveType::Char) {
            // Variable-size elements: at least one byte each.
            Need(static_cast<std::size_t>(length));
        } else {
            const std::size_t size =
                t == PrimitiveType::Boolean || t == PrimitiveType::Byte || t == PrimitiveType::SByte    ? 1
                : t == PrimitiveType::Int16 || t == PrimitiveType::UInt16                               ? 2
                : t == PrimitiveType::Int32 || t == PrimitiveType::UInt32 || t == PrimitiveType::Single ? 4
                                                                                                        : 8;
            if (static_cast<std::size_t>(length) > Left() / size)
                Fail("unexpected end of the stream");
        }
        CountElements(static_cast<std::size_t>(length));
        // Primitives cannot contain records, so the values go straight into the document without
        // the stack, and the reference stays valid.
        Object& o = _doc.Objects[NewObject(id, Object::Kind::PrimitiveArray)];
        o.ElementType = t;
        o.First = static_cast<std::uint32_t>(_doc.Values.size());
        o.Count = static_cast<std::uint32_t>(length);
        for (std::int32_t i = 0; i < length; ++i)
            _doc.Values.push_back(Value::Primitive(t, Primitive(t)));
        return Value::Reference(id);
    }

    const std::uint8_t* _p;
    std::size_t _size;
    // The next byte to read; at most _size.
    std::size_t _pos = 0;
    const NrbfReader::TypeOf& _typeOf;
    const ReadLimits& _limits;
    const std::vector<NrbfReader::KnownLayout>& _known;
    Document _doc;
    IdIndex _metadata; // class layouts by the id of the record that brought them, into Classes
    // Elements announced by all arrays so far, against MaxElements.
    std::size_t _elements = 0;
    std::vector<Value> _stack; // the values of the records being read, innermost last
    // Object id of the last record that carried a layout, set by Known and ClassInfo; good only
    // until the next such record.
    std::int32_t _lastId = 0;
};

} // namespace

// Doc is assigned only after a complete run, so a failure leaves none of the partly read graph in
// it. Only Failure becomes an error result; other exceptions, such as std::bad_alloc or one thrown
// by the callback, go on to the caller.
ReadResult NrbfReader::Read(std::span<const std::byte> bytes) const {
    ReadResult result;
    try {
        Parser parser(bytes, _typeOf, _limits, _known);
        result.Doc = parser.Run();
    } catch (const Failure& f) {
        result.Error = f.what();
        result.Offset = f.Offset;
    }
    return result;
}

} // namespace Format::Nrbf
