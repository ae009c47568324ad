/*
 * Describes field by field how avatar records are stored, once for each record and for any
 * transfer kind. The traits at the top connect a type to its layout: small math records list their
 * fields there, and the larger ones forward to their own Transfer member, defined further down.
 * Nested records, such as the human inside the avatar constant, are reached through the same
 * traits. Reading, writing and describing share one function, so the order and names of the calls
 * are the stored format. The avatar constant also finishes a read of older data by rebuilding what
 * that data lacks.
 */
#pragma once
// The stored layouts of the avatar records for every transfer kind: skeletons,
// poses and joint records, humans with their hands, handles and colliders,
// the avatar constant and avatar memory. Include where they are read, written
// or described.
#include "Runtime/Serialize/Blobification/OffsetPtr.h"
#include "Runtime/Serialize/SerializeTraitsSimd.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/animation/ClipMuscleTransfer.h"
#include "Runtime/kinetra/generic/BlobArrayTransfer.h"
#include "Runtime/kinetra/generic/FixedArrayTransfer.h"
#include "Runtime/kinetra/memory/Allocator.h"

#include <cstddef>

// Defines the traits of one type, with body as the statements of Transfer, where data and transfer
// are in scope. Commas in body have to stand inside parentheses, since braces do not protect them
// from the preprocessor: a declaration such as "int a, b;" would split the argument. Use it at
// global scope, outside the kinetra namespaces. The forwarding bodies may name member templates
// that are defined later, because they are instantiated when a transfer is used.
#define KINETRA_AVATAR_SERIALIZE_TRAITS(type, typeName, body)                \
    template<>                                                              \
    class SerializeTraits<type> : public SerializeTraitsBase<type>          \
    {                                                                       \
    public:                                                                 \
        static const char* GetTypeString() { return typeName; }             \
        static bool MightContainPPtr() { return false; }                    \
        template<class TransferFunction>                                    \
        static void Transfer(type& data, TransferFunction& transfer)        \
        {                                                                   \
            body;                                                           \
        }                                                                   \
    };

KINETRA_AVATAR_SERIALIZE_TRAITS(kinetra::skeleton::Node, "Node", {
    transfer.Transfer(data.m_ParentId, "m_ParentId");
    transfer.Transfer(data.m_AxesId, "m_AxesId");
})
KINETRA_AVATAR_SERIALIZE_TRAITS(math::Limit, "Limit", {
    transfer.Transfer(data.m_Min, "m_Min");
    transfer.Transfer(data.m_Max, "m_Max");
})
KINETRA_AVATAR_SERIALIZE_TRAITS(math::Axes, "Axes", {
    transfer.Transfer(data.m_PreQ, "m_PreQ");
    transfer.Transfer(data.m_PostQ, "m_PostQ");
    transfer.Transfer(data.m_Sgn, "m_Sgn");
    transfer.Transfer(data.m_Limit, "m_Limit");
    transfer.Transfer(data.m_Length, "m_Length");
    transfer.Transfer(data.m_Type, "m_Type");
})
KINETRA_AVATAR_SERIALIZE_TRAITS(math::Collider, "Collider", {
    transfer.Transfer(data.m_X, "m_X");
    transfer.Transfer(data.m_Type, "m_Type");
    transfer.Transfer(data.m_XMotionType, "m_XMotionType");
    transfer.Transfer(data.m_YMotionType, "m_YMotionType");
    transfer.Transfer(data.m_ZMotionType, "m_ZMotionType");
    transfer.Transfer(data.m_MinLimitX, "m_MinLimitX");
    transfer.Transfer(data.m_MaxLimitX, "m_MaxLimitX");
    transfer.Transfer(data.m_MaxLimitY, "m_MaxLimitY");
    transfer.Transfer(data.m_MaxLimitZ, "m_MaxLimitZ");
})
KINETRA_AVATAR_SERIALIZE_TRAITS(kinetra::skeleton::Skeleton, "Skeleton", data.Transfer(transfer))
KINETRA_AVATAR_SERIALIZE_TRAITS(kinetra::skeleton::SkeletonPose, "SkeletonPose", data.Transfer(transfer))
KINETRA_AVATAR_SERIALIZE_TRAITS(kinetra::hand::Hand, "Hand", data.Transfer(transfer))
KINETRA_AVATAR_SERIALIZE_TRAITS(kinetra::human::Handle, "Handle", data.Transfer(transfer))
KINETRA_AVATAR_SERIALIZE_TRAITS(kinetra::human::Human, "Human", data.Transfer(transfer))
KINETRA_AVATAR_SERIALIZE_TRAITS(kinetra::animation::AvatarConstant, "AvatarConstant", data.Transfer(transfer))
KINETRA_AVATAR_SERIALIZE_TRAITS(kinetra::animation::AvatarMemory, "AvatarMemory", data.Transfer(transfer))
#undef KINETRA_AVATAR_SERIALIZE_TRAITS

