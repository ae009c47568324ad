/*
 * Script calls to Game Center are run against a simulated service, and a recording bridge catches
 * what would have gone back to the scripts. The fixture resets the service, the wrappers and their
 * queues before and after a test, because that state is global. Loads finish in the background, so
 * a test waits until the service is idle and then delivers the results itself, which lets it look
 * at the moment in between. The count of released script objects shows when a native leaderboard
 * has really been destroyed.
 */
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"

#include "Platform/GameKit/GameKit.h"
#include "PlatformDependent/OSX/GameCenter/GameCenterCallbacks.h"
#include "PlatformDependent/OSX/GameCenter/GameCenterClasses.h"
#include "PlatformDependent/OSX/GameCenter/GameCenterImages.h"
#include "PlatformDependent/OSX/GameCenter/GcAchievement.h"
#include "PlatformDependent/OSX/GameCenter/GcLeaderboard.h"
#include "PlatformDependent/OSX/GameCenter/GcLeaderboardResults.h"
#include "PlatformDependent/OSX/GameCenter/GcLocalUser.h"
#include "PlatformDependent/OSX/SystemLog.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

#include <mono/metadata/class.h>

#include <cstring>
#include <mutex>

using namespace runtimebindingstest;
using scriptframetest::ScriptFrameFixture;

namespace
{
    // Records what would reach the scripts; script objects are kept by
    // their address.
    class RecordingBridge : public GameCenterScriptBridge
    {
    public:
        // Locked, as is the release count, so that calls from different threads cannot corrupt the
        // record.
        void Deliver(const GcScriptCall& call) override
        {
            std::lock_guard<std::mutex> lock(mutex);
            calls.push_back(call);
        }
        // The handle is the bare address with no collector handle behind it, so releasing one has
        // nothing to free and merely counts.
        GcScriptObjectHandle KeepObject(void* scriptObject) override { return GcScriptObjectHandle(reinterpret_cast<std::uintptr_t>(scriptObject)); }
        void ReleaseObject(GcScriptObjectHandle) override
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++released;
        }
        std::mutex mutex;
        std::vector<GcScriptCall> calls;
        int released = 0;
    };

    // Waiting comes first, so that no background load can finish into state that has just been
    // reset. Leftover leaderboard results are delivered before the callback queue is cleared, so
    // anything that delivery queues is dropped as well.
    void ResetGameCenter()
    {
        gamekit::testing::WaitUntilIdle();
        gamekit::testing::Reset();
        GameCenter::ResetGCClassesForTests();
        GameCenter::GcLocalUser::DestroyForTests();
        GameCenter::GcAchievement::ClearCacheForTests();
        GameCenter::DeliverLeaderboardResults();
        GameCenter::ClearQueuedCallbacks();
    }

    struct GameCenterBindingsFixture : ScriptFrameFixture
    {
        GameCenterBindingsFixture()
        {
            ResetGameCenter();
            GameCenter::SetScriptBridge(&bridge);
        }
        ~GameCenterBindingsFixture() override
        {
            // The reset delivers leftovers, so it runs while the bridge is still installed and
            // alive; the pointer is withdrawn before the member itself is destroyed.
            ResetGameCenter();
            GameCenter::SetScriptBridge(nullptr);
        }

        template<class... Adders>
        std::string GameCenterProbe(const char* scenario, Adders... adders)
        {
            return ProbeOf("GameCenterProbe", scenario, adders...);
        }

        // Null when the engine assembly has no such class.
        MonoObject* NewLeaderboard()
        {
            MonoClass* klass = scripting_class_from_name(GetEngineAssemblyImage(), "NorvoEngine.SocialPlatforms.GameCenter", "GcLeaderboard");
            return klass != nullptr ? scripting_object_new(klass) : nullptr;
        }

        // Reads the pointer straight out of the script object, so a test can see which native
        // leaderboard it owns. Mono counts a field's offset from the start of the object, header
        // included, which is why it is added to the object's own address.
        static GameCenter::GcLeaderboard* NativeOf(MonoObject* leaderboard)
        {
            MonoClassField* field = mono_class_get_field_from_name(scripting_object_get_class(leaderboard), "m_InternalLeaderboard");
            GameCenter::GcLeaderboard* native = nullptr;
            std::memcpy(&native, reinterpret_cast<char*>(leaderboard) + mono_field_get_offset(field), sizeof(native));
            return native;
        }

        RecordingBridge bridge;
        // The wrapper's console lines stay out of the system log.
        ScopedHook<SystemLogHandler> systemLog{gSystemLogHandlerHook, [](const std::string&) {}};
    };
}

