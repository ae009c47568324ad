/*
 * Runs script probe scenarios that reach the compute shader and compute buffer internal calls, and
 * compares the text they return with what a recording graphics device saw. Many scenarios return
 * "done" or "dispatched" even when the native side drops the request, so the device's records are
 * what tell a real call from an ignored one. The fixture puts that device in place and switches
 * compute support on for the length of a test. Its records pile up, so tests that loop over cases
 * clear them before each case.
 */
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogAssert.h"

#include <UnitTest++/UnitTest++.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace runtimebindingstest;
using scriptframetest::ScriptFrameFixture;

namespace
{
    // Fixes the script class, so a test gives just the scenario and its arguments, in the order
    // they are passed on.
    template<class... Adders>
    std::string ComputeProbe(const char* scenario, Adders... adders)
    {
        return ProbeOf("ComputeBindingProbe", scenario, adders...);
    }

    // Keeps the sizes of created buffers, transfers and counter copies.
    class ComputeBindingsDevice : public GfxDeviceRecording
    {
    public:
        void CreateComputeBuffer(ComputeBufferID, size_t count, size_t stride, uint32_t) override { created.push_back(count * stride); }
        void SetComputeBufferData(ComputeBufferID, const void*, size_t size) override { transfers.push_back(size); }
        // Nothing is written to the destination here, so a read-back leaves the script's array as
        // it was; the tests look at the size alone.
        void GetComputeBufferData(ComputeBufferID, void*, size_t size) override { transfers.push_back(size); }
        void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID, uint32_t) override { copies.push_back(source.m_ID); }
        void DispatchComputeProgram(ComputeProgramHandle, uint32_t, uint32_t, uint32_t) override { ++dispatches; }

        std::vector<size_t> created;
        std::vector<size_t> transfers;
        std::vector<uint32_t> copies;
        int dispatches = 0;
    };

    // Saves the compute support flag, forces it on, and puts the old value back. A test may
    // therefore switch it off halfway, as the dispatch test does, without changing what later
    // suites see.
    struct ComputeBindingsFixture : ScriptFrameFixture
    {
        // Members are initialised in declaration order, so the flag is read and set once the
        // device scope exists. The destructor body runs before the members go, so the flag is
        // restored while that scope is still in place.
        ComputeBindingsFixture() : savedCompute(GetGraphicsCaps().supportsComputeShaders) { GetGraphicsCaps().supportsComputeShaders = true; }
        ~ComputeBindingsFixture() override { GetGraphicsCaps().supportsComputeShaders = savedCompute; }

        static Prismal::FastPropertyName Name(const char* text)
        {
            Prismal::FastPropertyName name;
            name.Init(text);
            return name;
        }

        // Kernels "Main" (binding CB0, whose "_Value" sits at offset 0) and "Other".
        ComputeShader* NewShader()
        {
            ComputeShaderVariant variant;
            // The variant is tagged with the renderer the test device reports, so the two agree
            // whatever that value is.
            variant.targetRenderer = device.GetRenderer();
            ComputeShaderCB cb;
            cb.name = Name("CB0");
            cb.byteSize = 16;
            ComputeShaderParam param;
            param.name = Name("_Value");
            param.offset = 0;
            cb.params.push_back(param);
            variant.constantBuffers.push_back(cb);
            // A kernel's index is its position here: "Main" is 0 and "Other" is 1, which the
            // FindKernel and Dispatch tests rely on. Adding a kernel would also make index 2 valid
            // and break the dispatch test.
            variant.kernels.resize(2);
            variant.kernels[0].name = Name("Main");
            ComputeShaderResource binding;
            // The kernel refers to its constant buffer by name, so this must be the same "CB0" as
            // the buffer declared above.
            binding.name = Name("CB0");
            binding.bindPoint = 0;
            variant.kernels[0].cbs.push_back(binding);
            variant.kernels[1].name = Name("Other");
            ComputeShader* shader = NewTestObject<ComputeShader>(true);
            // The variants go in before the wake call. Tests use the shader straight after it, and
            // the SetValue test needs its constant data to exist by then.
            shader->GetVariants() = {variant};
            shader->AwakeFromLoad(kAwakeDefault);
            return shader;
        }
        MonoObject* Wrap(ComputeShader* shader) { return Scripting::ScriptingWrapperFor(shader); }

        // Must stay declared before the scope, which takes its address: the scope is then built
        // after the device and destroyed before it.
        ComputeBindingsDevice device;
        ScopedGfxDeviceForTests scope{&device, &device};
        bool savedCompute;
    };

    // Reads the native address that the "Held" scenario puts after the last space, as in "4 16
    // <address>". Text that does not end in a number parses as 0 and gives null, which the caller
    // checks for.
    ComputeBuffer* ComputeBufferAt(const std::string& text)
    {
        return reinterpret_cast<ComputeBuffer*>(std::strtoll(text.c_str() + text.rfind(' ') + 1, nullptr, 10));
    }
}

