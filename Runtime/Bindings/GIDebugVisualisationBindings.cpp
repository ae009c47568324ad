// The internal calls of NorvoEngineInternal.GIDebugVisualisation: the GI
// debug overlay's cycling and texture type, and the reset of the runtime
// input textures. Without realtime GI or its overlay they do nothing.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Interfaces/IEnlighten.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

using namespace bindings;

namespace
{
    // Callers pass their own __LINE__, so a failed thread check is reported at the call that made
    // it.
    BindingSite GIDebugSite(int line)
    {
        return BindingSite{NORVO_BINDINGS_UNIT("GIDebugVisualisation"), line};
    }

    // The interface while it carries the overlay, else null.
    IEnlighten* GIDebugOverlay()
    {
        // Fetched again at each call and never cached, so an interface or overlay that comes or
        // goes between two script calls is noticed at the next one.
        IEnlighten* enlighten = GetIEnlighten();
        // The null test must stay first, since HasOverlayManager is called through the pointer.
        // Callers then need only one null test for both conditions.
        return enlighten != nullptr && enlighten->HasOverlayManager() ? enlighten : nullptr;
    }

    void GIDebugVisualisation_CUSTOM_ResetRuntimeInputTextures()
    {
        CheckMainThread("ResetRuntimeInputTextures", GIDebugSite(__LINE__));
        // Tests the interface alone, because clearing the inputs does not need the overlay. With
        // an interface but no overlay, this block runs and the overlay reset below is skipped.
        if (IEnlighten* enlighten = GetIEnlighten())
        {
            // Clear first, then update: the other way round, the clear would come after the
            // materials had been updated.
            enlighten->ClearAlbedoAndEmissiveInputs();
            enlighten->UpdateAllMaterials();
        }
        if (IEnlighten* overlay = GIDebugOverlay())
            overlay->OverlayResetTextures();
    }

    // Play also resumes. The two flags, cycle and pause, become true and false here;
    // PauseCycleMode sets only the second, and StopCycleMode makes both false.
    void GIDebugVisualisation_CUSTOM_PlayCycleMode()
    {
        CheckMainThread("PlayCycleMode", GIDebugSite(__LINE__));
        if (IEnlighten* overlay = GIDebugOverlay())
        {
            // Both flags are written whatever their state, so a repeated call changes nothing more
            // and a call after a pause lifts it.
            overlay->OverlaySetCycleMode(true);
            overlay->OverlaySetPauseCycleMode(false);
        }
    }

    void GIDebugVisualisation_CUSTOM_PauseCycleMode()
    {
        CheckMainThread("PauseCycleMode", GIDebugSite(__LINE__));
        // The cycle flag is left alone: after Play then Pause, get_cycleMode is still set to true
        // and get_pauseCycleMode becomes true. Pausing while stopped sets the pause flag without
        // starting a cycle.
        if (IEnlighten* overlay = GIDebugOverlay())
            overlay->OverlaySetPauseCycleMode(true);
    }

    void GIDebugVisualisation_CUSTOM_StopCycleMode()
    {
        CheckMainThread("StopCycleMode", GIDebugSite(__LINE__));
        if (IEnlighten* overlay = GIDebugOverlay())
        {
            overlay->OverlaySetCycleMode(false);
            // The pause flag is dropped as well, so a stop during a pause does not leave the
            // overlay marked as paused.
            overlay->OverlaySetPauseCycleMode(false);
        }
    }

    unsigned char GIDebugVisualisation_Get_Custom_PropCycleMode()
    {
        CheckMainThread("get_cycleMode", GIDebugSite(__LINE__));
        IEnlighten* overlay = GIDebugOverlay();
        // False stands for two cases, a stopped cycle and no overlay at all; the script cannot
        // tell them apart from this value.
        return ToBool(overlay != nullptr && overlay->OverlayGetCycleMode());
    }

