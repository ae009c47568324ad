/*
 * Checks passes from their tags down to the device calls. The plain tests build a pass through
 * PassHolder, set tags or global caps, and read back the light mode, support answer or hash. The
 * grab tests use GrabFixture, which swaps the grab services for functions that append to one
 * shared call log, so the expected vectors pin both the calls and their order. A recording device
 * counts what ApplyPass sends to it.
 */
#include <UnitTest++/UnitTest++.h>

#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderImpl/GrabPassState.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/PassLightModes.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderImpl/SubProgram.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <string>
#include <vector>

using namespace Prismal;

namespace
{
    // Owns the reference that creation hands out and releases it at the end of the scope, which
    // deletes the pass unless a test retained it.
    struct PassHolder
    {
        PassHolder() : pass(Pass::CreateForTests()) {}
        ~PassHolder() { pass->Release(); }
        // Names and values are both stored as IDs from the one tag table, the form FindTagValue
        // looks up and turns back into text.
        void Tag(const char* name, const char* value) { pass->GetTags()[shadertag::GetShaderTagID(name)] = shadertag::GetShaderTagID(value); }
        Pass* pass;
    };

    // Grab services that log what the render loop would be asked to do.
    struct GrabLog
    {
        static std::vector<std::string> calls;
        static int nextTexture;
        static bool GetTarget(int& width, int& height, bool& hdr)
        {
            width = 64;
            height = 32;
            hdr = false;
            return true;
        }
        static RenderTexture* Get(int w, int h, int depth, int color)
        {
            calls.push_back("get " + std::to_string(w) + "x" + std::to_string(h) + " " + std::to_string(depth) + " " + std::to_string(color));
            // A made-up pointer that carries a number and must not be dereferenced: the first call
            // returns address 16, the second 32, and the log divides by 16 to print 1 and 2.
            return reinterpret_cast<RenderTexture*>(uintptr_t(16 * ++nextTexture));
        }
        static void ReleaseTexture(RenderTexture* t) { calls.push_back("release " + std::to_string(uintptr_t(t) / 16)); }
        static void Fill(RenderTexture* t) { calls.push_back("fill " + std::to_string(uintptr_t(t) / 16)); }
        static void Publish(RenderTexture* t, FastPropertyName name, ShaderPassContext&)
        {
            calls.push_back("publish " + std::to_string(uintptr_t(t) / 16) + " " + FastPropertyName(name).GetName());
        }
    };
    std::vector<std::string> GrabLog::calls;
    int GrabLog::nextTexture = 0;

    // Member initialisers run before the constructor body, so keepServices reads the earlier
    // services before the logging ones are installed. The destructor body runs before the members
    // go, so the frame state is cleared while the log functions are still in place.
    struct GrabFixture
    {
        GrabFixture() : scope(&device)
        {
            GrabLog::calls.clear();
            GrabLog::nextTexture = 0;
            GrabPassServices services;
            services.getGrabTarget = &GrabLog::GetTarget;
            services.getTempTexture = &GrabLog::Get;
            services.releaseTempTexture = &GrabLog::ReleaseTexture;
            services.fillFromCurrentTarget = &GrabLog::Fill;
            services.setGlobalTexture = &GrabLog::Publish;
            gGrabPassHooks.Install(services);
        }
        ~GrabFixture() { ClearGrabPassFrameState(); }
        Pass* Grab(const char* name)
        {
            // The caller owns the result and has to Release it. With a null name the pass keeps
            // its default-constructed grab name, the unnamed case.
            Pass* pass = NORVO_NEW(Pass, kMemShader)(Pass::kPassGrab);
            if (name != nullptr)
            {
                FastPropertyName n;
                n.Init(name);
                pass->SetGrabTextureName(n);
            }
            return pass;
        }
        GfxDeviceRecording device;
        ScopedGfxDeviceForTests scope;
        ScopedHook<GrabPassServices> keepServices{gGrabPassHooks, gGrabPassHooks.Get()};
        ShaderPassContext context;
    };
}