SUITE(ComputeShaderBindingsTests)
{
    TEST_FIXTURE(ScriptFrameFixture, EveryDeclaredCallResolves)
    {
        std::string unresolved;
        int resolved = 0;
        // The count is exact, so declaring or removing an internal call in the script class means
        // changing this number and the resolved count together.
        CHECK_EQUAL(9, bindingstest::CountInternalCalls("NorvoEngine", "ComputeShader", &unresolved, &resolved));
        CHECK_EQUAL(9, resolved);
        CHECK_EQUAL("", unresolved);
        CHECK_EQUAL(7, bindingstest::CountInternalCalls("NorvoEngine", "ComputeBuffer", &unresolved, &resolved));
        CHECK_EQUAL(7, resolved);
        CHECK_EQUAL("", unresolved);
    }

    TEST_FIXTURE(ComputeBindingsFixture, InitBuffer_SizesInSixtyFourBits_BadOnesGetNoDeviceBuffer)
    {
        struct Case
        {
            int count, stride;
            bool device;
        };
        // The last two rows sit on either side of the limit: 65,536 x 32,768 is exactly 2^31 and
        // is refused, while 65,536 x 32,767 is 2,147,418,112 and gets a buffer.
        const Case cases[] = {
            {4, 16, true},
            {0, 16, false},
            {4, 0, false},
            {-1, 16, false},
            {4, -16, false},
            // 65,536 x 65,536 wraps to 0 in 32 bits; 2^31 bytes is past the limit.
            {0x10000, 0x10000, false},
            {0x10000, 0x8000, false},
            {0x10000, 0x7FFF, true},
        };
        for (const Case& test : cases)
        {
            device.created.clear();
            const std::string held = ComputeProbe("Held", Int(test.count), Int(test.stride), Int(0));
            ComputeBuffer* buffer = ComputeBufferAt(held);
            REQUIRE CHECK(buffer != nullptr);
            // Cutting off the address leaves "count stride". Refused sizes are still reported as
            // given, so the -1 case expects "-1 16".
            CHECK_EQUAL(std::to_string(test.count) + " " + std::to_string(test.stride), held.substr(0, held.rfind(' ')));
            CHECK_EQUAL(test.device, buffer->GetBufferID().m_ID != 0);
            CHECK_EQUAL(test.device ? 1u : 0u, device.created.size());
            // A buffer without a device resource stays without one on a device reload.
            buffer->ReloadToGfxDevice();
            // The list is not cleared after the first creation, so a good buffer shows two
            // entries: the original and the one made by the reload.
            CHECK_EQUAL(test.device ? 2u : 0u, device.created.size());
            buffer->UnloadFromGfxDevice();
            // Ends the case by destroying the buffer the script side holds, so the next round
            // starts with a new one. Using it after that raises instead of reaching a dead native
            // object.
            CHECK_EQUAL("0 System.NullReferenceException: GetRef System.NullReferenceException: GetRef", ComputeProbe("DestroyHeldTwice"));
        }
    }

    TEST_FIXTURE(ComputeBindingsFixture, Transfers_WholeElementsOfTheSmallerOfBufferAndArray)
    {
        struct Case
        {
            int kind, length, elementSize, count, stride;
            size_t moved;  // 0: no transfer at all
        };
        // The size moved is the smaller of array bytes and buffer bytes, cut down to whole
        // strides. Row one has 160 bytes for a 64-byte buffer, so 64 move. Row two has 40 bytes,
        // which hold two strides of 16, so 32 move. In row three the claimed 40 x 16 is 640, but
        // the array still has just 40 bytes, so again 32.
        const Case cases[] = {
            {1, 10, 16, 4, 16, 64},           // ten vectors into four
            {0, 40, 1, 4, 16, 32},            // a partial element is left out
            {0, 40, 16, 100, 16, 32},         // an element size larger than the array's own
            {1, 10, 0x7FFFFFFF, 100, 16, 160},  // the product wraps in 32 bits
            {1, 10, 0x40000000, 100, 16, 160},
            {0, 40, 0, 4, 16, 0},
            {0, 40, -16, 4, 16, 0},
            {2, 0, 16, 4, 16, 0},
            {1, 2, 16, 0, 16, 0},             // no device buffer
        };
        for (const Case& test : cases)
        {
            for (bool get : {false, true})
            {
                device.transfers.clear();
                CHECK_EQUAL("done", ComputeProbe("Transfer", Int(test.kind), Int(test.length), Int(test.elementSize), Int(test.count),
                                                 Int(test.stride), Bool(get)));
                // Zero means the device was not called, which is stricter than a call with size 0.
                if (test.moved == 0)
                    CHECK(device.transfers.empty());
                else
                    CHECK(device.transfers.size() == 1 && device.transfers[0] == test.moved);
            }
        }
    }

    TEST_FIXTURE(ComputeBindingsFixture, CopyCount_OnlyFromACounterBuffer_MissingBuffersAreSkipped)
    {
        const unsigned types[] = {0, 1, 2, 4, 8};
        for (unsigned type : types)
        {
            device.copies.clear();
            CHECK_EQUAL("done", ComputeProbe("CopyCount", Int(int(type)), Bool(false)));
            // Types 2 and 4 are the ones that carry a counter; the other three finish quietly
            // without a device copy.
            CHECK_EQUAL(type == 2 || type == 4 ? 1u : 0u, device.copies.size());
        }
        device.copies.clear();
        // Type 2 does copy in the loop above, so the true flag alone accounts for the missing copy
        // here.
        CHECK_EQUAL("done", ComputeProbe("CopyCount", Int(2), Bool(true)));
        CHECK(device.copies.empty());
    }

    TEST_FIXTURE(ComputeBindingsFixture, FindKernel_ByName_MissingIsMinusOne)
    {
        MonoObject* shader = Wrap(NewShader());
        CHECK_EQUAL("0", ComputeProbe("FindKernel", Obj(shader), Str("Main")));
        CHECK_EQUAL("1", ComputeProbe("FindKernel", Obj(shader), Str("Other")));
        CHECK_EQUAL("-1", ComputeProbe("FindKernel", Obj(shader), Str("CSMain")));
    }

    TEST_FIXTURE(ComputeBindingsFixture, SetInt_StoresTheIntegersBytes_SetFloatTheFloats)
    {
        ComputeShader* native = NewShader();
        MonoObject* shader = Wrap(native);
        // The copies below read four bytes straight from this memory, so the test stops here if
        // they are not there.
        REQUIRE CHECK(native->GetConstantData() != nullptr && native->GetConstantDataSize() >= 4);
        int32_t stored = 0;
        CHECK_EQUAL("set", ComputeProbe("SetValue", Obj(shader), Int(0)));
        std::memcpy(&stored, native->GetConstantData(), 4);
        // The bytes tell the two setters apart: an integer 1 is 0x00000001, while 1.0f is
        // 0x3F800000 and would read back as 1,065,353,216.
        CHECK_EQUAL(1, stored);
        // Writes over the same four bytes. The integer 1 left by the first call would read as a
        // tiny float, so a setter that did nothing would fail the check.
        CHECK_EQUAL("set", ComputeProbe("SetValue", Obj(shader), Int(1)));
        float asFloat = 0;
        std::memcpy(&asFloat, native->GetConstantData(), 4);
        CHECK_EQUAL(1.0f, asFloat);
    }

    TEST_FIXTURE(ComputeBindingsFixture, Shader_MissingResourcesRaise)
    {
        MonoObject* shader = Wrap(NewShader());
        // A valid shader does not save a missing texture or buffer.
        CHECK_EQUAL("System.NullReferenceException: ", ComputeProbe("SetResource", Obj(shader), Int(0)));
        CHECK_EQUAL("System.NullReferenceException: GetRef", ComputeProbe("SetResource", Obj(shader), Int(1)));
        CHECK_EQUAL("System.NullReferenceException: GetRef", ComputeProbe("SetResource", Obj(shader), Int(2)));
    }

    TEST_FIXTURE(ComputeBindingsFixture, Dispatch_WithoutComputeSupportLogs_KernelPastTheCountIsIgnored)
    {
        MonoObject* shader = Wrap(NewShader());
        CHECK_EQUAL("dispatched", ComputeProbe("Dispatch", Obj(shader), Int(0)));
        // The counter is not reset in this test, so the later checks for 1 mean that no further
        // dispatch got through.
        CHECK_EQUAL(1, device.dispatches);
        // Kernel 2 of two, silently; -1 is a very large index.
        CHECK_EQUAL("dispatched", ComputeProbe("Dispatch", Obj(shader), Int(2)));
        CHECK_EQUAL("dispatched", ComputeProbe("Dispatch", Obj(shader), Int(-1)));
        CHECK_EQUAL(1, device.dispatches);
        // The kernel index is valid again for the last call, so the missing support is what stops
        // it. The fixture restores the flag.
        GetGraphicsCaps().supportsComputeShaders = false;
        ExpectLogMessageTriggeredByTest(LogType_Error, "Platform does not support compute shaders");
        CHECK_EQUAL("dispatched", ComputeProbe("Dispatch", Obj(shader), Int(0)));
        CHECK_EQUAL(1, device.dispatches);
    }
}
