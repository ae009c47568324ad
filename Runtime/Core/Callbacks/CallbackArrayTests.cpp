/*
 * Checks the order, removal and capacity rules of CallbackArray, its behaviour when a handler
 * registers another, and that GlobalCallbacks has one instance. The int handlers append their
 * letter and argument to the shared gCalls, so one string comparison shows both which handlers ran
 * and in what order. ArrayFixture empties that string before each of its tests; a test that used
 * the handlers without the fixture would see earlier text.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <string>

namespace
{
    std::string gCalls;
    void A(int value) { gCalls += "A" + std::to_string(value); }
    void B(int value) { gCalls += "B" + std::to_string(value); }
    void C(int value) { gCalls += "C" + std::to_string(value); }

    typedef CallbackArray<void (*)(int)> IntCallbacks;
    // Plain function pointers carry no state, so RegistersC finds its array through this global,
    // which the test must set before it invokes.
    IntCallbacks* gArrayToExtend = nullptr;
    void RegistersC(int value)
    {
        gCalls += "R" + std::to_string(value);
        gArrayToExtend->Register(C);
    }

    void func1(std::string& text) { text += "func1"; }
    void func2(std::string& text) { text += "func2"; }

    struct ArrayFixture
    {
        ArrayFixture() { gCalls.clear(); }
        // The braces matter: CallbackArray has no constructor, so without them the count would
        // start indeterminate.
        IntCallbacks callbacks{};
    };
}

SUITE(CallbackArrayTests)
{
    TEST_FIXTURE(ArrayFixture, Invoke_CallsInRegistrationOrder)
    {
        callbacks.Register(B);
        callbacks.Register(A);
        callbacks.Register(B);
        callbacks.Invoke(1);
        CHECK_EQUAL("B1A1B1", gCalls);
    }

    TEST_FIXTURE(ArrayFixture, Unregister_RemovesFirstMatchAndKeepsOrder)
    {
        callbacks.Register(A);
        callbacks.Register(B);
        callbacks.Register(C);
        callbacks.Register(B);
        callbacks.Unregister(B);
        // RegistersC was never registered, so this call must leave the array as it is: A, C, B.
        callbacks.Unregister(RegistersC);
        CHECK_EQUAL(3u, callbacks.GetNumRegistered());
        CHECK(callbacks.GetCallback(0) == A);
        CHECK(callbacks.GetCallback(1) == C);
        CHECK(callbacks.GetCallback(2) == B);
        // Index 3 equals the count, the first index out of range.
        CHECK(callbacks.GetCallback(3) == nullptr);
        callbacks.Invoke(2);
        CHECK_EQUAL("A2C2B2", gCalls);
    }

    TEST_FIXTURE(ArrayFixture, Invoke_SeesHandlersRegisteredDuringTheCall)
    {
        gArrayToExtend = &callbacks;
        callbacks.Register(RegistersC);
        callbacks.Invoke(3);
        CHECK_EQUAL("R3C3", gCalls);
    }

    TEST_FIXTURE(ArrayFixture, RegistrationBeyondCapacity_IsLoggedAndDropped)
    {
        for (int i = 0; i < IntCallbacks::kMaxCallback; ++i)
            callbacks.Register(A);
        // Capture starts once all 64 slots are full, so only the rejected registration's message
        // is expected.
        logtest::LogCapture console;
        callbacks.Register(B);
        CHECK_EQUAL(64u, callbacks.GetNumRegistered());
        CHECK(!callbacks.IsRegistered(B));
        CHECK_EQUAL("Callback registration failed. Increase kMaxCallback.\n \n"
                    "(Filename: ./Runtime/Core/Callbacks/CallbackArray.h Line: 25)\n\n", console.Text());
        CHECK_EQUAL(LogType_Error, console.Lines()[0].type);
    }

    TEST(CanUnregister)
    {
        CallbackArray<void (*)(std::string&)> callbacks{};
        callbacks.Register(func1);
        callbacks.Register(func2);
        std::string text;
        callbacks.Invoke(text);  // the handlers write into the caller's string
        CHECK_EQUAL("func1func2", text);

        callbacks.Unregister(func1);
        callbacks.Unregister(func2);
        text.clear();
        callbacks.Invoke(text);
        CHECK_EQUAL("", text);
        CHECK_EQUAL(0u, callbacks.GetNumRegistered());
    }

    TEST(GlobalCallbacks_IsOneInstance)
    {
        CHECK_EQUAL(&GlobalCallbacks::Get(), &GlobalCallbacks::Get());
    }
}
