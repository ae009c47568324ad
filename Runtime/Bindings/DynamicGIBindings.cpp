// The internal calls of NorvoEngine.DynamicGI: the GI settings' two scales,
// which work without realtime GI, and the scheduling calls, which reach it
// only while its interface is installed.
#include "Runtime/Bindings/BindingsUtility.h"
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
    BindingSite DynamicGISite(int line)
    {
        return BindingSite{NORVO_BINDINGS_UNIT("DynamicGI"), line};
    }

    float DynamicGI_Get_Custom_PropIndirectScale()
    {
        CheckMainThread("get_indirectScale", DynamicGISite(__LINE__));
        return GetGISettings().m_IndirectOutputScale;
    }

    void DynamicGI_Set_Custom_PropIndirectScale(float value)
    {
        CheckMainThread("set_indirectScale", DynamicGISite(__LINE__));
        GetGISettings().m_IndirectOutputScale = value;
    }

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
        if (enlighten == nullptr)
            return;
        if (Renderer* native = NativeOf<Renderer>(renderer))
            enlighten->FastUpdateEmissive(*native, *color);
    }

    void DynamicGI_CUSTOM_UpdateMaterialsForRenderer(MonoObject* renderer)
    {
        CheckMainThread("UpdateMaterialsForRenderer", DynamicGISite(__LINE__));
        IEnlighten* enlighten = GetIEnlighten();
        if (enlighten == nullptr)
            return;
        enlighten->ScheduleMaterialUpdate(InstanceOrRaise<Renderer>(renderer).GetInstanceID());
    }

    void DynamicGI_CUSTOM_INTERNAL_CALL_UpdateMaterialsForTerrain(MonoObject* terrain, const Rectf* uvBounds)
    {
        CheckMainThread("INTERNAL_CALL_UpdateMaterialsForTerrain", DynamicGISite(__LINE__));
        IEnlighten* enlighten = GetIEnlighten();
        if (enlighten == nullptr)
            return;
        enlighten->ScheduleTerrainMaterialUpdate(InstanceOrRaise<Object>(terrain).GetInstanceID(), *uvBounds);
    }

    void DynamicGI_CUSTOM_UpdateEnvironment()
    {
        CheckMainThread("UpdateEnvironment", DynamicGISite(__LINE__));
        GetRenderSettings().CalculateAmbientProbeFromSkybox();
        if (IEnlighten* enlighten = GetIEnlighten())
            enlighten->ScheduleEnvironmentUpdate();
    }

    unsigned char DynamicGI_Get_Custom_PropSynchronousMode()
    {
        CheckMainThread("get_synchronousMode", DynamicGISite(__LINE__));
        IEnlighten* enlighten = GetIEnlighten();
        return ToBool(enlighten != nullptr && enlighten->GetSynchronousMode());
    }

    void DynamicGI_Set_Custom_PropSynchronousMode(unsigned char value)
    {
        CheckMainThread("set_synchronousMode", DynamicGISite(__LINE__));
        if (IEnlighten* enlighten = GetIEnlighten())
            enlighten->SetSynchronousMode(value != 0);
    }
}

void ExportDynamicGIBindings()
{
    scripting_add_internal_call("NorvoEngine.DynamicGI::get_indirectScale", reinterpret_cast<const void*>(&DynamicGI_Get_Custom_PropIndirectScale));
    scripting_add_internal_call("NorvoEngine.DynamicGI::set_indirectScale", reinterpret_cast<const void*>(&DynamicGI_Set_Custom_PropIndirectScale));
    scripting_add_internal_call("NorvoEngine.DynamicGI::get_updateThreshold", reinterpret_cast<const void*>(&DynamicGI_Get_Custom_PropUpdateThreshold));
    scripting_add_internal_call("NorvoEngine.DynamicGI::set_updateThreshold", reinterpret_cast<const void*>(&DynamicGI_Set_Custom_PropUpdateThreshold));
    scripting_add_internal_call("NorvoEngine.DynamicGI::INTERNAL_CALL_SetEmissive", reinterpret_cast<const void*>(&DynamicGI_CUSTOM_INTERNAL_CALL_SetEmissive));
    scripting_add_internal_call("NorvoEngine.DynamicGI::UpdateMaterialsForRenderer", reinterpret_cast<const void*>(&DynamicGI_CUSTOM_UpdateMaterialsForRenderer));
    scripting_add_internal_call("NorvoEngine.DynamicGI::INTERNAL_CALL_UpdateMaterialsForTerrain",
                                reinterpret_cast<const void*>(&DynamicGI_CUSTOM_INTERNAL_CALL_UpdateMaterialsForTerrain));
    scripting_add_internal_call("NorvoEngine.DynamicGI::UpdateEnvironment", reinterpret_cast<const void*>(&DynamicGI_CUSTOM_UpdateEnvironment));
    scripting_add_internal_call("NorvoEngine.DynamicGI::get_synchronousMode", reinterpret_cast<const void*>(&DynamicGI_Get_Custom_PropSynchronousMode));
    scripting_add_internal_call("NorvoEngine.DynamicGI::set_synchronousMode", reinterpret_cast<const void*>(&DynamicGI_Set_Custom_PropSynchronousMode));
}
