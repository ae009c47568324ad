#pragma once
// What the readers of the clip and avatar blobs share: the size stored in
// front of a blob is only a reservation hint, and a reader that ran past its
// data has reported the damaged file already.
#include <algorithm>
#include <cstddef>
#include <cstdint>

// Readers that know how many bytes of the object are left.
template<class TransferFunction>
constexpr bool kAnimationBlobReaderHasRange = requires(TransferFunction& t) { t.GetCachedReader().GetBytesLeftInRange(); };

template<class TransferFunction>
bool AnimationBlobReaderHitDamage(TransferFunction& transfer)
{
    if constexpr (kAnimationBlobReaderHasRange<TransferFunction>)
        return transfer.GetCachedReader().HasOutOfBoundsError();
    else
        return false;
}

// A damaged size must not reserve more than what is left of the object could
// ever fill: at most 8 bytes of live data per stored byte.
template<class TransferFunction>
std::size_t AnimationBlobReservation(TransferFunction& transfer, std::uint32_t storedSize)
{
    std::uint64_t reserve = storedSize;
    if constexpr (kAnimationBlobReaderHasRange<TransferFunction>)
        reserve = std::min<std::uint64_t>(reserve, 8 * std::uint64_t(transfer.GetCachedReader().GetBytesLeftInRange()));
    return std::size_t(reserve);
}
