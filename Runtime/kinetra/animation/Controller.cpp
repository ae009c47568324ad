/*
 * Builds, frees and checks a controller's constant data and the records each instance needs to run
 * it. The constant comes first: its layer and state machine counts size the input, the memory and
 * the workspace, and its defaults seed the memory. State machine arrays are parallel, so index i
 * means the same machine in the constant, the memory and the workspace. The constant only refers
 * to the layers, machines and values it is given, and the workspace refers to the constant's
 * values, so those must outlive their users. Each record must be destroyed with the allocator that
 * created it.
 */
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/kinetra/animation/ControllerAllocation.h"

#include <algorithm>

namespace kinetra
{
namespace animation
{
namespace
{
// Copies the pointers, not the objects they point to. With null items the array still has count
// entries, left as constructed, so the stored count and the array length agree.
template<class T>
OffsetPtr<T>* CreateControllerPointerArray(T** items, std::uint32_t count, memory::Allocator& alloc)
{
    OffsetPtr<T>* array = ConstructRecordArray<OffsetPtr<T>>(count, alloc);
    for (std::uint32_t i = 0; items != nullptr && i < count; ++i)
        array[i] = items[i];
    return array;
}

// Gives the length of the workspace's reset flags. Bools count as well as triggers: parameters of
// type float, bool, trigger and int give 2. A missing description gives 0.
std::uint32_t CountTriggerSlots(const ValueArrayConstant* values)
{
    if (values == nullptr || values->m_ValueArray.IsNull())
        return 0;
    std::uint32_t count = 0;
    for (std::uint32_t i = 0; i < values->m_Count; ++i)
    {
        const ValueConstant& entry = values->m_ValueArray.Get()[i];
        count += entry.m_Type == kValueBool || entry.m_Type == kValueTrigger;
    }
    return count;
}
} // namespace

// Fields not set here keep their member defaults, among them a weight of 0 and the IK pass
// switched on.
LayerConstant* CreateLayerConstant(std::uint32_t stateMachineIndex, std::uint32_t motionSetIndex, memory::Allocator& alloc)
{
    LayerConstant* layer = ConstructRecord<LayerConstant>(alloc);
    layer->m_StateMachineIndex = stateMachineIndex;
    layer->m_StateMachineMotionSetIndex = motionSetIndex;
    return layer;
}

void DestroyLayerConstant(LayerConstant* layer, memory::Allocator& alloc) { DestroyRecord(layer, alloc); }

// The two pointer arrays belong to the constant, while the layers, state machines and value arrays
// remain the caller's and must stay alive as long as it does.
ControllerConstant* CreateControllerConstant(std::uint32_t layerCount, LayerConstant** layers, std::uint32_t stateMachineCount,
                                             statemachine::StateMachineConstant** stateMachines, ValueArrayConstant* values,
                                             ValueArray* defaultValues, memory::Allocator& alloc)
{
    ControllerConstant* constant = ConstructRecord<ControllerConstant>(alloc);
    constant->m_LayerCount = layerCount;
    constant->m_LayerArray = CreateControllerPointerArray(layers, layerCount, alloc);
    constant->m_StateMachineCount = stateMachineCount;
    constant->m_StateMachineArray = CreateControllerPointerArray(stateMachines, stateMachineCount, alloc);
    constant->m_Values = values;
    constant->m_DefaultValues = defaultValues;
    return constant;
}

void DestroyControllerConstant(ControllerConstant* constant, memory::Allocator& alloc)
{
    if (constant == nullptr)
        return;
    // Only the pointer arrays and the record are released; what the entries point to is left to
    // its owner. The counts must still be those the arrays were created with.
    DestroyRecordArray(constant->m_LayerArray.Get(), constant->m_LayerCount, alloc);
    DestroyRecordArray(constant->m_StateMachineArray.Get(), constant->m_StateMachineCount, alloc);
    DestroyRecord(constant, alloc);
}

ControllerInput* CreateControllerInput(const ControllerConstant& constant, memory::Allocator& alloc)
{
    ControllerInput* input = ConstructRecord<ControllerInput>(alloc);
    // One go-to-state request per layer, indexed like the layers.
    input->m_GotoStateInfos = ConstructRecordArray<GotoStateInfo>(constant.m_LayerCount, alloc);
    return input;
}

void DestroyControllerInput(ControllerInput* input, memory::Allocator& alloc)
{
    if (input == nullptr)
        return;
    // The input does not store its layer count, so the array is released as a plain block without
    // destroying elements. GotoStateInfo must therefore not need a destructor.
    alloc.Deallocate(input->m_GotoStateInfos);
    DestroyRecord(input, alloc);
}

// Returns null for an index out of range, for a missing array and for an empty entry alike, so
// callers need one test. As the index is unsigned, a -1 converted to it is also out of range.
const statemachine::StateMachineConstant* GetStateMachineConstant(const ControllerConstant& constant, std::uint32_t index)
{
    return index < constant.m_StateMachineCount && !constant.m_StateMachineArray.IsNull() ? constant.m_StateMachineArray.Get()[index].Get()
                                                                                         : nullptr;
}

const LayerConstant* GetLayerConstant(const ControllerConstant& constant, std::uint32_t index)
{
    return index < constant.m_LayerCount && !constant.m_LayerArray.IsNull() ? constant.m_LayerArray.Get()[index].Get() : nullptr;
}

ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, memory::Allocator& alloc)
{
    ControllerMemory* memory = ConstructRecord<ControllerMemory>(alloc);
    memory->m_LayerCount = constant.m_LayerCount;
    float* weights = ConstructRecordArray<float>(constant.m_LayerCount, alloc);
    // A layer whose entry is null is passed over, so its weight stays as the array was
    // constructed.
    for (std::uint32_t i = 0; i < constant.m_LayerCount; ++i)
        if (const LayerConstant* layer = GetLayerConstant(constant, i))
            weights[i] = layer->m_DefaultWeight;
    memory->m_LayerWeights = weights;
    // The instance has its own array, shaped by the parameter description and then filled from the
    // defaults, so changing a parameter does not touch the shared constant. The defaults must have
    // the same shape as the description.
    ValueArray* values = CreateValueArray(constant.m_Values.Get(), alloc);
    if (!constant.m_DefaultValues.IsNull())
        ValueArrayCopy(constant.m_DefaultValues.Get(), values);
    memory->m_Values = values;
    memory->m_StateMachineCount = constant.m_StateMachineCount;
    OffsetPtr<statemachine::StateMachineMemory>* machines =
        ConstructRecordArray<OffsetPtr<statemachine::StateMachineMemory>>(constant.m_StateMachineCount, alloc);
    // A machine that is null in the constant still gets a memory, made from this empty
    // description. That keeps the entries aligned by index and leaves no hole for code that walks
    // them.
    static const statemachine::StateMachineConstant kEmptyStateMachine;
    for (std::uint32_t i = 0; i < constant.m_StateMachineCount; ++i)
    {
        const statemachine::StateMachineConstant* machine = GetStateMachineConstant(constant, i);
        machines[i] = statemachine::CreateStateMachineMemory(machine != nullptr ? *machine : kEmptyStateMachine, alloc);
    }
    memory->m_StateMachineMemory = machines;
    return memory;
}

void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& alloc)
{
    if (memory == nullptr)
        return;
    // The machine memories go first, because the array released next holds the only pointers to
    // them here. The memory's own count is used, so the constant is not needed any more.
    for (std::uint32_t i = 0; i < memory->m_StateMachineCount && !memory->m_StateMachineMemory.IsNull(); ++i)
        statemachine::DestroyStateMachineMemory(memory->m_StateMachineMemory.Get()[i].Get(), alloc);
    DestroyRecordArray(memory->m_StateMachineMemory.Get(), memory->m_StateMachineCount, alloc);
    DestroyValueArray(memory->m_Values.Get(), alloc);
    alloc.Deallocate(memory->m_LayerWeights.Get());
    DestroyRecord(memory, alloc);
}

