// The stored form of an avatar: its name, the blob size, the avatar constant
// (built in the avatar's chained allocator) and the table of strings.
#include "Runtime/Animation/Avatar.h"

#include "Runtime/Animation/AnimationBlobReading.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/animation/AvatarTransfer.h"

#include <new>
#include <string>
#include <type_traits>

template<class TransferFunction>
void Avatar::ReadConstant(TransferFunction& transfer)
{
    std::uint32_t storedSize = 0;
    transfer.Transfer(storedSize, "m_AvatarSize");

    // A read replaces the constant as a whole, in fresh chunks.
    DropConstant();
    const std::size_t reserve = AnimationBlobReservation(transfer, storedSize);
    if (reserve != 0)
        m_AvatarAllocator.Reserve(reserve);
    void* block = m_AvatarAllocator.Allocate(sizeof(kinetra::animation::AvatarConstant), 16);
    if (block == nullptr)
        return;
    m_Avatar = new (block) kinetra::animation::AvatarConstant();
    transfer.Transfer(*m_Avatar, "m_Avatar");

    if (AnimationBlobReaderHitDamage(transfer))
    {
        // The reader has reported the damaged file already.
        DropConstant();
        return;
    }
    RepairHumanSkeletonIndexArray();
    if (!kinetra::animation::IsValidAvatarConstant(*m_Avatar))
    {
        ErrorStringObject(std::string("The avatar constant of avatar '") + GetName() + "' is damaged and has been dropped.", this);
        DropConstant();
        return;
    }
    m_AvatarSize = storedSize;
}

template<class TransferFunction>
void Avatar::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);

    // Every array of the constant comes from the avatar's allocator.
    kinetra::memory::BlobReadAllocator blobReader(m_AvatarAllocator);
    void* const previousUserData = transfer.GetUserData();
    transfer.SetUserData(static_cast<OffsetPtrReadAllocator*>(&blobReader));

    if constexpr (std::is_same_v<TransferFunction, RemapPPtrTransfer>)
    {
        // The constant holds no object references.
        kinetra::animation::AvatarConstant standIn;
        transfer.Transfer(standIn, "m_Avatar");
    }
    else if constexpr (std::is_same_v<TransferFunction, ProxyTransfer>)
    {
        kinetra::animation::AvatarConstant standIn;
        transfer.Transfer(m_AvatarSize, "m_AvatarSize");
        transfer.Transfer(standIn, "m_Avatar");
        transfer.Transfer(m_TOS, "m_TOS");
    }
    else if (transfer.IsReading())
    {
        ReadConstant(transfer);
        transfer.Transfer(m_TOS, "m_TOS");
    }
    else
    {
        // An empty avatar is written with a default constant, so that written
        // data always holds a whole one; the avatar itself stays empty.
        kinetra::animation::AvatarConstant standIn;
        transfer.Transfer(m_AvatarSize, "m_AvatarSize");
        transfer.Transfer(m_Avatar != nullptr ? *m_Avatar : standIn, "m_Avatar");
        transfer.Transfer(m_TOS, "m_TOS");
    }
    transfer.SetUserData(previousUserData);
}

IMPLEMENT_OBJECT_SERIALIZE(Avatar)

// Streams in the other byte order, for data written on such machines.
template void Avatar::Transfer(StreamedBinaryWrite<true>& transfer);
