/*
 * Makes controller assets for tests in two forms and passes them through an Object's own transfer
 * code. The current form starts from TestControllerConstant, and WriteControllerAsset writes its
 * fields by hand through StreamOut. The older form is described by the Older record types, whose
 * Transfer methods give field names, order and versions; WriteOlderControllerAsset links such
 * records by pointer and derives both a type tree and a stream from them. ReadObjectByName takes
 * that pair, while ReadObjectStream takes bytes alone. A stream has to be read with the swap flag
 * it was written with.
 */
#include "Runtime/Animation/testing/ControllerTestAsset.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/kinetra/animation/BlendTree.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/animation/ControllerTransfer.h"
#include "Runtime/kinetra/animation/Tests/RecordStreamTestIO.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Utilities/NorvoStr.h"

#include <deque>
#include <map>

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
        // Without swap the word goes out in the host's own order; with it 0x00002004 becomes
        // 0x04200000 first.
        if (m_Swap)
            v = (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
        const std::uint8_t* b = reinterpret_cast<const std::uint8_t*>(&v);
        bytes.insert(bytes.end(), b, b + 4);
    }
    void Reference(int instanceID)
    {
        // The cast keeps the bits of a negative instance ID. The two zero words take the place of
        // the 64-bit m_PathID that OlderClipReference spells out.
        Word(std::uint32_t(instanceID));
        Word(0);
        Word(0);
    }
    void Text(const std::string& text)
    {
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

TestControllerConstant::TestControllerConstant() : allocator(4096), constant(nullptr)
{
    using namespace kinetra;
    // types and ids are parallel: entry 0 is the float kSpeedParam, entry 1 the bool kJumpParam,
    // and so on. The defaults are created from values, so their layout follows the same four
    // types.
    const std::uint32_t types[4] = {kValueFloat, kValueBool, kValueInt, kValueFloat};
    ValueArrayConstant* values = CreateValueArrayConstant(types, 4, allocator);
    const std::uint32_t ids[4] = {kSpeedParam, kJumpParam, kCountParam, kBlendParam};
    for (std::uint32_t i = 0; i < 4; ++i)
        values->m_ValueArray[i].m_ID = ids[i];
    ValueArray* defaults = CreateValueArray(values, allocator);

    animation::BlendTreeConstant* idleTree = animation::CreateBlendTreeConstant(0u, allocator);
    const std::uint32_t children[2] = {1, 2};
    const float thresholds[2] = {0.0f, 1.0f};
    animation::BlendTreeNodeConstant* nodes[3] = {
        animation::CreateBlendTreeNodeConstant(kBlendParam, 2, children, thresholds, allocator),
        animation::CreateBlendTreeNodeConstant(0u, 1.0f, false, 0.0f, allocator),
        animation::CreateBlendTreeNodeConstant(1u, 2.0f, true, 0.5f, allocator)};
    animation::BlendTreeConstant* blendTree = animation::CreateBlendTreeConstant(nodes, 3, allocator);

    // The third state gets no blend tree (null with count 0), which gives tests a state without
    // motion; the second is the one tied to kSpeedParam.
    statemachine::StateConstant* states[3] = {
        statemachine::CreateStateConstant(nullptr, 0, 1.0f, 0, true, true, false, 0, 0.0f, 0, &idleTree, 1, kIdleState, kIdleState,
                                          kIdleState, 0, true, allocator),
        statemachine::CreateStateConstant(nullptr, 0, 1.5f, kSpeedParam, false, true, true, 0, 0.25f, 0, &blendTree, 1, kBlendState,
                                          kBlendState, kBlendState, 0, true, allocator),
        statemachine::CreateStateConstant(nullptr, 0, 1.0f, 0, true, false, false, 0, 0.0f, 0, nullptr, 0, kEmptyState, kEmptyState,
                                          kEmptyState, 0, false, allocator)};
    statemachine::StateMachineConstant* machine =
        statemachine::CreateStateMachineConstant(states, 3, 0, nullptr, 0, nullptr, 0, 1, allocator);
    // Both layers are created with the same indices and one machine is passed below, so they share
    // it; binding and weight tell them apart.
    animation::LayerConstant* layers[2] = {animation::CreateLayerConstant(0, 0, allocator), animation::CreateLayerConstant(0, 0, allocator)};
    layers[0]->m_Binding = kBaseLayer;
    layers[1]->m_Binding = kUpperLayer;
    layers[1]->m_DefaultWeight = 0.5f;
    constant = animation::CreateControllerConstant(2, layers, 1, &machine, values, defaults, allocator);
}

TOSEntries TestControllerNames()
{
    return {{kIdleState, "Idle"},   {kBlendState, "Blend"}, {kEmptyState, "Empty"}, {kSpeedParam, "Speed"}, {kJumpParam, "Jump"},
            {kCountParam, "Count"}, {kBlendParam, "Mix"},   {kBaseLayer, "Base"},   {kUpperLayer, "Upper"}};
}

std::vector<std::uint8_t> WriteControllerAsset(bool swap, const std::string& name, std::uint32_t controllerSize,
                                               kinetra::animation::ControllerConstant* constant, const ControllerAssetLists& lists)
{
    StreamOut out(swap);
    // The name goes first and padded, which is what ControllerSizeOffset counts on: for a
    // five-letter name the size word is at 4 + 8 = 12. The size itself is stored as passed, not
    // measured from the constant.
    out.Text(name);
    out.Word(controllerSize);
    kinetra::animation::ControllerConstant empty;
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
        // A range takes 16 bytes. The signed layer is stored by its bits, so -1 goes out as
        // 0xFFFFFFFF; start and count are written as given, without comparing them to
        // lists.indices.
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
    // The writer is completed first and the bytes copied second, so the caller gets the full
    // stream in a vector of its own, apart from the temporary array.
    write.GetCachedWriter().CompleteWriting();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}
} // namespace controllertest

