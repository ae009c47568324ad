/*
 * Specializes SerializeTraits for the controller constant and the records beneath it, so that one
 * templated Transfer per record serves all transfer kinds. Macros emit most of the
 * specializations, storing fields and counted pointer arrays under the names of their members.
 * Control starts at the controller record and descends through layers and state machines to
 * states, blend trees and nodes. Two upgrade steps are compiled in for the by-name reader alone,
 * and they run after a record's current fields: an old node gets its threshold data, an old state
 * gets its clip ids turned into list indices. Member names, field order and alignment points are
 * therefore part of the stored format.
 */
#pragma once
// The stored layout of the controller constant and of every record it holds,
// for every transfer kind: pointees are written inline where their pointer
// stands, and readers allocate them through the transfer's read allocator.
// Include where a controller constant is read, written or described.
#include "Runtime/Serialize/Blobification/OffsetPtr.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/kinetra/animation/BlendTree.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/generic/BlobArrayTransfer.h"
#include "Runtime/kinetra/skeleton/Skeleton.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"

#include <algorithm>
#include <type_traits>

// A declaration is enough here, because the type is only compared by std::is_same and its
// definition is not needed.
class SafeBinaryRead;

namespace kinetra
{
// Only the reader by name meets data of older record versions.
template<class TransferFunction>
struct ReadsOlderRecords : std::is_same<TransferFunction, SafeBinaryRead>
{
};

namespace statemachine
{
// Older states named each motion set's clips by id: per motion set the ids,
// and where that set's clips begin in the clip list.
struct LeafInfoConstant
{
    // Stays 0 until the id array has been read, so a record without ids matches no node.
    std::uint32_t m_IDCount = 0;
    // The position of an id matters as well as its value, since RemapLeafClipIDs adds that
    // position to m_IndexOffset.
    OffsetPtr<std::uint32_t> m_IDArray;
    // With an offset of 4, the id at position 2 of m_IDArray stands for entry 6 of the clip list.
    std::uint32_t m_IndexOffset = 0;
};
} // namespace statemachine
} // namespace kinetra

