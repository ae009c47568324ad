/*
 * Checks the filter chain and the full-screen blits against a recording graphics device, so that
 * draws, target changes and screen grabs can be counted and compared. The fixture sets up a
 * camera, a pool of temporaries and the copy shader; recording filters then append each call to a
 * global list with its source and destination. Tests call Prepare before DoRender, because the
 * stages work on the targets that Prepare takes. Several end by comparing the pool's taken count
 * with zero, which shows that a stage gave back all it had borrowed.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextureMap.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
    // One filter call as the chain made it. The texture pointers are also read after the stage has
    // ended: a temporary is back in the pool by then, but the fixture destroys the pool's textures
    // only in its destructor.
    struct FilterCall
    {
        std::string name;
        RenderTexture* source;
        RenderTexture* destination;
        // How many temporaries were out of the pool when the filter was called;
        // OtherRecordingFilter does not measure it and stores 0.
        size_t takenTemporaries;
    };

    // These are globals because a filter callback is a plain function pointer and can carry no
    // state of its own. They outlive a test, so the fixture resets them at both ends.
    std::vector<FilterCall> gCalls;
    std::map<int, std::string> gNames;
    // Optional action run inside RecordingFilter, used to change the chain while a stage is
    // running.
    std::function<void(Object*)> gDuringCall;

    void RecordingFilter(Object* behaviour, RenderTexture* source, RenderTexture* destination)
    {
        // Taken before gDuringCall runs, so the count reflects the chain's own doing and not what
        // the test does during the call.
        const size_t taken = GetRenderBufferManagerPtr() != nullptr ? GetRenderBufferManager().GetTakenCount() : 0;
        gCalls.push_back({gNames[behaviour->GetInstanceID()], source, destination, taken});
        if (gDuringCall)
            gDuringCall(behaviour);
    }

    // A second callback for the same behaviour makes a distinct filter, since identity is the pair
    // of both. Its records carry a trailing apostrophe, as in "A'".
    void OtherRecordingFilter(Object* behaviour, RenderTexture* source, RenderTexture* destination)
    {
        gCalls.push_back({gNames[behaviour->GetInstanceID()] + "'", source, destination, 0});
    }

    // A camera on its game object with behaviours beside it, a pool of
    // temporaries, the copy shader and materials. Shaders and materials go
    // while the camera device is still installed.
    struct ImageFilterFixture : cameratest::CameraFixture
    {
        // Creates the pool only when none exists, and remembers that in ownsPool so that the
        // destructor removes no pool that was there before.
        ImageFilterFixture() : ownsPool(GetRenderBufferManagerPtr() == nullptr)
        {
            gCalls.clear();
            gNames.clear();
            gDuringCall = nullptr;
            if (ownsPool)
                RenderBufferManager::InitRenderBufferManager();
            camera = NewCamera("Main");
            // Some blits take no camera argument and work on the current one, so it has to be set
            // here.
            manager.SetCurrentCamera(camera);
            copyShader = materials.Register(materials.Make(ShaderWithPasses("Hidden/BlitCopy", 1)), "Hidden/BlitCopy");
        }
        ~ImageFilterFixture() override
        {
            gDuringCall = nullptr;
            RenderTexture::SetActiveBackBuffer();
            // The copy material is fetched while its shader is still registered, since the lookup
            // gives null and logs an error once the shader is missing. The globals are cleaned up
            // straight after, so that no pointer to the destroyed material is kept.
            if (Norvo::Material* copy = ImageFilters::GetBlitCopyMaterial())
                DestroySingleObject(copy);
            ImageFilters::CleanupImageFilterGlobals();
            materials.DestroyMaterials();
            materials.DestroyShadersNow();
            manager.SetCurrentCamera(nullptr);
            // The back buffer was made active above, so no pooled texture is the active target
            // when the pool empties.
            GetRenderBufferManager().DestroyAllTextures();
            if (ownsPool)
                RenderBufferManager::CleanupRenderBufferManager();
        }

        // Builds a shader text with one sub-shader holding the given number of passes; 3 gives
        // three pass blocks in a row. The last brace closes the sub-shader, and ShaderText wraps
        // the whole.
        static std::string ShaderWithPasses(const std::string& name, int passes)
        {
            std::string body = materialtest::PropertiesBlock() + " SubShader { ";
            for (int i = 0; i < passes; ++i)
                body += shadertest::PassWith("") + " ";
            return shadertest::ShaderText(name, body + "}");
        }

        Norvo::Material* MakeMaterial(const std::string& name, int passes)
        {
            Norvo::Material* material = materials.MakeMaterial(*materials.Make(ShaderWithPasses("Test/" + name, passes)));
            material->SetName(name.c_str());
            return material;
        }

        // A behaviour on the camera's game object, named for the records.
        Object* AddBehaviour(const char* name)
        {
            std::string error;
            // A failed add returns null and leaves no name behind, so callers have to expect null.
            Norvo::Component* behaviour =
                AddComponent(*camera->GetGameObjectPtr(), MonoBehaviour::kClassID, nullptr, &error);
            if (behaviour != nullptr)
                gNames[behaviour->GetInstanceID()] = name;
            return behaviour;
        }

        // By default a final-stage filter that stays in its format and records with
        // RecordingFilter. The two flags take no part in filter equality; only behaviour and
        // callback do.
        ImageFilter Filter(Object* behaviour, bool toLDR = false, bool opaque = false,
                           ImageFilterCallback callback = &RecordingFilter)
        {
            ImageFilter filter;
            filter.behaviour = behaviour;
            filter.callback = callback;
            filter.transformsToLDR = toLDR;
            filter.opaque = opaque;
            return filter;
        }

        ImageFilters& Chain() { return GetRenderLoopImageFilters(*camera->GetRenderLoop()); }

        // Joins the recorded names with spaces in call order, so one string comparison checks both
        // which filters ran and in what order.
        static std::string CallNames()
        {
            std::string names;
            for (const FilterCall& call : gCalls)
                names += (names.empty() ? "" : " ") + call.name;
            return names;
        }

        // Writes a stored list in the same notation as CallNames, with the apostrophe for a
        // callback other than RecordingFilter, so that A and A' can be told apart before anything
        // runs.
        static std::string Names(const ImageFilters::Filters& filters)
        {
            std::string names;
            for (const ImageFilter& filter : filters)
                names += (names.empty() ? "" : " ") + gNames[filter.behaviour->GetInstanceID()] +
                         (filter.callback == &RecordingFilter ? "" : "'");
            return names;
        }

        // Each drawn quad opens with one ImmediateBegin, so this counts quads: a copy adds one, a
        // material blit adds one for each pass drawn.
        size_t QuadCount() const { return device.CountOf("ImmediateBegin"); }
        RenderTexture* Bound() const
        {
            // Maps the first colour surface of the last recorded target setup back to its texture;
            // null when no setup was recorded.
            return device.setups.empty() ? nullptr : RenderTextureMap::Query(device.setups.back().color[0].object);
        }

        bool ownsPool;
        Camera* camera = nullptr;
        // Has to stay declared before cameraDevice. Members are built in declaration order and
        // destroyed in reverse, and that order puts the camera device on top of the one this
        // fixture installs.
        materialtest::MaterialFixture materials;
        // The shader fixture installs a plain device of its own; the camera
        // device goes back on top.
        ScopedGfxDeviceForTests cameraDevice{&device, &device};
        Shader* copyShader = nullptr;
    };
}

SUITE(ImageFiltersTests)
{
    // Filters are added as C, A, B opaque, A' and B. The final list still reads A A' B C:
    // component order decides, and A' stands behind A because both have the same key and A came
    // first.
    TEST_FIXTURE(ImageFilterFixture, Filters_FollowComponentOrderWhateverTheAddOrder_AndRunSo)
    {
        Object* first = AddBehaviour("A");
        Object* second = AddBehaviour("B");
        Object* third = AddBehaviour("C");
        // A failed CHECK does not end the test, hence the separate return before the pointers are
        // used.
        CHECK(first != nullptr && second != nullptr && third != nullptr);
        if (third == nullptr)
            return;
        camera->AddImageFilter(Filter(third));
        camera->AddImageFilter(Filter(first));
        camera->AddImageFilter(Filter(second, false, true));
        camera->AddImageFilter(Filter(first, false, false, &OtherRecordingFilter));
        camera->AddImageFilter(Filter(second));
        CHECK_EQUAL("A A' B C", Names(Chain().GetFinalFilters()));
        // This B equals the final B in behaviour and callback, yet both stay, because each stage
        // has its own list.
        CHECK_EQUAL("B", Names(Chain().GetOpaqueFilters()));

        // Only the entry with the same behaviour and callback goes.
        camera->RemoveImageFilter(Filter(first, false, false, &OtherRecordingFilter));
        CHECK_EQUAL("A B C", Names(Chain().GetFinalFilters()));

        RenderTexture* target = NewRenderTexture(64, 64);
        Chain().Prepare(false, false, 1);
        // The opaque stage runs first and records B; the final stage then adds A B C to the same
        // record.
        Chain().DoRender(target, false, true, false, false);
        Chain().DoRender(target, false, false, false, false);
        CHECK_EQUAL("B A B C", CallNames());
        CHECK_EQUAL(0u, GetRenderBufferManager().GetTakenCount());
    }

    // Walks through combinations of filters and flags. The rows with a separate target after the
    // opaque stage all have an opaque filter and, behind it, either a final filter that does not
    // compose on the screen or forceIntoRT. In the other rows the target before opaque serves for
    // both.
    TEST_FIXTURE(ImageFilterFixture, TargetAfterOpaque_IsTheOpaqueStageOutputOnlyWhenSomethingReadsIt)
    {
        struct Case
        {
            bool opaque, final, forceIntoRT, usesScreen;
            bool afterOpaque;
        };
        const Case cases[] = {
            {true, true, false, false, true},   {true, true, false, true, false},  {true, false, false, true, false},
            {true, false, false, false, false}, {true, false, true, true, true},   {false, true, true, false, false},
            {false, false, true, false, false},
        };
        Object* behaviour = AddBehaviour("A");
        for (const Case& test : cases)
        {
            // Both callbacks are removed up front, so each row starts without the filters of the
            // row before.
            camera->RemoveImageFilter(Filter(behaviour));
            camera->RemoveImageFilter(Filter(behaviour, false, false, &OtherRecordingFilter));
            if (test.opaque)
                camera->AddImageFilter(Filter(behaviour, false, true));
            if (test.final)
                camera->AddImageFilter(Filter(behaviour, false, false, &OtherRecordingFilter));
            Chain().Prepare(test.forceIntoRT, false, 1);
            // Asking with forceIntoRT set and no screen compositing yields the separate target,
            // which the row's own flags are then compared with.
            RenderTexture* expected = test.afterOpaque ? Chain().GetTargetAfterOpaque(true, false)
                                                       : Chain().GetTargetBeforeOpaque();
            CHECK(Chain().GetTargetBeforeOpaque() != nullptr);
            CHECK(Chain().GetTargetAfterOpaque(test.forceIntoRT, test.usesScreen) == expected);
            // Without this check, a chain that handed out one and the same texture for both would
            // pass the row.
            if (test.opaque && test.afterOpaque)
                CHECK(expected != Chain().GetTargetBeforeOpaque());
            // Only the final stage is run, for its clean-up: it gives the targets back, so the
            // next Prepare starts afresh and the count after the loop is zero.
            Chain().DoRender(nullptr, test.forceIntoRT, false, test.usesScreen, false);
        }
        CHECK_EQUAL(0u, GetRenderBufferManager().GetTakenCount());
    }

    // With no filter at all, forceIntoRT still makes the camera draw into a texture, so the final
    // stage has to bring the picture to the target with a copy of its own.
    TEST_FIXTURE(ImageFilterFixture, ForceIntoRTWithoutFinalFilters_CopiesToTheFinalTarget)
    {
        RenderTexture* target = NewRenderTexture(64, 64);
        Chain().Prepare(true, false, 1);
        RenderTexture* beforeOpaque = Chain().GetTargetBeforeOpaque();
        CHECK(beforeOpaque != nullptr);
        CHECK(Chain().GetTargetAfterOpaque(true, false) == beforeOpaque);
        // Cleared after Prepare, so the single quad counted below can only come from DoRender.
        device.ClearEntries();
        Chain().DoRender(target, true, false, false, false);
        CHECK_EQUAL(1u, QuadCount());
        CHECK(Bound() == target);
        // After the stage the final target is the texture that was passed in, and the camera's own
        // target has been given back and reads as null.
        CHECK(Chain().GetTargetFinal() == target);
        CHECK(Chain().GetTargetBeforeOpaque() == nullptr);
        CHECK_EQUAL(0u, GetRenderBufferManager().GetTakenCount());
    }

    // Traces the formats along the chain: A reads the camera's half-float target and writes a
    // half-float temporary, B reads that and writes the default format, and C reads B's result and
    // writes straight into the target.
    TEST_FIXTURE(ImageFilterFixture, HDRChain_TheFilterThatGoesToLDRWritesLDR_AndTheHDRTemporariesGoBack)
    {
        camera->AddImageFilter(Filter(AddBehaviour("A")));
        camera->AddImageFilter(Filter(AddBehaviour("B"), true));
        camera->AddImageFilter(Filter(AddBehaviour("C")));
        RenderTexture* target = NewRenderTexture(64, 64);
        Chain().Prepare(false, true, 1);
        RenderTexture* beforeOpaque = Chain().GetTargetBeforeOpaque();
        CHECK(beforeOpaque != nullptr && beforeOpaque->GetColorFormat() == kRTFormatARGBHalf);
        Chain().DoRender(target, false, false, false, true);

        CHECK_EQUAL(3u, gCalls.size());
        // The checks below index three records, so a shorter list has to stop here.
        if (gCalls.size() != 3)
            return;
        // Each source being the previous destination shows that the filters pass the picture on
        // directly, with no copy in between.
        CHECK(gCalls[0].source == beforeOpaque);
        CHECK_EQUAL(int(kRTFormatARGBHalf), int(gCalls[0].destination->GetColorFormat()));
        CHECK(gCalls[1].source == gCalls[0].destination);
        CHECK_EQUAL(int(device.GetDefaultRTFormat()), int(gCalls[1].destination->GetColorFormat()));
        CHECK(gCalls[2].source == gCalls[1].destination);
        CHECK(gCalls[2].destination == target);
        // Both targets and the first temporary; then the camera target goes
        // for an LDR one; then the HDR temporary goes back.
        CHECK_EQUAL(3u, gCalls[0].takenTemporaries);
        CHECK_EQUAL(3u, gCalls[1].takenTemporaries);
        CHECK_EQUAL(2u, gCalls[2].takenTemporaries);
        CHECK_EQUAL(0u, GetRenderBufferManager().GetTakenCount());
        CHECK(Chain().GetTargetFinal() == target);
    }

    // Filter A changes the chain from inside its own call. With B gone, C is still last and writes
    // the target itself, so there is no copy. With C gone, B had already been given a temporary,
    // so one extra copy brings its result to the target.
    TEST_FIXTURE(ImageFilterFixture, BehavioursGoneDuringTheStage_AreSkipped_AndThePictureStillArrives)
    {
        struct Case
        {
            const char* destroyed;
            const char* expectedCalls;
            size_t expectedCopies;
        };
        const Case cases[] = {{"B", "A C", 0}, {"C", "A B", 1}, {"", "A B C", 0}};
        for (const Case& test : cases)
        {
            gCalls.clear();
            Object* behaviours[3] = {AddBehaviour("A"), AddBehaviour("B"), AddBehaviour("C")};
            for (Object* behaviour : behaviours)
                camera->AddImageFilter(Filter(behaviour));
            // A takes itself out of the chain and destroys a later one; the
            // running stage does not notice the first.
            gDuringCall = [&](Object* behaviour) {
                // Only A's call changes anything. Returning early for the others also keeps the
                // loop below from reading a behaviour that A's call has already destroyed.
                if (gNames[behaviour->GetInstanceID()] != "A")
                    return;
                camera->RemoveImageFilter(Filter(behaviour));
                for (Object* other : behaviours)
                {
                    if (gNames[other->GetInstanceID()] == test.destroyed)
                    {
                        // Taken out of the chain before it is destroyed, so the stored lists keep
                        // no pointer to it; the running stage has to notice the loss by itself.
                        camera->RemoveImageFilter(Filter(other));
                        DestroyObjectHighLevel(other);
                    }
                }
            };
            RenderTexture* target = NewRenderTexture(64, 64);
            Chain().Prepare(false, false, 1);
            device.ClearEntries();
            Chain().DoRender(target, false, false, false, false);
            CHECK_EQUAL(test.expectedCalls, CallNames());
            // In the row with one copy the last filter wrote a temporary, so its destination need
            // not be the target.
            CHECK(gCalls.back().destination == target || test.expectedCopies == 1);
            CHECK_EQUAL(test.expectedCopies, QuadCount());
            CHECK(Chain().GetTargetFinal() == target);
            CHECK_EQUAL(0u, GetRenderBufferManager().GetTakenCount());
            // The lambda holds references to this iteration's locals and must not outlive them.
            gDuringCall = nullptr;
            // Loops over a copy of the list, because RemoveImageFilter changes the original during
            // the loop.
            for (const ImageFilter& filter : ImageFilters::Filters(Chain().GetFinalFilters()))
                camera->RemoveImageFilter(filter);
        }
    }

    // The material has 3 passes, so -1 to 2 are accepted: -1 draws three quads and 1 draws one.
    // Both -2 and 3 log an error and draw nothing, but the target is still bound and the main
    // texture is still reset to null.
    TEST_FIXTURE(ImageFilterFixture, Blit_DrawsTheAskedPassesOnly_AndResetsTheMainTexture)
    {
        Norvo::Material* material = MakeMaterial("M", 3);
        RenderTexture* source = NewRenderTexture(32, 32);
        RenderTexture* target = NewRenderTexture(32, 32);
        struct Case
        {
            int pass;
            size_t quads;
            const char* error;
        };
        const Case cases[] = {
            {-1, 3, nullptr},
            {1, 1, nullptr},
            {-2, 0, "Invalid pass number (-2) for Graphics.Blit. Material=M, npasses=3"},
            {3, 0, "Invalid pass number (3) for Graphics.Blit. Material=M, npasses=3"},
        };
        for (const Case& test : cases)
        {
            // The message has to be announced before the blit that triggers it.
            if (test.error != nullptr)
                ExpectLogMessageTriggeredByTest(LogType_Error, test.error);
            device.ClearEntries();
            ImageFilters::Blit(source, target, material, test.pass, true, -1, Vector2f(1, 1), Vector2f(0, 0));
            CHECK_EQUAL(test.quads, QuadCount());
            CHECK(Bound() == target);
            CHECK(material->GetTexture(materialtest::N("_MainTex")) == nullptr);
        }
    }

    // Offsets are in texels of the 64 by 32 source. The tap (1, 2) gives s = 1/64 and t = 2/32 =
    // 0.0625 at the first vertex; for a flipped source t starts from 1 and the offset is
    // subtracted, which gives 0.9375. The horizontal part is the same in both cases.
    TEST_FIXTURE(ImageFilterFixture, BlitMultiTap_FlippedSourceSubtractsTheTapOffsets)
    {
        Norvo::Material* material = MakeMaterial("Taps", 1);
        RenderTexture* source = NewRenderTexture(64, 32);
        RenderTexture* target = NewRenderTexture(64, 32);
        CHECK(source->Create());
        const Vector2f offsets[2] = {Vector2f(1, 2), Vector2f(-3, 4)};
        for (bool flipped : {false, true})
        {
            source->CorrectVerticalTexelSize(!flipped);
            device.ClearEntries();
            ImageFilters::BlitMultiTap(source, target, material, 2, offsets, -1);
            CHECK(Bound() == target);
            // The first vertex, (0, 0): one coordinate set per tap.
            std::vector<std::vector<float> > taps;
            for (const GfxDeviceRecording::Entry& entry : device.GetEntries())
            {
                // Texture coordinates are recorded ahead of the vertex they belong to, so the
                // first vertex ends the search.
                if (std::string(entry.operation) == "ImmediateVertex")
                    break;
                int unit = 0;
                float s = 0, t = 0, r = 0;
                // All four numbers must parse for an entry to count; the last one is read for that
                // reason only and then dropped.
                if (std::string(entry.operation) == "ImmediateTexCoord" &&
                    std::sscanf(entry.arguments.c_str(), "%d, %f, %f, %f", &unit, &s, &t, &r) == 4)
                    taps.push_back({float(unit), s, t});
            }
            CHECK_EQUAL(2u, taps.size());
            if (taps.size() != 2)
                continue;
            const float base = flipped ? 1.0F : 0.0F;
            const float sign = flipped ? -1.0F : 1.0F;
            CHECK_CLOSE(1.0F / 64.0F, taps[0][1], 1e-5F);
            CHECK_CLOSE(base + sign * 2.0F / 32.0F, taps[0][2], 1e-5F);
            CHECK_CLOSE(-3.0F / 64.0F, taps[1][1], 1e-5F);
            CHECK_CLOSE(base + sign * 4.0F / 32.0F, taps[1][2], 1e-5F);
            // The material also receives the first tap's offset in x and y, and 1 in w when the
            // source is flipped.
            CHECK(material->GetColor(materialtest::N("_BlurOffsets")) == ColorRGBAf(1, 2, 0, flipped ? 1.0F : 0.0F));
        }
    }

    // Two attempts each have to log the error, so a failed lookup is neither silent nor
    // remembered: once the shader is registered again, the next copy draws its quad.
    TEST_FIXTURE(ImageFilterFixture, MissingCopyShader_EveryCopyReportsIt_AndNothingIsDrawn)
    {
        materials.DestroyShadersNow();
        RenderTexture* source = NewRenderTexture(32, 32);
        RenderTexture* target = NewRenderTexture(32, 32);
        device.ClearEntries();
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            // Announced inside the loop, because each attempt is expected to log its own message.
            ExpectLogMessageTriggeredByTest(LogType_Error, "Unable to use Blit. Shader is not yet initialized!");
            ImageFilters::Blit(source, target);
        }
        CHECK_EQUAL(0u, QuadCount());
        copyShader = materials.Register(materials.Make(ShaderWithPasses("Hidden/BlitCopy", 1)), "Hidden/BlitCopy");
        ImageFilters::Blit(source, target);
        CHECK_EQUAL(1u, QuadCount());
    }

    // The camera covers the lower right quarter of its area, which tells its own rectangle apart
    // from the whole screen.
    TEST_FIXTURE(ImageFilterFixture, BlitWithoutSource_GrabsTheCurrentCameraRegion)
    {
        camera->SetNormalizedViewportRect(Rectf(0.5F, 0.0F, 0.5F, 0.5F));
        RenderTexture* target = NewRenderTexture(1024, 1024);
        device.grabs.clear();
        ImageFilters::Blit(nullptr, target);
        CHECK_EQUAL(1u, device.grabs.size());
        if (device.grabs.empty())
            return;
        // The size is expected to be the camera's full rectangle; the target's 1024 by 1024 does
        // not enter into it.
        const RectInt expected = RectfToRectInt(camera->GetRenderRectangle());
        CHECK_EQUAL(expected.x, device.grabs[0].x);
        CHECK_EQUAL(expected.width, device.grabs[0].width);
        CHECK_EQUAL(expected.height, device.grabs[0].height);
    }

    // Runs three frames on a device without render textures. Prepare takes no target, DoRender
    // calls no filter, and the message must not come back every frame.
    TEST_FIXTURE(ImageFilterFixture, WithoutRenderTextures_PrepareReportsOnce_AndTheChainDoesNothing)
    {
        camera->AddImageFilter(Filter(AddBehaviour("A")));
        GetGraphicsCaps().supportsRenderTextures = false;
        logtest::LogCapture capture;
        for (int frame = 0; frame < 3; ++frame)
        {
            Chain().Prepare(false, false, 1);
            Chain().DoRender(nullptr, false, false, false, false);
        }
        CHECK(Chain().GetTargetBeforeOpaque() == nullptr);
        CHECK(gCalls.empty());
        size_t reports = 0;
        // The comparison adds 1 for each line containing the text and 0 for the others.
        for (const logtest::CapturedLine& line : capture.Lines())
            reports += line.text.find("can't use image filters (npot-RT are not supported or RT are disabled completely)") !=
                       std::string::npos;
        // The bound accepts no line as well as one; a second one fails the test.
        CHECK(reports <= 1u);
    }

    TEST_FIXTURE(ImageFilterFixture, RenderImageFilters_ComposingOnTheScreen_GrabsItIntoTheFirstFiltersSource)
    {
        struct Case
        {
            int clearFlags;
            bool opaqueFilter;
            bool opaqueStage;
            bool grabs;
        };
        const Case cases[] = {
            // Depth-only cameras compose on the screen.
            {Camera::kDepthOnly, true, true, true},
            // The opaque stage reads the screen only for an opaque filter.
            {Camera::kDepthOnly, false, true, false},
            {Camera::kDepthOnly, false, false, true},
        };
        // One behaviour serves all rows, so both its opaque and its final entry are removed before
        // each row adds its own.
        Object* behaviour = AddBehaviour("A");
        for (const Case& c : cases)
        {
            camera->RemoveImageFilter(Filter(behaviour, false, true));
            camera->RemoveImageFilter(Filter(behaviour));
            camera->AddImageFilter(Filter(behaviour, false, c.opaqueFilter));
            camera->SetClearFlags(c.clearFlags);
            Chain().Prepare(false, false, 1);
            // Looked up before the stage runs, since the stage may give its source back. The
            // opaque stage reads the target before opaque, the final stage the one after it.
            RenderTexture* source = c.opaqueStage ? Chain().GetTargetBeforeOpaque() : Chain().GetTargetAfterOpaque(false, true);
            device.grabs.clear();
            RenderImageFilters(*camera->GetRenderLoop(), nullptr, c.opaqueStage);
            // Null as the target means the screen. Exactly one grab is expected where the stage
            // has a filter that needs the screen, and none otherwise.
            CHECK_EQUAL(c.grabs ? 1u : 0u, device.grabs.size());
            if (!c.grabs || device.grabs.size() != 1 || source == nullptr)
                continue;
            const RectInt rect = RectfToRectInt(camera->GetCameraRect());
            CHECK(device.grabs[0].color.object == source->GetColorSurfaceHandle().object);
            // The grab is capped by the smaller of the camera's rectangle and the source, so it
            // never asks for more than the texture holds.
            CHECK_EQUAL(std::min(rect.width, source->GetWidth()), device.grabs[0].width);
            CHECK_EQUAL(std::min(rect.height, source->GetHeight()), device.grabs[0].height);
            // The resolve is timed in the anti-aliasing GPU section.
            CHECK_EQUAL(6, device.grabs[0].gpuSection);
        }
        RenderTexture::SetActiveBackBuffer();
    }

    // A texture is registered under the current-active slot on purpose: the lookup must still
    // answer with the active target. Slots 7 and 99, where nothing was registered, give null.
    TEST_FIXTURE(ImageFilterFixture, TemporaryBuffers_SlotOneIsTheActiveTarget_CleanupGivesTheRestBack)
    {
        RenderLoop& loop = *camera->GetRenderLoop();
        RenderTexture* registered = GetRenderBufferManager().GetTempBuffer(16, 16, kDepthFormatNone, kRTFormatARGB32, 0,
                                                                           kRTReadWriteDefault, 1);
        RenderTexture* active = NewRenderTexture(16, 16);
        RenderTexture::SetActive(active);
        AddRenderLoopTempBuffer(&loop, kBuiltinRTCurrentActive, registered);
        CHECK(GetRenderLoopTempBuffer(&loop, kBuiltinRTCurrentActive) == active);
        CHECK(GetRenderLoopTempBuffer(&loop, 7) == nullptr);
        CHECK(GetRenderLoopTempBuffer(&loop, 99) == nullptr);
        CleanupAfterRenderLoop(loop);
        // The clean-up returns the registered temporary to the pool, yet the slot goes on
        // answering with the active target, which is not the loop's to give back.
        CHECK(GetRenderLoopTempBuffer(&loop, kBuiltinRTCurrentActive) == active);
        CHECK_EQUAL(0u, GetRenderBufferManager().GetTakenCount());
    }
}
