/*
 * Builds small shaders by hand on a recording device and checks how IntShader selects sub-shaders,
 * reads tags and dependencies, and copies fallbacks. The fixture owns the shader, and its Add
 * method appends sub-shaders whose passes differ only by light mode. Adding alone updates none of
 * the cached choices, so tests call PostLoad, directly or through SetMaximumShaderLOD, before they
 * read them.
 */
#include <UnitTest++/UnitTest++.h>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderImpl/SubProgram.h"
#include "Runtime/Shaders/ShaderImpl/SubShader.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserUtilities.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"

using namespace Prismal;

namespace
{
    struct IntShaderFixture
    {
        IntShaderFixture() : scope(&device), shader(IntShader::CreateForTests()) {}
        ~IntShaderFixture()
        {
            // Runs before the members are destroyed, so the test device is still current while the
            // shader is deleted.
            NORVO_DELETE(shader, kMemShader);
        }

        // A sub-shader with one working pass of each named light mode.
        SubShader* Add(std::initializer_list<const char*> lightModes, int lod = 0)
        {
            SubShader* subShader = SubShader::CreateForTests();
            subShader->SetLOD(lod);
            for (const char* lightMode : lightModes)
            {
                Pass* pass = Pass::CreateForTests();
                pass->GetTags()[0] = shadertag::GetShaderTagID(lightMode);
                pass->SetupPassOptions();
                subShader->AddPassForTests(pass);
                // The sub-shader holds its own reference, so the one from creation is given up
                // here.
                pass->Release();
            }
            // Ownership passes to the shader; the returned pointer is only for adjusting tags and
            // stays valid as long as the shader keeps the sub-shader.
            shader->AddSubShaderForTests(subShader);
            return subShader;
        }

        GfxDeviceRecording device;
        ScopedGfxDeviceForTests scope;
        IntShader* shader;
    };

    IntShader* gFallback = nullptr;
    // Offers the three outcomes of a lookup: "Fallback" is found with a shader, "NoRuntime" is
    // found but null, and other names are not found.
    IntShader* FindFallback(const std::string& name, bool& found, void*)
    {
        found = name == "Fallback" || name == "NoRuntime";
        return name == "Fallback" ? gFallback : nullptr;
    }
}