namespace controllertest
{
namespace
{
// A record stored behind a pointer: "OffsetPtr" holding the record as "data".
template<class T>
struct OlderPointee
{
    // Not owned: it has to stay valid until the transfer ends. Null is allowed where
    // SerializeTraits handles the pointer, which then writes a default record.
    T* record;
};

// A reference as this build's references are stored outside files.
struct OlderClipReference
{
    int m_FileID;
    std::int64_t m_PathID;

    static const char* GetTypeString() { return "PPtr<AnimationClip>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_FileID);
        TRANSFER(m_PathID);
    }
};

// TRANSFER stores a field under its member's name, here and in the records below, so renaming a
// member or moving a line changes the stored format. GetTypeString supplies the type name for the
// tree in place of the C++ one.
struct OlderNode
{
    std::uint32_t m_BlendType = 0;
    // All bits set marks an id as not set; a leaf keeps this for both blend ids and a root keeps
    // it for m_ClipID.
    std::uint32_t m_BlendEventID = 0xFFFFFFFFu;
    std::uint32_t m_BlendEventYID = 0xFFFFFFFFu;
    dynamic_array<std::uint32_t> m_ChildIndices{kMemTempAlloc};
    dynamic_array<float> m_ChildThresholdArray{kMemTempAlloc};
    std::uint32_t m_ClipID = 0xFFFFFFFFu;
    float m_Duration = 1.0f;
    bool m_Mirror = false;

    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_BlendType);
        TRANSFER(m_BlendEventID);
        TRANSFER(m_BlendEventYID);
        TRANSFER(m_ChildIndices);
        TRANSFER(m_ChildThresholdArray);
        TRANSFER(m_ClipID);
        TRANSFER(m_Duration);
        TRANSFER(m_Mirror);
        // m_Mirror is one byte, so the padding puts the next node back on a four-byte boundary.
        transfer.Align();
    }
};

struct OlderTree
{
    // Node 0 is the root, and m_ChildIndices count from the start of this array.
    dynamic_array<OlderPointee<OlderNode>> m_NodeArray{kMemTempAlloc};

    static const char* GetTypeString() { return "BlendTreeConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { TRANSFER(m_NodeArray); }
};

struct OlderLeafInfoRecord
{
    dynamic_array<std::uint32_t> m_IDArray{kMemTempAlloc};
    std::uint32_t m_IndexOffset = 0;

    static const char* GetTypeString() { return "LeafInfoConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_IDArray);
        TRANSFER(m_IndexOffset);
    }
};

struct OlderStateRecord
{
    // Stays empty in the assets written here, so the transition's layout reaches the type tree
    // through a default record.
    dynamic_array<OlderPointee<kinetra::statemachine::TransitionConstant>> m_TransitionConstantArray{kMemTempAlloc};
    dynamic_array<std::int32_t> m_BlendTreeConstantIndexArray{kMemTempAlloc};
    dynamic_array<OlderPointee<OlderTree>> m_BlendTreeConstantArray{kMemTempAlloc};
    dynamic_array<OlderLeafInfoRecord> m_LeafInfoArray{kMemTempAlloc};
    std::uint32_t m_NameID = 0, m_ID = 0, m_FullPathID = 0, m_TagID = 0, m_SpeedParamID = 0, m_MirrorParamID = 0,
                  m_CycleOffsetParamID = 0;
    float m_Speed = 1.0f;
    float m_CycleOffset = 0.0f;
    bool m_IKOnFeet = true, m_WriteDefaultValues = true, m_Loop = false, m_Mirror = false;

