/*
 * Checks an override controller against a real controller read from a stream, whose three clips
 * include two of the same name. The tests replace clips by name and by reference, then compare the
 * original, override and effective lists by instance ID. Others stack override controllers, try to
 * close a chain into a circle, and load such a circle from handwritten bytes. The last one counts
 * the messages that reach a user of the override controller as things change below it. Fixture
 * set-up order matters: the clips must exist before the controller's stream is written, because
 * the stream refers to them by ID.
 */
#include "Runtime/Animation/AnimatorOverrideController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/testing/ControllerTestAsset.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/MessageTestSupport.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <cstring>
#include <string>
#include <vector>

using namespace controllertest;

namespace
{
// A loaded controller over clips "Walk", "Run" and a second "Walk", and an
// override controller wrapping it.
struct OverrideFixture : TestFixtureBase
{
    OverrideFixture()
    {
        // The repeated name is deliberate: ID(0) is the first "Walk", ID(1) is "Run" and ID(2) is
        // the second "Walk", which a lookup by name does not reach.
        const char* names[3] = {"Walk", "Run", "Walk"};
        for (int i = 0; i < 3; ++i)
        {
            originals[i] = NewClip(names[i]);
            lists.clips.push_back(originals[i]->GetInstanceID());
        }
        lists.tos = TestControllerNames();
        controller = NewTestObject<AnimatorController>(true);
        ReadObjectStream(*controller, WriteControllerAsset(false, "Base", 2048, source.constant, lists), false);
        // Follows the read, as it would for an asset from disk, and comes before the controller is
        // wrapped.
        controller->AwakeFromLoad(kAwakeLoadedFromFile);
        over = NewOverride();
        over->SetAnimatorController(controller);
    }

    AnimationClip* NewClip(const char* name)
    {
        AnimationClip* clip = NewTestObject<AnimationClip>(true);
        clip->SetName(name);
        return clip;
    }
    AnimatorOverrideController* NewOverride() { return NewTestObject<AnimatorOverrideController>(true); }

    // Comparing IDs lets a null slot show up as 0 in the expected lists.
    static std::vector<int> IDs(const RuntimeAnimatorController::AnimationClipVector& clips)
    {
        std::vector<int> ids;
        for (const PPtr<AnimationClip>& clip : clips)
            ids.push_back(clip.GetInstanceID());
        return ids;
    }
    int ID(int original) const { return originals[original]->GetInstanceID(); }

    TestControllerConstant source;
    ControllerAssetLists lists;
    AnimationClip* originals[3] = {};
    AnimatorController* controller = nullptr;
    AnimatorOverrideController* over = nullptr;
};

// Users that record what they hear, dispatched as animators.
struct OverrideMessageFixture : OverrideFixture
{
    // Both controller classes register their callbacks, since changes have to travel from the clip
    // through the wrapped controller to the override controller. The handler is built only after
    // its callback is registered, and the user joins the list last.
    OverrideMessageFixture()
    {
        AnimatorController::RegisterMessageCallbacks();
        AnimatorOverrideController::RegisterMessageCallbacks();
        handler.Register(ClassIDType(95), kDidModifyAnimatorController, &messagetest::Record<'C'>);
        handler.Build();
        over->GetUsers().AddUser(userNode);
    }

    messagetest::ScopedMessageHandler handler;
    messagetest::TestComponent<95>* user = NewTestObject<messagetest::TestComponent<95>>(true);
    // Must stay declared after user: members are initialised in declaration order, and this one
    // reads that pointer.
    UserListNode userNode{user};
};
} // namespace