namespace kinetra
{
namespace skeleton
{
template<class TransferFunction>
void Skeleton::Transfer(TransferFunction& transfer)
{
    KINETRA_TRANSFER_BLOB_VECTOR(m_Node, m_Count);
    // The ids share the node count in the blob; a reader takes them into fresh
    // memory and keeps the smaller of the two stored counts.
    const std::uint32_t nodeCount = m_Count;
    // Starts at 0 on a read, so the wrapper does not take the node array's count for the size of
    // an id array that has yet to be read. On a write it carries the real count.
    std::uint32_t idCount = transfer.IsReading() ? 0 : m_Count;
    {
        OffsetPtrArrayTransfer<std::uint32_t> ids(m_ID, idCount);
        transfer.Transfer(ids, "m_ID");
    }
    // m_Count bounds both arrays, so it must not exceed either one. With 12 stored nodes and 10
    // stored ids it becomes 10, and the last two nodes are ignored. A write leaves the count
    // alone.
    if (transfer.IsReading())
        m_Count = idCount < nodeCount ? idCount : nodeCount;
    KINETRA_TRANSFER_BLOB_VECTOR(m_AxesArray, m_AxesCount);
}

template<class T>
template<class TransferFunction>
void SkeletonPoseT<T>::Transfer(TransferFunction& transfer)
{
    KINETRA_TRANSFER_BLOB_VECTOR(m_X, m_Count);
}
} // namespace skeleton

namespace hand
{
template<class TransferFunction>
void Hand::Transfer(TransferFunction& transfer)
{
    KINETRA_TRANSFER_FIXED_ARRAY(m_HandBoneIndex);
}
} // namespace hand

namespace human
{
template<class TransferFunction>
void Handle::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_X);
    TRANSFER(m_ParentHumanIndex);
    TRANSFER(m_ID);
}

// The counted arrays carry their length with them, while the three fixed arrays have a length set
// by the type, so changing a bone count changes the stored layout.
template<class TransferFunction>
void Human::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_RootX);
    TRANSFER(m_Skeleton);
    TRANSFER(m_SkeletonPose);
    TRANSFER(m_LeftHand);
    TRANSFER(m_RightHand);
    KINETRA_TRANSFER_BLOB_VECTOR(m_Handles, m_HandlesCount);
    KINETRA_TRANSFER_BLOB_VECTOR(m_ColliderArray, m_ColliderCount);
    KINETRA_TRANSFER_FIXED_ARRAY(m_HumanBoneIndex);
    KINETRA_TRANSFER_FIXED_ARRAY(m_HumanBoneMass);
    KINETRA_TRANSFER_FIXED_ARRAY(m_ColliderIndex);
    TRANSFER(m_Scale);
    TRANSFER(m_ArmTwist);
    TRANSFER(m_ForeArmTwist);
    TRANSFER(m_UpperLegTwist);
    TRANSFER(m_LegTwist);
    TRANSFER(m_ArmStretch);
    TRANSFER(m_LegStretch);
    TRANSFER(m_FeetSpacing);
    TRANSFER(m_HasLeftHand);
    TRANSFER(m_HasRightHand);
    TRANSFER(m_HasTDoF);
    // Pads after the flags, so that whatever follows the record starts on an aligned position.
    transfer.Align();
}
} // namespace human

