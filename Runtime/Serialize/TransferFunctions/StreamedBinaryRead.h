#pragma once
// The fast reader: the data has exactly the running build's layout, so the
// fields of a Transfer are read in order with no names and no checks beyond
// the cached reader's range check. StreamedBinaryRead<true> reads data of the
// other byte order.
//
// Counts of strings, arrays, maps, sets and typeless blocks come from the
// data: a count whose elements cannot fit in what is left of the object is
// reported through the range check and leaves the container empty, so a
// damaged count never asks for a huge allocation.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Serialize/SerializationCaching/CachedReader.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/StreamingInfo.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TransferFunctions/MinimumStreamedByteSize.h"
#include "Runtime/Serialize/TransferFunctions/StreamedContainerAccess.h"
#include "Runtime/Serialize/TransferFunctions/TransferFunctionBase.h"
#include <cstdint>

template<bool kSwap>
class StreamedBinaryRead : public TransferFunctionBase
{
public:
    StreamedBinaryRead() : m_MemLabel(kMemDefault) {}
    StreamedBinaryRead(const StreamedBinaryRead&) = delete;
    StreamedBinaryRead& operator=(const StreamedBinaryRead&) = delete;

    // Containers and strings read allocate under label (the object's). The
    // caller attaches the returned reader with InitRead and calls End after
    // the transfer.
    CachedReader& Init(TransferInstructionFlags flags, const MemLabelId& label)
    {
        m_Flags = flags;
        m_UserData = nullptr;
        m_MemLabel = label;
        return m_Cache;
    }

    CachedReader& GetCachedReader() { return m_Cache; }
    const MemLabelId& GetMemLabel() const { return m_MemLabel; }

    bool IsReading() const { return true; }
    bool IsSwappingBytes() const { return kSwap; }

    template<class T>
    void Transfer(T& data, const char*, TransferMetaFlags = kNoTransferFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    template<class T>
    void TransferWithTypeString(T& data, const char*, const char*, TransferMetaFlags = kNoTransferFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    template<class T>
    void TransferBase(T& data, TransferMetaFlags = kNoTransferFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    template<class T>
    void TransferBasicData(T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            std::uint8_t byte;
            m_Cache.Read(byte);
            data = byte != 0;
        }
        else
        {
            m_Cache.Read(data);
            if constexpr (kSwap)
                SwapEndianBytes(data);
        }
    }

    // Raw bytes for class code that reads a block at once.
    void ReadDirect(void* data, int size)
    {
        if (size > 0)
            m_Cache.Read(data, static_cast<unsigned long>(size));
    }

    void Align() { m_Cache.Align4Read(); }

    template<class Container>
    void TransferSTLStyleArray(Container& data, TransferMetaFlags = kNoTransferFlags);
    template<class Container>
    void TransferSTLStyleMap(Container& data, TransferMetaFlags = kNoTransferFlags);

    void TransferTypeless(unsigned* byteCount, const char*, TransferMetaFlags = kNoTransferFlags)
    {
        std::uint32_t count = ReadCount();
        if (!m_Cache.CanReadElements(count, 1))
            count = 0;
        *byteCount = count;
    }

    // Count 0 does nothing, not even align; no buffer steps over the bytes.
    void TransferTypelessData(unsigned byteCount, void* data, TransferMetaFlags = kNoTransferFlags)
    {
        if (byteCount == 0)
            return;
        if (data != nullptr)
            m_Cache.Read(data, byteCount);
        else
            m_Cache.Skip(byteCount);
        Align();
    }

    // Only the StreamingInfo; the bytes stay in the resource image.
    void TransferResourceImage(ActiveResourceImage, const char*, StreamingInfo& info, void*, unsigned)
    {
        info.Transfer(*this);
        Align();
    }

private:
    std::uint32_t ReadCount()
    {
        std::uint32_t count = 0;
        TransferBasicData(count);
        return count;
    }

    MemLabelId m_MemLabel;
    CachedReader m_Cache;
};

template<bool kSwap>
template<class Container>
void StreamedBinaryRead<kSwap>::TransferSTLStyleArray(Container& data, TransferMetaFlags)
{
    using Element = typename SerializeTraits<Container>::element_type;
    const std::uint32_t count = ReadCount();
    if (!m_Cache.CanReadElements(count, GetMinimumStreamedByteSize<Element>()))
    {
        streamed_detail::ResizeForRead(data, 0, m_MemLabel);
        return;
    }
    streamed_detail::ResizeForRead(data, count, m_MemLabel);
    if (count == 0)
        return;

    if constexpr (streamed_detail::ContiguousContainer<Container> &&
                  streamed_detail::kMayMoveAsBlock<Element, kSwap>)
    {
        if (SerializeTraits<Element>::AllowTransferOptimization())
        {
            m_Cache.Read(&*data.begin(), static_cast<unsigned long>(count) * sizeof(Element));
            return;
        }
    }
    for (auto& element : data)
        Transfer(element, "data");
}

template<bool kSwap>
template<class Container>
void StreamedBinaryRead<kSwap>::TransferSTLStyleMap(Container& data, TransferMetaFlags)
{
    using Element = typename SerializeTraits<Container>::element_type;
    const std::uint32_t count = ReadCount();
    data.clear();
    if (!m_Cache.CanReadElements(count, GetMinimumStreamedByteSize<Element>()))
        return;
    // Inserting an equal key keeps the entry already there (except in multimaps).
    for (std::uint32_t i = 0; i < count; ++i)
    {
        Element element = Element();
        Transfer(element, "data");
        data.insert(element);
    }
}
