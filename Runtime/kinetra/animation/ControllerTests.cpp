/*
 * Checks the records a controller needs at run time: their size and field offsets in blobs, the
 * older names their fields may be stored under, their creation from a ControllerConstant, the
 * index checks, and a streamed round trip of ControllerMemory. ControllerRig supplies a small
 * valid controller with one layer over one machine of two states. The tests create instance
 * records from it, change single fields and look at the result. The helpers at the top turn a
 * record into a blob or stream so that the tests can look at bytes as well as values.
 */
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Serialize/Blobification/BlobSize.h"
#include "Runtime/Serialize/Blobification/BlobWrite.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/kinetra/animation/ClipMuscleTransfer.h"
#include "Runtime/kinetra/memory/ChainedAllocator.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/statemachine/Tests/StateMachineTestRig.h"

#include <UnitTest++/UnitTest++.h>
#include <cstring>

using namespace kinetra;
using namespace kinetra::animation;
using namespace statemachinetest;

namespace
{
// Blobs for this target have four-byte pointers: the tests expect 88 bytes for a machine's memory
// here and 92 for the running build.
const BuildTargetPlatform kControllerTest32BitTarget = BuildTargetPlatform(5);

// Writes the record in the layout of the given target. The result may be cast back to the record
// type only when that target matches the running program.
template<class T>
BlobBytes ControllerTestBlob(T& record, BuildTargetPlatform target)
{
    BlobBytes blob(kMemTempAlloc);
    BlobWrite write(blob, kNoTransferInstructionFlags, target);
    write.Transfer(record, "Base");
    return blob;
}

// Streams memory out and reads it back into copy, arrays from reader; true
// when the read used every byte written.
bool ControllerTestStreamedCopy(ControllerMemory& memory, ControllerMemory& copy, memory::BlobReadAllocator& reader)
{
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    {
        // The inner scope ends the writer and its sink before bytes is opened for reading.
        MemoryCacheWriter sink(bytes);
        StreamedBinaryWrite<false> write;
        write.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget()).InitWrite(sink);
        write.Transfer(memory, "Base");
        // Hands over what the cached writer still holds. The read below takes bytes.size() as the
        // length of the stream, so this must come first.
        write.GetCachedWriter().CompleteWriting();
    }
    MemoryCacheReader source(bytes);
    StreamedBinaryRead<false> read;
    read.Init(kNoTransferInstructionFlags, kMemTempAlloc).InitRead(source, 0, bytes.size());
    // User data loses its type, so the pointer is first converted to the base class under which it
    // will be taken back out. A BlobReadAllocator pointer passed directly need not have the same
    // address as its base.
    read.SetUserData(static_cast<OffsetPtrReadAllocator*>(&reader));
    read.Transfer(copy, "Base");
    return read.GetCachedReader().End() == bytes.size();
}

// Copies the bytes instead of casting, so the offset needs no alignment. The caller must make sure
// that four bytes are available from there; the tests require the blob size first.
std::uint32_t ControllerTestWordAt(const BlobBytes& blob, size_t at)
{
    std::uint32_t v;
    std::memcpy(&v, blob.data() + at, 4);
    return v;
}

// The state machine of the rig behind one layer, with its parameters as the controller's.
struct ControllerRig : StateMachineRig
{
    LayerConstant* layer = nullptr;
    statemachine::StateMachineConstant* machine = nullptr;
    ControllerConstant* controller = nullptr;

    ControllerRig()
    {
        // Two states and one transition between them: the smallest machine in which a current
        // state and a transition index can each be right or wrong.
        AddState(0);
        AddState(1);
        AddTransition(0, 1, {Condition(statemachine::kConditionIf, BoolParam(0))}, 0.5f);
        Build();
        layer = CreateLayerConstant(0, 0, alloc);
        // This weight and the 2.5 below are what a new ControllerMemory is expected to start from.
        layer->m_DefaultWeight = 0.75f;
        parameters->m_FloatValues[0] = 2.5f;
        controller = CreateControllerConstant(1, &layer, 1, &constant, values, parameters, alloc);
    }
    ~ControllerRig()
    {
        // The controller goes before the layer it was created with; the machine and values are
        // left to the base class, whose destructor runs later.
        DestroyControllerConstant(controller, alloc);
        DestroyLayerConstant(layer, alloc);
    }
};
} // namespace

