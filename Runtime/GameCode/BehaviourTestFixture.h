#pragma once
// A concrete behaviour for the behaviour suites: it joins the manager it is
// given and records its phase calls and its joining and leaving.
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <functional>
#include <string>
#include <vector>

namespace behaviourtest
{
    // Phase calls of every test behaviour in order: the name, with "F" for
    // FixedUpdate and "L" for LateUpdate.
    inline std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }

    inline std::string JoinedCalls()
    {
        std::string text;
        for (const std::string& call : Calls())
            text += (text.empty() ? "" : " ") + call;
        return text;
    }

    class TestBehaviour : public Behaviour
    {
    public:
        TestBehaviour(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode), node(this) {}

        void AddToManager() override
        {
            ++adds;
            if (manager != nullptr)
                manager->AddBehaviour(node, executionOrder);
        }
        void RemoveFromManager() override
        {
            ++removes;
            BaseBehaviourManager::RemoveBehaviour(node);
        }
        void Update() override { Called(name); }
        void FixedUpdate() override { Called(name + "F"); }
        void LateUpdate() override { Called(name + "L"); }

        std::string name;
        BaseBehaviourManager* manager = nullptr;
        int executionOrder = 0;
        ListNode<Behaviour> node;
        int adds = 0;
        int removes = 0;
        std::function<void()> onCall;

    private:
        void Called(const std::string& call)
        {
            Calls().push_back(call);
            if (onCall)
                onCall();
        }
    };

    struct BehaviourFixture : TestFixtureBase
    {
        BehaviourFixture() { Calls().clear(); }
        ~BehaviourFixture() override { Calls().clear(); }

        // Not yet in any manager: its game object is added by the caller.
        TestBehaviour* NewBehaviour(const char* name, BaseBehaviourManager& into, int executionOrder = 0)
        {
            TestBehaviour* behaviour = NewTestObject<TestBehaviour>(true);
            behaviour->name = name;
            behaviour->manager = &into;
            behaviour->executionOrder = executionOrder;
            return behaviour;
        }
    };
}
