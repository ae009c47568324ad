// The internal calls of NorvoEngine.DynamicGI: the GI settings' two scales,
// which work without realtime GI, and the scheduling calls, which reach it
// only while its interface is installed.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Graphics/GISettings.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Interfaces/IEnlighten.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

using namespace bindings;

namespace
{
    // The line is a parameter because __LINE__ expands where it is written: each caller passes its
    // own, so the site points at the call that made the check and not at this helper.
    BindingSite DynamicGISite(int line)
    {
        return BindingSite{NORVO_BINDINGS_UNIT("DynamicGI"), line};
    }

    float DynamicGI_Get_Custom_PropIndirectScale()
    {
        CheckMainThread("get_indirectScale", DynamicGISite(__LINE__));
        // Read straight from the GI settings, with no test for the GI interface, so the scale
        // keeps its value whether or not that interface is installed.
        return GetGISettings().m_IndirectOutputScale;
    }

    void DynamicGI_Set_Custom_PropIndirectScale(float value)
    {
        CheckMainThread("set_indirectScale", DynamicGISite(__LINE__));
        // Stored as given: zero, negative or very large values are neither clamped nor refused
        // here.
        GetGISettings().m_IndirectOutputScale = value;
    }

    // The two sides use different names: the script's updateThreshold is the settings'
    // m_TemporalCoherenceThreshold, and the setter below writes the same field.
    float DynamicGI_Get_Custom_PropUpdateThreshold()
    {
        CheckMainThread("get_updateThreshold", DynamicGISite(__LINE__));
        return GetGISettings().m_TemporalCoherenceThreshold;
    }

    void DynamicGI_Set_Custom_PropUpdateThreshold(float value)
    {
        CheckMainThread("set_updateThreshold", DynamicGISite(__LINE__));
        GetGISettings().m_TemporalCoherenceThreshold = value;
    }

    // A null renderer finds no GI system: nothing to change.
    void DynamicGI_CUSTOM_INTERNAL_CALL_SetEmissive(MonoObject* renderer, const ColorRGBAf* color)
    {
        CheckMainThread("INTERNAL_CALL_SetEmissive", DynamicGISite(__LINE__));
        IEnlighten* enlighten = GetIEnlighten();
        // Tested before the renderer is looked up, so without the interface neither the script
        // object nor the color pointer is touched.
        if (enlighten == nullptr)
            return;
        if (Renderer* native = NativeOf<Renderer>(renderer))
            enlighten->FastUpdateEmissive(*native, *color);
    }

    void DynamicGI_CUSTOM_UpdateMaterialsForRenderer(MonoObject* renderer)
    {
        CheckMainThread("UpdateMaterialsForRenderer", DynamicGISite(__LINE__));
        IEnlighten* enlighten = GetIEnlighten();
        // This return comes before InstanceOrRaise, so a bad renderer raises only while the
        // interface is installed; without it the call is silent for any argument.
        if (enlighten == nullptr)
            return;
        // The schedule receives the renderer's instance ID, not a reference to it.
        enlighten->ScheduleMaterialUpdate(InstanceOrRaise<Renderer>(renderer).GetInstanceID());
    }

    void DynamicGI_CUSTOM_INTERNAL_CALL_UpdateMaterialsForTerrain(MonoObject* terrain, const Rectf* uvBounds)
    {
        CheckMainThread("INTERNAL_CALL_UpdateMaterialsForTerrain", DynamicGISite(__LINE__));
        IEnlighten* enlighten = GetIEnlighten();
        if (enlighten == nullptr)
            return;
        // The terrain is resolved as a plain Object because only its instance ID is needed;
        // nothing here checks for a more specific type.
        enlighten->ScheduleTerrainMaterialUpdate(InstanceOrRaise<Object>(terrain).GetInstanceID(), *uvBounds);
    }

    void DynamicGI_CUSTOM_UpdateEnvironment()
    {
        CheckMainThread("UpdateEnvironment", DynamicGISite(__LINE__));
        // Done first and outside the test below: the ambient probe follows the skybox even with no
        // GI interface, and an environment update is scheduled only after the probe has been
        // calculated.
        GetRenderSettings().CalculateAmbientProbeFromSkybox();
        if (IEnlighten* enlighten = GetIEnlighten())
            enlighten->ScheduleEnvironmentUpdate();
    }

    unsigned char DynamicGI_Get_Custom_PropSynchronousMode()
    {
        CheckMainThread("get_synchronousMode", DynamicGISite(__LINE__));
        IEnlighten* enlighten = GetIEnlighten();
        // The null test short-circuits, so a missing interface reads as false. Bools cross to the
        // script as one byte, hence ToBool.
        return ToBool(enlighten != nullptr && enlighten->GetSynchronousMode());
    }

    void DynamicGI_Set_Custom_PropSynchronousMode(unsigned char value)
    {
        CheckMainThread("set_synchronousMode", DynamicGISite(__LINE__));
        // Without the interface the value is dropped, not remembered: setting true and reading
        // back then gives false. Any nonzero byte counts as true.
        if (IEnlighten* enlighten = GetIEnlighten())
            enlighten->SetSynchronousMode(value != 0);
    }
}

void ExportDynamicGIBindings()
{
    // The table is a local array, valid only until this function returns. Each row pairs a managed
    // name with its native function, so a row's signature must match the managed declaration.
    const bindings::ICallEntry calls[] = {
        NORVO_ICALL("NorvoEngine.DynamicGI::get_indirectScale", DynamicGI_Get_Custom_PropIndirectScale),
        NORVO_ICALL("NorvoEngine.DynamicGI::set_indirectScale", DynamicGI_Set_Custom_PropIndirectScale),
        NORVO_ICALL("NorvoEngine.DynamicGI::get_updateThreshold", DynamicGI_Get_Custom_PropUpdateThreshold),
        NORVO_ICALL("NorvoEngine.DynamicGI::set_updateThreshold", DynamicGI_Set_Custom_PropUpdateThreshold),
        NORVO_ICALL("NorvoEngine.DynamicGI::INTERNAL_CALL_SetEmissive", DynamicGI_CUSTOM_INTERNAL_CALL_SetEmissive),
        NORVO_ICALL("NorvoEngine.DynamicGI::UpdateMaterialsForRenderer", DynamicGI_CUSTOM_UpdateMaterialsForRenderer),
        NORVO_ICALL("NorvoEngine.DynamicGI::INTERNAL_CALL_UpdateMaterialsForTerrain",
                    DynamicGI_CUSTOM_INTERNAL_CALL_UpdateMaterialsForTerrain),
        NORVO_ICALL("NorvoEngine.DynamicGI::UpdateEnvironment", DynamicGI_CUSTOM_UpdateEnvironment),
        NORVO_ICALL("NorvoEngine.DynamicGI::get_synchronousMode", DynamicGI_Get_Custom_PropSynchronousMode),
        NORVO_ICALL("NorvoEngine.DynamicGI::set_synchronousMode", DynamicGI_Set_Custom_PropSynchronousMode),
    };
    bindings::RegisterICalls(calls);
}
