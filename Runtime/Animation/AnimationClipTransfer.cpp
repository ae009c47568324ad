// The stored form of a clip: one transfer for every kind, with the type-tree
// reader's conversions of older data and the muscle clip blob read into the
// clip's chained allocator.
#include "Runtime/Animation/AnimationClip.h"

#include "Runtime/Animation/AnimationBlobReading.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Mesh/CompressedAnimationCurve.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/kinetra/animation/ClipMuscle.h"
#include "Runtime/kinetra/animation/ClipMuscleTransfer.h"
#include "Runtime/kinetra/generic/KeywordTable.h"
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
const TransferMetaFlags kClipStoredSettingMetaFlag = TransferMetaFlags(0x10);

// Older data named the root curves after the motion.
void RenameClipMotionCurvesToRoot(AnimationClip::FloatCurves& curves)
{
    // Names are compared whole, so "MotionQ.wx" keeps its name. No new name is also an old one, so
    // a second run changes nothing.
    static const char* const kRenames[][2] = {
        {"MotionT.x", "RootT.x"}, {"MotionT.y", "RootT.y"}, {"MotionT.z", "RootT.z"}, {"MotionQ.x", "RootQ.x"},
        {"MotionQ.y", "RootQ.y"}, {"MotionQ.z", "RootQ.z"}, {"MotionQ.w", "RootQ.w"},
    };
    for (AnimationClip::FloatCurve& curve : curves)
    {
        if (curve.classID != 95)
            continue;
        for (const auto& rename : kRenames)
        {
            if (curve.attribute == rename[0])
            {
                curve.attribute = rename[1];
                break;
            }
        }
    }
}

// Type-tree data lists its bindings in the muscle clip's value constants;
// data that stores its own bindings keeps them alone, since a second copy
// would point channels past the clip's curves.
void DeriveClipBindingsFromValues(const kinetra::animation::ClipMuscleConstant* constant,
                                  dynamic_array<GenericBinding>& bindings)
{
    // Call this after the bindings were read: a non-empty list then means the data stored its own.
    // The constant is null when the muscle clip was absent or dropped.
    if (!bindings.empty() || constant == nullptr || constant->m_Clip.IsNull())
        return;
    const kinetra::animation::Clip& clip = *constant->m_Clip;
    if (clip.m_Binding.IsNull() || clip.m_Binding->m_Count == 0)
        return;
    const kinetra::ValueArrayConstant& values = *clip.m_Binding;
    // Each branch moves i past all the values its binding covers. Position, rotation, scale and
    // one float value, 11 entries, are taken at i = 0, 3, 7 and 10 and give four bindings.
    for (std::uint32_t i = 0; i < values.m_Count;)
    {
        const kinetra::ValueConstant& value = values.m_ValueArray[i];
        GenericBinding binding;
        // Just the X entry is tested; the components after it are skipped unseen, so they must
        // follow it directly. A run starting at its Y entry would be taken for a float value.
        if (value.m_TypeID == kinetra::CRCKey(kinetra::ePositionX))
        {
            binding.path = value.m_ID;
            binding.attribute = 1;
            binding.classID = 4;
            i += 3;
        }
        else if (value.m_TypeID == kinetra::CRCKey(kinetra::eQuaternionX))
        {
            binding.path = value.m_ID;
            binding.attribute = 2;
            binding.classID = 4;
            i += 4;
        }
        else if (value.m_TypeID == kinetra::CRCKey(kinetra::eScaleX))
        {
            binding.path = value.m_ID;
            binding.attribute = 3;
            binding.classID = 4;
            i += 3;
        }
        else
        {
            // A float value's m_ID is its attribute; path keeps the default of GenericBinding.
            binding.attribute = value.m_ID;
            binding.classID = 95;
            i += 1;
        }
        bindings.push_back(binding);
    }
}
} // namespace

// Both branches keep the plain list ahead of the packed one, so the field order doesn't depend on
// m_Compressed. That flag must have been transferred before this call.
template<class TransferFunction>
void AnimationClip::TransferRotationCurves(TransferFunction& transfer)
{
    if (!m_Compressed)
    {
        transfer.Transfer(m_RotationCurves, "m_RotationCurves", kMetaHidden);
        // The empty list holds the packed field's place when writing; when reading, a stored list
        // is read past and dropped.
        std::vector<CompressedAnimationCurve> unused;
        transfer.Transfer(unused, "m_CompressedRotationCurves", kMetaHidden);
        return;
    }
    // Compressed clips keep their rotation curves packed in the stored form only.
    QuaternionCurves unused;
    transfer.Transfer(unused, "m_RotationCurves", kMetaHidden);
    // With this flag the field is left out of the stream altogether, so reader and writer must
    // agree on it. A read then leaves m_RotationCurves as it was.
    if ((transfer.GetFlags() & kInstrSkipCompressedRotationCurves) != 0)
        return;
    std::vector<CompressedAnimationCurve> compressed;
    if (transfer.IsWriting())
        CompressCurves(compressed);
    transfer.Transfer(compressed, "m_CompressedRotationCurves", kMetaHidden);
    // A type tree without the packed field leaves the current curves alone instead of replacing
    // them with none.
    if (transfer.IsReading() && transfer.DidReadLastProperty())
        DecompressCurves(compressed);
}

