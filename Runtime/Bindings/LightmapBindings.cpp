// The LightProbes and LightmapSettings groups of the Graphics area: the
// baked probe set of the loaded scenes and the scene's lightmaps.
#include "Runtime/Bindings/GraphicsBindingsGroups.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Bindings/ScriptingClassArrayConversion.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingIntPtrField.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <cstring>

using namespace bindings;

// The two fields of a managed LightmapData, right after the object header.
struct LightmapDataMono
{
    MonoObject* lightmap;
    MonoObject* indirectLightmap;
};

// The instance ID of each texture, 0 where the reference is null or its
// texture is gone.
void LightmapDataToCpp(LightmapDataMono& source, LightmapData& destination)
{
    Texture2D* lightmap = NativeOf<Texture2D>(source.lightmap);
    Texture2D* indirect = NativeOf<Texture2D>(source.indirectLightmap);
    destination.m_Lightmap = PPtr<Texture2D>(lightmap != nullptr ? lightmap->GetInstanceID() : 0);
    destination.m_IndirectLightmap = PPtr<Texture2D>(indirect != nullptr ? indirect->GetInstanceID() : 0);
}

namespace
{
    LightProbes& LightProbesOf(MonoObject* self) { return InstanceOrRaise<LightProbes>(self); }

    void LightProbes_CUSTOM_GetInterpolatedProbe(const Vector3f* position, MonoObject* renderer, SphericalHarmonicsL2* result)
    {
        CheckMainThread("INTERNAL_CALL_GetInterpolatedProbe", GraphicsSite(__LINE__));
        LightProbes* probes = GetLightmapSettings().GetLightProbes();
        if (probes != nullptr)
            probes->GetInterpolatedLightProbe(*position, NativeOf<Renderer>(renderer), *result);
    }

    MonoArray* LightProbes_Get_positions(MonoObject* self)
    {
        CheckMainThread("get_positions", GraphicsSite(__LINE__));
        const LightProbes& probes = LightProbesOf(self);
        const dynamic_array<Vector3f>& positions = probes.GetData().m_Positions;
        const uint32_t count = uint32_t(positions.size());
        MonoArray* array = scripting_array_new(GetCoreScriptingClasses().vector3, sizeof(Vector3f), count);
        if (count != 0)
            std::memcpy(scripting_array_element_ptr(array, 0, sizeof(Vector3f)), positions.data(), count * sizeof(Vector3f));
        return array;
    }

    MonoArray* LightProbes_Get_bakedProbes(MonoObject* self)
    {
        CheckMainThread("get_bakedProbes", GraphicsSite(__LINE__));
        const dynamic_array<SphericalHarmonicsL2>& baked = LightProbesOf(self).GetBakedCoefficients();
        const uint32_t count = uint32_t(baked.size());
        MonoArray* array = scripting_array_new(GetCoreScriptingClasses().sphericalHarmonicsL2, sizeof(SphericalHarmonicsL2), count);
        if (count != 0)
            std::memcpy(scripting_array_element_ptr(array, 0, sizeof(SphericalHarmonicsL2)), baked.data(), count * sizeof(SphericalHarmonicsL2));
        return array;
    }

    void LightProbes_Set_bakedProbes(MonoObject* self, MonoArray* coefficients)
    {
        CheckMainThread("set_bakedProbes", GraphicsSite(__LINE__));
        LightProbes& probes = LightProbesOf(self);
        const uint32_t length = scripting_array_length_safe(coefficients);
        if (int64_t(length) != int64_t(probes.GetNumProbes()))
            Scripting::RaiseArgumentException("Coefficients array must have the same amount of elements as the probe count.");
        const SphericalHarmonicsL2* elements =
            length != 0 ? static_cast<const SphericalHarmonicsL2*>(scripting_array_element_ptr(coefficients, 0, sizeof(SphericalHarmonicsL2))) : nullptr;
        probes.SetBakedCoefficients(elements, length);
    }

    int LightProbes_Get_cellCount(MonoObject* self)
    {
        CheckMainThread("get_cellCount", GraphicsSite(__LINE__));
        return LightProbesOf(self).GetData().GetNumTetrahedra();
    }

    // Fresh objects every call, built without a constructor; the texture
    // references go through the collector's write barrier.
    MonoArray* LightmapSettings_Get_lightmaps()
    {
        CheckMainThread("get_lightmaps", GraphicsSite(__LINE__));
        MonoClass* dataClass = scripting_class_from_fullname("NorvoEngine.dll", "NorvoEngine", "LightmapData");
        const dynamic_array<LightmapData>& lightmaps = GetLightmapSettings().GetLightmaps();
        const uint32_t count = uint32_t(lightmaps.size());
        MonoArray* array = scripting_array_new(dataClass, sizeof(MonoObject*), count);
        for (uint32_t i = 0; i < count; ++i)
        {
            MonoObject* lightmap = Scripting::ScriptingWrapperFor(static_cast<Texture2D*>(lightmaps[i].m_Lightmap));
            MonoObject* indirect = Scripting::ScriptingWrapperFor(static_cast<Texture2D*>(lightmaps[i].m_IndirectLightmap));
            MonoObject* data = scripting_object_new(dataClass);
            LightmapDataMono* fields = reinterpret_cast<LightmapDataMono*>(reinterpret_cast<char*>(data) + Scripting::kScriptingObjectHeaderSize);
            scripting_gc_wbarrier_set_field(data, &fields->lightmap, lightmap);
            scripting_gc_wbarrier_set_field(data, &fields->indirectLightmap, indirect);
            Scripting::SetScriptingArrayObjectElementImpl(array, i, data);
        }
        return array;
    }

