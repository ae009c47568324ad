#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"

#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/NorvoDefaultAllocator.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/NorvoProfilerPerThread.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerFrameData.h"
#include "Runtime/Profiler/ProfilerSampleTreeText.h"
#include "Runtime/Profiler/testing/RecordedFrames.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Platform/SystemInfo/SystemInfo.h"

#include <UnitTest++/UnitTest++.h>

using namespace runtimebindingstest;
using scriptframetest::ScriptFrameFixture;

namespace
{
    template<class... Adders>
    std::string Base(const char* scenario, Adders... adders)
    {
        return ProbeOf("BaseClassProbe", scenario, adders...);
    }

    // The capability record for the test's span: render textures on, a few
    // format answers, 64.9 MB of video memory.
    struct CapsFixture : ScriptFrameFixture
    {
        CapsFixture() : caps(GetGraphicsCaps()), saved(caps)
        {
            caps.supportsRenderTextures = true;
            caps.supportsRenderToCubemap = true;
            caps.renderTextureNpotSupport = 1;
            caps.supportsRenderTextureFormat[GraphicsCaps::kRenderTextureFormatDepth] = true;
            caps.supportsRenderTextureFormat[21] = true;
            caps.supportsTextureFormat[61] = true;
            caps.supportsTextureFormat[1] = false;
            caps.supportsRawShadowDepthSampling = true;
            caps.supportedRenderTargetCount = 4;
            caps.graphicsMemorySize = 64.9f;
        }
        ~CapsFixture() override { caps = saved; }
        GraphicsCaps& caps;
        GraphicsCaps saved;
    };

    // An allocator whose books read more than 32 bits hold, registered for
    // the test's span: the figures a long session on a large machine reaches.
    class HugeBooksAllocator : public NorvoDefaultAllocator<LowLevelAllocator>
    {
    public:
        HugeBooksAllocator(size_t allocated, size_t reserved)
            : NorvoDefaultAllocator<LowLevelAllocator>("HugeBooks"), m_Allocated(allocated), m_Reserved(reserved),
              m_Label(GetMemoryManager().AddCustomAllocator(this))
        {}
        ~HugeBooksAllocator() override { GetMemoryManager().RemoveCustomAllocator(m_Label); }
        size_t GetAllocatedMemorySize() const override { return m_Allocated; }
        size_t GetReservedMemorySize() const override { return m_Reserved; }

    private:
        size_t m_Allocated;
        size_t m_Reserved;
        MemLabelId m_Label;
    };

    // A profiler put back as constructed afterwards.
    struct ProfilerFixture : ScriptFrameFixture
    {
        ~ProfilerFixture() override { profilertest::ResetProfiler(); }
    };

    const char* const kBadTextureFormat = "System.ArgumentException: Failed SupportsTextureFormat; format is not a valid TextureFormat";
    const char* const kBadRenderTextureFormat =
        "System.ArgumentException: Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat";
}

