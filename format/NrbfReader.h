#pragma once
// NrbfReader: reads one MS-NRBF stream into a Document. It is the safe form of deserialization:
// it builds no objects of its own, refuses class names the caller does not know before reading
// their members, checks every length and count against the bytes left before allocating, and bounds
// nesting, objects and array elements, so hostile input ends in an error, never a crash or hang.
#include "format/NrbfDocument.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Format::Nrbf {

struct ReadLimits {
    std::size_t MaxObjects = 200'000;
    std::size_t MaxElements = 2'000'000; // array elements in the whole stream, nulls included
    std::size_t MaxMembers = 4096;       // members of one class
    int MaxDepth = 64;                   // records nested inside member or element slots
};

struct ReadResult {
    std::optional<Document> Doc;
    std::string Error;      // empty on success
    std::size_t Offset = 0; // byte offset of the failure
};

class NrbfReader {
public:
    // The caller's number for a class name (kept as ClassMetadata::Type), or -1 when a class record of
    // this name may not be built (system and own classes alike).
    using TypeOf = std::function<std::int32_t(std::string_view className)>;

    explicit NrbfReader(TypeOf typeOf, ReadLimits limits = {})
        : _typeOf(std::move(typeOf)), _limits(limits) {}

    // Class layouts the caller expects, as their bytes after the object id (see ClassLayout): a record
    // that matches one byte for byte takes its metadata as is (with its Type), without parsing and
    // checking it again.
    struct KnownLayout {
        std::string_view Encoded;
        bool System = false;
        std::shared_ptr<const ClassMetadata> Metadata;
    };
    void SetKnownLayouts(std::vector<KnownLayout> layouts) { _known = std::move(layouts); }

    // The document's texts view `bytes`, which must outlive it.
    ReadResult Read(std::span<const std::byte> bytes) const;

private:
    std::vector<KnownLayout> _known;
    TypeOf _typeOf;
    ReadLimits _limits;
};

} // namespace Format::Nrbf
