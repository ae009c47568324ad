#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/FakeScriptRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <string>

using Norvo::Component;
using Norvo::GameObject;

namespace
{
    const ClassIDType kTransformID = 4;
    const ClassIDType kScriptComponentID = 114;

    // Leaves the process-wide manager as a fresh process has it, dialog gone.
    void RestoreManager()
    {
        GetUserAuthorizationManager().Reset();
        GetUserAuthorizationManager().GetAuthorizationDialog();
    }

    struct AuthorizationFixture : TestFixtureBase
    {
        AuthorizationFixture() { RestoreManager(); }
        ~AuthorizationFixture() override { RestoreManager(); }

        UserAuthorizationManager& manager = GetUserAuthorizationManager();
    };

    struct DialogFixture : AuthorizationFixture
    {
        DialogFixture() { scripts.AddScript(scripts.AddClass("UserAuthorizationDialog")); }
        // Before the script registry goes.
        ~DialogFixture() override { RestoreManager(); }

        FakeScriptRegistry scripts;
    };

    // A script coroutine waiting on an operation; on resume it may run more.
    // Its clean-up drops the reference it took, as the scheduler's does.
    struct Coroutine
    {
        AsyncOperation* waitingOn = nullptr;
        int resumed = 0;
        int cleanedUp = 0;
        void (*onResume)(Coroutine&) = nullptr;
        AsyncOperation* requestedOnResume = nullptr;

        static void Resume(Object*, void* userData)
        {
            Coroutine& coroutine = *static_cast<Coroutine*>(userData);
            ++coroutine.resumed;
            if (coroutine.onResume != nullptr)
                coroutine.onResume(coroutine);
        }
        static void Cleanup(void* userData)
        {
            Coroutine& coroutine = *static_cast<Coroutine*>(userData);
            ++coroutine.cleanedUp;
            DetachCoroutineFromAsyncOperation(*coroutine.waitingOn);
        }

        bool Wait(AsyncOperation& operation, Object* behaviour)
        {
            waitingOn = &operation;
            return AttachCoroutineToAsyncOperation(operation, Resume, behaviour, this, Cleanup);
        }
    };

    bool IsErrorOperation(AsyncOperation* operation)
    {
        return dynamic_cast<UserAuthorizationManagerErrorOperation*>(operation) != nullptr;
    }
}

