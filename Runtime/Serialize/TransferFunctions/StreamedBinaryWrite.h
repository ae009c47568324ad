/*
 * Turns values into stream bytes by handing them to their SerializeTraits together with this
 * writer; basic values, counts and blocks then end up in the one CachedWriter, m_Cache, which also
 * does the padding for Align. Field names and meta flags are accepted for the sake of shared
 * Transfer code and have no effect on the bytes. An instance needs Init, then InitWrite on the
 * returned writer, before the first Transfer.
 */
#pragma once
// The fast writer: the fields of a Transfer in order, as their bytes, with
// 32-bit counts before containers and zero padding where Align asks for it.
// StreamedBinaryWrite<true> writes the other byte order.
#include "Runtime/Serialize/BuildTarget.h"
#include "Runtime/Serialize/SerializationCaching/CachedWriter.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/StreamingInfo.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TransferFunctions/StreamedContainerAccess.h"
#include "Runtime/Serialize/TransferFunctions/TransferFunctionBase.h"
#include <cstdint>

template<bool kSwap>
class StreamedBinaryWrite : public TransferFunctionBase
{
public:
    StreamedBinaryWrite() : m_Target(BuildTargetSelection::NoTarget()) {}
    StreamedBinaryWrite(const StreamedBinaryWrite&) = delete;
    StreamedBinaryWrite& operator=(const StreamedBinaryWrite&) = delete;

    // The caller attaches the returned writer to a sink with InitWrite and
    // calls its CompleteWriting after the transfer.
    CachedWriter& Init(TransferInstructionFlags flags, BuildTargetSelection target)
    {
        m_Flags = flags;
        // User data from an earlier use is cleared, so SetUserData has to come after Init.
        m_UserData = nullptr;
        m_Target = target;
        return m_Cache;
    }

    // Continues where writer stands (its pointer, block and sink).
    CachedWriter& Init(const CachedWriter& writer, TransferInstructionFlags flags, BuildTargetSelection target,
                       const BuildUsageTag&, const GlobalBuildData&)
    {
        // The plain Init comes first to reset flags, target and user data; only the writing
        // position is taken over from the other writer. The two build arguments are unused.
        Init(flags, target);
        m_Cache.GetActiveWriter() = writer.GetActiveWriter();
        return m_Cache;
    }

    CachedWriter& GetCachedWriter() { return m_Cache; }
    BuildTargetSelection GetBuildingTarget() const { return m_Target; }

    bool IsWriting() const { return true; }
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
        // The swap is done on a copy, so the caller's value survives the write. Single bytes have
        // no order and skip it.
        if constexpr (kSwap && sizeof(T) > 1)
        {
            T swapped = data;
            SwapEndianBytes(swapped);
            m_Cache.Write(swapped);
        }
        else
        {
            m_Cache.Write(data);
        }
    }

    void Align() { m_Cache.Align4Write(); }

    template<class Container>
    void TransferSTLStyleArray(Container& data, TransferMetaFlags = kNoTransferFlags);
    template<class Container>
    void TransferSTLStyleMap(Container& data, TransferMetaFlags = kNoTransferFlags);

    void TransferTypeless(unsigned* byteCount, const char*, TransferMetaFlags = kNoTransferFlags)
    {
        WriteCount(*byteCount);
    }

    // Pads to 4 even for no bytes.
    void TransferTypelessData(unsigned byteCount, void* data, TransferMetaFlags = kNoTransferFlags)
    {
        // With a count of zero, data isn't touched and may be null. Three bytes written at a
        // multiple of four are followed by one zero.
        if (byteCount != 0)
            m_Cache.Write(data, byteCount);
        Align();
    }

    void TransferResourceImage(ActiveResourceImage, const char*, StreamingInfo& info, void*, unsigned)
    {
        // Only the StreamingInfo is stored; the image pointer and size are ignored.
        info.Transfer(*this);
        Align();
    }

private:
    void WriteCount(size_t count)
    {
        // Counts are 32 bits wide in the stream whatever size_t is, so the count must fit in 32
        // bits; it is swapped like any other integer.
        std::uint32_t stored = static_cast<std::uint32_t>(count);
        TransferBasicData(stored);
    }

    CachedWriter m_Cache;
    BuildTargetSelection m_Target;
};

template<bool kSwap>
template<class Container>
void StreamedBinaryWrite<kSwap>::TransferSTLStyleArray(Container& data, TransferMetaFlags)
{
    using Element = typename SerializeTraits<Container>::element_type;
    WriteCount(data.size());
    // The early return keeps &*data.begin() below from being evaluated on an empty container.
    if (data.size() == 0)
        return;
    if constexpr (streamed_detail::ContiguousContainer<Container> &&
                  streamed_detail::kMayMoveAsBlock<Element, kSwap>)
    {
        // An element type can still refuse the block write here, which leads to the loop below.
        // Six 16-bit values go out as one block of 12 bytes in native order; swapped, they take
        // the loop so that each is reversed.
        if (SerializeTraits<Element>::AllowTransferOptimization())
        {
            m_Cache.Write(&*data.begin(), static_cast<unsigned long>(data.size()) * sizeof(Element));
            return;
        }
    }
    for (auto& element : data)
        Transfer(element, "data");
}

template<bool kSwap>
template<class Container>
void StreamedBinaryWrite<kSwap>::TransferSTLStyleMap(Container& data, TransferMetaFlags)
{
    using Element = typename SerializeTraits<Container>::element_type;
    WriteCount(data.size());
    // Entries in container order, which is ascending key order. Copies,
    // since a map's stored keys are const.
    for (const auto& entry : data)
    {
        Element element(entry);
        Transfer(element, "data");
    }
}
