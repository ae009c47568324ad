/*
 * Checks class-by-message dispatch, both through game objects with test components and directly on
 * a handler or forwarder. A fixture test registers callbacks for class IDs, calls Build to turn
 * them into support bits, attaches components and sends messages. The Record callbacks note their
 * letter in a shared log that CallbacksOf reads back per receiver, so "BC" means B ran, then C.
 * Registrations have to come before Build, because the bits are computed there. The last two tests
 * use no fixture: one reads the engine's own handler, the other merges two bare forwarders.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObjectTestClassIDs.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/MessageTestSupport.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

using namespace messagetest;
using Norvo::GameObject;

namespace
{
    using gameobjecttest::kBoxColliderID;
    using gameobjecttest::kColliderID;
    using gameobjecttest::kMeshFilterID;

    enum : ClassIDType
    {
        // Has to equal the parameter type of kDidRemoveComponent, which is 2, or the matching
        // registration in the expected-parameter test would be dropped as a contradiction.
        kComponentID = 2,
        kMonoBehaviourID = 114,
        kWheelColliderID = 146
    };

    // The script component's stand-in: its instances want only the trigger
    // messages their "script" has.
    bool WantsOnlyTriggerEnter(void*, int messageID, MessageData& data)
    {
        // The data must be blank as well as the ID right, so a WillHandleMessage query gets true
        // only if it hands this test an empty MessageData. An enter message that carries a
        // collider would be refused.
        return messageID == kEnterTrigger.messageID && data.type == 0 && data.data == 0;
    }

    struct MessageHandlerFixture : TestFixtureBase
    {
        MessageHandlerFixture() : gameObject(NewTestObject<GameObject>(true)) {}

        // Puts a component of exactly class kID at the end of the list. Tests rely on that order:
        // the first one attached is entry 0 of the container.
        template<ClassIDType kID>
        Norvo::Component* Attach()
        {
            Norvo::Component* component = NewTestObject<TestComponent<kID> >(true);
            gameObject->AddComponentInternal(component);
            return component;
        }

        // Members are initialised in declaration order, so the scoped handler exists before the
        // game object is created.
        ScopedMessageHandler handler;
        GameObject* gameObject;
    };

    // Removes every other component of its game object when it gets a message.
    void RemoveTheOthers(void* receiver, int messageID, MessageData& data)
    {
        // Recorded before anything is removed, so the log shows the receivers in the order they
        // were reached.
        Record<'R'>(receiver, messageID, data);
        Norvo::Component* self = static_cast<Norvo::Component*>(static_cast<Object*>(receiver));
        // The loop takes index 0 unless that is the receiver, then index 1, which exists while the
        // count is above 1. From [M, R, M, M] it removes 0, leaving [R, M, M], then index 1 twice.
        // It ends only if the receiver is itself in the list.
        GameObject* gameObject = self->GetGameObjectPtr();
        while (gameObject->GetComponentCount() > 1)
            gameObject->RemoveComponentAtIndex(gameObject->GetComponentPtrAtIndex(0) == self ? 1 : 0);
    }
}

SUITE(MessageHandlerTests)
{
    // A class without its own callback takes the one of its nearest base that has one, decided
    // separately for each message. The wheel collider thus mixes Collider's B with its own D.
    TEST_FIXTURE(MessageHandlerFixture, Inheritance_NearestBaseCallbackWins)
    {
        handler.Register(kComponentID, kTransformChanged, &Record<'A'>);
        handler.Register(kColliderID, kTransformChanged, &Record<'B'>, kMessageParamInt);
        handler.Register(kColliderID, kLayerChanged, &Record<'C'>);
        handler.Register(kWheelColliderID, kLayerChanged, &Record<'D'>);
        handler.Build();

        struct Case
        {
            Norvo::Component* receiver;
            const char* expected;
        };
        // Braced initialisers run left to right, so the components are attached in the order box,
        // wheel, mesh filter.
        const Case cases[] = {
            {Attach<kBoxColliderID>(), "BC"},   // both from Collider
            {Attach<kWheelColliderID>(), "BD"}, // its own beats Collider's
            {Attach<kMeshFilterID>(), "A"},     // Component's only
        };
        MessageData changed;
        changed.SetData(0x1, kMessageParamInt);
        gameObject->SendMessageAny(kTransformChanged, changed);
        MessageData none;
        gameObject->SendMessageAny(kLayerChanged, none);
        for (const Case& test : cases)
            CHECK_EQUAL(test.expected, CallbacksOf(*test.receiver));
        // The first recorded call got the sender's value unchanged.
        CHECK_EQUAL(0x1, Log().front().data.GetData<int>());
    }

    // Support bits are per concrete class: the callback is registered for Collider, but silencing
    // the box collider's ID is enough to stop delivery to the box collider.
    TEST_FIXTURE(MessageHandlerFixture, SilencedClass_GetsNothingUntilSwitchedBackOn)
    {
        handler.Register(kColliderID, kTransformChanged, &Record<'B'>, kMessageParamInt);
        handler.Build();
        Norvo::Component* collider = Attach<kBoxColliderID>();
        Norvo::Component* filter = Attach<kMeshFilterID>();
        // The tests' other accessor is used read-only; switching bits needs this modifiable
        // reference, and sends go by the same table.
        MessageHandler& built = Norvo::GameObject::GetMessageHandler();
        MessageData changed;
        changed.SetData(0x1, kMessageParamInt);

        built.SetMessageCallbackEnabled(kBoxColliderID, kTransformChanged.messageID, false);
        gameObject->SendMessageAny(kTransformChanged, changed);
        CHECK_EQUAL("", CallbacksOf(*collider));
        // A class without the callback stays without it; strange IDs do nothing.
        built.SetMessageCallbackEnabled(kMeshFilterID, kTransformChanged.messageID, true);
        // Converted to unsigned, -1 becomes 4294967295, far above any class count, so one upper
        // bound covers negative IDs too.
        built.SetMessageCallbackEnabled(-1, kTransformChanged.messageID, true);
        built.SetMessageCallbackEnabled(kBoxColliderID, 100000, true);
        CHECK(!built.HasMessageCallback(kMeshFilterID, kTransformChanged.messageID));
        built.SetMessageCallbackEnabled(kBoxColliderID, kTransformChanged.messageID, true);
        gameObject->SendMessageAny(kTransformChanged, changed);
        CHECK_EQUAL("B", CallbacksOf(*collider));
        // Enabling could not give the mesh filter a callback it never had, so the second send
        // passes it by as well.
        CHECK_EQUAL("", CallbacksOf(*filter));
    }

    TEST_FIXTURE(MessageHandlerFixture, CatchAll_GetsExactlyTheScriptVisibleMessages)
    {
        // Has to precede Build, which combines the catch-all with each message's script-visible
        // option to set this class's bits.
        Norvo::GameObject::RegisterAllMessagesHandler(kMonoBehaviourID, &Record<'S'>, &WantsOnlyTriggerEnter);
        handler.Build();

        const MessageHandler& built = handler.Handler();
        CHECK_EQUAL(70, built.GetMessageCount());
        for (int messageID = 0; messageID < built.GetMessageCount(); ++messageID)
        {
            // The bit has to match the option in both directions: a visible message without a bit
            // would never reach scripts, and a hidden one with a bit would leak engine-only
            // traffic to them.
            const bool scriptVisible = built.MessageIDToMessageIdentifier(messageID).HasOption(MessageIdentifier::kOptionScriptVisible);
            CHECK_EQUAL(scriptVisible, built.HasMessageCallback(kMonoBehaviourID, messageID));
        }
        CHECK(!built.HasMessageCallback(kMonoBehaviourID, kTransformChanged.messageID));
        // Its options value is 4, the skip-disabled bit alone. 4 & 1 is 0, so it is not script
        // visible.
        CHECK(!built.HasMessageCallback(kMonoBehaviourID, kDidVelocityChange.messageID));
        CHECK(built.HasMessageCallback(kMonoBehaviourID, kPlayerPause.messageID));
    }

    // The answer takes two steps: the class's support bit, then, for a message only the catch-all
    // takes, the can-handle test on the instance.
    TEST_FIXTURE(MessageHandlerFixture, WillHandleMessage_AsksTheScriptInstance)
    {
        Norvo::GameObject::RegisterAllMessagesHandler(kMonoBehaviourID, &Record<'S'>, &WantsOnlyTriggerEnter);
        handler.Build();
        Attach<kMonoBehaviourID>();

        CHECK(gameObject->WillHandleMessage(kEnterTrigger));
        // The class takes it, this instance does not.
        CHECK(!gameObject->WillHandleMessage(kExitTrigger));
        // Fails at the first step, since the message has no script-visible option and so the class
        // has no bit for it.
        CHECK(!gameObject->WillHandleMessage(kTransformChanged));
        // Asking must not deliver: no callback ran during the three queries.
        CHECK(Log().empty());
    }

    TEST_FIXTURE(MessageHandlerFixture, ExpectedParameter_ContradictingTheMessage_LogsAndDropsTheMessage)
    {
        // The message carries type 2 while the callback expects 100000. Neither is 0 and they
        // differ, so Build refuses the pair.
        handler.Register(kMeshFilterID, kDidAddComponent, &Record<'X'>, kMessageParamInt);
        // 0 accepts any type; a matching one is fine.
        handler.Register(kMeshFilterID, kTransformChanged, &Record<'Y'>, 0);
        handler.Register(kMeshFilterID, kDidRemoveComponent, &Record<'Z'>, kComponentID);
        // The expectation has to be in place before Build, where the error is logged.
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "The message: OnDidAddComponent in the class with classID: 33 uses a parameter type "
                                        "that is different from the message's parameter type: 100000 != 2.");
        handler.Build();

        const MessageHandler& built = handler.Handler();
        // Only the contradicting message is lost; the other two registrations of the same class
        // keep their bits.
        CHECK(!built.HasMessageCallback(kMeshFilterID, kDidAddComponent.messageID));
        CHECK(built.HasMessageCallback(kMeshFilterID, kTransformChanged.messageID));
        CHECK(built.HasMessageCallback(kMeshFilterID, kDidRemoveComponent.messageID));
    }

    // A component's class ID in the container is plain data that can hold any number. Sends and
    // queries have to treat one outside the table as a class that handles nothing, not use it as
    // an index.
    TEST_FIXTURE(MessageHandlerFixture, GarbageClassIDsFromFiles_HandleNothing)
    {
        handler.Register(kBoxColliderID, kLayerChanged, &Record<'L'>);
        handler.Build();
        Norvo::Component* component = Attach<kBoxColliderID>();
        Attach<kBoxColliderID>();

        // Negative values, then 321, the class count the engine handler test expects and so the
        // first ID past the table, then larger ones up to the biggest 32-bit int.
        const ClassIDType garbage[] = {-7, -1, 321, 327, 2047, 0x7FFFFFFF};
        for (ClassIDType classID : garbage)
        {
            // Only the stored ID changes; the component object stays the same. The second box
            // collider keeps its valid ID and shows that the walk continues past the bad entry.
            gameObject->GetComponentContainerInternal()[0].first = classID;
            Log().clear();
            MessageData none;
            gameObject->SendMessageAny(kLayerChanged, none);
            CHECK_EQUAL(1u, Log().size()); // only the second entry
            // Looking up by base class must not match the entry with the garbage ID either.
            CHECK(gameObject->QueryComponentImplementation(kComponentID) != component);
            CHECK(!handler.Handler().HasMessageCallback(classID, kLayerChanged.messageID));
            CHECK(!handler.Handler().WillHandleMessage(component, classID, kLayerChanged.messageID));
        }
        // One class count past the box collider aliases its bit of the
        // message before.
        const ClassIDType alias = kBoxColliderID + handler.Handler().GetClassCount();
        gameObject->GetComponentContainerInternal()[0].first = alias;
        // With C classes, the alias's bit for this message is at box + C + (45 - 1) * C = box + 45
        // * C, exactly the set bit of the box collider for kLayerChanged, whose ID is 45. A check
        // of the final index alone would let it through; the class ID has to be checked by itself.
        MessageIdentifier previous = handler.Handler().MessageIDToMessageIdentifier(kLayerChanged.messageID - 1);
        MessageData none;
        Log().clear();
        CHECK(!handler.Handler().HasMessageCallback(alias, previous.messageID));
        gameObject->SendMessageAny(previous, none);
        // The second entry is a real box collider, but it has no callback for the previous
        // message, so nothing at all may be recorded.
        CHECK(Log().empty());
        CHECK(!gameObject->WillHandleMessage(previous));
        // With both entries aliased, no valid receiver of kLayerChanged remains on the game
        // object.
        gameObject->GetComponentContainerInternal()[1].first = alias;
        CHECK(!gameObject->WillHandleMessage(kLayerChanged));
    }

    TEST_FIXTURE(MessageHandlerFixture, Sends_ReachOnlyHandlingClassesAndSurviveListChanges)
    {
        handler.Register(kBoxColliderID, kLayerChanged, &RemoveTheOthers);
        handler.Register(kMeshFilterID, kLayerChanged, &Record<'M'>);
        handler.Build();
        MessageData none;

        // Nothing to send to.
        gameObject->SendMessageAny(kLayerChanged, none);
        // Its class does handle the message, yet a send to any component goes through a game
        // object, and this one has none.
        Norvo::Component* unattached = NewTestObject<TestComponent<kMeshFilterID> >(true);
        unattached->SendMessageAny(kLayerChanged, none);
        CHECK(Log().empty());

        // Direct sends go by the object's own class.
        Norvo::SendMessageDirect(*unattached, kLayerChanged, none);
        // No callback is registered for the game object's own class, so this send adds nothing and
        // the log stays at one entry.
        Norvo::SendMessageDirect(*gameObject, kLayerChanged, none);
        CHECK_EQUAL("M", CallbacksOf(*unattached));
        CHECK_EQUAL(1u, Log().size());

        // The first receiver removes every other component mid-walk.
        Attach<kMeshFilterID>();
        Norvo::Component* remover = Attach<kBoxColliderID>();
        Attach<kMeshFilterID>();
        Attach<kMeshFilterID>();
        Log().clear();
        // The list is [M, R, M, M]. The first mesh filter is recorded, then the remover deletes it
        // and the two behind. The remover moves from index 1 to 0 meanwhile, and the walk must
        // neither call it again nor touch the removed entries.
        remover->SendMessageAny(kLayerChanged, none);
        CHECK_EQUAL("R", CallbacksOf(*remover));
        CHECK_EQUAL(2u, Log().size()); // the mesh filter before it, then the remover
        CHECK_EQUAL(1, gameObject->GetComponentCount());
    }

    // Class IDs run from 0 to the highest component class ID, hence 320 + 1 = 321 columns. A
    // change to the engine's messages or classes shows up here as a changed count or ID.
    TEST(EngineHandler_CoversEveryRegisteredClassAndNumberedMessage)
    {
        const MessageHandler& built = GameObject::GetMessageHandler();
        CHECK_EQUAL(321, built.GetClassCount());
        CHECK_EQUAL(70, built.GetMessageCount());
        CHECK_EQUAL(320, Norvo::GetHighestGOComponentClassID());
        CHECK_EQUAL(59, built.MessageNameToID("OnTransformChanged"));
        // This message is registered but left out of the numbering, so its name gives -1 just like
        // the misspelt one below.
        CHECK_EQUAL(-1, built.MessageNameToID("OnDestroyedComponent"));
        CHECK_EQUAL(-1, built.MessageNameToID("OnTransformChange"));
        CHECK_EQUAL("OnTriggerEnter", built.MessageIDToName(62));
        CHECK_EQUAL(56, built.MessageIDToParameter(62));

        MessageData mask;
        mask.SetData(0x8, kMessageParamInt);
        CHECK(Norvo::CheckMessageDataType(kTransformChanged.messageID, mask));
        CHECK(!Norvo::CheckMessageDataType(kPlayerPause.messageID, mask));
        // An invalid message ID is answered with false, not used to index the table.
        CHECK(!Norvo::CheckMessageDataType(-1, mask));
    }

    TEST(Forwarder_OwnCallbacksCatchAllAndExpectedParameters)
    {
        // The base fills slots 3 and 7, the derived forwarder only 7. Merging fills gaps: slot 3
        // takes B along with its expected parameter, slot 7 keeps E, and the missing catch-all
        // becomes S.
        MessageForwarder base;
        base.RegisterMessageCallback(3, &Record<'B'>, kMessageParamAnimatorMove);
        base.RegisterMessageCallback(7, &Record<'b'>, 0);
        base.RegisterAllMessagesCallback(&Record<'S'>, nullptr);
        MessageForwarder derived;
        derived.RegisterMessageCallback(7, &Record<'D'>, kMessageParamBool);
        derived.RegisterMessageCallback(7, &Record<'E'>, kMessageParamInt);
        derived.AddBaseMessages(base);

        CHECK(derived.GetMessageCallback(3) == &Record<'B'>);
        CHECK_EQUAL(int(kMessageParamAnimatorMove), derived.GetExpectedParameter(3));
        // The later registration replaced the earlier one and kept priority over the base.
        CHECK(derived.GetMessageCallback(7) == &Record<'E'>);
        CHECK_EQUAL(int(kMessageParamInt), derived.GetExpectedParameter(7));
        CHECK(derived.GetCatchAllCallback() == &Record<'S'>);
        // The highest registered ID is 7, so both 8 and 100000 were never registered and give 0,
        // meaning no particular type is expected.
        CHECK_EQUAL(0, derived.GetExpectedParameter(8));
        CHECK_EQUAL(0, derived.GetExpectedParameter(100000));
        CHECK(derived.GetMessageCallback(-1) == nullptr);
    }
}
