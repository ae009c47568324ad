/*
 * Drives ComputeBuffer and ComputeShader against a recording device, so the checks can read what
 * reached the device as well as the object's own state. ComputeFixture supplies the device,
 * switches compute support on and restores the global caps afterwards, while Make turns hand-built
 * variants into an awakened shader. Many shader tests share the TwoKernels variant, where one
 * kernel binds the constant buffer and the other does not. The GL tests run at a fixed feature
 * level, so the choice of variant does not depend on the machine.
 */
#include <UnitTest++/UnitTest++.h>

#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerFrameData.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <cstring>
#include <memory>
#include <vector>

namespace
{
    // Keeps what the compute calls were given.
    class ComputeDevice : public GfxDeviceRecording
    {
    public:
        explicit ComputeDevice(GfxDeviceRenderer renderer) : GfxDeviceRecording(renderer) {}

        // Both directions go into one list, so a test tells SetData from GetData by the order of
        // its own calls. The data pointer is dropped; only the ID and the size count.
        void SetComputeBufferData(ComputeBufferID buffer, const void*, size_t size) override { transfers.push_back({buffer.m_ID, size}); }
        void GetComputeBufferData(ComputeBufferID buffer, void*, size_t size) override { transfers.push_back({buffer.m_ID, size}); }
        void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID, uint32_t) override { copies.push_back(source.m_ID); }
        void UpdateComputeConstantBuffers(uint32_t count, ConstantBufferHandle*, uint32_t dirty, size_t, const uint8_t*, const uint32_t*,
                                          const uint32_t*, const int*) override
        {
            // The masks of all calls are kept, because the dirty test compares two dispatches in a
            // row; the count is that of the last call only.
            sentDirty.push_back(dirty);
            sentBufferCount = count;
        }
        void UpdateComputeResources(uint32_t texCount, const TextureID* textures, const TextureDimension*, const int*, uint32_t,
                                    const uint32_t*, uint32_t, const ComputeBufferID*, const int*, const ComputeBufferCounter*,
                                    uint32_t outCount, const ComputeBufferID* outBuffers, const TextureID*, const TextureDimension*,
                                    const uint32_t* outBindPoints, const ComputeBufferCounter*) override
        {
            sentTextureCount = texCount;
            firstTexture = texCount > 0 ? textures[0].m_ID : 0;
            // For a kernel without out buffers these two keep the values of an earlier dispatch.
            if (outCount > 0)
            {
                firstOutBuffer = outBuffers[0].m_ID;
                firstOutBindPoint = outBindPoints[0];
            }
        }
        void DispatchComputeProgram(ComputeProgramHandle, uint32_t x, uint32_t y, uint32_t z) override { dispatches.push_back({x, y, z}); }