    static const char* GetTypeString() { return "StateConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version is set before any field. OlderNode and OlderTree set none, which leaves them
        // at version 1.
        transfer.SetVersion(2);
        TRANSFER(m_TransitionConstantArray);
        TRANSFER(m_BlendTreeConstantIndexArray);
        TRANSFER(m_BlendTreeConstantArray);
        TRANSFER(m_LeafInfoArray);
        TRANSFER(m_NameID);
        TRANSFER(m_ID);
        TRANSFER(m_FullPathID);
        TRANSFER(m_TagID);
        TRANSFER(m_SpeedParamID);
        TRANSFER(m_MirrorParamID);
        TRANSFER(m_CycleOffsetParamID);
        TRANSFER(m_Speed);
        TRANSFER(m_CycleOffset);
        TRANSFER(m_IKOnFeet);
        TRANSFER(m_WriteDefaultValues);
        TRANSFER(m_Loop);
        TRANSFER(m_Mirror);
        transfer.Align();
    }
};

struct OlderMachine
{
    dynamic_array<OlderPointee<OlderStateRecord>> m_StateConstantArray{kMemTempAlloc};
    dynamic_array<OlderPointee<kinetra::statemachine::TransitionConstant>> m_AnyStateTransitionConstantArray{kMemTempAlloc};
    dynamic_array<OlderPointee<kinetra::statemachine::SelectorStateConstant>> m_SelectorStateConstantArray{kMemTempAlloc};
    // Index into m_StateConstantArray; it stays 0 here, so the first state given is the default
    // one.
    std::uint32_t m_DefaultState = 0;
    std::uint32_t m_MotionSetCount = 1;

    static const char* GetTypeString() { return "StateMachineConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_StateConstantArray);
        TRANSFER(m_AnyStateTransitionConstantArray);
        TRANSFER(m_SelectorStateConstantArray);
        TRANSFER(m_DefaultState);
        TRANSFER(m_MotionSetCount);
    }
};

struct OlderConstant
{
    dynamic_array<OlderPointee<kinetra::animation::LayerConstant>> m_HumanLayerArray{kMemTempAlloc};
    dynamic_array<OlderPointee<OlderMachine>> m_StateMachineArray{kMemTempAlloc};
    OlderPointee<kinetra::ValueArrayConstant> m_Values{nullptr};
    OlderPointee<kinetra::ValueArray> m_DefaultValues{nullptr};

    static const char* GetTypeString() { return "ControllerConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_HumanLayerArray);
        TRANSFER(m_StateMachineArray);
        TRANSFER(m_Values);
        TRANSFER(m_DefaultValues);
    }
};

struct OlderAssetRecord
{
    NorvoStr m_Name;
    // Stays 0: WriteOlderControllerAsset does not fill it.
    std::uint32_t m_ControllerSize = 0;
    OlderPointee<OlderConstant> m_Controller{nullptr};
    std::map<std::uint32_t, NorvoStr> m_TOS;
    dynamic_array<OlderClipReference> m_AnimationClips{kMemTempAlloc};

    static const char* GetTypeString() { return "AnimatorController"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        TRANSFER(m_Name);
        transfer.Align();
        TRANSFER(m_ControllerSize);
        // The constant is transferred directly, not through SerializeTraits, so it has no
        // OffsetPtr level and a null record is not allowed here.
        transfer.Transfer(*m_Controller.record, "m_Controller");
        TRANSFER(m_TOS);
        TRANSFER(m_AnimationClips);
    }
};
} // namespace
} // namespace controllertest

// This specialisation has to be seen before WriteOlderControllerAsset instantiates the transfers.
// The records above may name OlderPointee earlier because their Transfer templates are only
// instantiated on use.
template<class T>
class SerializeTraits<controllertest::OlderPointee<T>> : public SerializeTraitsBase<controllertest::OlderPointee<T>>
{
public:
    static const char* GetTypeString() { return "OffsetPtr"; }
    // Among the Older records only OlderAssetRecord holds references, and it is not put behind an
    // OlderPointee.
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    static void Transfer(controllertest::OlderPointee<T>& data, TransferFunction& transfer)
    {
        // Type trees describe an element of an empty array from a stand-in.
        T standIn = T();
        // Both sides are lvalues of type T, so a real record is transferred in place and not
        // copied.
        transfer.Transfer(data.record != nullptr ? *data.record : standIn, "data");
    }
};

