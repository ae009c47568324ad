// The stored form of an animator controller: its name, the constant's size,
// the constant (built in the controller's chained allocator), the table of
// strings, the clip list and the behaviours of its states.
#include "Runtime/Animation/AnimatorController.h"

#include "Runtime/Animation/AnimationBlobReading.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/kinetra/animation/ClipMuscleTransfer.h"
#include "Runtime/kinetra/animation/ControllerTransfer.h"

#include <new>
#include <string>
#include <type_traits>

template<class TransferFunction>
void AnimatorController::ReadAsset(TransferFunction& transfer)
{
    // Data without a stored size keeps the held one.
    std::uint32_t storedSize = m_ControllerSize;
    transfer.Transfer(storedSize, "m_ControllerSize");
    m_ControllerSize = storedSize;

    // A read replaces the constant and its bindings as a whole, in fresh chunks.
    DropConstant();
    const std::size_t reserve = AnimationBlobReservation(transfer, storedSize);
    if (reserve != 0)
        m_Allocator.Reserve(reserve);
    void* block = m_Allocator.Allocate(sizeof(kinetra::animation::ControllerConstant), alignof(kinetra::animation::ControllerConstant));
    if (block != nullptr)
    {
        m_Controller = new (block) kinetra::animation::ControllerConstant();
        transfer.Transfer(*m_Controller, "m_Controller");
    }
    else
    {
        kinetra::animation::ControllerConstant standIn;
        transfer.Transfer(standIn, "m_Controller");
    }
    transfer.Transfer(m_TOS, "m_TOS");
    transfer.Transfer(m_AnimationClips, "m_AnimationClips");
    transfer.Transfer(m_StateMachineBehaviourVectorDescription, "m_StateMachineBehaviourVectorDescription");
    transfer.Transfer(m_StateMachineBehaviours, "m_StateMachineBehaviours");
    transfer.Align();

    if (m_Controller == nullptr)
        return;
    // Data cut short has been reported by the reader already.
    if (AnimationBlobReaderHitDamage(transfer))
    {
        DropConstant();
        return;
    }
    // Evaluation trusts every index inside the constant: one that points
    // nowhere leaves the controller without a constant.
    if (!LoadedConstantIsUsable())
    {
        ErrorStringObject(std::string("The controller constant of animator controller '") + GetName() +
                              "' is damaged and has been dropped.",
                          this);
        DropConstant();
    }
}

template<class TransferFunction>
void AnimatorController::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(5);
    Super::Transfer(transfer);
    transfer.Align();

    // Every record of the constant comes from the controller's allocator.
    kinetra::memory::BlobReadAllocator blobReader(m_Allocator);
    void* const previousUserData = transfer.GetUserData();
    transfer.SetUserData(static_cast<OffsetPtrReadAllocator*>(&blobReader));

    if constexpr (std::is_same_v<TransferFunction, RemapPPtrTransfer>)
    {
        // Neither the constant, the table nor the description holds a reference.
        transfer.Transfer(m_AnimationClips, "m_AnimationClips");
        transfer.Transfer(m_StateMachineBehaviours, "m_StateMachineBehaviours");
    }
    else if (transfer.IsReading())
    {
        ReadAsset(transfer);
    }
    else
    {
        // A controller without a constant is written with an empty one, so
        // written data always holds a whole constant.
        kinetra::animation::ControllerConstant standIn;
        transfer.Transfer(m_ControllerSize, "m_ControllerSize");
        transfer.Transfer(m_Controller != nullptr ? *m_Controller : standIn, "m_Controller");
        transfer.Transfer(m_TOS, "m_TOS");
        transfer.Transfer(m_AnimationClips, "m_AnimationClips");
        transfer.Transfer(m_StateMachineBehaviourVectorDescription, "m_StateMachineBehaviourVectorDescription");
        transfer.Transfer(m_StateMachineBehaviours, "m_StateMachineBehaviours");
        transfer.Align();
    }
    transfer.SetUserData(previousUserData);
}

IMPLEMENT_OBJECT_SERIALIZE(AnimatorController)
