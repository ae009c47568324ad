/*
 * Lays live structures out in a growing byte buffer, with a stack of open blocks telling where the
 * next field goes. A pointer field first gets the distance to the place where its data is going to
 * start, then the data opens a block exactly there, and last that data may be dropped in favour of
 * equal earlier bytes. Both places are computed from the buffer's size, so nothing may be appended
 * between the first two steps.
 */
#include "Runtime/Serialize/Blobification/BlobWrite.h"

bool IsBuildTarget64BitBlob(BuildTargetPlatform platform)
{
    return platform == 19 || platform == 24 || platform == 25;
}

bool DoesBuildTargetSupportBlobification(BuildTargetPlatform, TransferInstructionFlags flags)
{
    return (flags & TransferInstructionFlags(1u << 26)) != 0;
}

BlobWrite::BlobWrite(BlobBytes& data, TransferInstructionFlags flags, BuildTargetPlatform platform)
    : TransferFunctionBase(flags)
    , m_Data(data)
    , m_TargetPlatform(platform)
    , m_StartNewBlock(true)
    , m_ReduceCopy(false)
    // No particular target means this program's own layout.
    , m_Use64BitOffsetPtr(IsBuildTarget64BitBlob(platform) || (platform == kBuildNoTargetPlatform && sizeof(void*) == 8))
    , m_SwapEndianess((flags & kInstrSwapBytes) != 0)
    , m_RedirectCount(0)
    , m_Context(kMemSerialization)
{
}

void BlobWrite::Push(size_t size, const void* data, size_t alignment)
{
    const size_t position = BlobSize::AlignUp(m_Data.size(), alignment);
    m_Context.push_back(TypeContext{std::uint32_t(position), 0, data, std::uint32_t(size)});
    // Zero filling gives the padding a fixed value, so equal structures also compare equal in
    // ReduceCopyImpl.
    m_Data.resize_initialized(position + size, 0);
    m_StartNewBlock = false;
}

void BlobWrite::Pop()
{
    m_Context.pop_back();
}

void BlobWrite::AlignCursor(size_t alignment)
{
    TypeContext& top = Top();
    // Rounds the position in the blob, not the one in the block.
    const size_t position = BlobSize::AlignUp(top.blockStart + top.cursor, alignment);
    top.cursor = std::uint32_t(position - top.blockStart);
}

void BlobWrite::WritePtrValueAtLocation(std::uint32_t position, std::int64_t value)
{
    std::uint8_t* field = m_Data.data() + position;
    if (m_Use64BitOffsetPtr)
    {
        if (m_SwapEndianess)
            SwapEndianBytes(value);
        memcpy(field, &value, 8);
        return;
    }
    // A backward distance keeps its sign: -16 becomes 0xFFFFFFF0. Narrowing has to come before the
    // swap, which would move the low half to the other end.
    std::uint32_t low = std::uint32_t(std::uint64_t(value));
    if (m_SwapEndianess)
        SwapEndianBytes(low);
    memcpy(field, &low, 4);
}

void BlobWrite::TransferPtrImpl(bool hasData, ReduceCopyData* reduceCopyData, size_t alignment)
{
    // For an array, Push clears this again, so the elements share one block.
    m_StartNewBlock = hasData;
    const std::uint32_t dataStart = std::uint32_t(BlobSize::AlignUp(m_Data.size(), alignment));
    const std::uint32_t pointerPosition = Top().blockStart + Top().cursor;
    WritePtrValueAtLocation(pointerPosition, hasData ? std::int64_t(dataStart) - std::int64_t(pointerPosition) : 0);
    if (reduceCopyData != nullptr)
    {
        if (hasData)
            *reduceCopyData = ReduceCopyData{pointerPosition, dataStart, std::uint32_t(m_Data.size()), m_RedirectCount};
        else
            *reduceCopyData = ReduceCopyData{kNullReduceCopyPosition, kNullReduceCopyPosition, kNullReduceCopyPosition, m_RedirectCount};
    }
    // The data's block is not open yet, so Top() is still the structure that holds the pointer.
    Top().cursor += (m_Use64BitOffsetPtr ? 8 : 4) + (HasOffsetPtrWithDebugPtr() ? 4 : 0);
}

void BlobWrite::ReduceCopyImpl(const ReduceCopyData& record, size_t alignment)
{
    if (!m_ReduceCopy || record.dataStart == 0 || record.dataStart == kNullReduceCopyPosition)
        return;
    // Equal bytes mean equal data only when every pointer inside still aims
    // forward into the block itself: a pointer redirected to an earlier copy
    // holds a distance to something outside, which the copy found here
    // would resolve to different bytes.
    if (m_RedirectCount != record.redirectsBefore)
        return;
    const size_t length = m_Data.size() - record.dataStart;
    if (length == 0)
        return;
    const std::uint8_t* bytes = m_Data.data();
    // Candidates lie wholly in the bytes older than the data and keep its alignment. With 8 bytes
    // at 24 and alignment 4, offsets 0 to 16 are tried.
    for (size_t candidate = 0; candidate + length <= record.sizeBefore; candidate += alignment)
    {
        if (memcmp(bytes + candidate, bytes + record.dataStart, length) != 0)
            continue;
        WritePtrValueAtLocation(record.pointerPosition, std::int64_t(candidate) - std::int64_t(record.pointerPosition));
        // The data and all it appended are at the end, so this cut removes them and the padding
        // before them.
        m_Data.resize_uninitialized(record.sizeBefore);
        ++m_RedirectCount;
        return;
    }
}