SUITE(KinetraControllerTests)
{
    TEST(MemoryBlobsKeepTheirFieldOffsetsOnBothPointerWidths)
    {
        statemachine::StateMachineMemory machine;
        // A negative index is easy to find in the raw bytes: -1 fills its word with ones, which
        // the check at offset 20 of the narrow blob looks for.
        machine.m_TransitionIndex = -1;
        // The sizer must agree with the blobs written below. Wide pointers add four bytes, 88
        // against 92, which fits one offset pointer growing from four bytes to eight.
        CHECK_EQUAL(88u, BlobSize::CalculateSize(machine, false, false));
        CHECK_EQUAL(92u, BlobSize::CalculateSize(machine, true, false));
        machine.m_InTransition = true;
        machine.m_FixedTransition = true;
        const BlobBytes narrow = ControllerTestBlob(machine, kControllerTest32BitTarget);
        REQUIRE CHECK_EQUAL(88u, narrow.size());
        CHECK_EQUAL(0xFFFFFFFFu, ControllerTestWordAt(narrow, 20));
        CHECK_EQUAL(1u, ControllerTestWordAt(narrow, 28));
        CHECK_EQUAL(1u, unsigned(narrow[81]));
        CHECK_EQUAL(1u, unsigned(narrow[84]));
        CHECK_EQUAL(0u, unsigned(narrow[85]));

        // The live layout, read in place.
        const BlobBytes live = ControllerTestBlob(machine, BuildTargetPlatform(kBuildNoTargetPlatform));
        REQUIRE CHECK_EQUAL(92u, live.size());
        // Works because this blob has the program's own layout; the narrow one above can only be
        // examined byte by byte.
        const auto* inPlace = reinterpret_cast<const statemachine::StateMachineMemory*>(live.data());
        CHECK_EQUAL(-1, inPlace->m_TransitionIndex);
        CHECK(inPlace->m_InTransition);

        ControllerMemory memory;
        memory.m_FirstEval = 2;
        memory.m_InPlayback = true;
        const BlobBytes controllerBlob = ControllerTestBlob(memory, kControllerTest32BitTarget);
        // A missing value array stays a null offset: the blob is the bare record, as the sizer says.
        REQUIRE CHECK_EQUAL(28u, controllerBlob.size());
        CHECK_EQUAL(0u, ControllerTestWordAt(controllerBlob, 16));
        CHECK_EQUAL(2u, ControllerTestWordAt(controllerBlob, 20));
        CHECK_EQUAL(1u, unsigned(controllerBlob[24]));
        CHECK(memory.m_Values.IsNull());
        CHECK_EQUAL(28u, BlobSize::CalculateSize(memory, false, false));
        // Twelve bytes more than the narrow form, which fits m_StateMachineMemory, m_LayerWeights
        // and m_Values each growing from four bytes to eight: 28 + 3 * 4 = 40.
        CHECK_EQUAL(40u, BlobSize::CalculateSize(memory, true, false));
        CHECK_EQUAL(40u, ControllerTestBlob(memory, BuildTargetPlatform(kBuildNoTargetPlatform)).size());
    }

    TEST(OlderFieldNamesAreReadUnderTheirNewNames)
    {
        // Both calls fill the global table that is queried below, so they must run before the
        // lookups.
        ControllerConstant::InitializeClass();
        statemachine::StateConstant::InitializeClass();
        struct Case
        {
            const char *type, *oldName, *newName;
        };
        const Case cases[] = {
            {"ControllerConstant", "m_HumanLayerCount", "m_LayerCount"},
            {"ControllerConstant", "m_HumanLayerArray", "m_LayerArray"},
            {"StateConstant", "m_ID", "m_PathID"},
        };
        for (const Case& c : cases)
        {
            // The lookup goes from the current name to the set of older ones. It gives null when
            // the type and name have none, hence the REQUIRE before the set is used.
            const AllowNameConversions::OldNames* names = GetAllowNameConversions(GetGlobalAllowNameConversions(), c.type, c.newName);
            REQUIRE CHECK(names != nullptr);
            CHECK(names->count(c.oldName) == 1);
        }
    }

    TEST_FIXTURE(ControllerRig, InstanceRecordsStartFromTheConstantsDefaults)
    {
        CHECK(IsValidControllerConstant(*controller));
        ControllerMemory* memory = CreateControllerMemory(*controller, alloc);
        CHECK_EQUAL(0.75f, memory->m_LayerWeights[0]);
        CHECK_EQUAL(2.5f, memory->m_Values->m_FloatValues[0]);
        CHECK(IsValidControllerMemory(*controller, *memory));
        ControllerInput* request = CreateControllerInput(*controller, alloc);
        CHECK_EQUAL(1.0f, request->m_Speed);
        CHECK_EQUAL(0u, request->m_GotoStateInfos[0].m_StateID);
        ControllerWorkspace* scratch = CreateControllerWorkspace(*controller, alloc);
        CHECK_EQUAL(9u, scratch->m_TriggerResetFlagCount);
        CHECK_EQUAL(1u, scratch->m_MotionSetWeightCount);
        CHECK_EQUAL(1u, scratch->m_StateMachineWorkspaces[0]->m_StateWorkspace->m_BlendTreeWorkspaceArray[0]->m_Count);
        DestroyControllerWorkspace(scratch, alloc);
        DestroyControllerInput(request, alloc);
        DestroyControllerMemory(memory, alloc);

        // A controller with no layers, machines or values. Creating records from it must give null
        // arrays and zero counts, and the destroy functions must accept such records.
        ControllerConstant* empty = CreateControllerConstant(0, nullptr, 0, nullptr, nullptr, nullptr, alloc);
        ControllerInput* noLayers = CreateControllerInput(*empty, alloc);
        ControllerMemory* bare = CreateControllerMemory(*empty, alloc);
        CHECK(noLayers->m_GotoStateInfos == nullptr);
        CHECK(bare->m_LayerWeights.IsNull() && bare->m_LayerCount == 0);
        DestroyControllerMemory(bare, alloc);
        DestroyControllerInput(noLayers, alloc);
        DestroyControllerConstant(empty, alloc);
        // Null is allowed here, so callers need not check before destroying.
        DestroyControllerMemory(nullptr, alloc);
    }

    TEST_FIXTURE(ControllerRig, IndicesFromDataOutsideTheirArraysAreRefused)
    {
        struct Case
        {
            const char* what;
            // A plain function pointer is enough, because the lambdas below capture nothing and
            // get their rig as an argument.
            void (*damage)(ControllerRig&);
        };
        // Valid indices in the rig are machine 0, motion set 0, and states 0 and 1, so 3, 1, 2 and
        // 5 all fall outside. The selector case starts from kSelectorStateEncoding and goes one
        // further, in a rig that adds no selectors. The last case gives the tree's first node a
        // child count that does not match its children.
        const Case cases[] = {
            {"layer machine", [](ControllerRig& r) { r.layer->m_StateMachineIndex = 3; }},
            {"layer motion set", [](ControllerRig& r) { r.layer->m_StateMachineMotionSetIndex = 1; }},
            {"default state", [](ControllerRig& r) { r.constant->m_DefaultState = 2; }},
            {"destination", [](ControllerRig& r) { r.transitions[0]->m_DestinationState = 5; }},
            {"selector destination", [](ControllerRig& r) { r.transitions[0]->m_DestinationState = statemachine::kSelectorStateEncoding + 1; }},
            {"tree index", [](ControllerRig& r) { r.states[0]->m_BlendTreeConstantIndexArray[0] = 4; }},
            {"tree", [](ControllerRig& r) { r.trees[0]->m_NodeArray[0]->m_ChildCount = 1; }},
        };
        for (const Case& c : cases)
        {
            // A fresh rig for each case, so that a refusal comes from this one change and not from
            // damage left by an earlier case.
            ControllerRig rig;
            c.damage(rig);
            CHECK(!IsValidControllerConstant(*rig.controller));
        }
        // Memory indices: a current state past the states and a transition past its list.
        ControllerMemory* memory = CreateControllerMemory(*controller, alloc);
        statemachine::StateMachineMemory& machineMemory = *memory->m_StateMachineMemory[0];
        machineMemory.m_CurrentStateIndex = 9;
        CHECK(!IsValidControllerMemory(*controller, *memory));
        // The state index is put right first, so the next refusal can only be due to the
        // transition.
        machineMemory.m_CurrentStateIndex = 0;
        // State 0 has a single transition, so index 1 is one past the end of its list and index 0,
        // tried afterwards, is accepted. The source state index decides which list is meant.
        machineMemory.m_TransitionIndex = 1;
        machineMemory.m_TransitionSourceStateIndex = 0;
        CHECK(!IsValidControllerMemory(*controller, *memory));
        machineMemory.m_TransitionIndex = 0;
        CHECK(IsValidControllerMemory(*controller, *memory));
        DestroyControllerMemory(memory, alloc);
    }

    TEST_FIXTURE(ControllerRig, AStreamedMemoryReadsBackWhole)
    {
        ControllerMemory* memory = CreateControllerMemory(*controller, alloc);
        statemachine::StateMachineMemory* machineMemory = memory->m_StateMachineMemory[0].Get();
        // The fields set here get values that can be told apart after the round trip; the layer
        // weight and float value keep what the controller gave them.
        machineMemory->m_CurrentStateIndex = 1;
        machineMemory->m_TransitionTime = 0.25f;
        machineMemory->m_MotionSetAutoWeightArray[0] = 0.5f;
        memory->m_FirstEval = 2;
        // Declared in the order of dependence: reader draws on readAlloc, and the arrays of copy
        // come from reader, so copy is destroyed first.
        memory::ChainedAllocator readAlloc(4096);
        memory::BlobReadAllocator reader(readAlloc);
        ControllerMemory copy;
        CHECK(ControllerTestStreamedCopy(*memory, copy, reader));
        REQUIRE CHECK_EQUAL(1u, copy.m_StateMachineCount);
        CHECK_EQUAL(1u, copy.m_StateMachineMemory[0]->m_CurrentStateIndex);
        CHECK_EQUAL(0.25f, copy.m_StateMachineMemory[0]->m_TransitionTime);
        CHECK_EQUAL(0.5f, copy.m_StateMachineMemory[0]->m_MotionSetAutoWeightArray[0]);
        CHECK_EQUAL(0.75f, copy.m_LayerWeights[0]);
        CHECK_EQUAL(2.5f, copy.m_Values->m_FloatValues[0]);
        CHECK_EQUAL(2, copy.m_FirstEval);
        // The copy has to pass the same index check as an instance created from this controller,
        // not just match in the fields compared above.
        CHECK(IsValidControllerMemory(*controller, copy));
        // Only the original is destroyed by hand. The arrays of copy belong to readAlloc and must
        // not be given to alloc.
        DestroyControllerMemory(memory, alloc);
    }

    TEST(AStreamedMemoryWithoutValues_IsWrittenWithAnEmptyValueArray)
    {
        ControllerMemory memory;
        memory::ChainedAllocator readAlloc(4096);
        memory::BlobReadAllocator reader(readAlloc);
        ControllerMemory copy;
        CHECK(ControllerTestStreamedCopy(memory, copy, reader));
        // Writing must not give the source a value array as a side effect. The stream holds the
        // pointee even when it is missing, so the copy ends up with an empty array where a blob
        // would keep the null offset.
        CHECK(memory.m_Values.IsNull());
        CHECK(!copy.m_Values.IsNull());
    }
}
