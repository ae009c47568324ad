/*
 * Puts one controller, built by ControllerFormatRig, through the ways its records can be stored: a
 * plain stream in both byte orders, a blob used where it lies, and data described by a type tree.
 * CheckSameController then walks the original and the result side by side. The small structs at
 * the top stand in for older data: they carry the type names of real records but transfer fewer or
 * differently named fields, so a type tree and stream made from them look like old files.
 * RecordTestSafeRead takes that tree along with the bytes and fills a current record from them.
 */
#include "Runtime/kinetra/animation/ControllerTransfer.h"
#include "Runtime/kinetra/animation/Tests/RecordStreamTestIO.h"
#include "Runtime/kinetra/statemachine/Tests/StateMachineTestRig.h"

#include "Runtime/Serialize/Blobification/BlobWrite.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

#include <vector>

using namespace kinetra;
using namespace kinetra::animation;
using namespace kinetratest;
using namespace statemachinetest;

namespace
{
// A state as stored before its cycle offset was.
struct ControllerFormatStateWithoutCycleOffset
{
    // The three arrays stay empty in the test, so each contributes just its zero count and the
    // element types do not affect the bytes.
    dynamic_array<kinetra::statemachine::TransitionConstant> m_TransitionConstantArray;
    dynamic_array<std::int32_t> m_BlendTreeConstantIndexArray;
    dynamic_array<BlendTreeConstant> m_BlendTreeConstantArray;
    // The IDs are distinct so that a field read from its neighbour's place shows up; 0x53 is the
    // full path ID the test expects back.
    std::uint32_t m_NameID = 0x51, m_PathID = 0x52, m_FullPathID = 0x53, m_TagID = 0, m_SpeedParamID = 0, m_MirrorParamID = 0,
                  m_CycleOffsetParamID = 0;
    // Differs from the 1.0 a new StateConstant starts with, so reading 2.0 proves that the speed
    // came from the data.
    float m_Speed = 2.0f;
    bool m_IKOnFeet = false, m_WriteDefaultValues = true, m_Loop = true, m_Mirror = false;

    // Must be the real record's type name, since this struct's tree is read into a StateConstant.
    // Transfer sets no version, unlike ControllerFormatBareState, which declares 3.
    static const char* GetTypeString() { return "StateConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // TRANSFER stores a field under its member name, so the members here must keep the
        // spelling used by the record they imitate.
        TRANSFER(m_TransitionConstantArray);
        TRANSFER(m_BlendTreeConstantIndexArray);
        TRANSFER(m_BlendTreeConstantArray);
        TRANSFER(m_NameID);
        TRANSFER(m_PathID);
        TRANSFER(m_FullPathID);
        TRANSFER(m_TagID);
        TRANSFER(m_SpeedParamID);
        TRANSFER(m_MirrorParamID);
        TRANSFER(m_CycleOffsetParamID);
        TRANSFER(m_Speed);
        TRANSFER(m_IKOnFeet);
        TRANSFER(m_WriteDefaultValues);
        TRANSFER(m_Loop);
        TRANSFER(m_Mirror);
        transfer.Align();
    }
};

// A record stored behind a pointer.
template<class T>
struct ControllerFormatPointee
{
    // Wraps the record in a node of type OffsetPtr with one child called data. An array of these
    // therefore has the shape of an array of offset pointers, without needing an allocator for the
    // pointees.
    T record;
    static const char* GetTypeString() { return "OffsetPtr"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { transfer.Transfer(record, "data"); }
};

// A condition, a transition and a state as stored with most of their fields
// missing: what the data lacks keeps the values of a new record.
struct ControllerFormatBareCondition
{
    // The mode and the threshold are left out; the test expects the mode to come back as
    // kConditionIf.
    std::uint32_t m_EventID = 0x44;
    static const char* GetTypeString() { return "ConditionConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { TRANSFER(m_EventID); }
};

struct ControllerFormatBareTransition
{
    // Holds its conditions by value inside the pointee wrapper, so the whole older tree of records
    // is freed with the outermost one.
    dynamic_array<ControllerFormatPointee<ControllerFormatBareCondition>> m_ConditionConstantArray{kMemTempAlloc};
    // Stored along with the conditions so that the test can tell a transition that was read from
    // one that was merely created.
    std::uint32_t m_DestinationState = 2;
    static const char* GetTypeString() { return "TransitionConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_ConditionConstantArray);
        TRANSFER(m_DestinationState);
    }
};

struct ControllerFormatBareState
{
    dynamic_array<ControllerFormatPointee<ControllerFormatBareTransition>> m_TransitionConstantArray{kMemTempAlloc};
    std::uint32_t m_NameID = 0x61;
    static const char* GetTypeString() { return "StateConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The same version that the current state's type tree carries, so the reader meets data
        // that lacks fields rather than data of an older version.
        transfer.SetVersion(3);
        TRANSFER(m_TransitionConstantArray);
        TRANSFER(m_NameID);
    }
};

// A controller as stored when its layers were named after the human ones; the
// records are the given constant's.
struct ControllerFormatWithHumanLayerNames
{
    // Borrowed, not copied: the constant has to outlive this struct, and what is stored are its
    // own layers, machines and values.
    ControllerConstant& constant;

