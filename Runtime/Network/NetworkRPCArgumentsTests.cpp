/*
 * Runs RPC arguments through a full send and receive inside the script runtime and compares what
 * the called script method was given. The fixture packs into one BitStream, rewinds it and unpacks
 * it again, so no network is involved. The script classes log the names of called methods and keep
 * the last arguments; Take and TakeLast fetch these after the call under test. Beyond round trips,
 * the tests pin down the number of bits, the error texts, the order in which scripts are tried,
 * the refusal of malformed bytes and the callback for script-written state.
 */
#include "Platform/LegacyNetKit/BitStream.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/ScriptFrameFixture.h"
#include "Runtime/Network/NetworkMessageInfo.h"
#include "Runtime/Network/NetworkRPCArguments.h"
#include "Runtime/Network/NetworkRPCTestSupport.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkStateSerialization.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <UnitTest++/UnitTest++.h>
#include <cstring>
#include <string>
#include <vector>

using legacynet::BitStream;
using scriptframetest::ScriptFrameFixture;

using rpctest::Args;
using rpctest::Box;
using rpctest::CorlibClass;
using rpctest::Float;
using rpctest::Int;

namespace
{

// T must have the size of the class's elements, because the values are copied as raw memory. An
// empty list makes an empty array and skips the copy.
template<typename T>
MonoObject* Array(MonoClass* element, const std::vector<T>& values)
{
    MonoArray* array = scripting_array_new(element, sizeof(T), uint32_t(values.size()));
    if (!values.empty())
        std::memcpy(scripting_array_element_ptr(array, 0, sizeof(T)), values.data(), values.size() * sizeof(T));
    return reinterpret_cast<MonoObject*>(array);
}

// One stream serves as both ends: Send clears and fills it, Receive rewinds and reads it, so a
// test can also put its own bytes in between.
struct RpcFixture : ScriptFrameFixture
{
    Norvo::GameObject& target = Make("Target");
    BitStream stream;

    RpcFixture() { Take(); }

    bool Send(Norvo::GameObject& object, const char* name, const std::vector<MonoObject*>& values)
    {
        stream.Reset();
        return PackRPCParameters(object, name, stream, Args(values), nullptr);
    }

    void Receive(Norvo::GameObject& object, const char* name, int sender = 1)
    {
        // Puts the first argument at bit 0, which is where UnpackAndInvokeRPCMethod takes its
        // start. The view ID and the time 2.5 are fixed here and expected again by
        // MessageInfoIsFilledInByTheReceiver.
        stream.ResetReadPointer();
        UnpackAndInvokeRPCMethod(object, name, stream, sender, NetworkViewID::FromFields(0, 12, 0), 2.5, nullptr);
    }

    static std::string Take() { return rpctest::TakeCalls(); }

    // The values the last receiver was given.
    static std::vector<MonoObject*> TakeLast()
    {
        // The receiver's arguments live on the script side, so a script call fetches them. A null
        // result gives an empty list, which the count checks in the tests then catch.
        ScriptingInvocation take(scriptmanagertest::GameClass("", "RpcLog"), "TakeLast");
        MonoArray* last = reinterpret_cast<MonoArray*>(take.Invoke());
        std::vector<MonoObject*> values;
        for (uint32_t i = 0; last && i < scripting_array_length_safe(last); ++i)
            values.push_back(*static_cast<MonoObject**>(scripting_array_element_ptr(last, i, sizeof(MonoObject*))));
        return values;
    }

    template<typename T>
    static T Unbox(MonoObject* object)
    {
        T value;
        std::memcpy(&value, scripting_object_unbox(object), sizeof(T));
        return value;
    }
};
} // namespace