// A record's pointer array (record.field) with its count (record.count).
#define KINETRA_CONTROLLER_ARRAY(record, field, count)                                                 \
    do                                                                                                 \
    {                                                                                                  \
        if constexpr (kinetra::IsBlobLayoutTransfer<TransferFunction>::value)                          \
            transfer.Transfer(record.count, #count);                                                   \
        OffsetPtrArrayTransfer<typename decltype(record.field)::value_type> field##Transfer(record.field, record.count); \
        transfer.Transfer(field##Transfer, #field);                                                    \
    } while (0)

// The member's name is turned into the stored name, so KINETRA_CONTROLLER_FIELD(data, m_Speed)
// transfers data.m_Speed as "m_Speed". Renaming a member renames the stored field too, and the
// reader by name would then no longer find it in existing data.
#define KINETRA_CONTROLLER_FIELD(record, field) transfer.Transfer(record.field, #field)

// Expand this at global scope with a fully qualified type, because it specializes the global
// SerializeTraits. The body sees the record as data and the transfer as transfer. It is a single
// macro argument, so a comma outside parentheses would split it and break the expansion. Only
// versions above 1 are announced, and that happens before the body, ahead of the version tests
// that some bodies make. Raise the number when a layout change needs an upgrade step.
#define KINETRA_CONTROLLER_RECORD(type, typeName, version, body)                       \
    template<>                                                                         \
    class SerializeTraits<type> : public SerializeTraitsBase<type>                     \
    {                                                                                  \
    public:                                                                            \
        static const char* GetTypeString() { return typeName; }                        \
        static bool MightContainPPtr() { return false; }                               \
        template<class TransferFunction>                                               \
        static void Transfer(type& data, TransferFunction& transfer)                   \
        {                                                                              \
            if (version > 1)                                                           \
                transfer.SetVersion(version);                                          \
            body                                                                       \
        }                                                                              \
    };

// The 66-bit body mask as its three words.
template<>
class SerializeTraits<kinetra::human::HumanPoseMask> : public SerializeTraitsBase<kinetra::human::HumanPoseMask>
{
public:
    // Written out by hand instead of through the macros, because the mask gives access to its bits
    // through word() and setWord() and not through a member that could be transferred in place.
    static const char* GetTypeString() { return "HumanPoseMask"; }
    // The mask is plain bits and holds no object references.
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    static void Transfer(kinetra::human::HumanPoseMask& data, TransferFunction& transfer)
    {
        // Reading and writing share these locals. They start from the mask's present words, so a
        // writer sends them as they are. The 66 bits fill two words of 32 and leave 2 bits for the
        // third.
        std::uint32_t words[3] = {data.word(0), data.word(1), data.word(2)};
        // The three names and their order are stored format; the word number in the name matches
        // the index given to setWord.
        transfer.Transfer(words[0], "word0");
        transfer.Transfer(words[1], "word1");
        transfer.Transfer(words[2], "word2");
        // Only a read stores the words back; a write or a layout description leaves the mask
        // untouched.
        if (transfer.IsReading())
            for (int i = 0; i < 3; ++i)
                data.setWord(std::size_t(i), words[i]);
    }
};

// From here on the records go from the innermost outwards: a condition stands before the
// transition that holds it, a node before its tree, a tree before its state. Keep that order when
// adding one, since an explicit specialization has to be declared before anything instantiates it.
// Within a body, transfer.Align() closes a run of small flags so that the next field or record
// starts aligned; moving a flag across it changes the layout.
KINETRA_CONTROLLER_RECORD(kinetra::skeleton::SkeletonMaskElement, "SkeletonMaskElement", 1,
                          KINETRA_CONTROLLER_FIELD(data, m_PathHash);
                          KINETRA_CONTROLLER_FIELD(data, m_Weight);)

KINETRA_CONTROLLER_RECORD(kinetra::skeleton::SkeletonMask, "SkeletonMask", 1, KINETRA_CONTROLLER_ARRAY(data, m_Data, m_Count);)

KINETRA_CONTROLLER_RECORD(kinetra::statemachine::ConditionConstant, "ConditionConstant", 1,
                          KINETRA_CONTROLLER_FIELD(data, m_ConditionMode);
                          KINETRA_CONTROLLER_FIELD(data, m_EventID);
                          KINETRA_CONTROLLER_FIELD(data, m_EventThreshold);
                          KINETRA_CONTROLLER_FIELD(data, m_ExitTime);)

KINETRA_CONTROLLER_RECORD(kinetra::statemachine::TransitionConstant, "TransitionConstant", 1,
                          KINETRA_CONTROLLER_ARRAY(data, m_ConditionConstantArray, m_ConditionConstantCount);
                          KINETRA_CONTROLLER_FIELD(data, m_DestinationState);
                          KINETRA_CONTROLLER_FIELD(data, m_FullPathID);
                          KINETRA_CONTROLLER_FIELD(data, m_ID);
                          KINETRA_CONTROLLER_FIELD(data, m_UserID);
                          KINETRA_CONTROLLER_FIELD(data, m_TransitionDuration);
                          KINETRA_CONTROLLER_FIELD(data, m_TransitionOffset);
                          KINETRA_CONTROLLER_FIELD(data, m_ExitTime);
                          KINETRA_CONTROLLER_FIELD(data, m_HasExitTime);
                          KINETRA_CONTROLLER_FIELD(data, m_HasFixedDuration);
                          transfer.Align();
                          KINETRA_CONTROLLER_FIELD(data, m_InterruptionSource);
                          KINETRA_CONTROLLER_FIELD(data, m_OrderedInterruption);
                          KINETRA_CONTROLLER_FIELD(data, m_CanTransitionToSelf);
                          transfer.Align();)

KINETRA_CONTROLLER_RECORD(kinetra::statemachine::SelectorTransitionConstant, "SelectorTransitionConstant", 1,
                          KINETRA_CONTROLLER_FIELD(data, m_Destination);
                          KINETRA_CONTROLLER_ARRAY(data, m_ConditionConstantArray, m_ConditionConstantCount);)

KINETRA_CONTROLLER_RECORD(kinetra::statemachine::SelectorStateConstant, "SelectorStateConstant", 1,
                          KINETRA_CONTROLLER_ARRAY(data, m_TransitionConstantArray, m_TransitionConstantCount);
                          KINETRA_CONTROLLER_FIELD(data, m_FullPathID);
                          KINETRA_CONTROLLER_FIELD(data, m_IsEntry);
                          transfer.Align();)

KINETRA_CONTROLLER_RECORD(kinetra::animation::Blend1dDataConstant, "Blend1dDataConstant", 1,
                          KINETRA_CONTROLLER_ARRAY(data, m_ChildThresholdArray, m_ChildThresholdCount);)

KINETRA_CONTROLLER_RECORD(kinetra::animation::MotionNeighborList, "MotionNeighborList", 1,
                          KINETRA_CONTROLLER_ARRAY(data, m_NeighborArray, m_NeighborCount);)

KINETRA_CONTROLLER_RECORD(kinetra::animation::Blend2dDataConstant, "Blend2dDataConstant", 1,
                          KINETRA_CONTROLLER_ARRAY(data, m_ChildPositionArray, m_ChildPositionCount);
                          KINETRA_CONTROLLER_ARRAY(data, m_ChildMagnitudeArray, m_ChildMagnitudeCount);
                          KINETRA_CONTROLLER_ARRAY(data, m_ChildPairVectorArray, m_ChildPairVectorCount);
                          KINETRA_CONTROLLER_ARRAY(data, m_ChildPairAvgMagInvArray, m_ChildPairAvgMagInvCount);
                          KINETRA_CONTROLLER_ARRAY(data, m_ChildNeighborListArray, m_ChildNeighborListCount);)

KINETRA_CONTROLLER_RECORD(kinetra::animation::BlendDirectDataConstant, "BlendDirectDataConstant", 1,
                          KINETRA_CONTROLLER_ARRAY(data, m_ChildBlendEventIDArray, m_ChildBlendEventIDCount);
                          KINETRA_CONTROLLER_FIELD(data, m_NormalizedBlendValues);
                          transfer.Align();)

namespace kinetra
{
namespace animation
{
// Version 1 kept a node's 1D thresholds in the node itself.
template<class TransferFunction>
void ReadNodeLevelThresholds(BlendTreeNodeConstant& node, TransferFunction& transfer)
{
    // An old node may come without a 1D record, so one is allocated to receive the thresholds. It
    // comes from the read allocator held in the transfer's user data, like the other pointees of a
    // read. A record that is already there is kept and filled.
    if (node.m_Blend1dData.IsNull())
        node.m_Blend1dData = offsetptr_detail::AllocateForRead<Blend1dDataConstant>(transfer.GetUserData(), 1);
    // The allocation can yield null; the node then stays without a 1D record and its thresholds
    // are not read.
    if (node.m_Blend1dData.IsNull())
        return;
    // The thresholds land in the same array and count that a current node fills through
    // Blend1dDataConstant, so code using the node need not know which version it came from.
    Blend1dDataConstant& data = *node.m_Blend1dData;
    OffsetPtrArrayTransfer<float> thresholds(data.m_ChildThresholdArray, data.m_ChildThresholdCount);
    // The name equals the one inside Blend1dDataConstant, but this call is made while the node
    // itself is being transferred, so it looks among the node's own fields.
    transfer.Transfer(thresholds, "m_ChildThresholdArray");
}
} // namespace animation

namespace statemachine
{
// Each node's clip id becomes the clip's place in the list: the offset of the
// leaf info naming it plus the id's position there; the last match wins and a
// node named nowhere keeps its id.
inline void RemapLeafClipIDs(StateConstant& state, const LeafInfoConstant* leafInfos, std::uint32_t leafInfoCount)
{
    // Walks the trees directly and not through m_BlendTreeConstantIndexArray, so a tree is
    // converted once even if several motion sets were to refer to it.
    for (std::uint32_t t = 0; t < state.m_BlendTreeConstantCount; ++t)
    {
        // A tree slot may be null; the test in the loop condition below then skips it without
        // reading m_NodeCount.
        animation::BlendTreeConstant* tree = state.m_BlendTreeConstantArray[t].Get();
        for (std::uint32_t n = 0; tree != nullptr && n < tree->m_NodeCount; ++n)
        {
            animation::BlendTreeNodeConstant* node = tree->m_NodeArray[n].Get();
            if (node == nullptr)
                continue;
            // The id is kept apart because m_ClipID is overwritten during the search. Take leaf
            // info 0 with ids {70, 80} at offset 0 and leaf info 1 with id {80} at offset 2. A
            // stored 80 first becomes 0 + 1 = 1 and then 2 + 0 = 2. Comparing against m_ClipID
            // itself would test the second leaf info against 1 and miss that match.
            const std::uint32_t storedID = node->m_ClipID;
            for (std::uint32_t i = 0; i < leafInfoCount; ++i)
                for (std::uint32_t k = 0; k < leafInfos[i].m_IDCount; ++k)
                    if (leafInfos[i].m_IDArray[k] == storedID)
                        node->m_ClipID = leafInfos[i].m_IndexOffset + k;
        }
    }
}

// Versions 2 and older: the state's leaf infos map clip ids to list indices.
template<class TransferFunction>
void ConvertLeafInfoClipIDs(StateConstant& state, TransferFunction& transfer)
{
    // The leaf infos are a stepping stone: they are read into locals, used for the remap, and no
    // pointer to them is stored in the state.
    OffsetPtr<LeafInfoConstant> leafInfos;
    std::uint32_t leafInfoCount = 0;
    // Holds the pointer and the count by reference, so the transfer below fills both; the count is
    // meaningful only after that call.
    OffsetPtrArrayTransfer<LeafInfoConstant> leafTransfer(leafInfos, leafInfoCount);
    transfer.Transfer(leafTransfer, "m_LeafInfoArray");
    // Without leaf infos there is nothing to map by: the clip ids and the motion set count stay as
    // they were read.
    if (leafInfoCount == 0)
        return;
    // Both arrays hold one entry per motion set; neither is read past its end.
    const std::uint32_t motionSets = std::min(leafInfoCount, state.m_BlendTreeConstantIndexCount);
    // The count can only shrink here. With 2 leaf infos and 3 index entries it becomes 2, and the
    // third entry stays in the array but lies beyond the count.
    state.m_BlendTreeConstantIndexCount = motionSets;
    // Passes the reduced count, so leaf infos beyond the state's motion sets take no part in the
    // remap. The state's trees must already be read at this point, since their nodes are rewritten
    // in place.
    RemapLeafClipIDs(state, leafInfos.Get(), motionSets);
}
} // namespace statemachine
} // namespace kinetra

// No current record holds this one; it exists for ConvertLeafInfoClipIDs above. That function is a
// template, so it is enough that this specialization is declared before the function is first
// instantiated.
KINETRA_CONTROLLER_RECORD(kinetra::statemachine::LeafInfoConstant, "LeafInfoConstant", 1,
                          KINETRA_CONTROLLER_ARRAY(data, m_IDArray, m_IDCount);
                          KINETRA_CONTROLLER_FIELD(data, m_IndexOffset);)

KINETRA_CONTROLLER_RECORD(kinetra::animation::BlendTreeNodeConstant, "BlendTreeNodeConstant", 2,
                          KINETRA_CONTROLLER_FIELD(data, m_BlendType);
                          KINETRA_CONTROLLER_FIELD(data, m_BlendEventID);
                          KINETRA_CONTROLLER_FIELD(data, m_BlendEventYID);
                          KINETRA_CONTROLLER_ARRAY(data, m_ChildIndices, m_ChildCount);
                          KINETRA_CONTROLLER_FIELD(data, m_Blend1dData);
                          KINETRA_CONTROLLER_FIELD(data, m_Blend2dData);
                          KINETRA_CONTROLLER_FIELD(data, m_BlendDirectData);
                          KINETRA_CONTROLLER_FIELD(data, m_ClipID);
                          KINETRA_CONTROLLER_FIELD(data, m_Duration);
                          KINETRA_CONTROLLER_FIELD(data, m_CycleOffset);
                          KINETRA_CONTROLLER_FIELD(data, m_Mirror);
                          transfer.Align();
                          if constexpr (kinetra::ReadsOlderRecords<TransferFunction>::value) {
                              // Has to follow the transfer of m_Blend1dData:
                              // ReadNodeLevelThresholds tests that pointer, and a later read of
                              // the field could replace the record it allocated. The surrounding
                              // if constexpr keeps the call from being instantiated for other
                              // transfer kinds.
                              if (transfer.IsVersionSmallerOrEqual(1))
                                  kinetra::animation::ReadNodeLevelThresholds(data, transfer);
                          })

KINETRA_CONTROLLER_RECORD(kinetra::animation::BlendTreeConstant, "BlendTreeConstant", 1,
                          KINETRA_CONTROLLER_ARRAY(data, m_NodeArray, m_NodeCount);)

KINETRA_CONTROLLER_RECORD(kinetra::statemachine::StateConstant, "StateConstant", 3,
                          KINETRA_CONTROLLER_ARRAY(data, m_TransitionConstantArray, m_TransitionConstantCount);
                          KINETRA_CONTROLLER_ARRAY(data, m_BlendTreeConstantIndexArray, m_BlendTreeConstantIndexCount);
                          KINETRA_CONTROLLER_ARRAY(data, m_BlendTreeConstantArray, m_BlendTreeConstantCount);
                          KINETRA_CONTROLLER_FIELD(data, m_NameID);
                          KINETRA_CONTROLLER_FIELD(data, m_PathID);
                          KINETRA_CONTROLLER_FIELD(data, m_FullPathID);
                          KINETRA_CONTROLLER_FIELD(data, m_TagID);
                          KINETRA_CONTROLLER_FIELD(data, m_SpeedParamID);
                          KINETRA_CONTROLLER_FIELD(data, m_MirrorParamID);
                          KINETRA_CONTROLLER_FIELD(data, m_CycleOffsetParamID);
                          KINETRA_CONTROLLER_FIELD(data, m_Speed);
                          KINETRA_CONTROLLER_FIELD(data, m_CycleOffset);
                          KINETRA_CONTROLLER_FIELD(data, m_IKOnFeet);
                          KINETRA_CONTROLLER_FIELD(data, m_WriteDefaultValues);
                          KINETRA_CONTROLLER_FIELD(data, m_Loop);
                          KINETRA_CONTROLLER_FIELD(data, m_Mirror);
                          transfer.Align();
                          // Before the cycle offset was stored it was always 0.
                          if (transfer.IsVersionSmallerOrEqual(1)) data.m_CycleOffset = 0.0f;
                          if constexpr (kinetra::ReadsOlderRecords<TransferFunction>::value) {
                              // Comes after the blend trees and the motion set count, because the
                              // conversion changes both. A version 1 state passes this test as
                              // well as the one above, so it gets a zero cycle offset and remapped
                              // ids. A version 3 state must not come here, as its clip ids are
                              // already list indices.
                              if (transfer.IsVersionSmallerOrEqual(2))
                                  kinetra::statemachine::ConvertLeafInfoClipIDs(data, transfer);
                          })

KINETRA_CONTROLLER_RECORD(kinetra::statemachine::StateMachineConstant, "StateMachineConstant", 1,
                          KINETRA_CONTROLLER_ARRAY(data, m_StateConstantArray, m_StateConstantCount);
                          KINETRA_CONTROLLER_ARRAY(data, m_AnyStateTransitionConstantArray, m_AnyStateTransitionConstantCount);
                          KINETRA_CONTROLLER_ARRAY(data, m_SelectorStateConstantArray, m_SelectorStateConstantCount);
                          KINETRA_CONTROLLER_FIELD(data, m_DefaultState);
                          KINETRA_CONTROLLER_FIELD(data, m_MotionSetCount);)

KINETRA_CONTROLLER_RECORD(kinetra::animation::LayerConstant, "LayerConstant", 1,
                          KINETRA_CONTROLLER_FIELD(data, m_StateMachineIndex);
                          KINETRA_CONTROLLER_FIELD(data, m_StateMachineMotionSetIndex);
                          KINETRA_CONTROLLER_FIELD(data, m_BodyMask);
                          KINETRA_CONTROLLER_FIELD(data, m_SkeletonMask);
                          KINETRA_CONTROLLER_FIELD(data, m_Binding);
                          transfer.Transfer(data.m_LayerBlendingMode, "(int&)m_LayerBlendingMode");
                          KINETRA_CONTROLLER_FIELD(data, m_DefaultWeight);
                          KINETRA_CONTROLLER_FIELD(data, m_IKPass);
                          KINETRA_CONTROLLER_FIELD(data, m_SyncedLayerAffectsTiming);
                          transfer.Align();)

KINETRA_CONTROLLER_RECORD(kinetra::animation::ControllerConstant, "ControllerConstant", 1,
                          KINETRA_CONTROLLER_ARRAY(data, m_LayerArray, m_LayerCount);
                          KINETRA_CONTROLLER_ARRAY(data, m_StateMachineArray, m_StateMachineCount);
                          KINETRA_CONTROLLER_FIELD(data, m_Values);
                          KINETRA_CONTROLLER_FIELD(data, m_DefaultValues);)

#undef KINETRA_CONTROLLER_RECORD
#undef KINETRA_CONTROLLER_FIELD
#undef KINETRA_CONTROLLER_ARRAY