SUITE(PassTests)
{
    TEST(SetupPassOptions_ReadsTheLightModeAndSoftVegetationTags)
    {
        struct Case { const char* lightMode; int expected; };
        const Case cases[] = {{"forwardbase", 4}, {"ShadowCaster", 8}, {"META", 11}, {"Always", 0}, {nullptr, 0}};
        for (const Case& c : cases)
        {
            PassHolder holder;
            if (c.lightMode != nullptr)
                holder.Tag("LightMode", c.lightMode);
            // A value no tag can yield, so the untagged case proves that 0 is written and not
            // merely left over.
            holder.pass->GetState().SetLightMode(99);
            holder.pass->SetupPassOptions();
            CHECK_EQUAL(c.expected, holder.pass->GetState().GetLightMode());
        }

        PassHolder invalid;
        // A prefix of two mode names, to show that the whole name has to match.
        invalid.Tag("LightMode", "Forward");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Invalid lightMode: Forward");
        invalid.pass->SetupPassOptions();
        CHECK_EQUAL(0, invalid.pass->GetState().GetLightMode());

        PassHolder vegetation;
        vegetation.Tag("REQUIREOPTIONS", "softvegetation");
        vegetation.pass->SetupPassOptions();
        CHECK(vegetation.pass->GetRequireSoftVegetation());
        // Same pass, new value: the flag has to go back to false on the second call.
        vegetation.Tag("REQUIREOPTIONS", "other");
        vegetation.pass->SetupPassOptions();
        CHECK(!vegetation.pass->GetRequireSoftVegetation());
    }

    TEST(LightModeTables_MapEveryTypeToItsRenderPath)
    {
        const int paths[kPassTypeCount] = {5, 0, 1, 1, 2, 2, 3, 3, 5, 5, 4, 5};
        for (int i = 0; i < kPassTypeCount; ++i)
            CHECK_EQUAL(paths[i], kPassLightModeToRenderPath[i]);
        CHECK_EQUAL(std::string("PREPASSFINAL"), kPassLightModeTypeNames[7]);
    }

    TEST(IsPassSupported_NeedsBothStages_AndGrabsNeedRenderTextures)
    {
        // The caps are global, so this copy is put back at the end to keep later tests unaffected.
        GraphicsCaps saved = GetGraphicsCaps();
        PassHolder normal;
        normal.pass->SetName("P");
        {
            logtest::LogCapture capture;
            CHECK(!normal.pass->IsPassSupported());
            CHECK(capture.Text().find("Unsupported: '") != std::string::npos);
            CHECK(capture.Text().find("- Pass 'P' has no vertex shader\n") != std::string::npos);
        }
        // Lives on the stack, so it must not be released: that would drop the count to 0 and
        // delete a stack object.
        Pass use(Pass::kPassUse);
        CHECK(!use.IsPassSupported());

        Pass grab(Pass::kPassGrab);
        GetGraphicsCaps().supportsRenderTextures = true;
        GetGraphicsCaps().npotSupport = 0;
        CHECK(!grab.IsPassSupported());
        GetGraphicsCaps().npotSupport = 1;
        CHECK(grab.IsPassSupported());
        GetGraphicsCaps() = saved;
    }

    TEST(ComputePassValuesHash_DiffersBetweenPasses_AndFollowsTheKeywords)
    {
        // Neither pass has a program, so just the serial and the keyword set are hashed: a and b
        // differ by serial, none and one by keyword 40.
        PassHolder a, b;
        CHECK(a.pass->GetSerial() != b.pass->GetSerial());
        ShaderKeywordSet none, one;
        one.Enable(40);
        const uint32_t hashA = a.pass->ComputePassValuesHash(none, nullptr, nullptr, nullptr);
        CHECK_EQUAL(hashA, a.pass->ComputePassValuesHash(none, nullptr, nullptr, nullptr));
        CHECK(hashA != b.pass->ComputePassValuesHash(none, nullptr, nullptr, nullptr));
        CHECK(hashA != a.pass->ComputePassValuesHash(one, nullptr, nullptr, nullptr));
    }

    TEST_FIXTURE(GrabFixture, NamedGrabs_CopyOncePerCamera_UnnamedGrabsRefillEveryTime)
    {
        Pass* named1 = Grab("_StateTestGrab");
        Pass* named2 = Grab("_StateTestGrab");
        named1->ApplyPass(0, nullptr, context, nullptr, 0);
        CHECK(named2->ApplyPass(0, nullptr, context, nullptr, 1) == nullptr);
        // The second pass with the same name reuses texture 1, so it is only published again, with
        // no second get or fill.
        const std::vector<std::string> namedCalls = {
            "get 64x32 2 7", "fill 1", "publish 1 _StateTestGrab", "publish 1 _StateTestGrab"};
        CHECK(namedCalls == GrabLog::calls);

        GrabLog::calls.clear();
        Pass* unnamed1 = Grab(nullptr);
        Pass* unnamed2 = Grab(nullptr);
        unnamed1->ApplyPass(0, nullptr, context, nullptr, 0);
        unnamed2->ApplyPass(0, nullptr, context, nullptr, 0);
        // Each unnamed grab needs a fresh copy: the second gives texture 2 back before it gets and
        // fills texture 3.
        const std::vector<std::string> unnamedCalls = {
            "get 64x32 2 7", "fill 2", "publish 2 _GrabTexture",
            "release 2", "get 64x32 2 7", "fill 3", "publish 3 _GrabTexture"};
        CHECK(unnamedCalls == GrabLog::calls);

        GrabLog::calls.clear();
        ClearGrabPassFrameState();
        // The unnamed texture goes first, then the named one, which had stayed alive through the
        // unnamed grabs.
        const std::vector<std::string> cleared = {"release 3", "release 1"};
        CHECK(cleared == GrabLog::calls);
        // One report per ApplyPass call, the reused grab included.
        CHECK_EQUAL(4u, device.CountOf("SetNextShaderInfo"));
        named1->Release();
        named2->Release();
        unnamed1->Release();
        unnamed2->Release();
    }

    TEST_FIXTURE(GrabFixture, ApplyPass_UseAndGrabPassesGiveNoChannels_NormalPassesApplyTheirState)
    {
        Pass use(Pass::kPassUse);
        CHECK(use.ApplyPass(0, nullptr, context, nullptr, 0) == nullptr);

        PassHolder normal;
        Program* program = Program::CreateForTests();
        program->AddSubProgramForTests(SubProgram::CreateForTests());
        normal.pass->GetState().SetProgram(kShaderVertex, program, nullptr);
        // Drops the test's own reference; the state's hold keeps the program alive for the checks
        // below.
        program->Release();
        normal.pass->GetState().BuildDeviceStates(0, nullptr, nullptr);
        // The test variant's type 0 is no real program type; the Null renderer still accepts it.
        ExpectLogMessageTriggeredByTest(LogType_Warning, "GpuProgram creation error: shader program type is unrecognised.");
        const ChannelAssigns* channels = normal.pass->ApplyPass(0, nullptr, context, nullptr, 2);
        // The returned pointer has to be the variant's own channel table, not a copy.
        CHECK(channels == &normal.pass->GetState().GetProgram(kShaderVertex)->GetSubProgram(0)->GetChannels());
        CHECK_EQUAL(1u, device.CountOf("SetBlendState"));
    }
}
