/*
 * Plays the player's frames by hand for script tests. BeginFrame advances the clock and runs the
 * frame-start and fixed-step passes, the test then acts as a script's Update would, and EndFrame
 * runs the later passes; after each step the script log is drained into the trace under that
 * step's name. While the fixture lives, its own delayed-call manager and clock stand in for the
 * installed ones, which the destructor puts back. The log is drained at both ends so that one
 * test's calls do not show up in another's trace.
 */
#pragma once
// Test fixture of the coroutine, delayed-invocation and component look-up
// suites: the test game loaded, a delayed-call manager with its own clock,
// script components on game objects, and a frame that runs the delayed-call
// passes in the player's order and reports which pass ran which script calls.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptManagerTestData.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectLifetime.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

#include <string>
#include <vector>

namespace scriptframetest
{
    // A script component of the test game's class, added and awoken as code adds it.
    inline MonoBehaviour& AddGameScript(Norvo::GameObject& gameObject, const char* className)
    {
        // The order matters: the component is attached to its game object before it gets its
        // class, and is awoken last, when both are in place.
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
            Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
        behaviour->Reset();
        gameObject.AddComponentInternal(behaviour);
        behaviour->SetClass(scriptmanagertest::GameClass("", className));
        behaviour->AwakeFromLoad(kAwakeCreatedByCode);
        return *behaviour;
    }

    // Time stands still unless the fixture moves it, so delays expire at frames a test can count.
    class FrameClock : public DelayedCallClock
    {
    public:
        double GetFixedStepTime() override { return fixedTime; }
        double GetFrameTime() override { return frameTime; }
        double GetActiveTime() override { return inFixedStep ? fixedTime : frameTime; }
        int GetFrameCount() override { return frameCount; }

        double fixedTime = 0.0;
        double frameTime = 0.0;
        bool inFixedStep = false;
        int frameCount = 0;
    };

    struct ScriptFrameFixture : TestFixtureBase
    {
        // Both clocks advance by this much in each frame, so a frame holds exactly one fixed step:
        // after three frames both stand at about 0.06.
        static constexpr double kStep = 0.02;

        // The data folder has to be current before the reload looks for assemblies, and the
        // installed manager and clock are noted before they are replaced.
        ScriptFrameFixture()
            : folder(scriptmanagertest::kValidGameAssembly), scope(scriptmanagertest::StandardAssemblyNames()),
              savedDelayed(GetManagerPtrFromContext(ManagerContext::kDelayedCallManager)), savedClock(GetDelayedCallClock())
        {
            scope.Reload();
            delayed = NewTestObject<DelayedCallManager>(true);
            SetManagerPtrInContext(ManagerContext::kDelayedCallManager, delayed);
            SetDelayedCallClock(&clock);
            // The result is dropped: this only empties the log of calls made before the test.
            Calls();
        }

        ~ScriptFrameFixture() override
        {
            // Objects are kept by instance id and looked up here, because a test may have
            // destroyed one itself and a stored pointer would then dangle.
            for (int id : gameObjects)
                DestroyObjectHighLevel(Object::IDToPointer(id));
            // Destruction can make scripts log too, so the log is emptied after it.
            Calls();
            delayed->ClearAll();
            SetDelayedCallClock(savedClock);
            SetManagerPtrInContext(ManagerContext::kDelayedCallManager, savedDelayed);
        }

        // Only objects without a parent are recorded for the destructor; a child is left to go
        // with its parent.
        Norvo::GameObject& Make(const char* name, bool active = true, Norvo::GameObject* parent = nullptr)
        {
            Norvo::GameObject& gameObject = CreateGameObjectWithHideFlags(name, active, 0, "Transform", nullptr);
            if (parent != nullptr)
                static_cast<Transform*>(gameObject.QueryComponentTransform())
                    ->SetParent(static_cast<Transform*>(parent->QueryComponentTransform()));
            else
                gameObjects.push_back(gameObject.GetInstanceID());
            return gameObject;
        }

        MonoBehaviour& AddScript(Norvo::GameObject& gameObject, const char* className)
        {
            return AddGameScript(gameObject, className);
        }

        // The calls the scripts logged since the last look, "" for none.
        static std::string Calls()
        {
            ScriptingInvocation take(scriptmanagertest::GameClass("", "LifecycleLog"), "Take");
            MonoObject* result = take.Invoke();
            return result != nullptr ? scripting_cpp_string_for(reinterpret_cast<MonoString*>(result)) : std::string("<none>");
        }

        // Appends "<frame>.<pass>: <calls>" for a pass that logged anything.
        void Note(const char* pass)
        {
            const std::string calls = Calls();
            if (calls.empty())
                return;
            // With "A" logged in the first frame's early pass and "B" in its fixed pass, the trace
            // reads "1.early: A | 1.fixed: B".
            trace += (trace.empty() ? "" : " | ") + std::to_string(clock.frameCount) + "." + pass + ": " + calls;
        }

        // The start of a frame up to the scripts' Update, where tests start
        // coroutines as an Update would.
        void BeginFrame()
        {
            ++clock.frameCount;
            clock.frameTime += kStep;
            delayed->Update(DelayedCallManager::kDelayedRunAtFrameStart);
            Note("early");
            clock.fixedTime += kStep;
            // The flag is up for this one pass, so the active time is the fixed time here and the
            // frame time in the other passes.
            clock.inFixedStep = true;
            delayed->Update(DelayedCallManager::kDelayedRunInFixedStep);
            clock.inFixedStep = false;
            Note("fixed");
        }

        void EndFrame()
        {
            // Picks up what the test itself set off since BeginFrame, before a pass can add calls
            // of its own.
            Note("update");
            delayed->Update(DelayedCallManager::kDelayedRunInFrame);
            Note("afterUpdate");
            // The same pass runs a second time, for the point after LateUpdate; the separate notes
            // show which of the two runs made a call.
            delayed->Update(DelayedCallManager::kDelayedRunInFrame);
            Note("afterLateUpdate");
            delayed->Update(DelayedCallManager::kDelayedRunAtEndOfFrame);
            Note("endOfFrame");
        }

        void Frames(int count)
        {
            for (int i = 0; i < count; ++i)
            {
                BeginFrame();
                EndFrame();
            }
        }

        static MonoObject* String(const char* text) { return reinterpret_cast<MonoObject*>(scripting_string_new(text)); }

        // The folder is declared before the scope so that it is built first and destroyed last:
        // the manager goes while its assemblies' folder still exists.
        scriptmanagertest::DataFolder folder;
        scriptmanagertest::ManagerScope scope;
        Object* savedDelayed;
        DelayedCallClock* savedClock;
        DelayedCallManager* delayed;
        FrameClock clock;
        std::vector<int> gameObjects;
        std::string trace;
    };
}
