/*
 * Checks when a behaviour enters and leaves its manager as its enabled flag, its game object's
 * activation and its place among the components change, and what its stored form looks like.
 * Membership is read from the behaviour's own list node and from the adds and removes counters,
 * which also expose needless re-entries. The fixture's game object starts inactive, so a test that
 * wants behaviours to join on attachment activates it first.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/BehaviourTestFixture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

using namespace behaviourtest;
using Norvo::GameObject;

namespace
{
    struct GameObjectBehaviourFixture : BehaviourFixture
    {
        GameObjectBehaviourFixture()
        {
            gameObject = NewTestObject<GameObject>(true);
            // The transform takes component index 0, so attached behaviours start at index 1; the
            // swap test counts on that.
            gameObject->AddComponentInternal(NewTestObject<Transform>(true));
        }

        TestBehaviour* Attached(const char* name)
        {
            TestBehaviour* behaviour = NewBehaviour(name, manager);
            gameObject->AddComponentInternal(behaviour);
            return behaviour;
        }

        // Looks at the node itself, independently of what IsAddedToManager reports. A node in the
        // pending list counts as listed, so no Update is needed before the check.
        bool IsListed(const TestBehaviour& behaviour) const { return behaviour.node.IsInList(); }

        BehaviourManager manager;
        GameObject* gameObject;
    };
}

SUITE(BehaviourTests)
{
    TEST_FIXTURE(GameObjectBehaviourFixture, EnabledAndActive_IsExactlyWhenItIsInItsManagers)
    {
        TestBehaviour* behaviour = Attached("b");
        // Enabled, but the game object is inactive.
        CHECK(behaviour->GetEnabled());
        CHECK(!behaviour->IsAddedToManager());

        gameObject->Activate();
        CHECK(behaviour->IsAddedToManager());
        CHECK(IsListed(*behaviour));

        behaviour->SetEnabled(false);
        CHECK(!behaviour->IsAddedToManager());
        CHECK(!IsListed(*behaviour));
        behaviour->SetEnabled(true);
        CHECK(IsListed(*behaviour));

        gameObject->Deactivate(Norvo::kDeactivateNormal);
        CHECK(!IsListed(*behaviour));
        // Disabled while inactive: activation leaves it out.
        behaviour->SetEnabled(false);
        gameObject->Activate();
        CHECK(!IsListed(*behaviour));
        // Joined on the first activation and on re-enabling; left on disabling and on
        // deactivation. Disabling while inactive and the last activation add nothing to either
        // count.
        CHECK_EQUAL(2, behaviour->adds);
        CHECK_EQUAL(2, behaviour->removes);
    }

    TEST_FIXTURE(GameObjectBehaviourFixture, SetEnabled_WithTheSameValue_DoesNothingEvenWhenOutOfItsManagers)
    {
        gameObject->Activate();
        TestBehaviour* behaviour = Attached("b");
        // Takes the behaviour out of its manager while its enabled flag stays true, so flag and
        // membership disagree from here on.
        behaviour->Deactivate(Norvo::kDeactivateComponentDestroyed);
        CHECK(!IsListed(*behaviour));
        // The flag is already true, so the call sees no change and does not look at the
        // membership.
        behaviour->SetEnabled(true);
        CHECK(!IsListed(*behaviour));
        // The explicit re-evaluation brings it back.
        behaviour->UpdateEnabledState(true);
        CHECK(IsListed(*behaviour));
        behaviour->UpdateEnabledState(false);
        CHECK(!IsListed(*behaviour));
    }

    TEST_FIXTURE(BehaviourFixture, WithoutAGameObject_NeverJoins)
    {
        BehaviourManager manager;
        TestBehaviour* behaviour = NewBehaviour("loose", manager);
        behaviour->SetEnabled(false);
        behaviour->SetEnabled(true);
        // Loading is another way in, and it too must not join without a game object.
        behaviour->AwakeFromLoad(kAwakeDefault);
        CHECK(!behaviour->IsAddedToManager());
        CHECK_EQUAL(0, behaviour->adds);
    }

    TEST_FIXTURE(GameObjectBehaviourFixture, SwapComponents_ReEntersOnlyEnabledBehavioursInTheirNewOrder)
    {
        gameObject->Activate();
        TestBehaviour* a = Attached("a");
        TestBehaviour* b = Attached("b");
        TestBehaviour* off = Attached("off");
        // It joined when attached to the active game object and leaves here, which accounts for
        // the single add and remove checked below.
        off->SetEnabled(false);
        manager.Update();
        CHECK_EQUAL("a b", JoinedCalls());

        // [transform, a, b, off] to [transform, b, a, off], then [transform, b, off, a].
        gameObject->SwapComponents(1, 2);
        gameObject->SwapComponents(2, 3);
        CHECK_EQUAL(1, off->adds);
        CHECK_EQUAL(1, off->removes);
        // One add on attachment and one for each swap a takes part in: 1 + 2 = 3. b takes part in
        // the first swap only: 1 + 1 = 2.
        CHECK_EQUAL(3, a->adds);
        CHECK_EQUAL(2, b->adds);
        Calls().clear();
        manager.Update();
        // a was re-entered last.
        CHECK_EQUAL("b a", JoinedCalls());
    }

    TEST_FIXTURE(GameObjectBehaviourFixture, StoredForm_IsTheEnableFlagPaddedToFourBytes)
    {
        TestBehaviour* behaviour = Attached("b");
        behaviour->SetEnabled(false);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        // In this form the flag is the first byte and three zero bytes pad it to four.
        WriteObjectToVector(*behaviour, &bytes, kInstrCopyingObject);
        CHECK_EQUAL(4u, bytes.size());
        CHECK(bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0);

        behaviour->SetEnabled(true);
        WriteObjectToVector(*behaviour, &bytes, kNoTransferInstructionFlags);
        // Without the copying flag twelve bytes come before the enable flag, which then sits at
        // offset 12 with its padding after it: 12 + 1 + 3 = 16.
        CHECK_EQUAL(16u, bytes.size());
        CHECK_EQUAL(1, int(bytes[12]));

        TypeTree tree;
        GenerateTypeTree(*behaviour, &tree, kInstrCopyingObject);
        std::string text;
        tree.Root().DebugPrint(text, 0);
        // The tree gives the flag's own size of 1; the padding seen in the written bytes is not
        // part of ByteSize.
        CHECK_EQUAL("Base Type:Behaviour ByteSize:1 MetaFlag:32768 (node index: 0)\n"
                    "\tm_Enabled Type:UInt8 ByteSize:1 MetaFlag:16641 (node index: 1)\n",
                    text);

        // Read back into another behaviour.
        TestBehaviour* copy = NewBehaviour("copy", manager);
        // New behaviours start enabled, so the copy is disabled first; otherwise the final check
        // would pass without the read doing anything.
        copy->SetEnabled(false);
        WriteObjectToVector(*behaviour, &bytes, kInstrCopyingObject);
        // The flags must match those of the write, because the layout depends on them.
        ReadObjectFromVector(copy, bytes, kInstrCopyingObject);
        CHECK(copy->GetEnabled());
    }
}