        std::vector<std::pair<uint32_t, size_t> > transfers;
        std::vector<uint32_t> copies;
        std::vector<uint32_t> sentDirty;
        uint32_t sentBufferCount = 0;
        uint32_t sentTextureCount = 0;
        uint32_t firstTexture = 0;
        uint32_t firstOutBuffer = 0;
        uint32_t firstOutBindPoint = 0;
        std::vector<std::vector<uint32_t> > dispatches;
    };

    struct ComputeFixture : TestFixtureBase
    {
        explicit ComputeFixture(GfxDeviceRenderer renderer = kGfxRendererNull)
            : device(renderer), scope(&device), savedCompute(GetGraphicsCaps().supportsComputeShaders),
              savedLevel(GetGraphicsCaps().gles.featureLevel)
        {
            // Without this DispatchComputeShader would log an error and return before it reached
            // the device.
            GetGraphicsCaps().supportsComputeShaders = true;
        }
        // The caps are global, so a test that changes them would otherwise affect the tests after
        // it.
        ~ComputeFixture() override
        {
            GetGraphicsCaps().supportsComputeShaders = savedCompute;
            GetGraphicsCaps().gles.featureLevel = savedLevel;
        }

        static Prismal::FastPropertyName Name(const char* text)
        {
            Prismal::FastPropertyName name;
            name.Init(text);
            return name;
        }

        static ComputeShaderResource Resource(const char* name, int bindPoint)
        {
            ComputeShaderResource resource;
            resource.name = Name(name);
            resource.bindPoint = bindPoint;
            return resource;
        }

        // A shader holding only the given variants, awakened.
        ComputeShader* Make(std::vector<ComputeShaderVariant> variants)
        {
            ComputeShader* shader = NewTestObject<ComputeShader>(true);
            // The expected error messages contain this name.
            shader->SetName("Kernels");
            shader->GetVariants() = std::move(variants);
            // Comes last because programs, tables and constant data are built from the variants
            // present at this call.
            shader->AwakeFromLoad(kAwakeDefault);
            return shader;
        }

        // One variant for this device: kernel 0 binds buffer "CB0", kernel 1 nothing.
        ComputeShaderVariant TwoKernels(int byteSize = 32)
        {
            ComputeShaderVariant variant;
            variant.targetRenderer = device.GetRenderer();
            ComputeShaderCB cb;
            cb.name = Name("CB0");
            cb.byteSize = byteSize;
            // Against the default 32 bytes, a 16-byte value fits at 0 and 16, would end at 40 from
            // 24, and would start before the buffer at -4.
            for (int offset : {0, 16, 24, -4})
            {
                ComputeShaderParam param;
                param.name = Name(("_At" + std::to_string(offset)).c_str());
                param.offset = offset;
                cb.params.push_back(param);
            }
            variant.constantBuffers.push_back(cb);
            variant.kernels.resize(2);
            variant.kernels[0].name = Name("Binding");
            variant.kernels[0].cbs.push_back(Resource("CB0", 0));
            variant.kernels[0].textures.push_back(Resource("_Tex", 1));
            variant.kernels[0].outBuffers.push_back(Resource("_Out", 2));
            variant.kernels[1].name = Name("NotBinding");
            return variant;
        }

        // Declared before the scope, which is given its address. Members are destroyed in reverse
        // order, so the device outlives the scope.
        ComputeDevice device;
        ScopedGfxDeviceForTests scope;
        bool savedCompute;
        GfxDeviceLevelGL savedLevel;
    };

    struct GLCoreComputeFixture : ComputeFixture
    {
        // The base constructor has already saved the old level, and its destructor puts that back.
        // Level 8 lies in the desktop range, so stored levels 6 and 7 can stand in for it.
        GLCoreComputeFixture() : ComputeFixture(kGfxRendererOpenGLCore) { GetGraphicsCaps().gles.featureLevel = GfxDeviceLevelGL(8); }
    };

    ComputeShaderVariant AtLevel(int renderer, int level, const char* kernel)
    {
        ComputeShaderVariant variant;
        variant.targetRenderer = renderer;
        variant.targetLevel = level;
        variant.kernels.resize(1);
        variant.kernels[0].name = ComputeFixture::Name(kernel);
        return variant;
    }
}