SUITE(AnimatorOverrideControllerTests)
{
// Two originals are called "Walk", so the name alone cannot tell them apart, and overrides go to
// the first.
TEST_FIXTURE(OverrideFixture, SharedName_OnlyTheFirstOriginalCanBeOverridden)
{
    AnimationClip* sprint = NewClip("Sprint");
    AnimationClip* stroll = NewClip("Stroll");
    over->SetClip("Walk", sprint);
    // A clip that is not an original but shares a name addresses that original.
    AnimationClip* otherWalk = NewClip("Walk");
    // Replaces sprint in the existing entry instead of adding a second one, hence the single
    // override below.
    over->SetClip(PPtr<AnimationClip>(otherWalk), PPtr<AnimationClip>(stroll));
    REQUIRE CHECK_EQUAL(1u, over->GetOverrides().size());
    CHECK_EQUAL(ID(0), over->GetOverrides()[0].m_OriginalClip.GetInstanceID());
    CHECK(IDs(over->GetAnimationClips()) == std::vector<int>({stroll->GetInstanceID(), ID(1), ID(2)}));
    // Asking with the second "Walk" also goes by name and finds the first one's entry, although
    // slot 2 of the effective list still holds ID(2).
    CHECK_EQUAL(stroll->GetInstanceID(), over->GetClip(PPtr<AnimationClip>(originals[2]), true).GetInstanceID());
    CHECK_EQUAL(ID(0), over->GetOriginalClip("Walk").GetInstanceID());
    CHECK_EQUAL(0, over->GetClip("Missing", true).GetInstanceID());
}

TEST_FIXTURE(OverrideFixture, NullOverride_KeepsAnEntryWhoseEffectiveClipIsTheOriginal)
{
    over->SetClip("Run", NewClip("Dash"));
    over->SetClip("Run", PPtr<AnimationClip>());
    REQUIRE CHECK_EQUAL(1u, over->GetOverrides().size());
    CHECK_EQUAL(0, over->GetOverrides()[0].m_OverrideClip.GetInstanceID());
    CHECK(IDs(over->GetAnimationClips()) == std::vector<int>({ID(0), ID(1), ID(2)}));
    // Slots 0 and 2 have no entry and show their originals; slot 1 has an entry with a null
    // override and shows 0.
    CHECK(IDs(over->GetOverrideClips()) == std::vector<int>({ID(0), 0, ID(2)}));
    CHECK_EQUAL(0, over->GetClip("Run", false).GetInstanceID());
    CHECK_EQUAL(ID(1), over->GetClip("Run", true).GetInstanceID());
}

TEST_FIXTURE(OverrideFixture, Queries_PassThroughAChainToTheStateMachineController)
{
    AnimatorOverrideController& outer = *NewOverride();
    outer.SetAnimatorController(over);
    AnimationClip* dash = NewClip("Dash");
    over->SetClip("Run", dash);
    CHECK(outer.GetAsset() == controller->GetAsset());
    CHECK_EQUAL("Idle", outer.StringFromID(kIdleState).c_str());
    // Compares addresses, which proves that the description is shared and not copied.
    CHECK(&outer.GetStateMachineBehaviourVectorDescription() == &controller->GetStateMachineBehaviourVectorDescription());
    // The inner override's effective clips are the outer one's originals.
    CHECK(IDs(outer.GetAnimationClips()) == std::vector<int>({ID(0), dash->GetInstanceID(), ID(2)}));
    CHECK(AnimatorOverrideController::GetEffectiveController(&outer) == controller);
    CHECK(AnimatorOverrideController::GetEffectiveController(controller) == controller);
    CHECK(AnimatorOverrideController::GetEffectiveController(nullptr) == nullptr);
    CHECK(outer.GetAnimationSetBindings() != nullptr);
}

TEST_FIXTURE(OverrideFixture, ClosingAChain_IsRefusedAndKeepsTheWrappedController)
{
    AnimatorOverrideController& outer = *NewOverride();
    outer.SetAnimatorController(over);
    // The first case wraps the controller in itself. The second would make over wrap outer, which
    // already wraps over.
    const struct
    {
        AnimatorOverrideController* target;
        RuntimeAnimatorController* wrap;
    } cases[] = {{over, over}, {over, &outer}};
    for (const auto& c : cases)
    {
        // A fresh capture for each case, so the count of 1 means one error per refusal.
        logtest::LogCapture capture;
        c.target->SetAnimatorController(c.wrap);
        CHECK_EQUAL(1u, capture.Count());
        CHECK(capture.Text().find("would lead back to it") != std::string::npos);
        CHECK_EQUAL(controller->GetInstanceID(), c.target->GetAnimatorController().GetInstanceID());
    }
}

// The setter refuses circles, so only loading can produce one. Queries must then end with empty
// answers instead of going round forever.
TEST_FIXTURE(OverrideFixture, LoadedCircle_AnswersAsIfNothingWereWrapped)
{
    AnimatorOverrideController& a = *NewOverride();
    AnimatorOverrideController& b = *NewOverride();
    // Each stored form names the other as its wrapped controller.
    const auto stored = [](const char* name, int wrapped) {
        std::vector<std::uint8_t> bytes;
        const auto word = [&bytes](std::uint32_t w) { bytes.insert(bytes.end(), reinterpret_cast<std::uint8_t*>(&w), reinterpret_cast<std::uint8_t*>(&w) + 4); };
        word(std::uint32_t(std::strlen(name)));
        bytes.insert(bytes.end(), name, name + std::strlen(name));
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        word(std::uint32_t(wrapped));
        word(0);
        word(0);
        word(0);
        return bytes;
    };
    ReadObjectStream(a, stored("A", b.GetInstanceID()), false);
    ReadObjectStream(b, stored("B", a.GetInstanceID()), false);
    CHECK_EQUAL(b.GetInstanceID(), a.GetAnimatorController().GetInstanceID());
    a.AwakeFromLoad(kAwakeLoadedFromFile);
    CHECK(a.GetAsset() == nullptr);
    CHECK_EQUAL("", a.StringFromID(kIdleState).c_str());
    CHECK(a.GetAnimationClips().empty());
    CHECK(a.GetAnimationSetBindings() == nullptr);
    CHECK(AnimatorOverrideController::GetEffectiveController(&a) == nullptr);
    // The circle is ignored by queries but not erased: writing the object gives back the bytes it
    // was read from.
    CHECK(WriteObjectStream(a) == stored("A", b.GetInstanceID()));
}

TEST_FIXTURE(OverrideFixture, BuildAsset_WithoutAWrappedConstantEmptiesTheOverrides)
{
    over->SetClip("Run", NewClip("Dash"));
    // Makes sure bindings exist, so that the null below shows they were dropped.
    CHECK(over->GetAnimationSetBindings() != nullptr);
    // Nothing is read into this controller, so it has no constant to share.
    AnimatorController& empty = *NewTestObject<AnimatorController>(true);
    over->SetAnimatorController(&empty);
    CHECK(over->GetAnimationSetBindings() == nullptr);
    CHECK(over->GetOverrides().empty());
}

TEST_FIXTURE(OverrideMessageFixture, Changes_ReachTheUsersAboveOnceEach)
{
    // The heard strings add up over the steps. Overriding an unknown name and setting the
    // controller that is already wrapped send nothing, so "C" stays "C" for three steps; each
    // later step adds exactly one.
    const struct
    {
        void (*act)(OverrideFixture&);
        const char* heard;
    } steps[] = {
        {[](OverrideFixture& f) { f.over->SetClip("Run", f.NewClip("Dash")); }, "C"},
        {[](OverrideFixture& f) { f.over->SetClip("Missing", f.NewClip("Dash")); }, "C"},
        {[](OverrideFixture& f) { f.over->SetAnimatorController(f.controller); }, "C"},
        {[](OverrideFixture& f) { f.controller->OnInvalidateAnimatorController(); }, "CC"},
        {[](OverrideFixture& f) { f.originals[0]->GetUserList().SendMessage(kDidModifyMotion); }, "CCC"},
        {[](OverrideFixture& f) { f.over->PerformOverrideClipListCleanup(); }, "CCCC"},
    };
    for (const auto& step : steps)
    {
        step.act(*this);
        CHECK_EQUAL(step.heard, messagetest::CallbacksOf(*user).c_str());
    }
    // Messages drop the bindings; they are built again when asked for.
    CHECK(over->GetAnimationSetBindings() != nullptr);
    // Only the "Run" override remains: "Missing" never made an entry, and the cleanup keeps one
    // whose original is still in the list.
    CHECK_EQUAL(1u, over->GetOverrides().size());
}
}
