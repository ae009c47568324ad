/*
 * Calls realtime GI from scripts of the test game and checks the effect on the native side. The
 * fixture installs its own runtime manager as the process-wide IEnlighten, so that a script's call
 * arrives there, and puts the old one back afterwards. One test follows a script's environment
 * update down to the kit's command queue; the other follows the overlay's selection through a
 * chain of skips.
 */
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/GI/Enlighten/OverlayManager.h"
#include "Runtime/GI/testing/EnlightenRuntimeFixture.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Interfaces/IEnlighten.h"

#include <UnitTest++/UnitTest++.h>

// Scripts of the test game reaching realtime GI through the interface the
// bindings call: the runtime manager of the GI fixture, and the process-wide
// overlay behind it.
namespace
{
    using gitest::SystemHash;

    // Both the IEnlighten pointer and the overlay outlive a test, so the destructor restores the
    // one and clears the other. It does so in its body, while gi still exists; later the global
    // pointer would refer to a destroyed manager.
    struct ScriptGIFixture : scriptframetest::ScriptFrameFixture
    {
        ScriptGIFixture() : savedEnlighten(GetIEnlighten()) { SetIEnlighten(gi.manager); }
        ~ScriptGIFixture() override
        {
            SetIEnlighten(savedEnlighten);
            OverlayManager::Get().Clear();
        }

        // Runs one scenario of the RealtimeGIProbe script with the given arguments; the tests
        // expect "ok" back.
        template<class... Adders>
        std::string GIProbe(const char* scenario, Adders... adders)
        {
            return runtimebindingstest::ProbeOf("RealtimeGIProbe", scenario, adders...);
        }

        gitest::RuntimeFixture gi;
        IEnlighten* savedEnlighten;
    };
}

SUITE(RealtimeGIScriptTests)
{
    TEST_FIXTURE(ScriptGIFixture, UpdateEnvironment_FromAScript_ResendsAnUnchangedSkyAtTheNextUpdate)
    {
        REQUIRE CHECK(gi.builder.WriteSystem(SystemHash(0)));
        gi.UseSystems({SystemHash(0)});
        gi.manager->SyncRuntimeData(gi.folderText);
        gi.renderSettings->SetAmbientSkyColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
        gi.UpdateAndWait();
        HLRTManager& kit = gi.Kit();
        const Hash128 sky = gi.manager->GetEnvironmentHash();
        REQUIRE CHECK(sky == gi.manager->ComputeHashForEnvironmentLighting());
        // First the baseline: with an unchanged sky, a native update enqueues no command. Without
        // this, the growth seen after the script's call would prove nothing.
        int commands = kit.GetEnqueuedCommandCount();
        gi.manager->UpdateEnvironmentLighting();
        REQUIRE CHECK_EQUAL(commands, kit.GetEnqueuedCommandCount());

        CHECK_EQUAL("ok", GIProbe("Environment"));
        // The script's call sends nothing by itself. It sets the stored hash to all ones, which
        // differs from the sky's hash, so the next update sees a change and sends again.
        CHECK(gi.manager->GetEnvironmentHash() == Hash128(~uint64_t(0), ~uint64_t(0)));
        commands = kit.GetEnqueuedCommandCount();
        gi.manager->UpdateEnvironmentLighting();
        CHECK(kit.GetEnqueuedCommandCount() > commands);
        CHECK(gi.manager->GetEnvironmentHash() == sky);
        // The command is only queued so far; the kit has to work it off before GetEnvironment can
        // return what was sent.
        kit.FlushCommands();
        Enlighten::EmissiveEnvironment sent;
        REQUIRE CHECK(kit.GetEnvironment(gi.manager->GetEnvironmentGuid(), sent));
        // The sky colour of 0.5 is sent in linear space: ((0.5 + 0.055) / 1.055) ^ 2.4 is about
        // 0.21404.
        CHECK_CLOSE(0.21404f, sent.faces[2][0], 1e-4f);
    }

    TEST_FIXTURE(ScriptGIFixture, CycleSkipInstances_FromAScript_WrapsTheOverlaysSelection)
    {
        // Five renderers, all in system 0, so the selection wraps at 5 and the system hash stays
        // the same throughout.
        const std::vector<MeshRenderer*> renderers = gi.UseRendererEntries({SystemHash(0)}, {0, 0, 0, 0, 0});
        OverlayManager& overlay = OverlayManager::Get();
        overlay.Clear();
        struct Case
        {
            int first, second;
            int index;
        };
        // From 0 of 5: back one wraps to 4; then 7 forward from 4 is 1.
        const Case cases[] = {{-1, 0, 4}, {7, 0, 1}, {-6, -5, 0}, {0, 0, 0}};
        // Each case starts from the selection the last one left, so their order matters. The third
        // starts at 1: -6 gives -5, which wraps to 0, and -5 more is a full turn back to 0. The
        // last one stays at 0.
        for (const Case& c : cases)
        {
            CHECK_EQUAL("ok", GIProbe("SkipInstances", runtimebindingstest::Int(c.first), runtimebindingstest::Int(c.second)));
            CHECK_EQUAL(c.index, overlay.GetInstanceIndex());
            CHECK_EQUAL(renderers[size_t(c.index)]->GetInstanceID(), overlay.GetObjectInstanceID());
            CHECK(overlay.GetSystemHash() == SystemHash(0));
        }
    }
}
