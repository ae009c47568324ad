#pragma once
// A runtime controller: its layers, the state machines they run, and the
// description and defaults of its parameters; and per instance the input
// (speed, go-to-state requests), the memory kept between frames (serialized
// and recorded) and the scratch of one evaluation.
#include "Runtime/Serialize/SerializeTraitsSimd.h"
#include "Runtime/kinetra/human/HumanPose.h"
#include "Runtime/kinetra/skeleton/Skeleton.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"

#include <cstdint>
#include <type_traits>

template<bool kSwap>
class StreamedBinaryWrite;

namespace kinetra
{
namespace animation
{
struct LayerConstant
{
    std::uint32_t m_StateMachineIndex = 0;
    std::uint32_t m_StateMachineMotionSetIndex = 0;
    human::HumanPoseMask m_BodyMask;
    OffsetPtr<skeleton::SkeletonMask> m_SkeletonMask;
    std::uint32_t m_Binding = 0;
    std::int32_t m_LayerBlendingMode = 0;
    float m_DefaultWeight = 0.0f;
    bool m_IKPass = true;
    bool m_SyncedLayerAffectsTiming = false;
};

struct ControllerConstant
{
    std::uint32_t m_LayerCount = 0;
    OffsetPtr<OffsetPtr<LayerConstant>> m_LayerArray;
    std::uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<statemachine::StateMachineConstant>> m_StateMachineArray;
    OffsetPtr<ValueArrayConstant> m_Values;
    OffsetPtr<ValueArray> m_DefaultValues;

    static void InitializeClass();
};

struct ControllerInput
{
    float m_Speed = 1.0f;
    GotoStateInfo* m_GotoStateInfos = nullptr;
};

struct ControllerMemory
{
    std::uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<statemachine::StateMachineMemory>> m_StateMachineMemory;
    std::uint32_t m_LayerCount = 0;
    OffsetPtr<float> m_LayerWeights;
    OffsetPtr<ValueArray> m_Values;
    std::int32_t m_FirstEval = 0;
    bool m_InPlayback = false;

    static const char* GetTypeString() { return "ControllerMemory"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ControllerWorkspace
{
    statemachine::StateMachineWorkspace** m_StateMachineWorkspaces = nullptr;
    statemachine::StateMachineOutput** m_StateMachineOutputs = nullptr;
    std::uint8_t* m_TriggerResetFlags = nullptr;
    std::uint32_t m_TriggerResetFlagCount = 0;
    std::uint32_t m_StateMachineCount = 0;
    float* m_MotionSetWeights = nullptr;
    std::uint32_t m_MotionSetWeightCount = 0;
    bool m_IKOnFeet = false;
};

LayerConstant* CreateLayerConstant(std::uint32_t stateMachineIndex, std::uint32_t motionSetIndex, memory::Allocator& alloc);
void DestroyLayerConstant(LayerConstant* layer, memory::Allocator& alloc);
ControllerConstant* CreateControllerConstant(std::uint32_t layerCount, LayerConstant** layers, std::uint32_t stateMachineCount,
                                             statemachine::StateMachineConstant** stateMachines, ValueArrayConstant* values,
                                             ValueArray* defaultValues, memory::Allocator& alloc);
void DestroyControllerConstant(ControllerConstant* constant, memory::Allocator& alloc);
ControllerInput* CreateControllerInput(const ControllerConstant& constant, memory::Allocator& alloc);
void DestroyControllerInput(ControllerInput* input, memory::Allocator& alloc);
ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, memory::Allocator& alloc);
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& alloc);
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant, memory::Allocator& alloc);
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& alloc);

const statemachine::StateMachineConstant* GetStateMachineConstant(const ControllerConstant& constant, std::uint32_t index);
const LayerConstant* GetLayerConstant(const ControllerConstant& constant, std::uint32_t index);

// Whether a controller read from data keeps its indices inside its arrays:
// every layer names a state machine and one of its motion sets, every state
// machine passes its own check, and the parameter description is sound.
bool IsValidControllerConstant(const ControllerConstant& constant);
// Whether a memory fits its constant: one state machine memory per state
// machine, each valid for it, and one weight per layer.
bool IsValidControllerMemory(const ControllerConstant& constant, const ControllerMemory& memory);

template<class TransferFunction>
void ControllerMemory::Transfer(TransferFunction& transfer)
{
    // A stored memory is always whole: a missing value array goes out as an
    // empty one. A blob keeps the null pointer, so its size is the one the
    // blob sizer gives.
    static ValueArray s_EmptyValues;
    const bool streamedWriter = std::is_same<TransferFunction, StreamedBinaryWrite<false>>::value ||
                                std::is_same<TransferFunction, StreamedBinaryWrite<true>>::value;
    const bool fillValues = streamedWriter && m_Values.IsNull();
    if (fillValues)
        m_Values = &s_EmptyValues;
    KINETRA_TRANSFER_BLOB_VECTOR(m_StateMachineMemory, m_StateMachineCount);
    KINETRA_TRANSFER_BLOB_VECTOR(m_LayerWeights, m_LayerCount);
    TRANSFER(m_Values);
    TRANSFER(m_FirstEval);
    TRANSFER(m_InPlayback);
    transfer.Align();
    if (fillValues)
        m_Values = nullptr;
}
} // namespace animation
} // namespace kinetra