// Allocates the scratch for evaluating this controller. It depends on the constant's machine
// count, motion set counts and parameter types, so a different constant needs a new workspace.
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant, memory::Allocator& alloc)
{
    ControllerWorkspace* workspace = ConstructRecord<ControllerWorkspace>(alloc);
    const std::uint32_t count = constant.m_StateMachineCount;
    workspace->m_StateMachineCount = count;
    workspace->m_StateMachineWorkspaces = ConstructRecordArray<statemachine::StateMachineWorkspace*>(count, alloc);
    workspace->m_StateMachineOutputs = ConstructRecordArray<statemachine::StateMachineOutput*>(count, alloc);
    static const statemachine::StateMachineConstant kEmptyStateMachine;
    std::uint32_t motionSets = 0;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const statemachine::StateMachineConstant* found = GetStateMachineConstant(constant, i);
        const statemachine::StateMachineConstant& machine = found != nullptr ? *found : kEmptyStateMachine;
        // Blend tree scratch is sized by the machine's largest node count, so the same workspace
        // serves whichever of its trees is evaluated.
        const std::uint32_t nodes = statemachine::GetMaxBlendTreeNodeCount(machine);
        workspace->m_StateMachineWorkspaces[i] = statemachine::CreateStateMachineWorkspace(machine, nodes, alloc);
        workspace->m_StateMachineOutputs[i] = statemachine::CreateStateMachineOutput(machine, alloc);
        // Takes the maximum, not the sum: machines with 1, 3 and 2 motion sets give 3 weights. The
        // buffer therefore holds the weights of one machine at a time.
        motionSets = std::max(motionSets, machine.m_MotionSetCount);
    }
    workspace->m_MotionSetWeightCount = motionSets;
    workspace->m_MotionSetWeights = ConstructRecordArray<float>(motionSets, alloc);
    workspace->m_TriggerResetFlagCount = CountTriggerSlots(constant.m_Values.Get());
    workspace->m_TriggerResetFlags = ConstructRecordArray<std::uint8_t>(workspace->m_TriggerResetFlagCount, alloc);
    // A second pass, because the flag array exists only now. All machine workspaces share that one
    // array, so a flag raised through one of them is visible through the others.
    for (std::uint32_t i = 0; i < count; ++i)
    {
        workspace->m_StateMachineWorkspaces[i]->m_TriggerResetFlags = workspace->m_TriggerResetFlags;
        workspace->m_StateMachineWorkspaces[i]->m_TriggerResetFlagCount = workspace->m_TriggerResetFlagCount;
        // Borrowed from the constant, which must outlive the workspace.
        workspace->m_StateMachineWorkspaces[i]->m_ValuesConstant = constant.m_Values.Get();
    }
    return workspace;
}