SUITE(IntShaderTests)
{
    TEST_FIXTURE(IntShaderFixture, PostLoad_LodCapChoosesTheFirstSubShaderWithinIt)
    {
        Add({"ForwardBase"}, 600);
        Add({"ForwardBase"}, 200);
        // A cap of 300 rules out LOD 600 and leaves the sub-shader of LOD 200 at index 1. The
        // setter runs PostLoad itself.
        shader->SetMaximumShaderLOD(300);
        CHECK_EQUAL(1, shader->GetActiveSubShaderIndex());
        CHECK_EQUAL(1, shader->GetSubShaderIndexForPath(2));
        shader->SetMaximumShaderLOD(100);
        CHECK_EQUAL(0, shader->GetActiveSubShaderIndex()); // none within the cap
        CHECK_EQUAL(-1, shader->GetSubShaderIndexForPath(2));
    }

    TEST_FIXTURE(IntShaderFixture, PostLoad_ALowerPathsEarlierSubShaderHidesLaterPaths_PasslessNeverChosen)
    {
        // Index 0 has no passes, so it is skipped and index 1 becomes active.
        SubShader* empty = SubShader::CreateForTests();
        shader->AddSubShaderForTests(empty);
        Add({"ForwardBase"});
        Add({"Deferred", "VertexLM"});
        shader->PostLoad();
        CHECK_EQUAL(1, shader->GetActiveSubShaderIndex());
        // Path 0 has no lower path that could clear it, so -1 means that no sub-shader serves it.
        CHECK_EQUAL(-1, shader->GetSubShaderIndexForPath(0));
        CHECK_EQUAL(2, shader->GetSubShaderIndexForPath(1)); // path 1 is never cleared
        CHECK_EQUAL(1, shader->GetSubShaderIndexForPath(2));
        // Path 2 already holds index 1, so index 2 cannot keep path 3 or 4.
        CHECK_EQUAL(-1, shader->GetSubShaderIndexForPath(3));
        CHECK_EQUAL(-1, shader->GetSubShaderIndexForPath(4));
        CHECK(shader->GetLit());
    }

    TEST_FIXTURE(IntShaderFixture, PostLoad_ReadsQueueProjectorAndBatchingTagsOfTheActiveSubShader)
    {
        SubShader* subShader = Add({"ForwardBase"});
        subShader->GetTags()[shadertag::GetShaderTagID("Queue")] = shadertag::GetShaderTagID("AlphaTest 5");
        subShader->GetTags()[shadertag::GetShaderTagID("IgnoreProjector")] = shadertag::GetShaderTagID("True");
        subShader->GetTags()[shadertag::GetShaderTagID("DisableBatching")] = shadertag::GetShaderTagID("LodFading");
        shader->PostLoad();
        // AlphaTest stands at 2450, and the offset of 5 gives 2455.
        CHECK_EQUAL(2455, shader->GetRenderQueue());
        CHECK(shader->GetIgnoreProjector());
        CHECK_EQUAL(2, shader->GetDisableBatching());
        CHECK_EQUAL(2455, shader->GetRenderQueue(0));

        // Opaque is a usual RenderType value but no queue name. The queue is cached, so the new
        // tag counts only after the next PostLoad, which falls back to 2000.
        subShader->GetTags()[shadertag::GetShaderTagID("Queue")] = shadertag::GetShaderTagID("Opaque");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Undefined Queue: 'Opaque'");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Undefined Queue: 'Opaque'"); // the sub-shader's own summary too
        shader->PostLoad();
        CHECK_EQUAL(2000, shader->GetRenderQueue());
        CHECK_EQUAL(2000, shader->GetRenderQueue(0));
    }

    TEST_FIXTURE(IntShaderFixture, GetTag_AndGetDependency)
    {
        const int tag = shadertag::GetShaderTagID("RenderType");
        const int value = shadertag::GetShaderTagID("Opaque");
        Add({"ForwardBase"});
        Add({"ForwardBase"})->GetTags()[tag] = value;
        shader->PostLoad();
        // The first sub-shader is active and lacks the tag; only the search through all
        // sub-shaders reaches the second one.
        CHECK_EQUAL(-1, shader->GetTag(tag, true));
        CHECK_EQUAL(value, shader->GetTag(tag, false));

        shader->AddDependency("BaseMapShader", "Hidden/Base");
        CHECK(shader->GetDependency("BaseMapShader") != nullptr && *shader->GetDependency("BaseMapShader") == "Hidden/Base");
        // Dependency names are compared exactly, including case.
        CHECK(shader->GetDependency("basemapshader") == nullptr);
    }

    TEST_FIXTURE(IntShaderFixture, ResolveFallback_CopiesTheFallbacksSubShaders_OrPrintsWhyNot)
    {
        gFallback = IntShader::CreateForTests();
        SubShader* theirs = SubShader::CreateForTests();
        Pass* shared = Pass::CreateForTests();
        theirs->AddPassForTests(shared);
        shared->Release();
        gFallback->AddSubShaderForTests(theirs);
        // The messages print this global and not a name stored in the shader, so it is set here
        // and cleared at the end.
        g_LastParsedShaderName = "Mine";

        {
            logtest::LogCapture capture;
            shader->SetFallbackName("Missing");
            shader->ResolveFallback(&FindFallback, nullptr);
            shader->SetFallbackName("NoRuntime");
            shader->ResolveFallback(&FindFallback, nullptr);
            CHECK_EQUAL(std::string("Shader 'Mine': fallback shader 'Missing' not found\n"
                                    "Shader 'Mine': failed to set fallback shader 'NoRuntime'\n"),
                        capture.Text());
        }
        shader->SetFallbackName("Fallback");
        shader->ResolveFallback(&FindFallback, nullptr);
        CHECK_EQUAL(1, shader->GetSubShaderCount());
        // CHECK_EQUAL does not end the test on failure, so the count is tested again before index
        // 0 is used. The copy holds the very same pass, not a duplicate.
        CHECK(shader->GetSubShaderCount() == 1 && shader->GetSubShader(0).GetPass(0) == shared);
        // One reference belongs to the fallback's sub-shader and one to the copy, so the pass
        // outlives the fallback deleted below.
        CHECK_EQUAL(2, shared->GetRefCount());

        NORVO_DELETE(gFallback, kMemShader);
        g_LastParsedShaderName.clear();
    }
}
