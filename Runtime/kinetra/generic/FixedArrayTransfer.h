/*
 * Lets a plain C array go through the serializer as a container. A thin wrapper refers to the
 * array, and its traits choose at compile time, by the kind of transfer, between bare elements, a
 * guarded streamed read, a read by name, a counted write and the generic container path. Data
 * shorter or longer than the array is accepted by the streamed read, which leaves the reader after
 * the stored elements as far as the data goes.
 */
#pragma once
// Fixed-length arrays of the avatar records as stored: inline values in the
// blob layouts, a "staticvector" (a size, then the elements) everywhere else.
// Readers take at most the array's length and pass over what lies beyond it,
// never past the end of the stored data.
#include "Runtime/Serialize/Blobification/OffsetPtr.h"

#include <cstdint>

namespace kinetra
{
// Holds a reference and owns nothing, so it must not outlive the array it wraps.
template<class T, size_t kCount>
class FixedArrayTransfer
{
public:
    typedef T value_type;

    explicit FixedArrayTransfer(T (&data)[kCount]) : m_Data(data) {}

    static constexpr size_t size() { return kCount; }
    T* begin() { return m_Data; }
    T* end() { return m_Data + kCount; }
    T& operator[](size_t index) { return m_Data[index]; }

private:
    T (&m_Data)[kCount];
};
} // namespace kinetra

template<class T, size_t kCount>
class SerializeTraits<kinetra::FixedArrayTransfer<T, kCount>> : public SerializeTraitsBase<kinetra::FixedArrayTransfer<T, kCount>>
{
public:
    typedef T element_type;
    static const char* GetTypeString() { return "staticvector"; }
    static bool IsContainer() { return true; }

    template<class TransferFunction>
    static void Transfer(kinetra::FixedArrayTransfer<T, kCount>& data, TransferFunction& transfer)
    {
        static_assert(sizeof(T) == 4, "fixed arrays of the avatar records hold 4-byte values");
        // No count is stored here, so kCount itself is part of the blob layout: changing an
        // array's length moves every field after it.
        if constexpr (offsetptr_detail::kSeesOffsetPtr<TransferFunction>)
        {
            for (size_t i = 0; i < kCount; ++i)
                transfer.Transfer(data[i], "data");
        }
        else if constexpr (offsetptr_detail::kIsStreamedReader<TransferFunction>)
        {
            std::int32_t stored = 0;
            transfer.Transfer(stored, "size");
            // A negative size is treated as zero. With kCount 4, a stored size of 6 gives 4 taken
            // and 2 surplus; a stored size of 2 fills two elements and leaves the other two at the
            // values they had.
            const std::uint64_t count = stored > 0 ? std::uint64_t(stored) : 0;
            const std::uint64_t taken = count < kCount ? count : kCount;
            // Checked before the first element is read, so data cut short leaves the whole array
            // unchanged instead of half filled.
            if (!transfer.GetCachedReader().CanReadElements(taken, 4))
                return;
            for (std::uint64_t i = 0; i < taken; ++i)
                transfer.Transfer(data[size_t(i)], "data");
            // The surplus is passed over, as far as the data reaches.
            std::uint64_t surplus = count - taken;
            // Bounds the loop by the whole words left, so a huge stored size cannot make it run
            // on: a surplus of 1000 with 12 bytes left skips 3.
            const std::uint64_t left = transfer.GetCachedReader().GetBytesLeftInRange() / 4;
            if (surplus > left)
                surplus = left;
            for (std::uint64_t i = 0; i < surplus; ++i)
            {
                // Reading into a throwaway value moves the reader on, so that the next field
                // starts in the right place.
                T skipped = T();
                transfer.Transfer(skipped, "data");
            }
        }
        else if constexpr (offsetptr_detail::kReadsByName<TransferFunction>)
            offsetptr_detail::TransferFixedArrayAsVector(data.begin(), kCount, transfer);
        else if (transfer.IsWriting())
        {
            // Writes the full length each time, in the same size-then-elements order that the
            // streamed read expects.
            std::int32_t count = std::int32_t(kCount);
            transfer.Transfer(count, "size");
            for (size_t i = 0; i < kCount; ++i)
                transfer.Transfer(data[i], "data");
        }
        else
            transfer.TransferSTLStyleArray(data, kNoTransferFlags);
    }
};

template<class T, size_t kCount>
struct BlobAlignment<kinetra::FixedArrayTransfer<T, kCount>>
{
    // The elements lie inline, so the array needs just the alignment of one element.
    static constexpr size_t value = BlobAlignment<T>::value;
};

// A fixed C array member x of an avatar record.
#define KINETRA_TRANSFER_FIXED_ARRAY(x)                                                                                  \
    do                                                                                                                   \
    {                                                                                                                    \
        kinetra::FixedArrayTransfer<std::remove_all_extents_t<decltype(x)>, std::extent_v<decltype(x)>> x##Transfer(x); \
        transfer.Transfer(x##Transfer, #x);                                                                              \
    } while (0)
