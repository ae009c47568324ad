/*
 * Builds a small animation controller in memory and lays out the byte stream of a controller asset
 * around it. The constructor fills an allocator with values, blend trees, states and layers;
 * WriteControllerAsset then streams that constant, or an empty one, between a name and size word
 * and five counted lists. StreamOut does the byte work, and the same swap flag has to reach both
 * it and RecordTestStream so that one stream has one byte order. ReadObjectStream and
 * WriteObjectStream move bytes into and out of a live Object.
 */
#include "Runtime/Animation/Tests/ControllerTestAsset.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/kinetra/animation/BlendTree.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/animation/ControllerTransfer.h"
#include "Runtime/kinetra/animation/Tests/RecordStreamTestIO.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"

namespace controllertest
{
namespace
{
class StreamOut
{
public:
    explicit StreamOut(bool swap) : m_Swap(swap) {}

    void Word(std::uint32_t v)
    {
        // Reverses the four bytes: 0x00001001 becomes 0x01100000. The shifts work on the value, so
        // the result is the opposite of the host's order whatever that order is.
        if (m_Swap)
            v = (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
        const std::uint8_t* b = reinterpret_cast<const std::uint8_t*>(&v);
        bytes.insert(bytes.end(), b, b + 4);
    }
    void Reference(int instanceID)
    {
        // A reference takes 12 bytes, the id and then eight zero bytes, which read as zero in
        // either byte order.
        Word(std::uint32_t(instanceID));
        Word(0);
        Word(0);
    }
    void Text(const std::string& text)
    {
        // The length counts the text without its padding: "Speed" stores 5, then five bytes and
        // three zeros, 12 bytes in all.
        Word(std::uint32_t(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        Align();
    }
    void Align()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }

    std::vector<std::uint8_t> bytes;

private:
    bool m_Swap;
};
} // namespace

// Everything is allocated from the allocator member, so constant and what it points to last only
// as long as this object.
TestControllerConstant::TestControllerConstant() : allocator(4096), constant(nullptr)
{
    using namespace kinetra;
    const std::uint32_t types[4] = {kValueFloat, kValueBool, kValueInt, kValueFloat};
    ValueArrayConstant* values = CreateValueArrayConstant(types, 4, allocator);
    const std::uint32_t ids[4] = {kSpeedParam, kJumpParam, kCountParam, kBlendParam};
    for (std::uint32_t i = 0; i < 4; ++i)
        values->m_ValueArray[i].m_ID = ids[i];
    ValueArray* defaults = CreateValueArray(values, allocator);

    animation::BlendTreeConstant* idleTree = animation::CreateBlendTreeConstant(0u, allocator);
    // Children are indices into nodes: the root is node 0, so its leaves are 1 and 2, paired by
    // position with thresholds 0 and 1.
    const std::uint32_t children[2] = {1, 2};
    const float thresholds[2] = {0.0f, 1.0f};
    animation::BlendTreeNodeConstant* nodes[3] = {
        animation::CreateBlendTreeNodeConstant(kBlendParam, 2, children, thresholds, allocator),
        animation::CreateBlendTreeNodeConstant(0u, 1.0f, false, 0.0f, allocator),
        animation::CreateBlendTreeNodeConstant(1u, 2.0f, true, 0.5f, allocator)};
    animation::BlendTreeConstant* blendTree = animation::CreateBlendTreeConstant(nodes, 3, allocator);

    statemachine::StateConstant* states[3] = {
        statemachine::CreateStateConstant(nullptr, 0, 1.0f, 0, true, true, false, 0, 0.0f, 0, &idleTree, 1, kIdleState, kIdleState,
                                          kIdleState, 0, true, allocator),
        statemachine::CreateStateConstant(nullptr, 0, 1.5f, kSpeedParam, false, true, true, 0, 0.25f, 0, &blendTree, 1, kBlendState,
                                          kBlendState, kBlendState, 0, true, allocator),
        statemachine::CreateStateConstant(nullptr, 0, 1.0f, 0, true, false, false, 0, 0.0f, 0, nullptr, 0, kEmptyState, kEmptyState,
                                          kEmptyState, 0, false, allocator)};
    statemachine::StateMachineConstant* machine =
        statemachine::CreateStateMachineConstant(states, 3, 0, nullptr, 0, nullptr, 0, 1, allocator);
    animation::LayerConstant* layers[2] = {animation::CreateLayerConstant(0, 0, allocator), animation::CreateLayerConstant(0, 0, allocator)};
    layers[0]->m_Binding = kBaseLayer;
    layers[1]->m_Binding = kUpperLayer;
    layers[1]->m_DefaultWeight = 0.5f;
    constant = animation::CreateControllerConstant(2, layers, 1, &machine, values, defaults, allocator);
}

TOSEntries TestControllerNames()
{
    // Blend is the text of a state; the parameter kBlendParam is called Mix.
    return {{kIdleState, "Idle"},   {kBlendState, "Blend"}, {kEmptyState, "Empty"}, {kSpeedParam, "Speed"}, {kJumpParam, "Jump"},
            {kCountParam, "Count"}, {kBlendParam, "Mix"},   {kBaseLayer, "Base"},   {kUpperLayer, "Upper"}};
}

std::vector<std::uint8_t> WriteControllerAsset(bool swap, const std::string& name, std::uint32_t controllerSize,
                                               kinetra::animation::ControllerConstant* constant, const ControllerAssetLists& lists)
{
    StreamOut out(swap);
    out.Text(name);
    out.Word(controllerSize);
    kinetra::animation::ControllerConstant empty;
    // Null selects the default-constructed empty, so the later lists still follow a complete
    // constant record.
    const std::vector<std::uint8_t> constantBytes = kinetratest::RecordTestStream(constant != nullptr ? *constant : empty, swap);
    out.bytes.insert(out.bytes.end(), constantBytes.begin(), constantBytes.end());
    out.Word(std::uint32_t(lists.tos.size()));
    for (const auto& entry : lists.tos)
    {
        out.Word(entry.first);
        out.Text(entry.second);
    }
    out.Word(std::uint32_t(lists.clips.size()));
    for (int clip : lists.clips)
        out.Reference(clip);
    out.Word(std::uint32_t(lists.ranges.size()));
    for (const BehaviourRange& range : lists.ranges)
    {
        out.Word(range.stateID);
        out.Word(std::uint32_t(range.layer));
        out.Word(range.start);
        out.Word(range.count);
    }
    out.Word(std::uint32_t(lists.indices.size()));
    for (std::uint32_t index : lists.indices)
        out.Word(index);
    out.Word(std::uint32_t(lists.behaviours.size()));
    for (int behaviour : lists.behaviours)
        out.Reference(behaviour);
    // Words and padded texts keep the size a multiple of four, so this adds bytes only when
    // constantBytes has some other length.
    out.Align();
    return out.bytes;
}
} // namespace controllertest

namespace controllertest
{
void ReadObjectStream(Object& object, const std::vector<std::uint8_t>& stored, bool swap)
{
    kinetratest::AssetTestStreamRead(object, stored, swap);
}

std::vector<std::uint8_t> WriteObjectStream(Object& object)
{
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    StreamedBinaryWrite<false> write;
    write.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget()).InitWrite(sink);
    object.VirtualRedirectTransfer(write);
    // Completing the cached writer comes before the copy, because bytes holds the whole stream
    // only once the writer has handed over its last block.
    write.GetCachedWriter().CompleteWriting();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}
} // namespace controllertest
