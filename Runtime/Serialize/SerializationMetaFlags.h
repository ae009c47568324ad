#pragma once
// The two flag words of every transfer: the instruction flags say what the
// whole transfer is for, the meta flags describe one field and end up in
// that field's type-tree node.
#include <cstdint>

enum TransferInstructionFlags : std::uint32_t
{
    kNoTransferInstructionFlags = 0,
    // Object references are read and written as (file index, local ID)
    // instead of instance IDs.
    kInstrFileReferences = 1u << 0,
    // Type-tree generation leaves kMetaDebugOnly fields unnumbered (index -1).
    kInstrNoIndexForDebugFields = 1u << 5,
    // Set by the serialized-file reader on every read of a file.
    kInstrReadingSerializedFile = 1u << 8,
    // Every 2-, 4- and 8-byte value is in the other byte order.
    kInstrSwapBytes = 1u << 9,
    // The serialized-file reader generates a tree only to compare layouts.
    kInstrTypeTreeForComparison = 1u << 13,
    // State is copied between two live objects: components leave out their
    // owner link and transforms their hierarchy links.
    kInstrCopyingObject = 1u << 14,
    kInstrLoadingThread = 1u << 23,
    // Objects read from a built-in resource file get every hide flag.
    kInstrBuiltinResourceFile = 1u << 24,
    // Reads of the copies that cloning makes.
    kInstrCloneRead = 1u << 28,
};

constexpr TransferInstructionFlags operator|(TransferInstructionFlags a, TransferInstructionFlags b)
{
    return TransferInstructionFlags(std::uint32_t(a) | std::uint32_t(b));
}
constexpr TransferInstructionFlags operator&(TransferInstructionFlags a, TransferInstructionFlags b)
{
    return TransferInstructionFlags(std::uint32_t(a) & std::uint32_t(b));
}
constexpr TransferInstructionFlags operator~(TransferInstructionFlags a)
{
    return TransferInstructionFlags(~std::uint32_t(a));
}
constexpr TransferInstructionFlags& operator|=(TransferInstructionFlags& a, TransferInstructionFlags b)
{
    return a = a | b;
}
constexpr TransferInstructionFlags& operator&=(TransferInstructionFlags& a, TransferInstructionFlags b)
{
    return a = a & b;
}

enum TransferMetaFlags : std::uint32_t
{
    kNoTransferFlags = 0,
    // Internal fields, stored but not meant to be shown: a string's character
    // array, the two halves of a reference, a named object's name.
    kMetaHidden = 1u << 0,
    // A reference that keeps its target alive with the referrer; reference
    // collection follows only these.
    kMetaOwningReference = 1u << 6,
    kMetaDebugOnly = 1u << 12,
    // The stream is padded to a multiple of 4 after this field.
    kMetaAlignAfter = 1u << 14,
    // Something inside this field aligns, so its byte size cannot be used to
    // step over it.
    kMetaChildAligns = 1u << 15,
};

constexpr TransferMetaFlags operator|(TransferMetaFlags a, TransferMetaFlags b)
{
    return TransferMetaFlags(std::uint32_t(a) | std::uint32_t(b));
}
constexpr TransferMetaFlags operator&(TransferMetaFlags a, TransferMetaFlags b)
{
    return TransferMetaFlags(std::uint32_t(a) & std::uint32_t(b));
}
constexpr TransferMetaFlags operator~(TransferMetaFlags a)
{
    return TransferMetaFlags(~std::uint32_t(a));
}
constexpr TransferMetaFlags& operator|=(TransferMetaFlags& a, TransferMetaFlags b)
{
    return a = a | b;
}
constexpr TransferMetaFlags& operator&=(TransferMetaFlags& a, TransferMetaFlags b)
{
    return a = a & b;
}
