#include "Runtime/Bindings/AsyncOperationBindings.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"

#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

using namespace runtimebindingstest;
using scriptframetest::ScriptFrameFixture;

namespace
{
    // An operation that keeps its priority and counts its deletions.
    class PriorityOperation : public AsyncOperation
    {
    public:
        explicit PriorityOperation(int& deletions) : m_Deletions(deletions) {}
        bool IsDone() override { return false; }
        float GetProgress() override { return 0.25f; }
        int GetPriority() override { return m_Priority; }
        void SetPriority(int priority) override { m_Priority = priority; }

    protected:
        ~PriorityOperation() override { ++m_Deletions; }

    private:
        int& m_Deletions;
        int m_Priority = 5;
    };

    std::string Op(const char* scenario, MonoObject* operation) { return ProbeOf("AsyncOperationProbe", scenario, Obj(operation)); }
    std::string Op(const char* scenario, MonoObject* operation, int value)
    {
        return ProbeOf("AsyncOperationProbe", scenario, Obj(operation), Int(value));
    }
}

SUITE(AsyncOperationBindingsTests)
{
    TEST_FIXTURE(ScriptFrameFixture, Priority_NegativeIsLoggedAndStoredAsZero)
    {
        int deletions = 0;
        MonoObject* script = bindings::AsyncOperationToScript(new PriorityOperation(deletions));
        CHECK_EQUAL("3", Op("Priority", script, 3));
        ExpectLogMessageTriggeredByTest(LogType_Error, "Priority can't be set to negative value");
        CHECK_EQUAL("0", Op("Priority", script, -3));
        // Scene activation: the base class always allows it.
        CHECK_EQUAL("False 25 True", Op("State", script));
        CHECK_EQUAL("ok", Op("Destroy", script));
        CHECK_EQUAL(1, deletions);
    }

    TEST_FIXTURE(ScriptFrameFixture, InternalDestroy_FreesOnlyAtTheLastReference_ThenTheObjectIsEmpty)
    {
        int deletions = 0;
        PriorityOperation* operation = new PriorityOperation(deletions);
        operation->Retain();  // another owner, as a pending request's manager
        MonoObject* script = bindings::AsyncOperationToScript(operation);
        CHECK_EQUAL("ok", Op("Destroy", script));
        CHECK_EQUAL(0, deletions);
        CHECK_EQUAL(1, operation->GetRefCount());
        operation->Release();
        CHECK_EQUAL(1, deletions);

        const std::string getRef = "System.NullReferenceException: GetRef";
        CHECK_EQUAL(getRef, Op("Destroy", script));
        CHECK_EQUAL(getRef, Op("State", script));
        // The message comes before the look-up.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Priority can't be set to negative value");
        CHECK_EQUAL(getRef, Op("Priority", script, -1));
    }
}