void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& alloc)
{
    if (workspace == nullptr)
        return;
    // Outputs and workspaces are destroyed while the arrays that hold their pointers still exist.
    for (std::uint32_t i = 0; i < workspace->m_StateMachineCount; ++i)
    {
        statemachine::DestroyStateMachineOutput(workspace->m_StateMachineOutputs[i], alloc);
        statemachine::DestroyStateMachineWorkspace(workspace->m_StateMachineWorkspaces[i], alloc);
    }
    alloc.Deallocate(workspace->m_MotionSetWeights);
    // Freed once here, although every machine workspace points to it; those workspaces do not own
    // the flags.
    alloc.Deallocate(workspace->m_TriggerResetFlags);
    alloc.Deallocate(workspace->m_StateMachineWorkspaces);
    alloc.Deallocate(workspace->m_StateMachineOutputs);
    DestroyRecord(workspace, alloc);
}

bool IsValidControllerConstant(const ControllerConstant& constant)
{
    // A null array is fine with a count of 0, but not with entries promised.
    if ((constant.m_LayerCount != 0 && constant.m_LayerArray.IsNull()) ||
        (constant.m_StateMachineCount != 0 && constant.m_StateMachineArray.IsNull()))
        return false;
    // A controller without parameters may have no description at all.
    if (!constant.m_Values.IsNull() && !IsValidValueArrayConstant(constant.m_Values.Get()))
        return false;
    // Machines are checked before layers, since the layer check below relies on a machine's motion
    // set count.
    for (std::uint32_t i = 0; i < constant.m_StateMachineCount; ++i)
    {
        const statemachine::StateMachineConstant* machine = GetStateMachineConstant(constant, i);
        if (machine == nullptr || !statemachine::IsValidStateMachineConstant(*machine))
            return false;
    }
    for (std::uint32_t i = 0; i < constant.m_LayerCount; ++i)
    {
        const LayerConstant* layer = GetLayerConstant(constant, i);
        if (layer == nullptr)
            return false;
        const statemachine::StateMachineConstant* machine = GetStateMachineConstant(constant, layer->m_StateMachineIndex);
        // The index must be below the count: with 2 motion sets, 0 and 1 pass and 2 fails. A
        // machine without motion sets cannot be used by a layer.
        if (machine == nullptr || layer->m_StateMachineMotionSetIndex >= machine->m_MotionSetCount)
            return false;
    }
    return true;
}

bool IsValidControllerMemory(const ControllerConstant& constant, const ControllerMemory& memory)
{
    // Equal counts come first, because the loop below pairs the memory's machines with the
    // constant's by index.
    if (memory.m_StateMachineCount != constant.m_StateMachineCount || memory.m_LayerCount != constant.m_LayerCount)
        return false;
    if ((memory.m_LayerCount != 0 && memory.m_LayerWeights.IsNull()) ||
        (memory.m_StateMachineCount != 0 && memory.m_StateMachineMemory.IsNull()))
        return false;
    for (std::uint32_t i = 0; i < memory.m_StateMachineCount; ++i)
    {
        const statemachine::StateMachineMemory* machineMemory = memory.m_StateMachineMemory.Get()[i].Get();
        const statemachine::StateMachineConstant* machine = GetStateMachineConstant(constant, i);
        // Both null tests stand before the call, which dereferences the two pointers.
        if (machineMemory == nullptr || machine == nullptr || !statemachine::IsValidStateMachineMemory(*machine, *machineMemory))
            return false;
    }
    return true;
}

// Data that stores the layers under the m_HumanLayer names is read into the m_Layer members. The
// count and the array are registered together because one gives the length of the other.
void ControllerConstant::InitializeClass()
{
    RegisterAllowNameConversion("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterAllowNameConversion("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
}
} // namespace animation
} // namespace kinetra