SUITE(UserAuthorizationManagerTests)
{
    TEST_FIXTURE(AuthorizationFixture, Request_ForGrantedModes_ReturnsAFinishedErrorOperation)
    {
        for (unsigned mode : {0u, 1u, 2u, 3u})
        {
            AsyncOperation* operation = manager.RequestUserAuthorization(mode);
            CHECK(IsErrorOperation(operation));
            CHECK(operation->IsDone());
            CHECK_EQUAL(0.0f, operation->GetProgress());
            // The caller holds the only reference.
            CHECK_EQUAL(1, operation->GetRefCount());
            CHECK_EQUAL(0u, manager.GetRequestedModes());
            CHECK(manager.HasUserAuthorization(mode));
            operation->Release();
        }
        CHECK(!manager.HasUserAuthorization(4));
        CHECK(!manager.HasUserAuthorization(6));
    }

    TEST_FIXTURE(AuthorizationFixture, Reply_FinishesTheRequestAndAddsTheModesOnlyWhenGranted)
    {
        struct Case
        {
            unsigned mode;
            bool granted;
            unsigned modesAfter;
        };
        const Case cases[] = {
            {4, false, 3},
            {4, true, 7},
            {5, true, 7},
            {8 | 2, false, 3},
        };
        for (const Case& test : cases)
        {
            manager.Reset();
            AsyncOperation* operation = manager.RequestUserAuthorization(test.mode);
            CHECK(!IsErrorOperation(operation));
            CHECK(!operation->IsDone());
            CHECK_EQUAL(test.mode, manager.GetRequestedModes());
            CHECK_EQUAL(2, operation->GetRefCount());

            Coroutine coroutine;
            CHECK(coroutine.Wait(*operation, NewTestObject<GameObject>(true)));
            manager.ReplyToUserAuthorizationRequest(test.granted, false);

            CHECK(operation->IsDone());
            CHECK_EQUAL(1, coroutine.resumed);
            CHECK_EQUAL(1, coroutine.cleanedUp);
            CHECK_EQUAL(test.modesAfter, manager.GetAuthorizedModes());
            CHECK_EQUAL(0u, manager.GetRequestedModes());
            CHECK_EQUAL(test.granted, manager.HasUserAuthorization(test.mode));
            // The coroutine's reference went with its clean-up, the manager's with the reply.
            CHECK_EQUAL(1, operation->GetRefCount());
            operation->Release();
        }
        manager.Reset();
        CHECK_EQUAL(3u, manager.GetAuthorizedModes());
    }

    TEST_FIXTURE(AuthorizationFixture, Request_WhilePending_LogsAndLeavesTheFirstPending)
    {
        AsyncOperation* first = manager.RequestUserAuthorization(4);
        // Even a mode that is already granted is refused while one is pending.
        for (unsigned mode : {8u, 1u})
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, "A RequestUserAuthorization is already pending.");
            AsyncOperation* second = manager.RequestUserAuthorization(mode);
            CHECK(IsErrorOperation(second));
            CHECK(second->IsDone());
            second->Release();
        }
        CHECK(!first->IsDone());
        CHECK_EQUAL(4u, manager.GetRequestedModes());

        manager.ReplyToUserAuthorizationRequest(true, true);
        CHECK(first->IsDone());
        CHECK_EQUAL(7u, manager.GetAuthorizedModes());
        first->Release();
    }

    TEST_FIXTURE(AuthorizationFixture, Reply_WithNothingPending_ChangesNothing)
    {
        manager.ReplyToUserAuthorizationRequest(true, false);
        CHECK_EQUAL(3u, manager.GetAuthorizedModes());
        CHECK_EQUAL(0u, manager.GetRequestedModes());
    }

    TEST_FIXTURE(AuthorizationFixture, Reset_DropsTheManagersReferenceAndFinishesTheOperation)
    {
        AsyncOperation* operation = manager.RequestUserAuthorization(4);
        manager.Reset();
        CHECK(operation->IsDone());
        CHECK_EQUAL(1, operation->GetRefCount());
        CHECK_EQUAL(3u, manager.GetAuthorizedModes());
        operation->Release();

        AsyncOperation* next = manager.RequestUserAuthorization(4);
        CHECK(!next->IsDone());
        next->Release();
    }

    // The resumed coroutine may reset the manager or ask again; the reply
    // must not release the finished operation a second time nor drop the new one.
    TEST_FIXTURE(AuthorizationFixture, Reply_CoroutineThatResetsOrRequestsAgain_KeepsReferencesSound)
    {
        struct Case
        {
            const char* name;
            void (*onResume)(Coroutine&);
            unsigned requestedAfter;
        };
        const Case cases[] = {
            {"reset", [](Coroutine&) { GetUserAuthorizationManager().Reset(); }, 0},
            {"request again",
             [](Coroutine& coroutine) { coroutine.requestedOnResume = GetUserAuthorizationManager().RequestUserAuthorization(8); },
             8},
        };
        for (const Case& test : cases)
        {
            manager.Reset();
            AsyncOperation* operation = manager.RequestUserAuthorization(4);
            Coroutine coroutine;
            coroutine.onResume = test.onResume;
            CHECK(coroutine.Wait(*operation, NewTestObject<GameObject>(true)));
            manager.ReplyToUserAuthorizationRequest(true, false);

            CHECK_EQUAL(1, coroutine.resumed);
            CHECK_EQUAL(1, operation->GetRefCount());
            CHECK_EQUAL(test.requestedAfter, manager.GetRequestedModes());
            operation->Release();
            if (coroutine.requestedOnResume != nullptr)
            {
                CHECK(!IsErrorOperation(coroutine.requestedOnResume));
                CHECK_EQUAL(2, coroutine.requestedOnResume->GetRefCount());
                coroutine.requestedOnResume->Release();
            }
        }
    }

    TEST_FIXTURE(DialogFixture, Dialog_ExistsOnlyWhileARequestIsPending)
    {
        const size_t objectsBefore = Object::GetLoadedObjectCount();
        CHECK(manager.GetAuthorizationDialog() == nullptr);
        CHECK_EQUAL(objectsBefore, Object::GetLoadedObjectCount());

        AsyncOperation* operation = manager.RequestUserAuthorization(4);
        Component* dialog = manager.GetAuthorizationDialog();
        CHECK(dialog != nullptr);
        if (dialog == nullptr)
            return;
        CHECK_EQUAL(kScriptComponentID, dialog->GetClassID());
        GameObject& dialogObject = *dialog->GetGameObjectPtr();
        CHECK_EQUAL(manager.GetDialogInstanceID(), dialogObject.GetInstanceID());
        CHECK_EQUAL(std::string(), std::string(dialogObject.GetName()));
        CHECK_EQUAL(1, dialogObject.GetHideFlags());
        CHECK_EQUAL(2, dialogObject.GetComponentCount());
        CHECK_EQUAL(kTransformID, dialogObject.GetComponentClassIDAtIndex(0));

        // Every later GUI event gets the same dialog.
        CHECK(manager.GetAuthorizationDialog() == dialog);
        const int dialogID = dialogObject.GetInstanceID();

        manager.ReplyToUserAuthorizationRequest(false, false);
        // Still there until the GUI asks again.
        CHECK(Object::IDToPointer(dialogID) != nullptr);
        CHECK(manager.GetAuthorizationDialog() == nullptr);
        CHECK(Object::IDToPointer(dialogID) == nullptr);
        CHECK_EQUAL(objectsBefore, Object::GetLoadedObjectCount());
        operation->Release();
    }

    TEST_FIXTURE(DialogFixture, Dialog_DestroyedByOthersWhilePending_IsMadeAgain)
    {
        AsyncOperation* operation = manager.RequestUserAuthorization(4);
        Component* dialog = manager.GetAuthorizationDialog();
        CHECK(dialog != nullptr);
        if (dialog == nullptr)
            return;
        const int firstID = manager.GetDialogInstanceID();
        DestroyObjectHighLevel(&*dialog->GetGameObjectPtr(), true);

        CHECK(manager.GetAuthorizationDialog() != nullptr);
        CHECK(manager.GetDialogInstanceID() != firstID);
        CHECK(Object::IDToPointer(manager.GetDialogInstanceID()) != nullptr);
        operation->Release();
    }

    TEST_FIXTURE(AuthorizationFixture, Dialog_WithoutTheDialogScript_LogsAndGivesNoComponent)
    {
        AsyncOperation* operation = manager.RequestUserAuthorization(4);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Can't add component because class 'UserAuthorizationDialog' doesn't exist!");
        CHECK(manager.GetAuthorizationDialog() == nullptr);
        // The bare dialog object is kept, so the error comes once per request.
        CHECK(Object::IDToPointer(manager.GetDialogInstanceID()) != nullptr);
        CHECK(manager.GetAuthorizationDialog() == nullptr);

        manager.ReplyToUserAuthorizationRequest(true, false);
        manager.GetAuthorizationDialog();
        CHECK_EQUAL(0, manager.GetDialogInstanceID());
        operation->Release();
    }
}