namespace animation
{
// The rebuild of older constants allocates where the reader puts the rest;
// that memory belongs to the blob and is never given back piece by piece.
class AvatarReadUpgradeAllocator : public memory::Allocator
{
public:
    // Keeps a reference, so the reader's allocator must outlive this object. The object itself may
    // be short-lived, since the memory it hands out belongs to the reader.
    explicit AvatarReadUpgradeAllocator(OffsetPtrReadAllocator& reader) : m_Reader(reader) {}
    void* Allocate(std::size_t size, std::size_t align) override { return m_Reader.AllocateForRead(size, align); }
    // Does nothing on purpose: a block freed here would still lie inside the blob that the reader
    // owns.
    void Deallocate(void*) override {}

private:
    OffsetPtrReadAllocator& m_Reader;
};

template<class TransferFunction>
void AvatarConstant::Transfer(TransferFunction& transfer)
{
    // Announced before the first field, so that a by-name reader can compare the stored version
    // with kVersion further down. Raise kVersion when a layout change needs a rebuild on read.
    transfer.SetVersion(kVersion);
    TRANSFER(m_AvatarSkeleton);
    TRANSFER(m_AvatarSkeletonPose);
    TRANSFER(m_DefaultPose);
    KINETRA_TRANSFER_BLOB_VECTOR(m_SkeletonNameIDArray, m_SkeletonNameIDCount);
    TRANSFER(m_Human);
    KINETRA_TRANSFER_BLOB_VECTOR(m_HumanSkeletonIndexArray, m_HumanSkeletonIndexCount);
    KINETRA_TRANSFER_BLOB_VECTOR(m_HumanSkeletonReverseIndexArray, m_HumanSkeletonReverseIndexCount);
    TRANSFER(m_RootMotionBoneIndex);
    TRANSFER(m_RootMotionBoneX);
    TRANSFER(m_RootMotionSkeleton);
    TRANSFER(m_RootMotionSkeletonPose);
    KINETRA_TRANSFER_BLOB_VECTOR(m_RootMotionSkeletonIndexArray, m_RootMotionSkeletonIndexCount);
    transfer.Align();
    // Only the reader that matches fields by name meets older layouts (the
    // streamed readers serve data of this version alone); what they lack is
    // rebuilt in the reader's memory.
    if constexpr (offsetptr_detail::kReadsByName<TransferFunction>)
    {
        // Runs after the last field, because the rebuild works from the skeleton, pose, human and
        // index map that were just read. Without user data there is no allocator to build in, and
        // the constant stays as it was read. The constexpr branch keeps these calls from being
        // compiled for the other transfer kinds.
        if (transfer.IsVersionSmallerOrEqual(kVersion - 1) && transfer.GetUserData() != nullptr)
        {
            // The cast is unchecked: a by-name reader of this type has to carry an
            // OffsetPtrReadAllocator, or null, as its user data.
            AvatarReadUpgradeAllocator allocator(*static_cast<OffsetPtrReadAllocator*>(transfer.GetUserData()));
            // Anything stored as version 1 or below is passed on as 1, and later outdated versions
            // as 2.
            AvatarConstantUpgrade(this, transfer.IsVersionSmallerOrEqual(1) ? 1 : 2, allocator);
        }
    }
}

template<class TransferFunction>
void AvatarMemory::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(1);
    TRANSFER(m_AvatarX);
    TRANSFER(m_LeftFootX);
    TRANSFER(m_RightFootX);
    TRANSFER(m_Pivot);
    TRANSFER(m_PivotWeight);
    // The flags travel as whole bytes. On a read any non-zero byte becomes true, which keeps a
    // stored 2, say, from being placed directly in a bool, where just 0 and 1 are valid.
    std::uint8_t firstEval = m_FirstEval ? 1 : 0;
    std::uint8_t outputReady = m_SkeletonPoseOutputReady ? 1 : 0;
    transfer.Transfer(firstEval, "m_FirstEval");
    transfer.Transfer(outputReady, "m_SkeletonPoseOutputReady");
    if (transfer.IsReading())
    {
        m_FirstEval = firstEval != 0;
        m_SkeletonPoseOutputReady = outputReady != 0;
    }
    transfer.Align();
}
} // namespace animation
} // namespace kinetra
