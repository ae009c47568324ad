/*
 * Checks the registered message records, their sorting and numbering, and how MessageData packs
 * values. Most tests read the engine's real list, which has to be initialised and numbered before
 * they run. Tests of repeated names push extra records onto that same shared list through a
 * fixture that pops them again, so later tests see the original 71 entries. The literal counts and
 * IDs follow from the names' byte order: adding or renaming a message shifts the IDs after it and
 * needs new numbers here.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cstring>
#include <string>
#include <vector>

namespace
{
    // Registers extra records for one test and takes them out again.
    struct ExtraMessagesFixture
    {
        // Extra records sit at the back, so popping as many as were added restores the list,
        // provided nothing else was appended meanwhile. Popping drops the pointers without reading
        // the records, which matters because a record local to a fixture test's body is already
        // gone by now.
        ~ExtraMessagesFixture()
        {
            for (size_t i = 0; i < added.size(); ++i)
                MessageIdentifier::GetRegisteredMessages()->pop_back();
        }
        void Register(MessageIdentifier& message)
        {
            MessageIdentifier::GetRegisteredMessages()->push_back(&message);
            added.push_back(&message);
        }
        std::vector<MessageIdentifier*> added;
    };

    // The part of the error text before the name, common to parameter and script type conflicts.
    const char* const kConflictingDefinitions = "There are conflicting definitions of the message: ";
}

SUITE(MessageIdentifierTests)
{
    TEST(RegisteredList_HoldsEveryEngineMessageInRegistrationOrder)
    {
        const MessageIdentifier::RegisteredMessages* registered = MessageIdentifier::GetRegisteredMessages();
        CHECK(registered != nullptr);
        if (registered == nullptr)
            return;
        // The 70 numbered messages plus the one unnumbered notification.
        CHECK_EQUAL(71u, registered->size());
        // Registration order is unrelated to the IDs: the first record here has ID 62.
        CHECK_EQUAL("OnTriggerEnter", registered->front()->messageName);
        CHECK_EQUAL("OnUpdateCollider2D", registered->back()->messageName);
    }

    TEST(SortedNumbered_AreSeventyInByteOrderAndCarryTheirPositionAsID)
    {
        MessageIdentifier::SortedMessages sorted = MessageIdentifier::GetSortedMessages(false);
        CHECK_EQUAL(70u, sorted.size());
        CHECK_EQUAL("ForceRecreateCollider", sorted.begin()->first);
        CHECK_EQUAL("OnWillRenderObject", sorted.rbegin()->first);

        std::vector<std::string> names;
        for (const auto& entry : sorted)
            names.push_back(entry.first);
        // A name sorts right before the longer names it begins.
        const char* const pairs[][2] = {{"OnCollisionEnter", "OnCollisionEnter2D"}, {"OnDidModifyMesh", "OnDidModifyMeshBounds"},
                                        {"OnTriggerStay", "OnTriggerStay2D"}};
        // OnDidModifyMesh, for example, has to come directly before OnDidModifyMeshBounds, giving
        // them 32 and 33. The bound on first + 1 makes a missing name fail the check, not read
        // past the end.
        for (const auto& pair : pairs)
        {
            size_t first = 0;
            while (first < names.size() && names[first] != pair[0])
                ++first;
            CHECK(first + 1 < names.size() && names[first + 1] == pair[1]);
        }

        // Every registered record was numbered with its name's position.
        for (const MessageIdentifier* message : *MessageIdentifier::GetRegisteredMessages())
        {
            if (message->HasOption(MessageIdentifier::kOptionUnnumbered))
                continue;
            size_t position = 0;
            while (position < names.size() && names[position] != message->messageName)
                ++position;
            // A name absent from the sorted set leaves position at 70, which no ID equals, so the
            // check fails for it too.
            CHECK_EQUAL(int(position), message->messageID);
        }
    }

    TEST(EngineMessages_CarryTheirNumbersParametersAndOptions)
    {
        struct Case
        {
            const MessageIdentifier& message;
            int id;
            int parameterType;
            int options;
        };
        // Options are sums of bits: 1 is script visible, 2 unnumbered, 4 skipped for disabled
        // scripts, so 5 is 1 + 4. Parameter types below 100000 are class IDs, such as 56 for
        // kEnterTrigger.
        const Case cases[] = {
            {kForceRecreateCollider, 0, 0, 0},
            {kAnimatorIK, 1, kMessageParamInt, 5},
            {kEnterContact, 17, kMessageParamCollision, 1},
            {kCollisionEnter2D, 18, kMessageParamCollision2D, 1},
            {kDidAddComponent, 25, 2, 0},
            {kDidModifyMesh, 32, 0, 0},
            {kDidModifyBounds, 33, 0, 0},
            {kDidRemoveComponent, 37, 2, 0},
            {kDidVelocityChange, 38, kMessageParamVelocity, 4},
            {kLayerChanged, 45, 0, 0},
            {kTransformChanged, 59, kMessageParamInt, 0},
            {kEnterTrigger, 62, 56, 1},
            {kUpdateCollider2D, 68, kMessageParamCollider2DUpdate, 0},
            {kOnWillRenderObject, 69, 0, 5},
            {kDestroyedComponentNotification, -1, 0, 2},
        };
        for (const Case& test : cases)
        {
            CHECK_EQUAL(test.id, test.message.messageID);
            CHECK_EQUAL(test.parameterType, test.message.parameterClassId);
            CHECK_EQUAL(test.options, test.message.options);
        }
        CHECK_EQUAL("NetworkDisconnection", kDisconnectedFromServer.scriptParamName);
        CHECK(kTransformChanged.scriptParamName == nullptr);
    }

    TEST(SortedUnnumbered_IsOnlyTheDestroyedComponentNotification)
    {
        MessageIdentifier::SortedMessages sorted = MessageIdentifier::GetSortedMessages(true);
        CHECK_EQUAL(1u, sorted.size());
        CHECK_EQUAL("OnDestroyedComponent", sorted.begin()->first);
    }

    // Constructing a record neither registers nor numbers it; the ID stays -1 until a handler
    // numbers the registered list.
    TEST(NewRecord_IsUnnumbered)
    {
        MessageIdentifier message("OnTestsOwnMessage", MessageIdentifier::kOptionScriptVisible, kMessageParamBool);
        CHECK_EQUAL(-1, message.messageID);
        CHECK(message.scriptParamName == nullptr);
    }

    // Names are compared by text, so the repeated name finds the first record and the count stays
    // at 70. Both script type names are null, which counts as equal.
    TEST_FIXTURE(ExtraMessagesFixture, SecondDefinition_EqualFieldsAddNothingAndLogNothing)
    {
        MessageIdentifier again("OnTransformChanged", 0, kMessageParamInt);
        Register(again);
        CHECK_EQUAL(70u, MessageIdentifier::GetSortedMessages(false).size());
    }

    TEST(SecondDefinition_WithOtherFields_LogsTheDifferenceAndKeepsTheFirst)
    {
        struct Case
        {
            MessageIdentifier message;
            const MessageIdentifier& first;
            const char* expected;
        };
        // Each case differs from the first definition in one field, so it logs one error: the
        // parameter type, the script type's name, a null script type against a named one, and
        // options 5 against 0.
        Case cases[] = {
            {MessageIdentifier("OnTransformChanged", 0, kMessageParamBool), kTransformChanged, kConflictingDefinitions},
            {MessageIdentifier("OnPlayerConnected", 1, kMessageParamInt, "NetworkDisconnection"), kPlayerConnected,
             kConflictingDefinitions},
            {MessageIdentifier("OnPlayerConnected", 1, kMessageParamInt), kPlayerConnected, kConflictingDefinitions},
            {MessageIdentifier("OnLayersChanged", 5, 0), kLayerChanged, "There are conflicting options of the message: OnLayersChanged"},
        };
        for (Case& test : cases)
        {
            // Created inside the loop so that its destructor removes the record before the next
            // case. Otherwise, earlier conflicts would be logged again there.
            ExtraMessagesFixture extra;
            extra.Register(test.message);
            ExpectLogMessageTriggeredByTest(LogType_Error, test.expected);
            MessageIdentifier::SortedMessages sorted = MessageIdentifier::GetSortedMessages(false);
            CHECK_EQUAL(70u, sorted.size());
            const MessageIdentifier& kept = sorted.find(test.message.messageName)->second;
            CHECK_EQUAL(test.first.parameterClassId, kept.parameterClassId);
            CHECK_EQUAL(test.first.options, kept.options);
            // Comparing pointers is enough, as the kept entry is a copy of the first record and
            // shares its string.
            CHECK(kept.scriptParamName == test.first.scriptParamName);
        }
    }

    TEST_FIXTURE(ExtraMessagesFixture, SecondDefinition_WithOtherParameter_LogsOnceAndSharesTheFirstID)
    {
        MessageIdentifier conflicting("OnTransformChanged", 0, kMessageParamBool);
        Register(conflicting);
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "There are conflicting definitions of the message: OnTransformChanged. The parameter of "
                                        "one message has to be the same across all definitions of that message.");
        // A separate handler, but numbering still writes into the shared records. The duplicate
        // adds no name, so every engine message gets the ID it had before.
        MessageHandler handler;
        handler.InitializeMessageIdentifiers();
        CHECK_EQUAL(59, conflicting.messageID);
        CHECK_EQUAL(59, kTransformChanged.messageID);
        // The handler's own table keeps the first definition's type even though the conflicting
        // record has the same ID.
        CHECK_EQUAL(kMessageParamInt, handler.MessageIDToParameter(59));
    }

    TEST(MessageData_KeepsPointersWholeAndValuesInTheLow32Bits)
    {
        MessageData empty;
        CHECK_EQUAL(0, empty.type);
        CHECK_EQUAL(0u, empty.data);
        CHECK(empty.scriptObject == nullptr);

        // Heap addresses here do not fit 32 bits.
        int* farAway = reinterpret_cast<int*>(uintptr_t(0x7F12345678F0ull));
        MessageData pointer;
        pointer.SetData(farAway, 2);
        CHECK_EQUAL(2, pointer.type);
        CHECK(pointer.GetData<int*>() == farAway);

        MessageData number;
        number.SetData(-5, kMessageParamInt);
        // The 32 bits of -5, with nothing above them. Sign extension to a 64-bit word would give
        // 0xFFFFFFFFFFFFFFFB and fail here.
        CHECK_EQUAL(0xFFFFFFFBu, number.data);
        CHECK_EQUAL(-5, number.GetData<int>());

        MessageData force;
        force.SetData(2.5f, kMessageParamFloat);
        // The float's bit pattern, not a conversion to the integer 2: 2.5 is 1.25 * 2^1, which is
        // stored as 0x40200000.
        CHECK_EQUAL(0x40200000u, force.data);
        CHECK_EQUAL(2.5f, force.GetData<float>());

        MessageData flag;
        flag.SetData(true, kMessageParamBool);
        CHECK_EQUAL(1u, flag.data);
        CHECK(flag.GetData<bool>());
    }
}
