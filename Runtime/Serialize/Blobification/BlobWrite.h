#pragma once
// Writes live structures as one relocatable blob: the root at offset 0, every
// structure field by field at its alignment (gaps zero), the data behind each
// OffsetPtr appended after everything written so far, and each pointer stored
// as the distance from itself to its data. The blob can be written for the
// other byte order and for targets with 8-byte offset pointers; a blob for no
// particular target (-2) has the running program's own layout and can be
// used in place.
//
// With de-duplication on, data behind a pointer that repeats bytes already
// in the blob is dropped and the pointer aimed at the earlier copy.
#include "Runtime/Serialize/Blobification/BlobSize.h"
#include "Runtime/Serialize/Blobification/OffsetPtr.h"
#include "Runtime/Serialize/BuildTarget.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TransferFunctions/TransferFunctionBase.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <cstring>

// The blob's bytes: storage 16-byte aligned so that it can be used in place.
typedef dynamic_array<std::uint8_t, 16> BlobBytes;

// Targets whose blobs use 8-byte offset pointers: 19, 24 and 25.
bool IsBuildTarget64BitBlob(BuildTargetPlatform platform);
// Bit 26 of the flags; the platform is not consulted.
bool DoesBuildTargetSupportBlobification(BuildTargetPlatform platform, TransferInstructionFlags flags);

class BlobWrite : public TransferFunctionBase
{
public:
    // The block being written, innermost on top.
    struct TypeContext
    {
        std::uint32_t blockStart;
        std::uint32_t cursor;
        const void* data;
        std::uint32_t size;
    };

    // What de-duplication needs of one pointer; 0xFFFFF for a null pointer.
    struct ReduceCopyData
    {
        std::uint32_t pointerPosition;
        std::uint32_t dataStart;
        std::uint32_t sizeBefore;
        // Pointers redirected before this one's data was written.
        std::uint32_t redirectsBefore;
    };
    static constexpr std::uint32_t kNullReduceCopyPosition = 0xFFFFF;

    BlobWrite(BlobBytes& data, TransferInstructionFlags flags, BuildTargetPlatform platform);

    void SetReduceCopy(bool reduceCopy) { m_ReduceCopy = reduceCopy; }
    bool GetReduceCopy() const { return m_ReduceCopy; }
    bool Use64BitOffsetPtr() const { return m_Use64BitOffsetPtr; }
    BuildTargetPlatform GetTargetPlatform() const { return m_TargetPlatform; }

    bool IsWriting() const { return true; }
    bool HasOffsetPtrWithDebugPtr() const { return false; }
    bool AllowDataLayoutValidation() const { return !m_Use64BitOffsetPtr; }
    void ValidateSerializedLayout(const void*, const char*) {}
    // Blob layouts align by type alone.
    void Align() {}

    template<class T>
    void Transfer(T& data, const char* name, TransferMetaFlags = kNoTransferFlags)
    {
        const size_t alignment = BlobAlignment<T>::value;
        // Every root value (also a second one) opens its own block.
        const bool startsBlock = m_StartNewBlock || m_Context.empty();
        if (startsBlock)
            Push(BlobSize::CalculateSize(data, m_Use64BitOffsetPtr, HasOffsetPtrWithDebugPtr()), &data, alignment);
        AlignCursor(alignment);
        const std::uint32_t start = Top().cursor;
        ValidateSerializedLayout(&data, name);
        SerializeTraits<T>::Transfer(data, *this);
        // A structure takes its whole size, tail padding included.
        Top().cursor = start + std::uint32_t(BlobSize::AlignUp(Top().cursor - start, alignment));
        if (startsBlock)
            Pop();
    }

    template<class T>
    void TransferBasicData(T& data)
    {
        T value = data;
        if (m_SwapEndianess)
            SwapEndianBytes(value);
        memcpy(m_Data.data() + Top().blockStart + Top().cursor, &value, sizeof(T));
        Top().cursor += sizeof(T);
    }

    template<class T>
    void TransferOffsetPtr(OffsetPtr<T>& pointer)
    {
        const size_t alignment = BlobAlignment<T>::value;
        ReduceCopyData record;
        TransferPtrImpl(!pointer.IsNull(), &record, alignment);
        if (!pointer.IsNull())
            Transfer(*pointer, "data");
        ReduceCopyImpl(record, alignment);
    }

    template<class T>
    void TransferOffsetPtrArray(OffsetPtrArrayTransfer<T>& array)
    {
        const size_t alignment = BlobAlignment<T>::value;
        const bool hasData = array.size() != 0 && !array.GetPointer().IsNull();
        ReduceCopyData record;
        TransferPtrImpl(hasData, &record, alignment);
        if (hasData)
        {
            const size_t elementSize = BlobSize::CalculateSize(array[0], m_Use64BitOffsetPtr, HasOffsetPtrWithDebugPtr());
            Push(elementSize * array.size(), array.begin(), alignment);
            for (std::uint32_t i = 0; i < array.size(); ++i)
                Transfer(array[i], "data");
            Pop();
        }
        ReduceCopyImpl(record, alignment);
    }

    // Writes the current pointer field; the pointed-to value that follows
    // opens its own block at the position recorded.
    void TransferPtrImpl(bool hasData, ReduceCopyData* reduceCopyData, size_t alignment);
    // An offset-pointer field at position: 8 bytes on 64-bit targets, else
    // the low 32 bits.
    void WritePtrValueAtLocation(std::uint32_t position, std::int64_t value);
    // Replaces the block just written by an identical earlier one.
    void ReduceCopyImpl(const ReduceCopyData& reduceCopyData, size_t alignment);

    void Push(size_t size, const void* data, size_t alignment);
    void Pop();

private:
    TypeContext& Top() { return m_Context.back(); }
    void AlignCursor(size_t alignment);

    BlobBytes& m_Data;
    BuildTargetPlatform m_TargetPlatform;
    bool m_StartNewBlock;
    bool m_ReduceCopy;
    bool m_Use64BitOffsetPtr;
    bool m_SwapEndianess;
    std::uint32_t m_RedirectCount;
    dynamic_array<TypeContext> m_Context;
};