namespace controllertest
{
void WriteOlderControllerAsset(const OlderControllerAsset& asset, bool swap, TypeTree& tree, std::vector<std::uint8_t>& bytes)
{
    using namespace kinetra;
    memory::ChainedAllocator allocator(4096);
    const std::uint32_t types[1] = {kValueFloat};
    ValueArrayConstant* values = CreateValueArrayConstant(types, 1, allocator);
    values->m_ValueArray[0].m_ID = kBlendParam;
    ValueArray* defaults = CreateValueArray(values, allocator);
    animation::LayerConstant* layer = animation::CreateLayerConstant(0, 0, allocator);
    layer->m_Binding = kBaseLayer;

    // Records live in deques, which never move what they hold.
    std::deque<OlderNode> nodes;
    std::deque<OlderTree> trees;
    std::deque<OlderStateRecord> states;
    OlderMachine machine;
    for (const OlderState& state : asset.states)
    {
        // Inside the loop this name hides the TypeTree parameter, which is used again at
        // RecordTestTypeTree.
        OlderTree& tree = trees.emplace_back();
        OlderNode& root = nodes.emplace_back();
        // 0 is the index of the single entry of values, which carries kBlendParam; the root does
        // not store the id itself.
        root.m_BlendEventID = 0;
        for (std::size_t i = 0; i < state.thresholds.size(); ++i)
            root.m_ChildThresholdArray.push_back(state.thresholds[i]);
        tree.m_NodeArray.push_back({&root});
        for (std::size_t i = 0; i < state.leafClipIDs.size(); ++i)
        {
            OlderNode& leaf = nodes.emplace_back();
            leaf.m_ClipID = state.leafClipIDs[i];
            // Leaves follow the root at index 0, so leaf i is node i + 1: clip ids {7, 9} give
            // child indices {1, 2} and three nodes.
            root.m_ChildIndices.push_back(std::uint32_t(i + 1));
            tree.m_NodeArray.push_back({&leaf});
        }
        OlderStateRecord& record = states.emplace_back();
        record.m_NameID = record.m_ID = record.m_FullPathID = state.nameID;
        record.m_CycleOffset = state.cycleOffset;
        for (std::int32_t index : state.treeIndices)
            record.m_BlendTreeConstantIndexArray.push_back(index);
        record.m_BlendTreeConstantArray.push_back({&tree});
        for (const OlderLeafInfo& info : state.leafInfos)
        {
            // The reference is taken after the array has grown and is used only until the next
            // emplace_back, which may move the elements.
            record.m_LeafInfoArray.emplace_back();
            OlderLeafInfoRecord& leafInfo = record.m_LeafInfoArray.back();
            for (std::uint32_t id : info.clipIDs)
                leafInfo.m_IDArray.push_back(id);
            leafInfo.m_IndexOffset = info.indexOffset;
        }
        machine.m_StateConstantArray.push_back({&record});
    }
    OlderConstant constant;
    constant.m_HumanLayerArray.push_back({layer});
    constant.m_StateMachineArray.push_back({&machine});
    constant.m_Values.record = values;
    constant.m_DefaultValues.record = defaults;

    OlderAssetRecord record;
    record.m_Name = NorvoStr(asset.name.c_str());
    record.m_Controller.record = &constant;
    // The map sorts the names by id, and insert keeps the first text when an id comes twice.
    for (const auto& entry : asset.tos)
        record.m_TOS.insert(std::make_pair(entry.first, NorvoStr(entry.second.c_str())));
    for (int clip : asset.clips)
        record.m_AnimationClips.push_back({clip, 0});

    // Tree and bytes come from the same record, so they agree; swap affects the bytes alone. Both
    // are made before the local records and the allocator go away.
    kinetratest::RecordTestTypeTree(record, tree);
    bytes = kinetratest::RecordTestStream(record, swap);
}

void ReadObjectByName(Object& object, const TypeTree& tree, const std::vector<std::uint8_t>& stored, bool swap)
{
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    bytes.assign(stored.data(), stored.data() + stored.size());
    MemoryCacheReader source(bytes);
    SafeBinaryRead read;
    // The tree tells names and types but is not given the byte order, so the caller has to pass
    // the swap used for writing.
    const TransferInstructionFlags flags = swap ? kInstrSwapBytes : kNoTransferInstructionFlags;
    read.Init(tree.Root(), 0, bytes.size(), flags, kMemTempAlloc).InitRead(source, 0, bytes.size());
    object.VirtualRedirectTransfer(read);
    read.GetCachedReader().End();
}
} // namespace controllertest
