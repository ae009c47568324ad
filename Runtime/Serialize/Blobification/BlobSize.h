#pragma once
// Counts the bytes a structure takes in a blob in a given layout: every field
// at its alignment, offset pointers as 4 or 8 bytes (their targets are not
// followed), the whole rounded up to the structure's alignment. BlobWrite
// reserves exactly this much for each structure it writes.
#include "Runtime/Serialize/Blobification/OffsetPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/TransferFunctionBase.h"
#include <cstddef>

class BlobSize : public TransferFunctionBase
{
public:
    BlobSize(bool use64BitOffsetPtr, bool hasOffsetPtrWithDebugPtr)
        : m_Size(0), m_Use64BitOffsetPtr(use64BitOffsetPtr), m_HasDebugPtr(hasOffsetPtrWithDebugPtr)
    {
    }

    template<class T>
    static size_t CalculateSize(T& data, bool use64BitOffsetPtr, bool hasOffsetPtrWithDebugPtr)
    {
        BlobSize counter(use64BitOffsetPtr, hasOffsetPtrWithDebugPtr);
        counter.Transfer(data, "Base");
        return counter.m_Size;
    }

    size_t GetSize() const { return m_Size; }

    template<class T>
    void Transfer(T& data, const char*, TransferMetaFlags = kNoTransferFlags)
    {
        const size_t alignment = BlobAlignment<T>::value;
        m_Size = AlignUp(m_Size, alignment);
        const size_t start = m_Size;
        SerializeTraits<T>::Transfer(data, *this);
        m_Size = start + AlignUp(m_Size - start, alignment);
    }

    template<class T>
    void TransferBasicData(T&)
    {
        m_Size += sizeof(T);
    }

    template<class T>
    void TransferOffsetPtr(OffsetPtr<T>&)
    {
        m_Size += PointerSize();
    }

    template<class T>
    void TransferOffsetPtrArray(OffsetPtrArrayTransfer<T>&)
    {
        m_Size += PointerSize();
    }

    // Blob layouts align by type alone.
    void Align() {}

    static size_t AlignUp(size_t value, size_t alignment) { return (value + alignment - 1) / alignment * alignment; }

private:
    size_t PointerSize() const { return (m_Use64BitOffsetPtr ? 8 : 4) + (m_HasDebugPtr ? 4 : 0); }

    size_t m_Size;
    bool m_Use64BitOffsetPtr;
    bool m_HasDebugPtr;
};