template<class TransferFunction>
void AnimationClip::TransferMuscleClip(TransferFunction& transfer)
{
    // The reference remapper finds nothing in the blob.
    if constexpr (std::is_same_v<TransferFunction, RemapPPtrTransfer>)
        return;

    kinetra::memory::BlobReadAllocator blobReader(m_ClipAllocator);
    void* const previousUserData = transfer.GetUserData();
    // The cast comes before the type is lost in void*, so whoever takes the pointer back as
    // OffsetPtrReadAllocator* gets the right address.
    transfer.SetUserData(static_cast<OffsetPtrReadAllocator*>(&blobReader));

    if (transfer.IsReading())
    {
        // A read replaces the run-time data: the blob is built anew.
        std::uint32_t storedSize = 0;
        transfer.Transfer(storedSize, "m_MuscleClipSize");
        // The constant lives in m_ClipAllocator's memory, so its destructor has to run before the
        // chunks are released.
        if (m_MuscleClip != nullptr)
            m_MuscleClip->~ClipMuscleConstant();
        m_MuscleClip = nullptr;
        m_MuscleClipSize = 0;
        m_ClipAllocator.ReleaseChunks();

        const std::size_t reserve = AnimationBlobReservation(transfer, storedSize);
        if (reserve != 0)
            m_ClipAllocator.Reserve(reserve);

        kinetra::animation::ClipMuscleConstant& constant = EnsureMuscleClip();
        transfer.Transfer(constant, "m_MuscleClip");
        const bool present = transfer.DidReadLastProperty();
        if (!present)
        {
            DiscardMuscleClipOnly();
        }
        else if (AnimationBlobReaderHitDamage(transfer))
        {
            // The reader has reported the damaged file already.
            DiscardMuscleClipOnly();
        }
        else if (!kinetra::animation::IsValidClipMuscleConstant(constant))
        {
            // A bad blob costs the clip its muscle data alone; the bindings and events after it
            // are still read.
            ErrorStringObject(std::string("The muscle clip of animation clip '") + GetName() +
                                  "' is damaged and has been dropped.",
                              this);
            DiscardMuscleClipOnly();
        }
        else
            m_MuscleClipSize = storedSize;
    }
    else if constexpr (std::is_same_v<TransferFunction, ProxyTransfer>)
    {
        // Describing the layout must not give the clip a muscle clip, so a local constant takes
        // the place of a missing one.
        kinetra::animation::ClipMuscleConstant standIn;
        transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
        transfer.Transfer(m_MuscleClip != nullptr ? *m_MuscleClip : standIn, "m_MuscleClip");
    }
    else
    {
        // A clip without one writes a default muscle clip and keeps it as
        // its run-time asset, with the size that blob takes unless one is set.
        if (m_MuscleClip == nullptr)
        {
            EnsureMuscleClip();
            if (m_MuscleClipSize == 0)
                m_MuscleClipSize = sizeof(kinetra::animation::ClipMuscleConstant);
        }
        transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
        transfer.Transfer(*m_MuscleClip, "m_MuscleClip");
    }
    // blobReader ends with this function, so the pointer to it must not stay behind in the
    // transfer.
    transfer.SetUserData(previousUserData);
}

// Leaves curves, bindings and events alone. References into the blob, such as the one
// EnsureMuscleClip returned, dangle afterwards.
void AnimationClip::DiscardMuscleClipOnly()
{
    if (m_MuscleClip != nullptr)
        m_MuscleClip->~ClipMuscleConstant();
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_ClipAllocator.ReleaseChunks();
}

// The order of the calls is the stored layout: a streamed reader finds fields by position, so
// moving or adding one here changes what existing streams mean.
template<class TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(6);
    Super::Transfer(transfer);

    TRANSFER(m_Legacy);
    transfer.Transfer(m_Compressed, "m_Compressed", kClipStoredSettingMetaFlag);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", kClipStoredSettingMetaFlag);
    // The three flags take one byte each; padding brings the next field back to a 4-byte boundary.
    transfer.Align();

    TransferRotationCurves(transfer);
    transfer.Transfer(m_EulerCurves, "m_EulerCurves", kMetaHidden);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", kMetaHidden);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", kMetaHidden);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", kMetaHidden);
    transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", kMetaHidden);
    TRANSFER(m_SampleRate);
    TRANSFER(m_WrapMode);
    TRANSFER(m_Bounds);

    if (transfer.IsVersionSmallerOrEqual(4) && !IsHumanMotion())
        RenameClipMotionCurvesToRoot(m_FloatCurves);
    if (transfer.IsVersionSmallerOrEqual(5))
    {
        // The default of 1 stands when the field isn't stored, so such data becomes legacy
        // whatever m_Legacy read above.
        int animationType = 1;
        transfer.Transfer(animationType, "m_AnimationType");
        m_Legacy = animationType == 1;
    }

    TransferMuscleClip(transfer);
    TRANSFER(m_ClipBindingConstant);
    // Runs after both fields are in, as it needs the finished muscle clip and the stored bindings.
    // The streamed readers leave an empty list empty.
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
        DeriveClipBindingsFromValues(m_MuscleClip, m_ClipBindingConstant.genericBindings);

    transfer.Transfer(m_Events, "m_Events", kMetaHidden);
}

IMPLEMENT_OBJECT_SERIALIZE(AnimationClip)

// Streams in the other byte order, for data written on such machines.
template void AnimationClip::Transfer(StreamedBinaryWrite<true>& transfer);