SUITE(ComputeBufferTests)
{
    TEST_FIXTURE(ComputeFixture, Transfers_MoveWholeElementsWithinTheBuffer_EvenPast32Bits)
    {
        ComputeBuffer buffer(10, 16, 0);
        std::vector<uint8_t> bytes(1 << 17);
        // The buffer holds 10 x 16 = 160 bytes. 170 and 1000 are cut to that, and 8 bytes contain
        // no whole element, so the device is called with size 0.
        const struct
        {
            unsigned long given;
            size_t moved;
        } cases[] = {{170, 160}, {1000, 160}, {8, 0}};
        for (const auto& test : cases)
        {
            device.transfers.clear();
            buffer.SetData(bytes.data(), test.given);
            buffer.GetData(bytes.data(), test.given);
            CHECK(device.transfers.size() == 2 && device.transfers[0].second == test.moved && device.transfers[1].second == test.moved);
        }
        device.transfers.clear();
        // Unlike the 8-byte case, null data or zero bytes must not reach the device at all.
        buffer.SetData(nullptr, 16);
        buffer.SetData(bytes.data(), 0);
        CHECK(device.transfers.empty());

        // 65,536 x 65,536 bytes is 2^32: a 32-bit product would move nothing.
        ComputeBuffer large(0x10000, 0x10000, 0);
        // 131,072 bytes are two whole elements of 65,536, so the full amount has to go through.
        large.SetData(bytes.data(), bytes.size());
        CHECK(device.transfers.size() == 1 && device.transfers[0].second == bytes.size());
    }

    TEST_FIXTURE(ComputeFixture, Identifiers_AreConsecutiveAndNeverReused)
    {
        std::unique_ptr<ComputeBuffer> first(new ComputeBuffer(1, 4, 0));
        std::unique_ptr<ComputeBuffer> second(new ComputeBuffer(1, 4, 0));
        CHECK_EQUAL(first->GetBufferID().m_ID + 1, second->GetBufferID().m_ID);
        const uint32_t freed = second->GetBufferID().m_ID;
        second.reset();
        // The freed ID is not handed out again, so an ID kept from a destroyed buffer cannot come
        // to mean a new one.
        ComputeBuffer third(1, 4, 0);
        CHECK_EQUAL(freed + 1, third.GetBufferID().m_ID);
    }

    TEST_FIXTURE(ComputeFixture, CopyCount_OnlyFromBuffersWithACounter)
    {
        ComputeBuffer destination(4, 4, 0);
        // 2 and 4 are kTypeAppend and kTypeCounter. The other values, plain buffers included, must
        // not cause a copy.
        for (unsigned type : {0u, 1u, 2u, 4u, 8u})
        {
            ComputeBuffer source(4, 4, type);
            device.copies.clear();
            ComputeBuffer::CopyCount(&source, &destination, 0);
            CHECK_EQUAL(type == 2 || type == 4 ? 1u : 0u, device.copies.size());
        }
        // Nothing is checked afterwards; the test passes if a null source is tolerated.
        ComputeBuffer::CopyCount(nullptr, &destination, 0);
    }

    TEST_FIXTURE(ComputeFixture, UnloadAndReloadAll_TakeBuffersOffTheDeviceAndBackWithNewIdentifiers)
    {
        ComputeBuffer a(4, 4, 0);
        ComputeBuffer b(4, 4, 0);
        // The second buffer has the higher ID, so a reloaded ID above it is new for both buffers.
        const uint32_t before = b.GetBufferID().m_ID;
        ComputeBuffer::UnloadAllFromGfxDevice();
        CHECK(a.GetBufferID().m_ID == 0 && b.GetBufferID().m_ID == 0);
        std::vector<uint8_t> bytes(16);
        device.transfers.clear();
        // An unloaded buffer has ID 0 and must swallow the transfer instead of sending it to the
        // device.
        a.SetData(bytes.data(), bytes.size());
        CHECK(device.transfers.empty());
        ComputeBuffer::ReloadAllToGfxDevice();
        CHECK(a.GetBufferID().m_ID > before);
        // Consecutive IDs show that the reload visits the buffers in the order they were created.
        CHECK_EQUAL(a.GetBufferID().m_ID + 1, b.GetBufferID().m_ID);
    }
}