    static const char* GetTypeString() { return "ControllerConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Presents a pointer and its separate count as one array, so the count travels as the
        // array's size. Only the name given to this array is old; the other fields keep their
        // current names, which leaves the layer name as the one thing a reader has to convert.
        OffsetPtrArrayTransfer<OffsetPtr<LayerConstant>> layers(constant.m_LayerArray, constant.m_LayerCount);
        transfer.Transfer(layers, "m_HumanLayerArray");
        OffsetPtrArrayTransfer<OffsetPtr<statemachine::StateMachineConstant>> machines(constant.m_StateMachineArray,
                                                                                       constant.m_StateMachineCount);
        transfer.Transfer(machines, "m_StateMachineArray");
        transfer.Transfer(constant.m_Values, "m_Values");
        transfer.Transfer(constant.m_DefaultValues, "m_DefaultValues");
    }
};

// Two layers over one machine of three states: a plain clip, a 1D blend of two
// clips and an empty state, with a conditioned transition, an any-state
// transition and a masked second layer.
struct ControllerFormatRig : StateMachineRig
{
    // Owned by the tree they make.
    std::vector<BlendTreeNodeConstant*> nodes;
    // The layers, the mask and the controller belong to this rig and are released in its
    // destructor. The states, machine, values and parameters come from StateMachineRig.
    LayerConstant* layers[2] = {};
    skeleton::SkeletonMask* mask = nullptr;
    ControllerConstant* controller = nullptr;

