/*
 * Checks the remapping transfer along two routes. The small structs run through
 * SerializationTestFixture keep their CHECKs inside Transfer, so they assert while the remap is
 * under way. Outer and its nested Inner combine plain data, direct references and containers, and
 * Remap sends them through a transfer built by hand with a RecordingFunctor. That functor's
 * predictable answers and its record of flags let the later tests compare IDs and flags reference
 * by reference.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializationTestFixture.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/NorvoStr.h"
#include <map>
#include <set>
#include <vector>

namespace
{
    struct DoesNotTouchNonPPtrPropertyTest
    {
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            NorvoStr m_NonPPtrProperty = "test";
            TRANSFER(m_NonPPtrProperty);
            CHECK(m_NonPPtrProperty == "test");
        }
    };

    struct RemapsPPtrPropertyTest
    {
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The reference is a local that starts at 1234 on each call, so the CHECK below sees
            // 4321 only if the new ID was written back into this very variable.
            PPtr<Object> m_PPtrProperty(1234);
            TRANSFER(m_PPtrProperty);
            CHECK(m_PPtrProperty.GetInstanceID () == 4321);
        }
    };

    struct DidReadLastPPtrPropertyTest
    {
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            PPtr<Object> m_PPtrProperty;
            TRANSFER(m_PPtrProperty);
            CHECK(transfer.DidReadLastPPtrProperty ());
        }
    };

    // Asks without transferring anything first: the remapping transfer answers true whether or not
    // a reference was visited.
    struct DidReadLastPPtrProperty2Test
    {
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            CHECK(transfer.DidReadLastPPtrProperty ());
        }
    };

    // Answers id + 1000 and records the flags each ID was asked with.
    struct RecordingFunctor : ReferenceRemapFunctor
    {
        int GenerateInstanceID(int instanceID, TransferMetaFlags flags) override
        {
            // Keyed by instance ID, so an ID asked twice leaves one entry holding the later flags.
            seen[instanceID] = flags;
            return instanceID + 1000;
        }
        std::map<int, TransferMetaFlags> seen;
    };

    struct Inner
    {
        PPtr<Object> m_Flagged;
        PPtr<Object> m_Plain;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // This field carries flags of its own; m_Plain, visited next, shows whether they are
            // gone again once the field is done.
            transfer.Transfer(m_Flagged, "m_Flagged", kMetaHidden);
            TRANSFER(m_Plain);
        }
        static const char* GetTypeString() { return "Inner"; }
    };

    // Covers the different paths through the transfer: a nested struct, a direct reference, plain
    // data that is skipped, a vector, a map whose values are visited in place, and a map and a set
    // that are refilled from remapped copies.
    struct Outer
    {
        Inner m_Inner;
        PPtr<Object> m_After;
        int m_Number = 7;
        NorvoStr m_Text = "text";
        std::vector<PPtr<Object>> m_List;
        std::map<int, PPtr<Object>> m_ByNumber;
        std::map<PPtr<Object>, int> m_ByReference;
        std::set<PPtr<Object>> m_Set;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_Inner, "m_Inner", kMetaOwningReference);
            TRANSFER(m_After);
            TRANSFER(m_Number);
            TRANSFER(m_Text);
            TRANSFER(m_List);
            TRANSFER(m_ByNumber);
            TRANSFER(m_ByReference);
            TRANSFER(m_Set);
        }
    };

    struct HoldsImmediate
    {
        ImmediatePtr<EditorExtension> m_Link;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_Link);
        }
    };

    // Gives each reference its own ID, 1 to 8 and 2000, so every visit leaves a separate entry in
    // RecordingFunctor::seen.
    Outer MakeOuter()
    {
        Outer outer;
        outer.m_Inner.m_Flagged = PPtr<Object>(1);
        outer.m_Inner.m_Plain = PPtr<Object>(2);
        outer.m_After = PPtr<Object>(3);
        outer.m_List = {PPtr<Object>(4), PPtr<Object>(5)};
        outer.m_ByNumber = {{9, PPtr<Object>(6)}};
        outer.m_ByReference = {{PPtr<Object>(7), 70}, {PPtr<Object>(2000), 20}};
        outer.m_Set = {PPtr<Object>(8)};
        return outer;
    }

    // Calls Outer::Transfer directly, with nothing pushed beforehand, so a field of Outer without
    // flags of its own is visited with kNoTransferFlags.
    void Remap(Outer& outer, RecordingFunctor& functor, bool writeBack)
    {
        RemapPPtrTransfer transfer(kNoTransferInstructionFlags, writeBack);
        transfer.SetGenerateIDFunctor(&functor);
        outer.Transfer(transfer);
    }
}

typedef SerializationTestFixture<DoesNotTouchNonPPtrPropertyTest> DoesNotTouchNonPPtrPropertyTestFixture;
typedef SerializationTestFixture<RemapsPPtrPropertyTest> RemapsPPtrPropertyTestFixture;
typedef SerializationTestFixture<DidReadLastPPtrPropertyTest> DidReadLastPPtrPropertyTestFixture;
typedef SerializationTestFixture<DidReadLastPPtrProperty2Test> DidReadLastPPtrProperty2TestFixture;

SUITE(RemapPPtrTransferTests)
{
    TEST_FIXTURE(DoesNotTouchNonPPtrPropertyTestFixture, Transfer_WithNonPPtrProperty_DoesNotChangeProperty)
    {
        DoRemapPPtrTransfer();
    }

    TEST_FIXTURE(RemapsPPtrPropertyTestFixture, Transfer_WithPPtrProperty_MapsToNewInstanceID)
    {
        // The entry has to be in the table before the transfer starts, because the CHECK runs
        // inside it.
        m_RemapTable[1234] = 4321;
        DoRemapPPtrTransfer();
    }

    TEST_FIXTURE(DidReadLastPPtrPropertyTestFixture, DidReadLastPPtrProperty_WithPPtrProperty_IsTrue)
    {
        DoRemapPPtrTransfer();
    }

    TEST_FIXTURE(DidReadLastPPtrProperty2TestFixture, DidReadLastPPtrProperty_WithoutPPtrProperty_IsTrue)
    {
        DoRemapPPtrTransfer();
    }

    TEST(WriteBack_DecidesWhetherReferencesTakeTheNewIDs)
    {
        RecordingFunctor functor;
        Outer kept = MakeOuter();
        Remap(kept, functor, false);
        // Nine references: two in m_Inner, m_After, two in m_List, one in m_ByNumber, two keys in
        // m_ByReference and one in m_Set. They are all asked for although nothing is written back.
        CHECK_EQUAL(9u, functor.seen.size());
        CHECK_EQUAL(1, kept.m_Inner.m_Flagged.GetInstanceID());
        CHECK_EQUAL(7, kept.m_ByReference.begin()->first.GetInstanceID());

        // A fresh object starts from the original IDs again, so each value expected below is a
        // single addition of 1000.
        Outer remapped = MakeOuter();
        Remap(remapped, functor, true);
        CHECK_EQUAL(1001, remapped.m_Inner.m_Flagged.GetInstanceID());
        CHECK_EQUAL(1002, remapped.m_Inner.m_Plain.GetInstanceID());
        CHECK_EQUAL(1003, remapped.m_After.GetInstanceID());
        CHECK_EQUAL(1004, remapped.m_List[0].GetInstanceID());
        CHECK_EQUAL(1005, remapped.m_List[1].GetInstanceID());
        CHECK_EQUAL(1006, remapped.m_ByNumber[9].GetInstanceID());
        CHECK_EQUAL(1008, remapped.m_Set.begin()->GetInstanceID());
        // Remapped keys take their new place in the order.
        CHECK_EQUAL(2u, remapped.m_ByReference.size());
        // Key 7 becomes 1007 and key 2000 becomes 3000. The value 70 has to stay with its key
        // while the map is cleared and refilled.
        CHECK_EQUAL(1007, remapped.m_ByReference.begin()->first.GetInstanceID());
        CHECK_EQUAL(70, remapped.m_ByReference.begin()->second);
        CHECK_EQUAL(3000, remapped.m_ByReference.rbegin()->first.GetInstanceID());
        // Plain data is never touched.
        CHECK_EQUAL(7, remapped.m_Number);
        CHECK_EQUAL("text", remapped.m_Text);
    }

    TEST(MetaFlags_CombineWhilePushed_AndAreRestoredByPops)
    {
        RecordingFunctor functor;
        Outer outer = MakeOuter();
        Remap(outer, functor, false);
        // ID 1 sits in m_Flagged inside m_Inner, so the flags of both levels combine. ID 2 has
        // only those of m_Inner, and ID 3 is visited after m_Inner is finished and has none.
        CHECK_EQUAL(kMetaOwningReference | kMetaHidden, functor.seen[1]);
        CHECK_EQUAL(kMetaOwningReference, functor.seen[2]);
        CHECK_EQUAL(kNoTransferFlags, functor.seen[3]);

        RemapPPtrTransfer transfer(kNoTransferInstructionFlags, false);
        transfer.PushMetaFlag(kMetaOwningReference);
        transfer.PushMetaFlag(kMetaHidden);
        CHECK_EQUAL(0x41u, std::uint32_t(transfer.GetCurrentMetaFlags()));
        transfer.PopMetaFlag();
        CHECK_EQUAL(0x40u, std::uint32_t(transfer.GetCurrentMetaFlags()));
        // Adding changes the top entry instead of pushing another, so 0x1000 joins 0x40 and the
        // single pop that follows brings the flags back to 0.
        transfer.AddMetaFlag(kMetaDebugOnly);
        CHECK_EQUAL(0x1040u, std::uint32_t(transfer.GetCurrentMetaFlags()));
        transfer.PopMetaFlag();
        CHECK_EQUAL(0u, std::uint32_t(transfer.GetCurrentMetaFlags()));
    }

    TEST_FIXTURE(TestFixtureBase, ResolvedReferences_AreResolvedAgainToTheirNewTarget)
    {
        EditorExtension* first = NewTestObject<EditorExtension>(true);
        EditorExtension* second = NewTestObject<EditorExtension>(true);
        SerializationTestFixture<HoldsImmediate> remap;
        // Assigning the object itself gives the link a target before the remap. The final check
        // would fail if the new ID were stored but the old target were still returned.
        remap.m_Object.m_Link = first;
        remap.m_RemapTable[first->GetInstanceID()] = second->GetInstanceID();
        remap.DoRemapPPtrTransfer();
        CHECK(remap.m_Object.m_Link.GetTarget() == second);
    }
}