    // A failed conversion leaves the settings as they were.
    void LightmapSettings_Set_lightmaps(MonoArray* lightmaps)
    {
        CheckMainThread("set_lightmaps", GraphicsSite(__LINE__));
        dynamic_array<LightmapData> converted(kMemTempAlloc);
        ScriptingClassArrayToDynamicArray<LightmapData, LightmapDataMono>(lightmaps, converted, &LightmapDataToCpp);
        GetLightmapSettings().SetLightmaps(converted);
    }

    int LightmapSettings_Get_lightmapsModeLegacy()
    {
        CheckMainThread("get_lightmapsModeLegacy", GraphicsSite(__LINE__));
        return 0;
    }
    void LightmapSettings_Set_lightmapsModeLegacy(int)
    {
        CheckMainThread("set_lightmapsModeLegacy", GraphicsSite(__LINE__));
    }

    void LightmapSettings_Set_lightmapsMode(int mode)
    {
        CheckMainThread("set_lightmapsMode", GraphicsSite(__LINE__));
        if (uint32_t(mode) > 2u)
            Scripting::RaiseArgumentException("Invalid value for lightmaps mode");
        GetLightmapSettings().SetLightmapsMode(mode);
    }

    void LightmapSettings_CUSTOM_Reset()
    {
        CheckMainThread("Reset", GraphicsSite(__LINE__));
        LightmapSettings& settings = GetLightmapSettings();
        settings.Reset();
        settings.AwakeFromLoad(kAwakeDefault);
    }

    const ICallEntry kLightProbesCalls[] = {
        NORVO_ICALL("NorvoEngine.LightProbes::INTERNAL_CALL_GetInterpolatedProbe",
                    LightProbes_CUSTOM_GetInterpolatedProbe),
        NORVO_ICALL("NorvoEngine.LightProbes::get_positions", LightProbes_Get_positions),
        NORVO_ICALL("NorvoEngine.LightProbes::get_bakedProbes", LightProbes_Get_bakedProbes),
        NORVO_ICALL("NorvoEngine.LightProbes::set_bakedProbes", LightProbes_Set_bakedProbes),
        NORVO_ICALL_OF_AT("NorvoEngine.LightProbes::get_count", kGraphicsUnit, Get<&LightProbes::GetNumProbes>),
        NORVO_ICALL("NorvoEngine.LightProbes::get_cellCount", LightProbes_Get_cellCount),
    };

    const ICallEntry kLightmapSettingsCalls[] = {
        NORVO_ICALL("NorvoEngine.LightmapSettings::get_lightmaps", LightmapSettings_Get_lightmaps),
        NORVO_ICALL("NorvoEngine.LightmapSettings::set_lightmaps", LightmapSettings_Set_lightmaps),
        NORVO_ICALL("NorvoEngine.LightmapSettings::get_lightmapsModeLegacy", LightmapSettings_Get_lightmapsModeLegacy),
        NORVO_ICALL("NorvoEngine.LightmapSettings::set_lightmapsModeLegacy", LightmapSettings_Set_lightmapsModeLegacy),
        NORVO_ICALL_OF_AT("NorvoEngine.LightmapSettings::get_lightmapsMode", kGraphicsUnit,
                          Get<&LightmapSettings::GetLightmapsMode, &GetLightmapSettings>),
        NORVO_ICALL("NorvoEngine.LightmapSettings::set_lightmapsMode", LightmapSettings_Set_lightmapsMode),
        NORVO_ICALL_OF_AT("NorvoEngine.LightmapSettings::get_lightProbes", kGraphicsUnit,
                          Get<&LightmapSettings::GetLightProbes, &GetLightmapSettings>),
        NORVO_ICALL_OF_AT("NorvoEngine.LightmapSettings::set_lightProbes", kGraphicsUnit,
                          Set<&LightmapSettings::SetLightProbes, &GetLightmapSettings>),
        NORVO_ICALL("NorvoEngine.LightmapSettings::Reset", LightmapSettings_CUSTOM_Reset),
    };
}

namespace bindings
{
    ICallGroup LightProbesICalls()
    {
        return MakeICallGroup(kLightProbesCalls);
    }

    ICallGroup LightmapSettingsICalls()
    {
        return MakeICallGroup(kLightmapSettingsCalls);
    }
}
