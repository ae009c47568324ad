/*
 * Builds a custom controller from a test controller and a named clip, compares it with the source
 * part by part, then destroys it. The fixture supplies the source constant, the clip and an
 * allocator that remembers each block it handed out. An empty set of live blocks after the destroy
 * call shows that the build and destroy functions match. A second test covers the null controller
 * and the null constant.
 */
#include "Runtime/Animation/RuntimeAnimatorController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/testing/ControllerTestAsset.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/kinetra/animation/BlendTree.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/generic/Crc32.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"

#include <UnitTest++/UnitTest++.h>

#include <cstdlib>
#include <set>

using namespace kinetra;

namespace
{
// Hands out heap blocks and knows which are still out.
class CountingAllocator : public memory::Allocator
{
public:
    void* Allocate(std::size_t size, std::size_t align) override
    {
        // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded
        // up: 10 bytes at alignment 8 become (10 + 7) / 8 * 8 = 16.
        void* block = std::aligned_alloc(align, (size + align - 1) / align * align);
        if (block != nullptr)
            live.insert(block);
        return block;
    }
    void Deallocate(void* pointer) override
    {
        // Null never entered the set, so there is nothing to erase or free.
        if (pointer == nullptr)
            return;
        live.erase(pointer);
        std::free(pointer);
    }

    // Addresses allocated and not yet given back; the tests read its size as the count of leaked
    // blocks.
    std::set<void*> live;
};

// Made anew for each test, so the defaults set here and the allocator's set start fresh every
// time.
struct CustomControllerFixture : TestFixtureBase
{
    CustomControllerFixture()
    {
        clip = NewTestObject<AnimationClip>(true);
        // Defaults the copy must carry over.
        ValueArray& defaults = *source.constant->m_DefaultValues;
        // Nonzero values, so that a build which left the defaults zeroed would fail the
        // comparison.
        defaults.m_FloatValues[0] = 2.5f;
        defaults.m_BoolValues[0] = true;
        defaults.m_IntValues[0] = 7;
    }

    // Owns the controller constant that the build reads; the custom one must not share its value
    // arrays.
    controllertest::TestControllerConstant source;
    AnimationClip* clip = nullptr;
    CountingAllocator allocator;
};
} // namespace

SUITE(CustomControllerTests)
{
TEST_FIXTURE(CustomControllerFixture, Build_GivesOneLoopingFullBodyStateOverClipZeroWithTheSourceParameters)
{
    const struct
    {
        const char* name;
        std::uint32_t stateID;
    } cases[] = {{"Run", processCRC32("Run")}, {"", 0u}};
    // Both passes use the same allocator, so the check for live blocks at the end of a pass also
    // gives the next one a clean start.
    for (const auto& c : cases)
    {
        clip->SetName(c.name);
        animation::ControllerConstant* custom = RuntimeAnimatorController::BuildCustomController(*clip, source.constant, allocator);
        // REQUIRE ends the test when its check fails, which keeps the lines below from reading
        // through a null pointer or past an array.
        REQUIRE CHECK(custom != nullptr);
        CHECK(animation::IsValidControllerConstant(*custom));
        REQUIRE CHECK_EQUAL(1u, custom->m_LayerCount);
        const animation::LayerConstant& layer = *custom->m_LayerArray[0];
        CHECK_EQUAL(0u, layer.m_StateMachineIndex);
        CHECK_EQUAL(0u, layer.m_StateMachineMotionSetIndex);
        CHECK(layer.m_SkeletonMask.IsNull());
        // The whole-body mask spans three words: 32 + 32 bits, then the two lowest bits of the
        // last, 66 set bits in all.
        const std::uint32_t fullBody[3] = {0xFFFFFFFFu, 0xFFFFFFFFu, 3u};
        for (std::size_t w = 0; w < 3; ++w)
            CHECK_EQUAL(fullBody[w], layer.m_BodyMask.word(w));

        REQUIRE CHECK_EQUAL(1u, custom->m_StateMachineCount);
        const statemachine::StateMachineConstant& machine = *custom->m_StateMachineArray[0];
        CHECK_EQUAL(1u, machine.m_MotionSetCount);
        CHECK_EQUAL(0u, machine.m_AnyStateTransitionConstantCount);
        REQUIRE CHECK_EQUAL(1u, machine.m_StateConstantCount);
        const statemachine::StateConstant& state = *machine.m_StateConstantArray[0];
        CHECK_EQUAL(c.stateID, state.m_NameID);
        CHECK_EQUAL(c.stateID, state.m_PathID);
        CHECK_EQUAL(c.stateID, state.m_FullPathID);
        CHECK_EQUAL(0u, state.m_TagID);
        CHECK_EQUAL(1.0f, state.m_Speed);
        CHECK(state.m_Loop && state.m_IKOnFeet && state.m_WriteDefaultValues && !state.m_Mirror);
        CHECK_EQUAL(0u, state.m_TransitionConstantCount);
        REQUIRE CHECK_EQUAL(1u, state.m_BlendTreeConstantCount);
        const animation::BlendTreeConstant& tree = *state.m_BlendTreeConstantArray[0];
        REQUIRE CHECK_EQUAL(1u, tree.m_NodeCount);
        CHECK_EQUAL(0u, tree.m_NodeArray[0]->m_ClipID);

        // The parameters in the same order, with the same defaults, in blocks of their own.
        const ValueArrayConstant& from = *source.constant->m_Values;
        const ValueArrayConstant& to = *custom->m_Values;
        // Different addresses prove a copy; a shared array would be freed twice, once by the
        // destroy call and once by its owner.
        CHECK(&from != &to);
        REQUIRE CHECK_EQUAL(from.m_Count, to.m_Count);
        for (std::uint32_t i = 0; i < from.m_Count; ++i)
        {
            CHECK_EQUAL(from.m_ValueArray[i].m_ID, to.m_ValueArray[i].m_ID);
            CHECK_EQUAL(from.m_ValueArray[i].m_Type, to.m_ValueArray[i].m_Type);
            CHECK_EQUAL(from.m_ValueArray[i].m_Index, to.m_ValueArray[i].m_Index);
        }
        const ValueArray& defaults = *custom->m_DefaultValues;
        // The counts are required first because the value reads below index element 0.
        REQUIRE CHECK_EQUAL(2u, defaults.m_FloatCount);
        CHECK_EQUAL(2.5f, defaults.m_FloatValues[0]);
        REQUIRE CHECK_EQUAL(1u, defaults.m_BoolCount);
        CHECK(defaults.m_BoolValues[0]);
        REQUIRE CHECK_EQUAL(1u, defaults.m_IntCount);
        CHECK_EQUAL(7, defaults.m_IntValues[0]);

        RuntimeAnimatorController::DestroyCustomController(custom, allocator);
        // Anything still in the set is a part that DestroyCustomController did not reach.
        CHECK_EQUAL(0u, allocator.live.size());
    }
}

TEST_FIXTURE(CustomControllerFixture, Build_WithoutAControllerGivesNothing)
{
    CHECK(RuntimeAnimatorController::BuildCustomController(*clip, nullptr, allocator) == nullptr);
    // The early return must come before the first allocation.
    CHECK_EQUAL(0u, allocator.live.size());
    // No check follows: the test passes if the call returns without touching the null constant.
    RuntimeAnimatorController::DestroyCustomController(nullptr, allocator);
}
}