    unsigned char GIDebugVisualisation_Get_Custom_PropPauseCycleMode()
    {
        CheckMainThread("get_pauseCycleMode", GIDebugSite(__LINE__));
        IEnlighten* overlay = GIDebugOverlay();
        // Read apart from the cycle flag, so it can be true while the cycle flag is false.
        return ToBool(overlay != nullptr && overlay->OverlayGetPauseCycleMode());
    }

    int GIDebugVisualisation_Get_Custom_PropTexType()
    {
        CheckMainThread("get_texType", GIDebugSite(__LINE__));
        IEnlighten* overlay = GIDebugOverlay();
        // With no overlay the answer is 0, the same as an overlay whose texture type is 0.
        return overlay != nullptr ? overlay->OverlayGetTextureType() : 0;
    }

    void GIDebugVisualisation_Set_Custom_PropTexType(int value)
    {
        // The value goes to the overlay with no range check here. Without an overlay it is lost,
        // and get_texType goes on returning 0.
        CheckMainThread("set_texType", GIDebugSite(__LINE__));
        if (IEnlighten* overlay = GIDebugOverlay())
            overlay->OverlaySetTextureType(value);
    }

    // The skip count is passed on unchanged, sign and zero included; the systems variant below
    // does the same.
    void GIDebugVisualisation_CUSTOM_CycleSkipInstances(int skip)
    {
        CheckMainThread("CycleSkipInstances", GIDebugSite(__LINE__));
        if (IEnlighten* overlay = GIDebugOverlay())
            overlay->OverlayDoCycleSkipInstances(skip);
    }

    void GIDebugVisualisation_CUSTOM_CycleSkipSystems(int skip)
    {
        CheckMainThread("CycleSkipSystems", GIDebugSite(__LINE__));
        if (IEnlighten* overlay = GIDebugOverlay())
            overlay->OverlayDoCycleSkipSystems(skip);
    }
}

void ExportGIDebugVisualisationBindings()
{
    // A local array, valid only until this function returns. Names carry the NorvoEngineInternal
    // namespace, and a row's text must match the managed class and method exactly to be found.
    const bindings::ICallEntry calls[] = {
        NORVO_ICALL("NorvoEngineInternal.GIDebugVisualisation::ResetRuntimeInputTextures",
                    GIDebugVisualisation_CUSTOM_ResetRuntimeInputTextures),
        NORVO_ICALL("NorvoEngineInternal.GIDebugVisualisation::PlayCycleMode",
                    GIDebugVisualisation_CUSTOM_PlayCycleMode),
        NORVO_ICALL("NorvoEngineInternal.GIDebugVisualisation::PauseCycleMode",
                    GIDebugVisualisation_CUSTOM_PauseCycleMode),
        NORVO_ICALL("NorvoEngineInternal.GIDebugVisualisation::StopCycleMode",
                    GIDebugVisualisation_CUSTOM_StopCycleMode),
        NORVO_ICALL("NorvoEngineInternal.GIDebugVisualisation::get_cycleMode",
                    GIDebugVisualisation_Get_Custom_PropCycleMode),
        NORVO_ICALL("NorvoEngineInternal.GIDebugVisualisation::get_pauseCycleMode",
                    GIDebugVisualisation_Get_Custom_PropPauseCycleMode),
        NORVO_ICALL("NorvoEngineInternal.GIDebugVisualisation::get_texType",
                    GIDebugVisualisation_Get_Custom_PropTexType),
        NORVO_ICALL("NorvoEngineInternal.GIDebugVisualisation::set_texType",
                    GIDebugVisualisation_Set_Custom_PropTexType),
        NORVO_ICALL("NorvoEngineInternal.GIDebugVisualisation::CycleSkipInstances",
                    GIDebugVisualisation_CUSTOM_CycleSkipInstances),
        NORVO_ICALL("NorvoEngineInternal.GIDebugVisualisation::CycleSkipSystems",
                    GIDebugVisualisation_CUSTOM_CycleSkipSystems),
    };
    bindings::RegisterICalls(calls);
}