SUITE(GameCenterBindingsTests)
{
    TEST_FIXTURE(GameCenterBindingsFixture, EveryDeclaredCallResolves)
    {
        struct Case
        {
            const char* className;
            int count;
        };
        // These counts match the rows registered for the two classes in the bindings' table; a new
        // call needs both changed.
        const Case cases[] = {{"GameCenterPlatform", 18}, {"GcLeaderboard", 4}};
        for (const Case& test : cases)
        {
            std::string unresolved;
            CHECK_EQUAL(test.count, bindingstest::CountInternalCalls("NorvoEngine.SocialPlatforms.GameCenter", test.className, &unresolved));
            CHECK_EQUAL("", unresolved);
        }
    }

    TEST_FIXTURE(GameCenterBindingsFixture, FrameworkMissing_AuthenticateAnswersFalseAtOnce_UserTextsAreEmptyNotNull)
    {
        gamekit::testing::SetFrameworkMissing(true);
        CHECK_EQUAL("ok", GameCenterProbe("Authenticate"));
        // No waiting or delivery step comes before this check: the answer must already be there
        // when the call returns. The value 0 is the "false".
        REQUIRE CHECK_EQUAL(1u, bridge.calls.size());
        CHECK_EQUAL("AuthenticateCallbackWrapper", std::string(bridge.calls[0].name));
        CHECK_EQUAL(GcScriptCall::kInt, bridge.calls[0].kind);
        CHECK_EQUAL(0, bridge.calls[0].value);
        // The brackets make the two empty texts visible.
        CHECK_EQUAL("[] False [] False False", GameCenterProbe("User"));
    }

    // The local user's picture reaches the script as a texture: the 76 x 76
    // placeholder until a signed-in user's photo has arrived, then the photo.
    TEST_FIXTURE(GameCenterBindingsFixture, UserImage_IsThePlaceholderThenThePhoto)
    {
        // "same:True" means that two reads gave one and the same texture, which rests on the
        // bindings remembering the last one they made.
        CHECK_EQUAL("Texture2D 76x76 ARGB32 same:True", GameCenterProbe("UserImage"));
        gamekit::testing::Account account;
        account.local = gamekit::Player{"Me", "G:1", false};
        gamekit::testing::SignIn(account);
        CHECK_EQUAL("ok", GameCenterProbe("Authenticate"));
        // Signing in does not bring the photo by itself, so the placeholder is still shown.
        CHECK_EQUAL("Texture2D 76x76 ARGB32 same:True", GameCenterProbe("UserImage"));
        // The photo the service's sign-in hands over; that flow starts from a
        // sign-in view, which this host does not show.
        gamekit::Image photo;
        photo.width = 48.0f;
        photo.height = 48.0f;
        GameCenter::GcLocalUser::GetInstance()->SetUserImage(
            GameCenter::PhotoOrPlaceholder(std::make_shared<const gamekit::Image>(photo)));
        // A new picture must replace the remembered texture, and the new size proves that it did.
        CHECK_EQUAL("Texture2D 48x48 ARGB32 same:True", GameCenterProbe("UserImage"));
    }

    TEST_FIXTURE(GameCenterBindingsFixture, Leaderboard_LoadsWithUsersInTheFirstTen_ASecondLoadReplacesTheFirst)
    {
        MonoObject* board = NewLeaderboard();
        REQUIRE CHECK(board != nullptr);
        CHECK_EQUAL("False", GameCenterProbe("Loading", Obj(board)));

        CHECK_EQUAL("ok", GameCenterProbe("LoadScoresWithUsers", Obj(board)));
        GameCenter::GcLeaderboard* first = NativeOf(board);
        REQUIRE CHECK(first != nullptr);
        // This load takes no range from the script, so the range of 1 to 10 and the player scope
        // of 0 are filled in natively. The empty second id keeps its place in the list and is not
        // dropped.
        const gamekit::LeaderboardRef service = first->GetServiceLeaderboard();
        REQUIRE CHECK(service != nullptr);
        CHECK_EQUAL(1, service->rangeLocation);
        CHECK_EQUAL(10, service->rangeLength);
        CHECK_EQUAL(0, service->playerScope);
        CHECK_EQUAL(1, service->timeScope);
        CHECK(std::vector<std::string>({"G:1", ""}) == service->playerIDs);

        CHECK_EQUAL("ok", GameCenterProbe("LoadScores", Obj(board), Int(5), Int(20)));
        // The second load has dropped the first leaderboard, so "first" must not be used from here
        // on. One release shows that it was destroyed at once, this being the main thread.
        GameCenter::GcLeaderboard* second = NativeOf(board);
        REQUIRE CHECK(second != nullptr);
        CHECK_EQUAL(1, bridge.released);
        CHECK_EQUAL(5, second->GetServiceLeaderboard()->rangeLocation);
        CHECK_EQUAL(20, second->GetServiceLeaderboard()->rangeLength);

        // Nobody is signed in: both loads fail; only the living board's
        // outcome is reported, through the platform callback.
        gamekit::testing::WaitUntilIdle();
        GameCenter::DeliverLeaderboardResults();
        // The first dispose clears the field and the second finds it null, so the count rises from
        // 1 to 2 and not to 3.
        CHECK_EQUAL("ok", GameCenterProbe("DisposeTwice", Obj(board)));
        CHECK(NativeOf(board) == nullptr);
        CHECK_EQUAL(2, bridge.released);
        CHECK_EQUAL("False", GameCenterProbe("Loading", Obj(board)));
    }

    TEST_FIXTURE(GameCenterBindingsFixture, Leaderboard_ResultsOfAReplacedLoadNeverReachTheScriptObject)
    {
        gamekit::testing::Account account;
        account.local = gamekit::Player{"Me", "G:1", false};
        account.leaderboardTitle = "Best";
        gamekit::testing::SignIn(account);
        MonoObject* board = NewLeaderboard();
        GameCenterProbe("LoadScores", Obj(board), Int(1), Int(10));
        gamekit::testing::WaitUntilIdle();
        // The first load has finished but its result still waits in the queue, which is the moment
        // the next load has to cope with.
        CHECK_EQUAL(1u, GameCenter::GetQueuedLeaderboardResultCount());
        // Loaded again before the main thread delivered: the first results go.
        GameCenterProbe("LoadScores", Obj(board), Int(1), Int(10));
        gamekit::testing::WaitUntilIdle();
        GameCenter::DeliverLeaderboardResults();
        // Both loads succeeded, so a stale result would show up as a second title.
        int titles = 0;
        for (const GcScriptCall& call : bridge.calls)
            titles += std::string(call.name) == "SetTitle" ? 1 : 0;
        CHECK_EQUAL(1, titles);
        GameCenterProbe("DisposeTwice", Obj(board));
    }

    TEST_FIXTURE(GameCenterBindingsFixture, Leaderboard_DisposedOnAWorker_IsDestroyedOnTheMainThread)
    {
        MonoObject* board = NewLeaderboard();
        GameCenterProbe("LoadScores", Obj(board), Int(1), Int(10));
        CHECK_EQUAL("ok", GameCenterProbe("DisposeOnWorker", Obj(board)));
        // The worker clears the field straight away, but the native object just joins the waiting
        // list: nothing is released until the main thread runs the callbacks below.
        CHECK(NativeOf(board) == nullptr);
        CHECK_EQUAL(0, bridge.released);
        CHECK_EQUAL(1u, GameCenter::GetLeaderboardsAwaitingDestructionCount());
        gamekit::testing::WaitUntilIdle();
        GameCenter::ExecuteGameCenterCallbacks();
        CHECK_EQUAL(0u, GameCenter::GetLeaderboardsAwaitingDestructionCount());
        CHECK_EQUAL(1, bridge.released);
    }

    // Needs no Game Center state, so it uses the plain script fixture and names the probe class
    // itself.
    TEST_FIXTURE(ScriptFrameFixture, RuntimeUndo_AcceptsNullsAndChangesNothing_RefusesOtherThreads)
    {
        Norvo::GameObject& parent = Make("Parent");
        Norvo::GameObject& child = Make("Child", true, &parent);
        MonoObject* transform = Scripting::ScriptingWrapperFor(child.QueryComponentTransform());
        CHECK_EQUAL("True True", ProbeOf("GameCenterProbe", "Undo", Obj(transform)));

        const char* const message = "RecordObject can only be called from the main thread.";
        ExpectLogMessageTriggeredByTest(LogType_Error, message);
        const std::string seen = ProbeOf("GameCenterProbe", "UndoOnWorker");
        // Finding the text at position 0 checks the beginning alone; whatever follows the message
        // is left open.
        CHECK_EQUAL(0u, seen.find(std::string("System.ArgumentException: ") + message));
    }
}