SUITE(BaseClassBindingsTests)
{
    TEST_FIXTURE(ScriptFrameFixture, EveryDeclaredCallResolves)
    {
        struct Case
        {
            const char* className;
            int count;
        };
        const Case cases[] = {{"SystemInfo", 37}, {"Profiler", 20}, {"ScriptableObject", 4}, {"Coroutine", 1}};
        for (const Case& test : cases)
        {
            std::string unresolved;
            CHECK_EQUAL(test.count, bindingstest::CountInternalCalls(test.className, &unresolved));
            CHECK_EQUAL("", unresolved);
        }
    }

    TEST_FIXTURE(CapsFixture, FormatQueries_RefuseNumbersOutsideTheirTables_AnswerTheTableInside)
    {
        struct Case
        {
            const char* scenario;
            int format;
            const char* expected;
        };
        const Case cases[] = {
            {"SupportsTextureFormat", 0, kBadTextureFormat},         {"SupportsTextureFormat", 62, kBadTextureFormat},
            {"SupportsTextureFormat", -1, kBadTextureFormat},        {"SupportsTextureFormat", 61, "True"},
            {"SupportsTextureFormat", 1, "False"},                   {"SupportsRenderTextureFormat", -1, kBadRenderTextureFormat},
            {"SupportsRenderTextureFormat", 22, kBadRenderTextureFormat}, {"SupportsRenderTextureFormat", 21, "True"},
            {"SupportsRenderTextureFormat", 0, "False"},
        };
        for (const Case& test : cases)
            CHECK_EQUAL(test.expected, Base(test.scenario, Int(test.format)));

        // Without render textures every render-texture format is unsupported;
        // texture formats do not care.
        caps.supportsRenderTextures = false;
        CHECK_EQUAL("False", Base("SupportsRenderTextureFormat", Int(21)));
        CHECK_EQUAL(kBadRenderTextureFormat, Base("SupportsRenderTextureFormat", Int(22)));
        CHECK_EQUAL("True", Base("SupportsTextureFormat", Int(61)));
    }

    TEST_FIXTURE(CapsFixture, RenderTargetAnswers_AllFollowRenderToTexture)
    {
        CHECK_EQUAL("True True True 4 True True", Base("RenderTargets"));
        caps.supportsRawShadowDepthSampling = false;
        caps.renderTextureNpotSupport = 0;
        CHECK_EQUAL("True True False 4 False False", Base("RenderTargets"));
        caps.renderTextureNpotSupport = 2;
        caps.supportsRawShadowDepthSampling = true;
        caps.supportsRenderTextures = false;
        CHECK_EQUAL("False False False 0 False False", Base("RenderTargets"));
    }

    TEST_FIXTURE(CapsFixture, Graphics_MemoryTruncated_DeviceKindOfTheCurrentDevice_ThreadedOnlyInMode1)
    {
        caps.graphicsDeviceName = "Test Renderer";
        caps.graphicsDeviceVendor = "Test Vendor";
        caps.graphicsDeviceVersion = "OpenGL 2.1 [test]";
        caps.graphicsDeviceID = 0x1234;
        caps.graphicsDeviceVendorID = 0x10de;
        caps.graphicsShaderLevel = 30;
        caps.maxTextureSize = 8192;
        caps.npotSupport = 2;
        GfxDeviceNull device;
        ScopedGfxDeviceForTests scope(&device);
        struct Case
        {
            GfxThreadingMode mode;
            const char* multiThreaded;
        };
        const Case cases[] = {{kGfxThreadingModeDirect, "False"}, {kGfxThreadingModeThreaded, "True"}, {kGfxThreadingModeNonThreadedClient, "False"}};
        for (const Case& test : cases)
        {
            SetGfxThreadingMode(test.mode);
            CHECK_EQUAL(std::string("64 Test Renderer/Test Vendor/OpenGL 2.1 [test] 4660 4318 4 30 ") + test.multiThreaded + " 8192 2",
                        Base("Graphics"));
        }
    }

    TEST_FIXTURE(CapsFixture, Features_ReadTheCaps)
    {
        caps.supports3DTextures = true;
        caps.supportsComputeShaders = false;
        caps.supportsInstancing = true;
        caps.supportsSparseTextures = 2;
        caps.supportsStencil = true;
        CHECK_EQUAL("True False True True 1", Base("Features"));
        caps.supportsSparseTextures = 0;
        caps.supportsStencil = false;
        CHECK_EQUAL("True False True False 0", Base("Features"));
    }

    TEST_FIXTURE(ScriptFrameFixture, Device_IsADesktopWithoutSensors_PlatformTextsAreThePlatforms)
    {
        CHECK_EQUAL("3 False False False False", Base("Device"));
        const std::string expected = systeminfo::GetOperatingSystem() + "|" + systeminfo::GetProcessorType() + "|" +
                                     std::to_string(systeminfo::GetProcessorCount()) + "|" +
                                     std::to_string(systeminfo::GetProcessorFrequencyMHz()) + "|" +
                                     std::to_string(systeminfo::GetPhysicalMemoryMB()) + "|" + systeminfo::GetDeviceUniqueIdentifier() +
                                     "|" + systeminfo::GetDeviceName() + "|" + systeminfo::GetDeviceModel();
        CHECK_EQUAL(expected, Base("Platform"));
    }

    TEST_FIXTURE(ProfilerFixture, SampleLimit_RangeErrorKeepsTheValue_MinusOneKeepsItToo)
    {
        const char* const rangeError = "Profiler.maxNumberOfSamplesPerFrame has to be within the range 0-8M";
        struct Case
        {
            int count;
            bool refused;
            const char* after;
        };
        const Case cases[] = {{8388608, false, "8388608"}, {8388609, true, "8388608"}, {-2, true, "8388608"},
                              {100, false, "100"},         {-1, false, "100"}};
        for (const Case& test : cases)
        {
            if (test.refused)
                ExpectLogMessageTriggeredByTest(LogType_Error, rangeError);
            CHECK_EQUAL(test.after, Base("SampleLimit", Int(test.count)));
        }
        CHECK(NorvoProfiler::Get().IsUnlimitedSamples());
    }

    TEST_FIXTURE(ProfilerFixture, Enabled_ChangesWithTheNextProfilerFrame)
    {
        CHECK_EQUAL("False", Base("SetEnabled", Bool(true)));
        NorvoProfiler::Get().BeginFrame();
        CHECK_EQUAL("True", Base("Enabled"));
        CHECK_EQUAL("True", Base("SetEnabled", Bool(false)));
        NorvoProfiler::Get().EndFrame();
        NorvoProfiler::Get().BeginFrame();
        CHECK_EQUAL("False", Base("Enabled"));
    }

    TEST_FIXTURE(ProfilerFixture, AddFramesFromFile_EmptyPathIsAnError_OthersDoNothing)
    {
        ExpectLogMessageTriggeredByTest(LogType_Error, "AddFramesFromFile: Invalid empty path");
        CHECK_EQUAL("ok", Base("AddFrames", Str("")));
        ExpectLogMessageTriggeredByTest(LogType_Error, "AddFramesFromFile: Invalid empty path");
        CHECK_EQUAL("ok", Base("AddFrames", Str(nullptr)));
        CHECK_EQUAL("ok", Base("AddFrames", Str("/tmp/frames.data")));
    }

    TEST_FIXTURE(ProfilerFixture, LogFile_OpensBothLogs_KeepsAnUnwritablePath)
    {
        logtest::TemporaryFolder folder;
        const std::string path = folder / "profile.txt";
        {
            logtest::LogCapture capture;
            CHECK_EQUAL("[" + path + "]", Base("LogFile", Str(path.c_str())));
            CHECK(capture.Text().find("Opening profile log at '" + path + "'") != std::string::npos);
            CHECK(capture.Text().find("Opening profile log data at '" + path + ".data'") != std::string::npos);
        }
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed to open '/nonexistent-folder/p'");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed to open '/nonexistent-folder/p.data'");
        CHECK_EQUAL("[/nonexistent-folder/p]", Base("LogFile", Str("/nonexistent-folder/p")));
        CHECK_EQUAL("[]", Base("LogFile", Str(nullptr)));
        CHECK_EQUAL("True", Base("BinaryLog", Bool(true)));
        CHECK_EQUAL("False", Base("BinaryLog", Bool(false)));
    }

    TEST_FIXTURE(ProfilerFixture, ScriptSamples_RecordedWhileActive_TracelessWhileInactive)
    {
        NorvoProfilerPerThread* recorder = NorvoProfilerPerThread::GetCurrent();
        REQUIRE CHECK(recorder != nullptr);
        const size_t markers = recorder->GetMarkerCount();
        // Off: unbalanced calls change nothing.
        CHECK_EQUAL("ok", Base("Samples", Int(1), Int(3), Obj(nullptr)));
        CHECK_EQUAL(markers, recorder->GetMarkerCount());

        Norvo::GameObject& target = Make("Sampled");
        NorvoProfiler::Get().SetEnabled(true);
        NorvoProfiler::StartNewFrame(kModePlaying);
        CHECK_EQUAL("ok", Base("Samples", Int(2), Int(2), Obj(Scripting::ScriptingWrapperFor(&target))));
        NorvoProfiler::RecordPreviousFrame(kModePlaying);
        const ProfilerFrameData* frame = NorvoProfiler::Get().GetCurrentFrame();
        REQUIRE CHECK(frame != nullptr);
        const ProfilerFrameData::ThreadData& main = frame->m_Threads[0];
        // The root, the profiler's query markers around the probe's own
        // method sample, which holds the two script samples, and the frame's
        // "Overhead".
        CHECK_EQUAL("root(GPUProfiler.BeginQueries BaseClassProbe.Samples()(Script.Sample0()) GPUProfiler.EndQueries Overhead)",
                    profilersampletree::SampleTreeText(main.m_Samples));
        REQUIRE CHECK_EQUAL(7u, main.m_Samples.size());
        CHECK_EQUAL("BaseClassProbe.Samples()", std::string(main.m_Samples[2].information->name));
        CHECK_EQUAL(1, main.m_Samples[2].information->flags);
        CHECK_EQUAL(1, main.m_Samples[2].childCount);
        CHECK_EQUAL(1, main.m_Samples[3].childCount);
        CHECK_EQUAL("Script.Sample0", std::string(main.m_Samples[3].information->name));
        CHECK_EQUAL("", std::string(main.m_Samples[4].information->name));
        REQUIRE CHECK_EQUAL(1u, main.m_InstanceIDs.size());
        CHECK_EQUAL(3u, main.m_InstanceIDs[0].sampleIndex);
        CHECK_EQUAL(target.GetInstanceID(), main.m_InstanceIDs[0].instanceID);

        // A sample the script leaves open is closed with the script call, so
        // the frame stays balanced.
        NorvoProfiler::StartNewFrame(kModePlaying);
        CHECK_EQUAL("ok", Base("Samples", Int(3), Int(2), Obj(nullptr)));
        CHECK_EQUAL(1u, NorvoProfilerPerThread::GetCurrent()->GetOpenDepth());
        NorvoProfiler::RecordPreviousFrame(kModePlaying);
        REQUIRE CHECK(NorvoProfiler::Get().GetCurrentFrame() != nullptr);
        CHECK_EQUAL("root(GPUProfiler.BeginQueries BaseClassProbe.Samples()(Script.Sample0((Script.Sample2))) GPUProfiler.EndQueries Overhead)",
                    profilersampletree::SampleTreeText(NorvoProfiler::Get().GetCurrentFrame()->m_Threads[0].m_Samples));
        CHECK(NorvoProfiler::Get().GetPreviousFrame() == frame);
    }

    TEST_FIXTURE(ScriptFrameFixture, MemoryFigures_AndRuntimeSizeOfANullObject)
    {
        CHECK_EQUAL("True True True True True True", Base("Memory"));
        CHECK_EQUAL("System.NullReferenceException: ", Base("RuntimeMemorySize", Obj(nullptr)));
        Norvo::GameObject& measured = Make("Measured");
        CHECK_EQUAL("positive", Base("RuntimeMemorySize", Obj(Scripting::ScriptingWrapperFor(&measured))));
    }

    // Above 4 GiB the script figures stay at the largest 32-bit count; the
    // low bits alone would read as a few bytes.
    TEST_FIXTURE(ScriptFrameFixture, MemoryFigures_AboveFourGiB_StayAtTheLargestCount)
    {
        const size_t kGiB = size_t(1) << 30;
        struct Case
        {
            size_t allocated;
            size_t reserved;
            const char* counts;
        } const cases[] = {
            {4 * kGiB + 16, 4 * kGiB + 32, "4294967295 4294967295 4294967295"},
            {64 * kGiB, 65 * kGiB, "4294967295 4294967295 4294967295"},
        };
        for (const Case& c : cases)
        {
            HugeBooksAllocator books(c.allocated, c.reserved);
            CHECK_EQUAL(c.counts, Base("MemoryCounts"));
        }
        const size_t real = GetMemoryManager().GetTotalAllocatedMemory();
        REQUIRE CHECK(real < 4 * kGiB);
        const std::string counts = Base("MemoryCounts");
        CHECK(counts.find("4294967295") == std::string::npos);
    }

    TEST_FIXTURE(ScriptFrameFixture, CreateInstance_ByNameOrType_ReportsWhatCannotBeCreated)
    {
        MonoScript* asset = CreateMonoScriptFromScriptingType(scriptmanagertest::GameClass("Game", "MyAsset"));
        MonoScript* behaviour = CreateMonoScriptFromScriptingType(scriptmanagertest::GameClass("", "PlainBehaviour"));

        ExpectLogMessageTriggeredByTest(LogType_Error, "Instance of Nope couldn't be created because there is no script with that name.");
        CHECK_EQUAL("null", Base("CreateByName", Str("Nope")));
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "Instance of PlainBehaviour couldn't be created. The the script class needs to derive from ScriptableObject.");
        CHECK_EQUAL("null", Base("CreateByName", Str("PlainBehaviour")));
        CHECK_EQUAL("Game.MyAsset True", Base("CreateByName", Str("MyAsset")));
        CHECK_EQUAL("Game.MyAsset True", Base("CreateByType"));

        DestroySingleObject(asset);
        DestroySingleObject(behaviour);
    }

    TEST_FIXTURE(ScriptFrameFixture, New_WarnsAndGivesAUsableObject)
    {
        ExpectLogMessageTriggeredByTest(
            LogType_Warning, "Game.MyAsset must be instantiated using the ScriptableObject.CreateInstance method instead of new MyAsset.");
        CHECK_EQUAL("7 Game.MyAsset True", Base("New"));
        CHECK_EQUAL("System.NullReferenceException: ", Base("SetDirtyOnDestroyed"));
    }

    TEST_FIXTURE(ScriptFrameFixture, New_OnAWorkerThread_IsRefused)
    {
        const char* const message = "ScriptableObject.ctor can only be called from the main thread.";
        ExpectLogMessageTriggeredByTest(LogType_Error, message);
        CHECK_EQUAL(std::string("System.ArgumentException: ") + message +
                        "\nConstructors and field initializers will be executed from the loading thread when loading a scene.\nDon't use "
                        "this function in the constructor or field initializers, instead move initialization code to the Awake or Start "
                        "function.",
                    Base("NewOnWorker"));
    }
}