    ControllerFormatRig()
    {
        AddState(0);
        // These are positions in nodes, so the order of the push_back calls matters: the blend
        // node must be 0 and its two clips 1 and 2. There is one threshold per child, and the
        // first is negative so that the sign is covered too.
        const std::uint32_t children[2] = {1, 2};
        const float thresholds[2] = {-1.0f, 2.0f};
        nodes.push_back(CreateBlendTreeNodeConstant(kFloatParam, 2, children, thresholds, alloc));
        // The two clip nodes differ in every argument, so children that come back swapped fail the
        // comparison.
        nodes.push_back(CreateBlendTreeNodeConstant(1, 1.5f, true, 0.25f, alloc));
        nodes.push_back(CreateBlendTreeNodeConstant(2, 0.5f, false, 0.0f, alloc));
        // The tree takes over the nodes here; nodes keeps plain pointers to them, which the type
        // tree test uses to reach the blend node.
        AddStateTree(CreateBlendTreeConstant(nodes.data(), std::uint32_t(nodes.size()), alloc));
        AddState(-1);
        // Two conditions of different modes, one of them with a threshold, make the order and the
        // fields of the condition array visible in the comparison.
        AddTransition(0, 1, {Condition(statemachine::kConditionIf, BoolParam(0)), Condition(statemachine::kConditionGreater, kFloatParam, 0.5f)},
                      0.25f, 0.1f, 0.75f, true, statemachine::kInterruptionNone, true, true);
        // A source of -1 puts the transition in the machine's any-state list instead of a state's
        // own list, so both lists have an entry to compare.
        AddTransition(-1, 2, {Condition(statemachine::kConditionIf, BoolParam(3))}, 0.5f);
        // Comes after the states and transitions have been added and before constant, values and
        // parameters are handed to the controller.
        Build();
        // Not the zero that a state without a stored offset must read back as, so the two cases of
        // the cycle offset test cannot be confused.
        states[1]->m_CycleOffset = 0.375f;
        states[1]->m_Mirror = true;
        layers[0] = CreateLayerConstant(0, 0, alloc);
        layers[1] = CreateLayerConstant(0, 0, alloc);
        // Pairs of path hash and weight, both different between the elements, so a mixed-up order
        // or a lost weight is noticed.
        const skeleton::SkeletonMaskElement elements[2] = {{0x11u, 1.0f}, {0x22u, 0.5f}};
        mask = skeleton::CreateSkeletonMask(2, elements, alloc);
        // Only the second layer gets a mask, which leaves the first with a null pointer and so
        // covers both forms. The layer does not own the mask; the destructor destroys it
        // separately.
        layers[1]->m_SkeletonMask = mask;
        layers[1]->m_DefaultWeight = 0.75f;
        layers[1]->m_LayerBlendingMode = 1;
        layers[1]->m_Binding = 7;
        layers[1]->m_IKPass = true;
        // Words 0 and 2 get different patterns and word 1 is left alone, so words stored in the
        // wrong order do not compare equal.
        layers[1]->m_BodyMask.setWord(0, 0xF0F0F0F0u);
        layers[1]->m_BodyMask.setWord(2, 0x3u);
        parameters->m_FloatValues[0] = 2.5f;
        parameters->m_BoolValues[3] = true;
        // Two layers but one machine: both layers were created with machine index 0 and share it.
        controller = CreateControllerConstant(2, layers, 1, &constant, values, parameters, alloc);
    }
    ~ControllerFormatRig()
    {
        // Goes first because the controller refers to the layers and to the base rig's records.
        // The mask and layers follow, and the base class destructor runs after this body, so those
        // records are still there while the controller is taken down.
        DestroyControllerConstant(controller, alloc);
        skeleton::DestroySkeletonMask(mask, alloc);
        DestroyLayerConstant(layers[1], alloc);
        DestroyLayerConstant(layers[0], alloc);
    }
};

// Treats a null mask as one with no elements. The rig's first layer has a null mask, while its
// copy read from a stream has an empty one, and the two must count as equal.
std::uint32_t MaskCount(const LayerConstant& layer) { return layer.m_SkeletonMask.IsNull() ? 0u : layer.m_SkeletonMask->m_Count; }
// Does the same for 1D blend data, which a clip node may lack: zero thresholds, whether the
// pointer is null or the data is empty.
std::uint32_t ThresholdCount(const BlendTreeNodeConstant& node)
{
    return node.m_Blend1dData.IsNull() ? 0u : node.m_Blend1dData->m_ChildThresholdCount;
}

// Used for state transitions and any-state transitions alike. Floats are compared exactly, since
// storing a float copies its bits and does not round it.
void CheckSameTransition(const statemachine::TransitionConstant& a, const statemachine::TransitionConstant& b)
{
    CHECK_EQUAL(a.m_DestinationState, b.m_DestinationState);
    CHECK_EQUAL(a.m_ID, b.m_ID);
    CHECK_EQUAL(a.m_TransitionDuration, b.m_TransitionDuration);
    CHECK_EQUAL(a.m_TransitionOffset, b.m_TransitionOffset);
    CHECK_EQUAL(a.m_ExitTime, b.m_ExitTime);
    CHECK_EQUAL(a.m_HasExitTime, b.m_HasExitTime);
    CHECK_EQUAL(a.m_HasFixedDuration, b.m_HasFixedDuration);
    CHECK_EQUAL(a.m_InterruptionSource, b.m_InterruptionSource);
    CHECK_EQUAL(a.m_OrderedInterruption, b.m_OrderedInterruption);
    // REQUIRE ends the test when the counts differ. Without it the loop below, bounded by the
    // count of a, could index past the conditions of b.
    REQUIRE CHECK_EQUAL(a.m_ConditionConstantCount, b.m_ConditionConstantCount);
    for (std::uint32_t i = 0; i < a.m_ConditionConstantCount; ++i)
    {
        CHECK_EQUAL(a.m_ConditionConstantArray[i]->m_ConditionMode, b.m_ConditionConstantArray[i]->m_ConditionMode);
        CHECK_EQUAL(a.m_ConditionConstantArray[i]->m_EventID, b.m_ConditionConstantArray[i]->m_EventID);
        CHECK_EQUAL(a.m_ConditionConstantArray[i]->m_EventThreshold, b.m_ConditionConstantArray[i]->m_EventThreshold);
    }
}

// Every field the rig sets, compared record by record.
void CheckSameController(const ControllerConstant& a, const ControllerConstant& b)
{
    // Each count that bounds a loop over pointers is required first, as a mismatch would otherwise
    // turn into a read outside the shorter array.
    REQUIRE CHECK_EQUAL(a.m_LayerCount, b.m_LayerCount);
    for (std::uint32_t l = 0; l < a.m_LayerCount; ++l)
    {
        const LayerConstant& la = *a.m_LayerArray[l];
        const LayerConstant& lb = *b.m_LayerArray[l];
        CHECK_EQUAL(la.m_StateMachineIndex, lb.m_StateMachineIndex);
        CHECK_EQUAL(la.m_Binding, lb.m_Binding);
        CHECK_EQUAL(la.m_LayerBlendingMode, lb.m_LayerBlendingMode);
        CHECK_EQUAL(la.m_DefaultWeight, lb.m_DefaultWeight);
        CHECK_EQUAL(la.m_IKPass, lb.m_IKPass);
        for (std::size_t w = 0; w < 3; ++w)
            CHECK_EQUAL(la.m_BodyMask.word(w), lb.m_BodyMask.word(w));
        // The stored form always holds the pointee, so a missing one reads back empty.
        REQUIRE CHECK_EQUAL(MaskCount(la), MaskCount(lb));
        // MaskCount is zero for a null mask, so the body dereferences the pointer only when there
        // is a mask with elements.
        for (std::uint32_t i = 0; i < MaskCount(la); ++i)
        {
            CHECK_EQUAL(la.m_SkeletonMask->m_Data[i].m_PathHash, lb.m_SkeletonMask->m_Data[i].m_PathHash);
            CHECK_EQUAL(la.m_SkeletonMask->m_Data[i].m_Weight, lb.m_SkeletonMask->m_Data[i].m_Weight);
        }
    }
    REQUIRE CHECK_EQUAL(a.m_StateMachineCount, b.m_StateMachineCount);
    // Compares machine 0 alone, which is the one the rig builds. Both controllers must have at
    // least one machine.
    const statemachine::StateMachineConstant& ma = *a.m_StateMachineArray[0];
    const statemachine::StateMachineConstant& mb = *b.m_StateMachineArray[0];
    CHECK_EQUAL(ma.m_DefaultState, mb.m_DefaultState);
    CHECK_EQUAL(ma.m_MotionSetCount, mb.m_MotionSetCount);
    REQUIRE CHECK_EQUAL(ma.m_AnyStateTransitionConstantCount, mb.m_AnyStateTransitionConstantCount);
    for (std::uint32_t t = 0; t < ma.m_AnyStateTransitionConstantCount; ++t)
        CheckSameTransition(*ma.m_AnyStateTransitionConstantArray[t], *mb.m_AnyStateTransitionConstantArray[t]);
    REQUIRE CHECK_EQUAL(ma.m_StateConstantCount, mb.m_StateConstantCount);
    for (std::uint32_t s = 0; s < ma.m_StateConstantCount; ++s)
    {
        const statemachine::StateConstant& sa = *ma.m_StateConstantArray[s];
        const statemachine::StateConstant& sb = *mb.m_StateConstantArray[s];
        CHECK_EQUAL(sa.m_NameID, sb.m_NameID);
        CHECK_EQUAL(sa.m_FullPathID, sb.m_FullPathID);
        CHECK_EQUAL(sa.m_Speed, sb.m_Speed);
        CHECK_EQUAL(sa.m_CycleOffset, sb.m_CycleOffset);
        CHECK_EQUAL(sa.m_Mirror, sb.m_Mirror);
        CHECK_EQUAL(sa.m_WriteDefaultValues, sb.m_WriteDefaultValues);
        CHECK_EQUAL(sa.m_Loop, sb.m_Loop);
        REQUIRE CHECK_EQUAL(sa.m_TransitionConstantCount, sb.m_TransitionConstantCount);
        for (std::uint32_t t = 0; t < sa.m_TransitionConstantCount; ++t)
            CheckSameTransition(*sa.m_TransitionConstantArray[t], *sb.m_TransitionConstantArray[t]);
        REQUIRE CHECK_EQUAL(sa.m_BlendTreeConstantCount, sb.m_BlendTreeConstantCount);
        for (std::uint32_t i = 0; i < sa.m_BlendTreeConstantIndexCount; ++i)
            CHECK_EQUAL(sa.m_BlendTreeConstantIndexArray[i], sb.m_BlendTreeConstantIndexArray[i]);
        for (std::uint32_t tr = 0; tr < sa.m_BlendTreeConstantCount; ++tr)
        {
            const BlendTreeConstant& ta = *sa.m_BlendTreeConstantArray[tr];
            const BlendTreeConstant& tb = *sb.m_BlendTreeConstantArray[tr];
            // Nodes are matched by position, which is also what m_ChildIndices refers to, so a
            // tree with its nodes in another order counts as different.
            REQUIRE CHECK_EQUAL(ta.m_NodeCount, tb.m_NodeCount);
            for (std::uint32_t n = 0; n < ta.m_NodeCount; ++n)
            {
                const BlendTreeNodeConstant& na = *ta.m_NodeArray[n];
                const BlendTreeNodeConstant& nb = *tb.m_NodeArray[n];
                CHECK_EQUAL(na.m_BlendType, nb.m_BlendType);
                CHECK_EQUAL(na.m_BlendEventID, nb.m_BlendEventID);
                CHECK_EQUAL(na.m_ClipID, nb.m_ClipID);
                CHECK_EQUAL(na.m_Duration, nb.m_Duration);
                CHECK_EQUAL(na.m_CycleOffset, nb.m_CycleOffset);
                CHECK_EQUAL(na.m_Mirror, nb.m_Mirror);
                REQUIRE CHECK_EQUAL(na.m_ChildCount, nb.m_ChildCount);
                for (std::uint32_t c = 0; c < na.m_ChildCount; ++c)
                    CHECK_EQUAL(na.m_ChildIndices[c], nb.m_ChildIndices[c]);
                // Goes through ThresholdCount rather than the data itself, so clip nodes compare
                // as 0 against 0 and m_Blend1dData is not touched for them.
                REQUIRE CHECK_EQUAL(ThresholdCount(na), ThresholdCount(nb));
                for (std::uint32_t c = 0; c < ThresholdCount(na); ++c)
                    CHECK_EQUAL(na.m_Blend1dData->m_ChildThresholdArray[c], nb.m_Blend1dData->m_ChildThresholdArray[c]);
            }
        }
    }
    // The value layout says what each value is by ID, type and index, while the defaults further
    // down hold the numbers. Both are needed for a parameter to read back with its value.
    REQUIRE CHECK_EQUAL(a.m_Values->m_Count, b.m_Values->m_Count);
    for (std::uint32_t i = 0; i < a.m_Values->m_Count; ++i)
    {
        CHECK_EQUAL(a.m_Values->m_ValueArray[i].m_ID, b.m_Values->m_ValueArray[i].m_ID);
        CHECK_EQUAL(a.m_Values->m_ValueArray[i].m_Type, b.m_Values->m_ValueArray[i].m_Type);
        CHECK_EQUAL(a.m_Values->m_ValueArray[i].m_Index, b.m_Values->m_ValueArray[i].m_Index);
    }
    REQUIRE CHECK_EQUAL(a.m_DefaultValues->m_FloatCount, b.m_DefaultValues->m_FloatCount);
    // The first float is the one the rig sets, to 2.5; the arrays must hold at least one.
    CHECK_EQUAL(a.m_DefaultValues->m_FloatValues[0], b.m_DefaultValues->m_FloatValues[0]);
    REQUIRE CHECK_EQUAL(a.m_DefaultValues->m_BoolCount, b.m_DefaultValues->m_BoolCount);
    // Goes through all the bools, so the one the rig sets at index 3 has to come back at that
    // index and not at a neighbouring one.
    for (std::uint32_t i = 0; i < a.m_DefaultValues->m_BoolCount; ++i)
        CHECK_EQUAL(a.m_DefaultValues->m_BoolValues[i], b.m_DefaultValues->m_BoolValues[i]);
}
} // namespace

SUITE(ControllerFormat)
{
    TEST_FIXTURE(ControllerFormatRig, AStreamedControllerReadsBackWholeInEitherByteOrder)
    {
        for (bool swap : {false, true})
        {
            // Written and read with the same swap flag. The values must come out the same both
            // times, though the bytes in between differ.
            const std::vector<std::uint8_t> stored = RecordTestStream(*controller, swap);
            // Supplies the arrays and pointees of read. It is declared before read so that it is
            // destroyed after it, and is made anew for each byte order.
            memory::ChainedAllocator readAlloc(4096);
            ControllerConstant read;
            // The read reports how far it got. Equality with the stored size catches a field that
            // is skipped or read twice even if the values happen to agree.
            CHECK_EQUAL(stored.size(), RecordTestRead(stored, swap, read, readAlloc));
            CheckSameController(*controller, read);
            // Writing what was read gives the same bytes.
            CHECK(stored == RecordTestStream(read, swap));
        }
    }

    TEST_FIXTURE(ControllerFormatRig, AControllerBlobIsReadInPlace)
    {
        BlobBytes blob(kMemTempAlloc);
        // Built for no particular target, which gives the layout of the running program. The cast
        // below depends on that, as a blob with another pointer width would put the fields
        // elsewhere.
        BlobWrite write(blob, kNoTransferInstructionFlags, BuildTargetPlatform(kBuildNoTargetPlatform));
        write.Transfer(*controller, "Base");
        // The layers, machine and values must follow the bare record in the blob. A blob no larger
        // than the record would leave the offsets with nothing to point at.
        REQUIRE CHECK(blob.size() > sizeof(ControllerConstant));
        // There is no read step: the offset pointers hold distances relative to themselves, so
        // they resolve wherever the blob lies, for as long as blob is alive.
        CheckSameController(*controller, *reinterpret_cast<const ControllerConstant*>(blob.data()));
    }

    TEST_FIXTURE(ControllerFormatRig, StoredTypeTreesCarryTheRecordVersionsAndTheBlendingModeName)
    {
        TypeTree stateTree(kMemTypeTree);
        RecordTestTypeTree(*states[1], stateTree);
        // Raising a record's version changes what is stored, so this number has to be changed here
        // together with the transfer code.
        CHECK_EQUAL(3, int(stateTree.Root()->m_Version));
        TypeTree nodeTree(kMemTypeTree);
        RecordTestTypeTree(*nodes[0], nodeTree);
        CHECK_EQUAL(2, int(nodeTree.Root()->m_Version));
        TypeTree layerTree(kMemTypeTree);
        RecordTestTypeTree(*layers[1], layerTree);
        // The cast is part of the stored field name. Storing the field under the plain
        // m_LayerBlendingMode would give it a different name from the one this test holds fixed.
        bool named = false;
        // Walks the direct children of the root, which are the layer's own fields, without
        // descending into nested records.
        for (TypeTreeIterator child = layerTree.Root().Children(); !child.IsNull(); child = child.Next())
            named = named || child.Name() == "(int&)m_LayerBlendingMode";
        CHECK(named);
    }

    TEST_FIXTURE(ControllerFormatRig, AStateFromBeforeItsCycleOffsetWasStoredReadsWithNoOffset)
    {
        // Its offset is missing, so the expected zero cannot come from the stored bytes.
        ControllerFormatStateWithoutCycleOffset older;
        TypeTree olderTree(kMemTypeTree);
        RecordTestTypeTree(older, olderTree);
        TypeTree currentTree(kMemTypeTree);
        RecordTestTypeTree(*states[1], currentTree);
        struct Case
        {
            // Points at one of the two trees above, which outlive the cases. Tree and bytes must
            // come from the same record, as the tree is what gives the bytes their meaning.
            const TypeTree* tree;
            std::vector<std::uint8_t> stored;
            float cycleOffset, speed;
            std::uint32_t fullPathID;
        };
        const Case cases[] = {
            {&olderTree, RecordTestStream(older, false), 0.0f, 2.0f, 0x53u},
            {&currentTree, RecordTestStream(*states[1], false), 0.375f, 1.0f, states[1]->m_FullPathID},
        };
        for (const Case& c : cases)
        {
            memory::ChainedAllocator readAlloc(4096);
            statemachine::StateConstant read;
            // Neither 0.0 nor 0.375, so the older case passes only if the read itself clears the
            // offset, and the current case only if it loads it.
            read.m_CycleOffset = 0.5f;
            RecordTestSafeRead(*c.tree, c.stored, false, read, readAlloc);
            CHECK_EQUAL(c.cycleOffset, read.m_CycleOffset);
            CHECK_EQUAL(c.speed, read.m_Speed);
            CHECK_EQUAL(c.fullPathID, read.m_FullPathID);
        }
    }

    TEST_FIXTURE(ControllerFormatRig, LayersStoredUnderTheHumanLayerNameReadIntoTheLayerArray)
    {
        // Registers the older field names. It has to run before the read, which otherwise has no
        // link from m_HumanLayerArray to m_LayerArray.
        ControllerConstant::InitializeClass();
        ControllerFormatWithHumanLayerNames older{*controller};
        TypeTree olderTree(kMemTypeTree);
        // One tree serves both byte orders, since it describes the fields and not the order of
        // their bytes.
        RecordTestTypeTree(older, olderTree);
        for (bool swap : {false, true})
        {
            memory::ChainedAllocator readAlloc(4096);
            ControllerConstant read;
            RecordTestSafeRead(olderTree, RecordTestStream(older, swap), swap, read, readAlloc);
            CheckSameController(*controller, read);
        }
    }

    TEST(FieldsTheDataLacks_KeepTheValuesOfANewRecord)
    {
        ControllerFormatBareState older;
        // Adds one transition, and below it one condition, with their member initialisers. Without
        // them the arrays would be empty and the defaults of nested records would go untested.
        older.m_TransitionConstantArray.resize_initialized(1);
        older.m_TransitionConstantArray[0].record.m_ConditionConstantArray.resize_initialized(1);
        TypeTree olderTree(kMemTypeTree);
        RecordTestTypeTree(older, olderTree);
        memory::ChainedAllocator readAlloc(4096);
        // Starts with the constructor's values; those for which the data has no field must survive
        // the read.
        statemachine::StateConstant read;
        RecordTestSafeRead(olderTree, RecordTestStream(older, false), false, read, readAlloc);
        CHECK_EQUAL(0x61u, read.m_NameID);
        CHECK_EQUAL(1.0f, read.m_Speed);
        CHECK(read.m_IKOnFeet && read.m_WriteDefaultValues && !read.m_Loop);
        REQUIRE CHECK_EQUAL(1u, read.m_TransitionConstantCount);
        // The reader creates this record and its condition itself, so the defaults checked below
        // show that nested records also start out as new ones before the stored fields are laid
        // over them.
        const statemachine::TransitionConstant& transition = *read.m_TransitionConstantArray[0];
        CHECK_EQUAL(2u, transition.m_DestinationState);
        // The data holds a destination and a condition but no exit time, so 0.9 is the new
        // record's own value.
        CHECK_EQUAL(0.9f, transition.m_ExitTime);
        CHECK(transition.m_OrderedInterruption && !transition.m_HasExitTime && !transition.m_CanTransitionToSelf);
        REQUIRE CHECK_EQUAL(1u, transition.m_ConditionConstantCount);
        const statemachine::ConditionConstant& condition = *transition.m_ConditionConstantArray[0];
        CHECK_EQUAL(0x44u, condition.m_EventID);
        CHECK_EQUAL(std::uint32_t(statemachine::kConditionIf), condition.m_ConditionMode);
    }
}