SUITE(NetworkRPCArgumentsTests)
{
    TEST_FIXTURE(RpcFixture, EverySupportedTypeRoundTrips)
    {
        AddScript(target, "RpcTargets");
        const CoreScriptingClasses& core = GetCoreScriptingClasses();
        const unsigned viewFields[3] = {2, 5, 1};
        const std::vector<MonoObject*> values = {
            Box(CorlibClass("Boolean"), uint8_t(1)), Int(-7), Float(1.5F), reinterpret_cast<MonoObject*>(scripting_string_new("hé")),
            Box(core.networkPlayer, 9), scripting_value_box(core.networkViewID, const_cast<unsigned*>(viewFields)),
            Box(core.vector3, Vector3f(1, 2, 3)), Box(core.quaternion, Quaternionf(0, 0, 1, 0)),
            Array(CorlibClass("Int32"), std::vector<int>{4, 5}), Array(core.vector3, std::vector<Vector3f>{Vector3f(7, 8, 9)})};
        REQUIRE CHECK(Send(target, "Everything", values));
        // bool 1, int and float 32 each, string 16 + 3 bytes, player 32, view ID 16,
        // vectors, rotation, arrays of 32 + their bytes.
        CHECK_EQUAL(1u + 32 + 32 + 40 + 32 + 16 + 96 + 128 + 32 + 64 + 32 + 96, stream.GetNumberOfBitsUsed());
        Receive(target, "Everything");
        CHECK_EQUAL("Everything", Take());
        const std::vector<MonoObject*> got = TakeLast();
        REQUIRE CHECK_EQUAL(10u, got.size());
        CHECK_EQUAL(1, Unbox<uint8_t>(got[0]));
        CHECK_EQUAL(-7, Unbox<int>(got[1]));
        CHECK_EQUAL(1.5F, Unbox<float>(got[2]));
        CHECK_EQUAL("hé", scripting_cpp_string_for(reinterpret_cast<MonoString*>(got[3])));
        CHECK_EQUAL(9, Unbox<int>(got[4]));
        const NetworkViewID id = Unbox<NetworkViewID>(got[5]);
        CHECK(id == NetworkViewID::FromFields(2, 5, 1));
        CHECK_EQUAL(3.0F, Unbox<Vector3f>(got[6]).z);
        CHECK_EQUAL(1.0F, Unbox<Quaternionf>(got[7]).z);
        MonoArray* ints = reinterpret_cast<MonoArray*>(got[8]);
        REQUIRE CHECK_EQUAL(2u, scripting_array_length_safe(ints));
        CHECK_EQUAL(5, *static_cast<int*>(scripting_array_element_ptr(ints, 1, 4)));
        MonoArray* vectors = reinterpret_cast<MonoArray*>(got[9]);
        REQUIRE CHECK_EQUAL(1u, scripting_array_length_safe(vectors));
        CHECK_EQUAL(8.0F, static_cast<Vector3f*>(scripting_array_element_ptr(vectors, 0, 12))->y);
    }

    TEST_FIXTURE(RpcFixture, MessageInfoIsFilledInByTheReceiver)
    {
        AddScript(target, "RpcTargets");
        // One argument for two parameters: the message record is left out by the sender and takes
        // no bits, so the stream holds just the int's 32.
        REQUIRE CHECK(Send(target, "WithInfo", {Int(3)}));
        CHECK_EQUAL(32u, stream.GetNumberOfBitsUsed());
        Receive(target, "WithInfo", 4);
        CHECK_EQUAL("WithInfo", Take());
        const std::vector<MonoObject*> got = TakeLast();
        REQUIRE CHECK_EQUAL(2u, got.size());
        CHECK_EQUAL(3, Unbox<int>(got[0]));
        const NetworkMessageInfo info = Unbox<NetworkMessageInfo>(got[1]);
        CHECK_EQUAL(2.5, info.timestamp);
        CHECK_EQUAL(4, info.sender);
        CHECK(info.viewID == NetworkViewID::FromFields(0, 12, 0));
    }

    TEST_FIXTURE(RpcFixture, RefusedArgumentsSendNothing)
    {
        AddScript(target, "RpcTargets");
        struct Case { const char* method; std::vector<MonoObject*> args; const char* error; };
        // The first two cases fail at different checks, told apart by 'rpc' and 'RPC' in the text.
        // Two arguments for one parameter fail the count test at once; one for two passes it, as a
        // message record could be missing, and is refused when the second parameter turns out to
        // be a float.
        const Case cases[] = {
            {"OneInt", {Int(1), Int(2)},
             "Sending RPC 'OneInt' failed because the number of supplied parameters doesn't match the rpc declaration. Expected 1 but got 2 parameters."},
            {"IntFloat", {Int(1)},
             "Sending RPC 'IntFloat' failed because the number of supplied parameters doesn't match the RPC declaration. Expected 2 but got 1 parameters."},
            {"OneInt", {nullptr}, "Sending RPC failed because 'OneInt' parameter 0 was null"},
            {"IntFloat", {Int(1), Box(CorlibClass("Double"), 2.0)},
             "Sending RPC failed because 'IntFloat' parameter 1 didn't match the RPC declaration. Expected 'System.Single' but got 'System.Double'"},
            {"Lone", {Box(CorlibClass("Byte"), uint8_t(3))}, "Sending RPC failed because 'Lone' parameter 0 (System.Byte) is not supported."},
            {"Texts", {Array(CorlibClass("String"), std::vector<MonoObject*>{nullptr})},
             "Sending RPC failed because 'Texts' parameter 0 (System.String[]) is not supported."},
            {"Missing", {}, "RPC call failed because the function 'Missing' does not exist in the any script attached to'Target'"},
        };
        for (const Case& c : cases)
        {
            logtest::LogCapture capture;
            CHECK(!Send(target, c.method, c.args));
            // For the case with a good int before a bad second argument, this shows that checking
            // ends before writing starts.
            CHECK_EQUAL(0u, stream.GetNumberOfBitsUsed());
            CHECK(capture.Text().find(c.error) != std::string::npos);
            // One refusal logs one error: the callers of the failed check add none of their own.
            CHECK_EQUAL(1u, capture.Count());
        }
    }

    TEST_FIXTURE(RpcFixture, IntArrayForFloatArrayArrivesAsFloats)
    {
        AddScript(target, "RpcTargets");
        const float one = 1.0F;
        int bits = 0;
        // The int carries the bit pattern of 1.0F, 0x3F800000, so the receiver's float[] shows 1.0
        // only if the elements travel as memory and are not converted.
        std::memcpy(&bits, &one, 4);
        REQUIRE CHECK(Send(target, "Floats", {Array(CorlibClass("Int32"), std::vector<int>{bits, 0})}));
        Receive(target, "Floats");
        CHECK_EQUAL("Floats", Take());
        const std::vector<MonoObject*> got = TakeLast();
        REQUIRE CHECK_EQUAL(1u, got.size());
        MonoArray* floats = reinterpret_cast<MonoArray*>(got[0]);
        REQUIRE CHECK_EQUAL(2u, scripting_array_length_safe(floats));
        CHECK_EQUAL(1.0F, *static_cast<float*>(scripting_array_element_ptr(floats, 0, 4)));
    }

    TEST_FIXTURE(RpcFixture, LongStringIsReportedAndArrivesCut)
    {
        AddScript(target, "RpcTargets");
        const std::string text(5000, 'q');
        logtest::LogCapture capture;
        // The send still succeeds with the text over the limit: the error is a report, not a
        // refusal.
        REQUIRE CHECK(Send(target, "Text", {reinterpret_cast<MonoObject*>(scripting_string_new(text.c_str()))}));
        CHECK(capture.Text().find("Strings sent via RPC calls may not be larger than 4096 UTF8 characters") != std::string::npos);
        Receive(target, "Text");
        const std::vector<MonoObject*> got = TakeLast();
        REQUIRE CHECK_EQUAL(1u, got.size());
        // Of the 5000 bytes the first 4095 arrive; in plain ASCII a byte is a character.
        CHECK_EQUAL(text.substr(0, 4095), scripting_cpp_string_for(reinterpret_cast<MonoString*>(got[0])));
    }

    TEST_FIXTURE(RpcFixture, MethodWithoutTheAttributeStopsTheSearch)
    {
        // The order matters: the script without the attribute is added first, so the walk meets it
        // before RpcTargets, which could have taken the call.
        AddScript(target, "RpcWithoutAttribute");
        AddScript(target, "RpcTargets");
        logtest::LogCapture capture;
        CHECK(!Send(target, "OneInt", {Int(1)}));
        const char* error = "RPC call failed because the function 'OneInt' in 'RpcWithoutAttribute' does not have the RPC attribute.";
        CHECK(capture.Text().find(error) != std::string::npos);
        // The refused send left no argument, so one int is written by hand. The receiving side
        // then has valid bits, and its failure can only come from the attribute.
        stream.Reset();
        stream.Write(int32_t(1));
        capture.Clear();
        Receive(target, "OneInt");
        CHECK_EQUAL("", Take());
        CHECK(capture.Text().find(error) != std::string::npos);
    }

    TEST_FIXTURE(RpcFixture, SecondScriptIsCalledOnlyWhenTheFirstFails)
    {
        struct Case { const char* first; const char* calls; };
        // RpcThrowingTarget logs its call and then throws, so the walk goes on and RpcSecondTarget
        // reads the same argument again. When RpcTargets succeeds, the second script is not
        // called.
        const Case cases[] = {{"RpcTargets", "OneInt"}, {"RpcThrowingTarget", "ThrowingOneInt SecondOneInt"}};
        for (const Case& c : cases)
        {
            Norvo::GameObject& object = Make("Pair");
            AddScript(object, c.first);
            AddScript(object, "RpcSecondTarget");
            logtest::LogCapture capture;
            REQUIRE CHECK(Send(object, "OneInt", {Int(6)}));
            // Both declarations were checked, the argument written once.
            CHECK_EQUAL(32u, stream.GetNumberOfBitsUsed());
            Receive(object, "OneInt");
            CHECK_EQUAL(c.calls, Take());
        }
    }

    TEST_FIXTURE(RpcFixture, RpcReturningACoroutineStartsIt)
    {
        AddScript(target, "RpcTargets");
        REQUIRE CHECK(Send(target, "Later", {Int(4)}));
        Receive(target, "Later");
        // The body runs only as a started coroutine; it waits a frame after.
        CHECK_EQUAL("Later", Take());
    }

    TEST_FIXTURE(RpcFixture, HostileArgumentsAreRefusedBeforeInvoking)
    {
        AddScript(target, "RpcTargets");
        struct Case { const char* method; std::vector<unsigned char> bytes; };
        // Besides the two array claims, IntFloat holds a whole int but 8 of the float's 32 bits,
        // Text has one byte behind a length that claims more, and OneInt has no bits at all.
        const Case cases[] = {
            // 10^9 floats claimed, four bytes present.
            {"Floats", {0x3B, 0x9A, 0xCA, 0x00, 1, 2, 3, 4}},
            {"Floats", {0xFF, 0xFF, 0xFF, 0xFF}},
            {"IntFloat", {0, 0, 0, 1, 0x3F}},
            {"Text", {0x0F, 0xFF, 'a'}},
            {"OneInt", {}},
        };
        for (const Case& c : cases)
        {
            stream.Reset();
            stream.WriteBytes(c.bytes.data(), c.bytes.size());
            logtest::LogCapture capture;
            // An array of 10^9 floats would take about 4 GB, far above the 64 MiB allowed below,
            // so the heap size shows whether the count was checked before the allocation.
            const int64_t heapBefore = scripting_gc_get_heap_size();
            Receive(target, c.method);
            // No script array was made for the claimed count.
            CHECK(scripting_gc_get_heap_size() - heapBefore < (int64_t(64) << 20));
            CHECK_EQUAL("", Take());
            const std::string expected = std::string("Failed to invoke arriving RPC method because the parameters didn't match the function "
                                                     "declaration. '") + c.method + "' of 'RpcTargets'.";
            CHECK(capture.Text().find(expected) != std::string::npos);
        }
    }

    TEST_FIXTURE(RpcFixture, ScriptStateCallbackSeesThePackerOnlyDuringTheCall)
    {
        MonoBehaviour& script = AddScript(target, "StateSerializer");
        BitstreamPacker packer(stream, false);
        NetworkMessageInfo info;
        info.timestamp = 4.0;
        info.sender = 2;
        // A false result does not mean that the callback was skipped: the log below shows that it
        // ran.
        CHECK(!SerializeMono(script, packer, info));
        CHECK_EQUAL("OnSerializeNetworkView", Take());
        const std::vector<MonoObject*> got = TakeLast();
        REQUIRE CHECK_EQUAL(3u, got.size());
        CHECK(Unbox<BitstreamPacker*>(got[2]) == &packer);
        CHECK_EQUAL(2, Unbox<NetworkMessageInfo>(got[1]).sender);
        CHECK_EQUAL(4.0, Unbox<NetworkMessageInfo>(got[1]).timestamp);
        // The kept stream no longer names the packer.
        void* native = reinterpret_cast<void*>(1);
        MonoClassField* field = scripting_class_get_field_from_name(GetCoreScriptingClasses().bitStream, "m_Ptr");
        REQUIRE CHECK(field != nullptr);
        std::memcpy(&native, reinterpret_cast<char*>(got[0]) + scripting_field_get_offset(field), sizeof(native));
        CHECK(native == nullptr);

        // An inactive object's script is not asked.
        target.Deactivate(Norvo::kDeactivateNormal);
        // The script is still attached; the empty log shows that deactivating its object is enough
        // to keep the callback from running.
        CHECK(!SerializeMono(script, packer, info));
        CHECK_EQUAL("", Take());
    }
}
