/*
 * Passes the constant and its nested records field by field to a transfer object, which reads,
 * writes or describes them. The traits supply the stored type names and forward to each record's
 * Transfer member, so one function serves all directions and the order of its calls is the layout.
 * When reading, data behind pointers gets its memory from a BlobReadAllocator that the caller has
 * set as the transfer's user data.
 */
#pragma once
// The stored layout of the clip muscle constant and of the human pose it
// holds, for every transfer kind. Include where a constant is read, written
// or described.
#include "Runtime/Math/Simd/Xform.h"
#include "Runtime/Serialize/Blobification/OffsetPtr.h"
#include "Runtime/Serialize/SerializeTraitsSimd.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/kinetra/animation/ClipMuscle.h"
#include "Runtime/kinetra/generic/BlobArrayTransfer.h"
#include "Runtime/kinetra/memory/Allocator.h"

namespace kinetra
{
namespace memory
{
// Lets the readers of offset-pointer data allocate from an animation allocator.
class BlobReadAllocator : public OffsetPtrReadAllocator
{
public:
    // Only a reference is kept, so the animation allocator must outlive this object.
    explicit BlobReadAllocator(Allocator& allocator) : m_Allocator(allocator) {}
    // Memory handed out here belongs to the wrapped allocator, and this class has no way to give
    // it back. Whoever owns that allocator decides how long the data that was read lives.
    void* AllocateForRead(size_t size, size_t align) override { return m_Allocator.Allocate(size, align); }

private:
    Allocator& m_Allocator;
};
} // namespace memory
} // namespace kinetra

// Records without a GetTypeString of their own, by the names of their stored layout.
#define KINETRA_RECORD_SERIALIZE_TRAITS(type, typeName)                     \
    template<>                                                              \
    class SerializeTraits<type> : public SerializeTraitsBase<type>          \
    {                                                                       \
    public:                                                                 \
        static const char* GetTypeString() { return typeName; }             \
        static bool MightContainPPtr() { return false; }                    \
        template<class TransferFunction>                                    \
        static void Transfer(type& data, TransferFunction& transfer)        \
        {                                                                   \
            data.Transfer(transfer);                                        \
        }                                                                   \
    };

// The transform's members are transferred right here in the traits, under the stored name "xform"
// and not its C++ name.
template<>
class SerializeTraits<math::trsX> : public SerializeTraitsBase<math::trsX>
{
public:
    static const char* GetTypeString() { return "xform"; }
    static bool MightContainPPtr() { return false; }

    template<class TransferFunction>
    static void Transfer(math::trsX& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.t, "t");
        transfer.Transfer(data.q, "q");
        transfer.Transfer(data.s, "s");
    }
};

// These specialisations stand ahead of the Transfer bodies because a specialisation must be
// declared before anything instantiates the general template for its type.
KINETRA_RECORD_SERIALIZE_TRAITS(kinetra::human::HumanGoal, "HumanGoal")
KINETRA_RECORD_SERIALIZE_TRAITS(kinetra::hand::HandPose, "HandPose")
KINETRA_RECORD_SERIALIZE_TRAITS(kinetra::human::HumanPose, "HumanPose")
KINETRA_RECORD_SERIALIZE_TRAITS(kinetra::animation::ValueDelta, "ValueDelta")
KINETRA_RECORD_SERIALIZE_TRAITS(kinetra::animation::ClipMuscleConstant, "ClipMuscleConstant")
#undef KINETRA_RECORD_SERIALIZE_TRAITS

namespace kinetra
{
namespace human
{
template<class TransferFunction>
void HumanGoal::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_X);
    TRANSFER(m_WeightT);
    TRANSFER(m_WeightR);
    TRANSFER(m_HintT);
    TRANSFER(m_HintWeightT);
}

template<class TransferFunction>
void HumanPose::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_RootX);
    TRANSFER(m_LookAtPosition);
    TRANSFER(m_LookAtWeight);
    // A static array is stored like a vector, with its count ahead of the elements, so changing an
    // array's length changes the stored data too.
    TRANSFER_STATIC_ARRAY(m_GoalArray);
    TRANSFER(m_LeftHandPose);
    TRANSFER(m_RightHandPose);
    TRANSFER_STATIC_ARRAY(m_DoFArray);
    TRANSFER_STATIC_ARRAY(m_TDoFArray);
}
} // namespace human

namespace hand
{
template<class TransferFunction>
void HandPose::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_GrabX);
    TRANSFER_STATIC_ARRAY(m_DoFArray);
    TRANSFER(m_Override);
    TRANSFER(m_CloseOpen);
    TRANSFER(m_InOut);
    TRANSFER(m_Grab);
}
} // namespace hand

namespace animation
{
// A pair takes eight bytes, start first. Arrays of pairs are stored as their count followed by
// these.
template<class TransferFunction>
void ValueDelta::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Start);
    TRANSFER(m_Stop);
}

// One step depends on order: for data of version 1, m_LoopTime is overwritten with m_LoopBlend at
// the end. This has to come after both flags are read, or the stored values would replace the
// result. A version 1 clip with m_LoopBlend set thus comes out looping, whatever was read into
// m_LoopTime.
template<class TransferFunction>
void ClipMuscleConstant::Transfer(TransferFunction& transfer)
{
    // The version is declared before any field. Raise kVersion when the meaning of stored data
    // changes, and handle the older value after the fields.
    transfer.SetVersion(kVersion);
    TRANSFER(m_DeltaPose);
    TRANSFER(m_StartX);
    TRANSFER(m_LeftFootStartX);
    TRANSFER(m_RightFootStartX);
    TRANSFER(m_AverageSpeed);
    // The clip itself is stored in place of the pointer, so reading needs the allocator from the
    // user data.
    TRANSFER(m_Clip);
    TRANSFER(m_StartTime);
    TRANSFER(m_StopTime);
    TRANSFER(m_OrientationOffsetY);
    TRANSFER(m_Level);
    TRANSFER(m_CycleOffset);
    TRANSFER(m_AverageAngularSpeed);
    TRANSFER_STATIC_ARRAY(m_IndexArray);
    // The macro takes pointer and count together, so they stay in step: when a stored count
    // exceeds the data, both end up empty.
    KINETRA_TRANSFER_BLOB_VECTOR(m_ValueArrayDelta, m_ValueArrayDeltaCount);
    KINETRA_TRANSFER_BLOB_VECTOR(m_ValueArrayReferencePose, m_ValueArrayReferencePoseCount);
    TRANSFER(m_Mirror);
    TRANSFER(m_LoopTime);
    TRANSFER(m_LoopBlend);
    TRANSFER(m_LoopBlendOrientation);
    TRANSFER(m_LoopBlendPositionY);
    TRANSFER(m_LoopBlendPositionXZ);
    TRANSFER(m_KeepOriginalOrientation);
    TRANSFER(m_KeepOriginalPositionY);
    TRANSFER(m_KeepOriginalPositionXZ);
    TRANSFER(m_HeightFromFeet);
    // The ten flags take one byte each, so when they start on a multiple of four, two bytes of
    // padding follow. In a type tree this shows as a flag on the last field, m_HeightFromFeet.
    transfer.Align();
    // Before loop time had a flag of its own, the loop-blend flag made a clip loop.
    if (transfer.IsReading() && transfer.IsVersionSmallerOrEqual(1))
        m_LoopTime = m_LoopBlend;
}
} // namespace animation
} // namespace kinetra