SUITE(ComputeShaderTests)
{
    TEST_FIXTURE(GLCoreComputeFixture, Variant_TheHighestLowerLevelOfTheFamily_ElseAnEmptyOneIsAdded)
    {
        const int gl = kGfxRendererOpenGLCore;
        const struct
        {
            int levels[2];
            const char* chosen;
        } cases[] = {
            {{6, 7}, "L7"},
            {{7, 9}, "L7"},
            {{9, 2}, nullptr},  // above the device, and an ES level
        };
        for (const auto& test : cases)
        {
            std::vector<ComputeShaderVariant> variants;
            // The kernel is named after its level, so finding the name shows which variant was
            // picked.
            for (int level : test.levels)
                variants.push_back(AtLevel(gl, level, ("L" + std::to_string(level)).c_str()));
            ComputeShader* shader = Make(variants);
            if (test.chosen == nullptr)
            {
                // Added beside the stored ones, and found again.
                CHECK_EQUAL(2u, shader->GetVariants().size());
                ComputeShaderVariant& added = shader->GetCompatibleVariant(ComputeShader::kRunningRenderer, 0);
                CHECK(added.kernels.empty());
                // The added variant carries the device's own level, so an explicit request for
                // that level finds the same object instead of adding another.
                CHECK(&shader->GetCompatibleVariant(gl, added.targetLevel) == &added);
                CHECK_EQUAL(-1, shader->FindKernel(Name("L9")));
                // The empty variant has no kernels, so kernel 0 is already out of range.
                shader->DispatchComputeShader(0, 1, 1, 1);
                CHECK(device.dispatches.empty());
            }
            else
                CHECK_EQUAL(0, shader->FindKernel(Name(test.chosen)));
        }
        // An explicit request matches exactly; other renderers ignore the level.
        ComputeShader* shader = Make({AtLevel(gl, 7, "L7"), AtLevel(gl, 9, "L9"), AtLevel(kGfxRendererMetal, 3, "M")});
        // Level 9 is above the device, yet it is returned, because a request that names its
        // renderer is not limited by the running level.
        CHECK_EQUAL(std::string("L9"), shader->GetCompatibleVariant(gl, 9).kernels[0].name.GetName());
        // Asked for level 0 and stored with level 3: the Metal entry still matches.
        CHECK_EQUAL(std::string("M"), shader->GetCompatibleVariant(kGfxRendererMetal, 0).kernels[0].name.GetName());
    }

    TEST_FIXTURE(GLCoreComputeFixture, VariantsHandedOut_StayValidWhileLaterRequestsAddEmptyOnes)
    {
        ComputeShader* shader = Make({AtLevel(kGfxRendererOpenGLCore, 7, "L7")});
        std::vector<ComputeShaderKernel>& stored = shader->GetKernels(kGfxRendererOpenGLCore, 7);
        // This request already adds one empty variant. The loop below adds four more after it,
        // which must move neither this reference nor the stored one.
        std::vector<ComputeShaderCB>& missing = shader->GetConstantBuffers(kGfxRendererMetal, 0);
        // Each renderer without a variant of its own adds an empty one.
        for (int renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererNull, kGfxRendererOpenGL})
            CHECK(shader->GetKernels(renderer, 0).empty());
        // Ends the test here if the list is not intact, before stored[0] is read.
        REQUIRE CHECK_EQUAL(1u, stored.size());
        CHECK_EQUAL(std::string("L7"), stored[0].name.GetName());
        CHECK(missing.empty());
        // Asking again must find the variant added earlier, not create a second one.
        CHECK(&shader->GetConstantBuffers(kGfxRendererMetal, 0) == &missing);
    }

    TEST_FIXTURE(ComputeFixture, SetValueParam_WritesOnlyInsideItsConstantBuffer)
    {
        ComputeShader* shader = Make({TwoKernels(32)});
        const float values[4] = {1, 2, 3, 4};
        const struct
        {
            const char* name;
            bool written;
        } cases[] = {{"_At16", true}, {"_At24", false}, {"_At-4", false}, {"_Unknown", false}};
        for (const auto& test : cases)
        {
            // A new shader for each case, so its dirty mask starts at 0 and one written value
            // cannot hide a refused one.
            ComputeShader* fresh = Make({TwoKernels(32)});
            fresh->SetValueParam(Name(test.name), 16, values);
            CHECK_EQUAL(test.written ? 1u : 0u, fresh->GetDirtyMask());
        }
        shader->SetValueParam(Name("_At16"), 16, values);
        CHECK_EQUAL(32u, shader->GetConstantDataSize());
        // Offset 16 within buffer 0, which itself starts at offset 0 of the constant data.
        CHECK(std::memcmp(shader->GetConstantData() + 16, values, 16) == 0);

        // A negative stored size holds nothing, nor does one no device binds.
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "Compute shader 'Kernels' has a constant buffer larger than 65536 bytes; it holds no values");
        // Only the large size logs the error expected above; the negative one becomes 0 silently.
        for (int byteSize : {-64, 0x7FFFFFFF})
        {
            ComputeShader* refused = Make({TwoKernels(byteSize)});
            CHECK_EQUAL(0u, refused->GetConstantDataSize());
            // The value would fit at offset 0, but there is no constant data to write to, so the
            // bit must stay clear.
            refused->SetValueParam(Name("_At0"), 4, values);
            CHECK_EQUAL(0u, refused->GetDirtyMask());
        }
    }

    TEST_FIXTURE(ComputeFixture, Dispatch_ClearsTheDirtyBitOnlyForAKernelThatBindsTheBuffer)
    {
        ComputeShader* shader = Make({TwoKernels()});
        const float value = 5;
        shader->SetValueParam(Name("_At0"), 4, &value);
        // This kernel has bind point -1 for the buffer, so the mask is sent but the bit stays set.
        shader->DispatchComputeShader(unsigned(shader->FindKernel(Name("NotBinding"))), 1, 2, 3);
        CHECK_EQUAL(1u, shader->GetDirtyMask());
        shader->DispatchComputeShader(unsigned(shader->FindKernel(Name("Binding"))), 4, 5, 6);
        CHECK_EQUAL(0u, shader->GetDirtyMask());
        // The same bit was sent twice: the first dispatch did not use the value, so the second had
        // to offer it again.
        CHECK(device.sentDirty == std::vector<uint32_t>({1u, 1u}));
        CHECK(device.dispatches == std::vector<std::vector<uint32_t> >({{1, 2, 3}, {4, 5, 6}}));

        shader->DispatchComputeShader(unsigned(-1), 1, 1, 1);  // FindKernel's -1
        // Still 2: the cast index is far above the two kernels, and the call returns before the
        // device is touched.
        CHECK_EQUAL(2u, device.dispatches.size());
    }

    TEST_FIXTURE(ComputeFixture, Bindings_ATextureThenABufferUnderOneOutNameLeavesTheBufferBound)
    {
        ComputeShader* shader = Make({TwoKernels()});
        // Dispatching with nothing bound is allowed and passes zero IDs for the texture and the
        // out buffer.
        shader->DispatchComputeShader(0, 1, 1, 1);
        CHECK_EQUAL(0u, device.firstTexture);
        CHECK_EQUAL(0u, device.firstOutBuffer);

        shader->SetTextureParam(0, Name("_Tex"), TextureID(7), kTexDim3D);
        shader->SetTextureParam(0, Name("_Out"), TextureID(8), kTexDim2D);
        // Sets the same out slot that holds texture 8. The flag must go from 0x80000002 back to 2,
        // or the device would still take the texture.
        shader->SetBufferParam(0, Name("_Out"), ComputeBufferID(9));
        shader->SetBufferParam(5, Name("_Out"), ComputeBufferID(10));  // no such kernel
        shader->DispatchComputeShader(0, 1, 1, 1);
        CHECK_EQUAL(7u, device.firstTexture);
        CHECK_EQUAL(9u, device.firstOutBuffer);
        CHECK_EQUAL(2u, device.firstOutBindPoint);  // texture bit cleared
        // The old texture ID is left in the slot; only the cleared bit makes the buffer count.
        CHECK_EQUAL(8u, shader->GetKernelRuntime(0)->outTextures[0].m_ID);
    }

    // A profiled frame charges each dispatch to the shader that made it.
    TEST_FIXTURE(ComputeFixture, Dispatch_ItsProfilerSampleCarriesTheShader)
    {
        ComputeShader* shader = Make({TwoKernels()});
        NorvoProfiler& profiler = NorvoProfiler::Get();
        // The profiler is shared by the whole process, so it is reset before and after to keep
        // other tests' frames out of this one and this one's out of theirs.
        profiler.ResetForTests();
        profiler.SetEnabled(true);
        NorvoProfiler::StartNewFrame(kModePlaying);
        shader->DispatchComputeShader(0, 1, 1, 1);
        NorvoProfiler::RecordPreviousFrame(kModePlaying);
        const ProfilerFrameData* frame = profiler.GetCurrentFrame();
        // Stops the test before a null frame or an empty thread list is read.
        REQUIRE CHECK(frame != nullptr && !frame->m_Threads.empty());
        bool found = false;
        for (const ProfilerData::InstanceID& id : frame->m_Threads[0].m_InstanceIDs)
            found = found || id.instanceID == shader->GetInstanceID();
        CHECK(found);
        profiler.ResetForTests();
    }

    TEST_FIXTURE(ComputeFixture, Dispatch_WithoutComputeSupportLogsAndDoesNothing)
    {
        ComputeShader* shader = Make({TwoKernels()});
        // Turned off only after the shader is awake, and kernel 0 exists, so the missing support
        // is the one reason for the dispatch not to happen.
        GetGraphicsCaps().supportsComputeShaders = false;
        ExpectLogMessageTriggeredByTest(LogType_Error, "Platform does not support compute shaders");
        shader->DispatchComputeShader(0, 1, 1, 1);
        CHECK(device.dispatches.empty());
    }

    TEST_FIXTURE(ComputeFixture, ListsLongerThanTheTables_UseTheFirstSixteenWithOneError)
    {
        ComputeShaderVariant variant = TwoKernels();
        for (int i = 0; i < 20; ++i)
        {
            // With "_Tex" this makes 21 textures, and with "CB0" the loop makes 21 constant
            // buffers. Both lists are too long, yet one message is expected.
            variant.kernels[0].textures.push_back(Resource("_Many", i));
            ComputeShaderCB cb;
            cb.name = Name(("Extra" + std::to_string(i)).c_str());
            cb.byteSize = 16;
            variant.constantBuffers.push_back(cb);
        }
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "Compute shader 'Kernels' lists more than 16 constant buffers or kernel resources; only the first 16 are used");
        ComputeShader* shader = Make({variant});
        shader->DispatchComputeShader(0, 1, 1, 1);
        CHECK_EQUAL(16u, device.sentTextureCount);
        CHECK_EQUAL(16u, device.sentBufferCount);
        // "CB0" with 32 bytes takes the first slot and 15 extra buffers of 16 bytes take the rest:
        // 272 bytes. The last five extras get no storage.
        CHECK_EQUAL(32u + 15u * 16u, shader->GetConstantDataSize());
    }

    TEST_FIXTURE(ComputeFixture, StoredForm_KeepsVariantsKernelsAndNames)
    {
        ComputeShader* shader = Make({TwoKernels()});
        // Set after awakening, so the device program was made without these bytes; this test looks
        // only at the stored form.
        shader->GetVariants()[0].kernels[0].code.assign(reinterpret_cast<const uint8_t*>("abc"), reinterpret_cast<const uint8_t*>("abc") + 3);
        dynamic_array<uint8_t> data(kMemTempAlloc);
        WriteObjectToVector(*shader, &data, kNoTransferInstructionFlags);
        ComputeShader* copy = NewTestObject<ComputeShader>(true);
        ReadObjectFromVector(copy, data, kNoTransferInstructionFlags);
        // Reading fills only the stored variants, so the copy has no runtime data until this call.
        copy->AwakeFromLoad(kAwakeLoadedFromFile);
        // Index 1 shows that the kernels kept their order, and the lookup works because names are
        // turned back from text into property names on reading.
        CHECK_EQUAL(1, copy->FindKernel(Name("NotBinding")));
        const ComputeShaderKernel& kernel = copy->GetVariants()[0].kernels[0];
        CHECK(kernel.code.size() == 3 && std::memcmp(kernel.code.data(), "abc", 3) == 0);
        CHECK(kernel.outBuffers.size() == 1 && kernel.outBuffers[0].bindPoint == 2 && kernel.outBuffers[0].name == Name("_Out"));
        // The third param of TwoKernels, whose offsets are 0, 16, 24 and -4.
        CHECK_EQUAL(24, copy->GetVariants()[0].constantBuffers[0].params[2].offset);
    }
}
