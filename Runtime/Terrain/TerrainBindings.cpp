// The internal calls of NorvoEngine.Terrain and NorvoEngine.Tree. Most read
// or store one field of the component as it comes, with no range check;
// the rest hand on to the component, the terrain manager or the reflection
// probes, which refuse what they refuse themselves. Every call checks the
// thread first, then (instance calls) the object.
#include "Runtime/Terrain/TerrainBindings.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Bindings/ReflectionProbeBlendList.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Terrain/SpeedTreeWindAsset.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainScriptingClasses.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Terrain/TreeDatabase.h"

#include <algorithm>
#include <cmath>

using namespace bindings;

namespace
{
    // Held once here so that the check sites of the handwritten calls and the table entries made
    // from templates carry the same unit name.
    constexpr char kTerrainUnit[] = NORVO_BINDINGS_UNIT("Terrain");
    // The line comes in as an argument because `__LINE__` written in this body would give this one
    // line for whichever call failed its check.
    BindingSite TerrainComponentSite(int line)
    {
        return BindingSite{kTerrainUnit, line};
    }

// A macro and not a function, since `__LINE__` must expand inside the call that makes the check.
// It stands first in a call's body, ahead of the object lookup, so a call from the wrong thread is
// caught before the component is touched. It is undefined again after the last call that uses it.
#define TERRAIN_MAIN_THREAD(member) CheckMainThread(member, TerrainComponentSite(__LINE__))

    // Returns a reference, so the calls below hold no null test for their object; a wrapper that
    // has no terrain must be dealt with inside InstanceOrRaise. Use it after the thread check, and
    // use NativeOf for arguments that are not the called object.
    Terrain& TerrainOf(MonoObject* self) { return InstanceOrRaise<Terrain>(self); }
    Tree& TreeOf(MonoObject* self) { return InstanceOrRaise<Tree>(self); }

    // A stored reference resolved, loaded when not in memory; null for none.
    template<class T>
    MonoObject* WrapperOfReference(const PPtr<T>& reference)
    {
        // Tested before the cast because the cast is what resolves the reference and may load the
        // object. An empty reference thus costs no lookup.
        if (reference.IsNull())
            return nullptr;
        // The conversion to `T*` does the resolving. A reference can be set and still resolve to
        // null when its object is gone, so this line can be reached without an object to wrap.
        return Scripting::ScriptingWrapperFor(static_cast<T*>(reference));
    }

    // The way back from WrapperOfReference. T appears only in the result, so it cannot be deduced
    // and the caller has to name it; nothing here checks that the wrapped object really is a T.
    template<class T>
    PPtr<T> ReferenceOfWrapper(MonoObject* wrapper)
    {
        // Just the instance ID is taken from the wrapper. The object is not resolved or loaded, so
        // assigning a reference stays cheap and whoever reads it later does the resolving.
        return PPtr<T>(Scripting::GetInstanceIDFromScriptingWrapper(wrapper));
    }

    // A script colour channel as a byte: below 0 and NaN give 0, above 1 255.
    uint8_t ColorChannelByte(float channel)
    {
        // The order of the arguments matters. std::max returns its first argument unless that is
        // less than the second, and a comparison with NaN is false, so NaN gives 0. With the
        // arguments swapped NaN would pass through, fail the test below as well, and reach the
        // conversion to a byte, which is undefined for it.
        const float v = std::max(0.0f, channel);
        // Has to come before the scaling: 2.0 would give 510.5, which does not fit a byte, and
        // converting it would be undefined. Exactly 1.0 passes on and gives 255.5, cut to 255.
        if (v > 1.0f)
            return 255;
        // Adding a half before the cut rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. A
        // stored byte survives a read and a write back: 127 reads as about 0.498, which scales to
        // about 127, and 127.5 is cut to 127 again.
        return uint8_t(v * 255.0f + 0.5f);
    }

    // 1-4
    MonoObject* Terrain_Get_Custom_PropTerrainData(MonoObject* self)
    {
        TERRAIN_MAIN_THREAD("get_terrainData");
        // Reading the property can load the asset, as the component holds a reference and not a
        // pointer.
        return WrapperOfReference(TerrainOf(self).m_TerrainData);
    }
    void Terrain_Set_Custom_PropTerrainData(MonoObject* self, MonoObject* value)
    {
        TERRAIN_MAIN_THREAD("set_terrainData");
        // Goes through the setter although the field is public: a registered terrain is listed
        // among its data's users, and a bare store to the field would leave that list pointing at
        // the old asset.
        TerrainOf(self).SetTerrainData(ReferenceOfWrapper<TerrainData>(value));
    }

    // 25-32: lightmaps; type 0 baked, 1 realtime. The none index reads -1.
    int LightmapIndexForScript(const Terrain& terrain, int type)
    {
        // The component keeps 16-bit indices and marks none with 0xFFFF, so 65534 is the highest
        // real index. A terrain that was given no lightmap holds 65535 and reads as -1 in script,
        // the same value a script stores to clear the slot.
        const int index = terrain.GetLightmapIndex(type);
        return index == 0xFFFF ? -1 : index;
    }
    int Terrain_Get_Custom_PropLightmapIndex(MonoObject* self)
    {
        TERRAIN_MAIN_THREAD("get_lightmapIndex");
        return LightmapIndexForScript(TerrainOf(self), 0);
    }
    void Terrain_Set_Custom_PropLightmapIndex(MonoObject* self, int value)
    {
        TERRAIN_MAIN_THREAD("set_lightmapIndex");
        // No translation is needed on the way in, since the component itself turns -1 into none. A
        // value such as 70000 is also stored as none, with an error, and then reads back as -1.
        // Both arguments are ints, index first and type second, so swapping them would still
        // compile.
        TerrainOf(self).SetLightmapIndex(value, 0);
    }
    int Terrain_Get_Custom_PropRealtimeLightmapIndex(MonoObject* self)
    {
        TERRAIN_MAIN_THREAD("get_realtimeLightmapIndex");
        return LightmapIndexForScript(TerrainOf(self), 1);
    }
    void Terrain_Set_Custom_PropRealtimeLightmapIndex(MonoObject* self, int value)
    {
        TERRAIN_MAIN_THREAD("set_realtimeLightmapIndex");
        TerrainOf(self).SetLightmapIndex(value, 1);
    }

    // Vectors cross the script boundary through a pointer and not as a return value. The component
    // returns a reference to its field, and the assignment copies it out, so the script holds no
    // view into the terrain.
    void Terrain_CUSTOM_INTERNAL_get_lightmapScaleOffset(MonoObject* self, Vector4f* value)
    {
        TERRAIN_MAIN_THREAD("INTERNAL_get_lightmapScaleOffset");
        *value = TerrainOf(self).GetLightmapScaleOffset(0);
    }
    void Terrain_CUSTOM_INTERNAL_set_lightmapScaleOffset(MonoObject* self, const Vector4f* value)
    {
        TERRAIN_MAIN_THREAD("INTERNAL_set_lightmapScaleOffset");
        // The field is private, so this setter is the way in. The vector is taken as it comes,
        // with no check here of scale or offset.
        TerrainOf(self).SetLightmapScaleOffset(0, *value);
    }
    // Gives the realtime vector as stored, so a script reads back what it set. The value fitted
    // into the terrain's rectangle of its GI system comes from
    // GetLightmapSTConsideringDynamicUVRect and differs once that rectangle is not the full one.
    void Terrain_CUSTOM_INTERNAL_get_realtimeLightmapScaleOffset(MonoObject* self, Vector4f* value)
    {
        TERRAIN_MAIN_THREAD("INTERNAL_get_realtimeLightmapScaleOffset");
        *value = TerrainOf(self).GetLightmapScaleOffset(1);
    }
    void Terrain_CUSTOM_INTERNAL_set_realtimeLightmapScaleOffset(MonoObject* self, const Vector4f* value)
    {
        TERRAIN_MAIN_THREAD("INTERNAL_set_realtimeLightmapScaleOffset");
        TerrainOf(self).SetLightmapScaleOffset(1, *value);
    }

    // 33-37

    void Terrain_CUSTOM_GetClosestReflectionProbesInternal(MonoObject* self, MonoObject* result)
    {
        TERRAIN_MAIN_THREAD("GetClosestReflectionProbesInternal");
        Terrain& terrain = TerrainOf(self);
        // The caller's result object is filled in place, so nothing is returned. The probes are
        // looked up by the terrain's world bounds; without terrain data these are an empty box at
        // its position, and the call still goes ahead. The usage value is passed on as stored, and
        // its setter in the table below checks no range.
        FillClosestReflectionProbes(result, terrain.GetWorldAABB(), nullptr, terrain.m_ReflectionProbeUsage);
    }

    // 38-45: material
    MonoObject* Terrain_Get_Custom_PropMaterialTemplate(MonoObject* self)
    {
        TERRAIN_MAIN_THREAD("get_materialTemplate");
        return WrapperOfReference(TerrainOf(self).m_MaterialTemplate);
    }
    void Terrain_Set_Custom_PropMaterialTemplate(MonoObject* self, MonoObject* value)
    {
        TERRAIN_MAIN_THREAD("set_materialTemplate");
        // Must go through the setter, because the choice of material is handed on to the splat
        // materials; storing into the public field would leave them with the old template.
        TerrainOf(self).SetMaterialTemplate(ReferenceOfWrapper<Norvo::Material>(value));
    }

    void Terrain_CUSTOM_INTERNAL_get_legacySpecular(MonoObject* self, ColorRGBAf* value)
    {
        TERRAIN_MAIN_THREAD("INTERNAL_get_legacySpecular");
        // The colour is stored as four bytes, so a script may not read exactly what it set: 0.5 is
        // stored as 128 and reads back as about 0.502. The default grey of 127 reads as about
        // 0.498. The ends are exact, 0 as 0.0 and 255 as 1.0.
        const ColorRGBA32 stored = TerrainOf(self).m_LegacySpecular;
        *value = ColorRGBAf(stored.r / 255.0f, stored.g / 255.0f, stored.b / 255.0f, stored.a / 255.0f);
    }
    void Terrain_CUSTOM_INTERNAL_set_legacySpecular(MonoObject* self, const ColorRGBAf* value)
    {
        TERRAIN_MAIN_THREAD("INTERNAL_set_legacySpecular");
        Terrain& terrain = TerrainOf(self);
        // Each channel is limited on its own, alpha included: (2.0, 0.5, -1.0, 1.0) is stored as
        // (255, 128, 0, 255). Brightness above 1 is lost here. The component's setter is used so
        // that the splat materials get the new colour.
        terrain.SetLegacySpecular(ColorRGBA32(ColorChannelByte(value->r), ColorChannelByte(value->g), ColorChannelByte(value->b),
                                              ColorChannelByte(value->a)));
    }

    // 46-56

    float Terrain_CUSTOM_INTERNAL_CALL_SampleHeight(MonoObject* self, const Vector3f* worldPosition)
    {
        TERRAIN_MAIN_THREAD("INTERNAL_CALL_SampleHeight");
        Terrain& terrain = TerrainOf(self);
        const Vector3f position = *worldPosition;
        // The argument is a world position, but the result is relative to the terrain's own
        // position: ground 3 units above a terrain placed at height 10 gives 3, not 13. A result
        // of 0 can also mean that there is no terrain data.
        return terrain.SampleHeight(position);
    }

    void Terrain_CUSTOM_INTERNAL_CALL_AddTreeInstance(MonoObject* self, const TreeInstance* instance)
    {
        TERRAIN_MAIN_THREAD("INTERNAL_CALL_AddTreeInstance");
        Terrain& terrain = TerrainOf(self);
        // Copied to a local after the thread and object checks, so the terrain works on its own
        // value and not on memory that belongs to the script.
        const TreeInstance copied = *instance;
        // The component reports success as a bool, but the script call returns nothing, so a
        // refused tree is not visible from the return.
        terrain.AddTreeInstance(copied);
    }

    void Terrain_CUSTOM_INTERNAL_CALL_RemoveTrees(MonoObject* self, const Vector2f* position, float radius, int prototypeIndex)
    {
        TERRAIN_MAIN_THREAD("INTERNAL_CALL_RemoveTrees");
        Terrain& terrain = TerrainOf(self);
        const Vector2f copied = *position;
        // Position, radius and prototype index go on unchecked; what they match is decided by the
        // component. The number it returns is dropped, as the script call has no result.
        terrain.RemoveTrees(copied, radius, prototypeIndex);
    }

    // 57-59: static. Without the module's manager there is no terrain.
    MonoObject* Terrain_Get_Custom_PropActiveTerrain()
    {
        // Static calls have no object to look up, so the manager takes the place of that check and
        // is tested for null instead.
        TERRAIN_MAIN_THREAD("get_activeTerrain");
        TerrainManager* manager = TerrainManager::GetInstalled();
        return manager != nullptr ? Scripting::ScriptingWrapperFor(manager->GetActiveTerrain()) : nullptr;
    }

    // Builds a new array on each call, so a script may change it without touching the manager's
    // list, and one that asks often pays for an allocation each time.
    MonoArray* Terrain_Get_Custom_PropActiveTerrains()
    {
        TERRAIN_MAIN_THREAD("get_activeTerrains");
        // An array needs its element class, so this comes before the manager. The two failures
        // differ for the script: without the class the result is null, without the manager it is
        // an array of length 0.
        MonoClass* terrainClass = GetTerrainScriptingClasses().terrain;
        if (terrainClass == nullptr)
            return nullptr;
        TerrainManager* manager = TerrainManager::GetInstalled();
        // With no manager the count is 0, and this is what keeps the loop below from using the
        // null pointer. The count is taken once and sizes the array, while the list is fetched
        // anew in each round, so nothing done in the loop may shorten the list.
        const uint32_t count = manager != nullptr ? uint32_t(manager->GetActiveTerrains().size()) : 0;
        // Terrains are script objects, so an element is a reference and has the size of a pointer,
        // not that of a terrain.
        MonoArray* array = scripting_array_new(terrainClass, sizeof(MonoObject*), count);
        for (uint32_t i = 0; i < count; ++i)
            Scripting::SetScriptingArrayObjectElementImpl(array, i, Scripting::ScriptingWrapperFor(manager->GetActiveTerrains()[i]));
        return array;
    }

    MonoObject* Terrain_CUSTOM_CreateTerrainGameObject(MonoObject* assignTerrain)
    {
        TERRAIN_MAIN_THREAD("CreateTerrainGameObject");
        // Tested before the argument is unwrapped: without a manager no game object is made and
        // the script gets null.
        TerrainManager* manager = TerrainManager::GetInstalled();
        if (manager == nullptr)
            return nullptr;
        // The asset is an argument and not the called object, so it is unwrapped with NativeOf and
        // goes to the manager without a test here.
        return Scripting::ScriptingWrapperFor(manager->CreateTerrainGameObject(NativeOf<TerrainData>(assignTerrain)));
    }

    // 60-62: the tree's data is never kept in the player.
    MonoObject* Tree_Get_Custom_PropData(MonoObject* self)
    {
        TERRAIN_MAIN_THREAD("get_data");
        // The tree hands out its data as a reference, so the same resolving and loading applies as
        // for the terrain's asset.
        return WrapperOfReference(TreeOf(self).GetTreeData());
    }

    void Tree_Set_Custom_PropData(MonoObject* self, MonoObject* value)
    {
        TERRAIN_MAIN_THREAD("set_data");
        // The data is referred to as a MonoBehaviour, that is, as an object of a script class, so
        // its concrete type is not checked on this side.
        TreeOf(self).SetTreeData(ReferenceOfWrapper<MonoBehaviour>(value));
    }

    // Returns a byte made by ToBool and not a C++ bool, so the width of the result is fixed for
    // the script side.
    unsigned char Tree_Get_Custom_PropHasSpeedTreeWind(MonoObject* self)
    {
        TERRAIN_MAIN_THREAD("get_hasSpeedTreeWind");
        const PPtr<SpeedTreeWindAsset>& asset = TreeOf(self).m_SpeedTreeWindAsset;
        // Both tests are needed. The first settles an empty reference without a lookup; the second
        // resolves it, loading the asset if need be, and gives false when a reference is set but
        // its asset cannot be had. Reading this property can therefore cause a load.
        return ToBool(!asset.IsNull() && static_cast<SpeedTreeWindAsset*>(asset) != nullptr);
    }

#undef TERRAIN_MAIN_THREAD

    // Calls are bound by these strings, so a misspelt name still compiles. GetField and SetField
    // entries touch the field and do nothing more; Set and Invoke go through a method. If storing
    // a field comes to need further work, its entry must move from SetField to Set, as for the
    // detail density, which is read straight from the field but written through
    // SetDetailObjectDensity. The plain entries name the functions above, which convert or copy
    // values on the way.
    const ICallEntry kTerrainsCalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::get_editorRenderFlags", kTerrainUnit,
                          GetField<&Terrain::m_EditorRenderFlags>),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::set_editorRenderFlags", kTerrainUnit,
                          SetField<&Terrain::m_EditorRenderFlags>),
        NORVO_ICALL("NorvoEngine.Terrain::get_terrainData", Terrain_Get_Custom_PropTerrainData),
        NORVO_ICALL("NorvoEngine.Terrain::set_terrainData", Terrain_Set_Custom_PropTerrainData),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::get_treeDistance", kTerrainUnit, GetField<&Terrain::m_TreeDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::set_treeDistance", kTerrainUnit, SetField<&Terrain::m_TreeDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::get_treeBillboardDistance", kTerrainUnit,
                          GetField<&Terrain::m_TreeBillboardDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::set_treeBillboardDistance", kTerrainUnit,
                          SetField<&Terrain::m_TreeBillboardDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::get_treeCrossFadeLength", kTerrainUnit,
                          GetField<&Terrain::m_TreeCrossFadeLength>),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::set_treeCrossFadeLength", kTerrainUnit,
                          SetField<&Terrain::m_TreeCrossFadeLength>),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::get_treeMaximumFullLODCount", kTerrainUnit,
                          GetField<&Terrain::m_TreeMaximumFullLODCount>),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::set_treeMaximumFullLODCount", kTerrainUnit,
                          SetField<&Terrain::m_TreeMaximumFullLODCount>),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::get_detailObjectDistance", kTerrainUnit,
                          GetField<&Terrain::m_DetailObjectDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::set_detailObjectDistance", kTerrainUnit,
                          SetField<&Terrain::m_DetailObjectDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::get_detailObjectDensity", kTerrainUnit,
                          GetField<&Terrain::m_DetailObjectDensity>),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::set_detailObjectDensity", kTerrainUnit,
                          Set<&Terrain::SetDetailObjectDensity>),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::get_collectDetailPatches", kTerrainUnit,
                          GetField<&Terrain::m_CollectDetailPatches>),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::set_collectDetailPatches", kTerrainUnit,
                          SetField<&Terrain::m_CollectDetailPatches>),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::get_heightmapPixelError", kTerrainUnit,
                          GetField<&Terrain::m_HeightmapPixelError>),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::set_heightmapPixelError", kTerrainUnit,
                          SetField<&Terrain::m_HeightmapPixelError>),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::get_heightmapMaximumLOD", kTerrainUnit,
                          GetField<&Terrain::m_HeightmapMaximumLOD>),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::set_heightmapMaximumLOD", kTerrainUnit,
                          SetField<&Terrain::m_HeightmapMaximumLOD>),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::get_basemapDistance", kTerrainUnit,
                          GetField<&Terrain::m_SplatMapDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::set_basemapDistance", kTerrainUnit,
                          SetField<&Terrain::m_SplatMapDistance>),
        NORVO_ICALL("NorvoEngine.Terrain::get_lightmapIndex", Terrain_Get_Custom_PropLightmapIndex),
        NORVO_ICALL("NorvoEngine.Terrain::set_lightmapIndex", Terrain_Set_Custom_PropLightmapIndex),
        NORVO_ICALL("NorvoEngine.Terrain::get_realtimeLightmapIndex", Terrain_Get_Custom_PropRealtimeLightmapIndex),
        NORVO_ICALL("NorvoEngine.Terrain::set_realtimeLightmapIndex", Terrain_Set_Custom_PropRealtimeLightmapIndex),
        NORVO_ICALL("NorvoEngine.Terrain::INTERNAL_get_lightmapScaleOffset",
                    Terrain_CUSTOM_INTERNAL_get_lightmapScaleOffset),
        NORVO_ICALL("NorvoEngine.Terrain::INTERNAL_set_lightmapScaleOffset",
                    Terrain_CUSTOM_INTERNAL_set_lightmapScaleOffset),
        NORVO_ICALL("NorvoEngine.Terrain::INTERNAL_get_realtimeLightmapScaleOffset",
                    Terrain_CUSTOM_INTERNAL_get_realtimeLightmapScaleOffset),
        NORVO_ICALL("NorvoEngine.Terrain::INTERNAL_set_realtimeLightmapScaleOffset",
                    Terrain_CUSTOM_INTERNAL_set_realtimeLightmapScaleOffset),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::get_castShadows", kTerrainUnit, GetField<&Terrain::m_CastShadows>),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::set_castShadows", kTerrainUnit, SetField<&Terrain::m_CastShadows>),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::get_reflectionProbeUsage", kTerrainUnit,
                          GetField<&Terrain::m_ReflectionProbeUsage>),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::set_reflectionProbeUsage", kTerrainUnit,
                          SetField<&Terrain::m_ReflectionProbeUsage>),
        NORVO_ICALL("NorvoEngine.Terrain::GetClosestReflectionProbesInternal",
                    Terrain_CUSTOM_GetClosestReflectionProbesInternal),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::get_materialType", kTerrainUnit, GetField<&Terrain::m_MaterialType>),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::set_materialType", kTerrainUnit, Set<&Terrain::SetMaterialType>),
        NORVO_ICALL("NorvoEngine.Terrain::get_materialTemplate", Terrain_Get_Custom_PropMaterialTemplate),
        NORVO_ICALL("NorvoEngine.Terrain::set_materialTemplate", Terrain_Set_Custom_PropMaterialTemplate),
        NORVO_ICALL("NorvoEngine.Terrain::INTERNAL_get_legacySpecular", Terrain_CUSTOM_INTERNAL_get_legacySpecular),
        NORVO_ICALL("NorvoEngine.Terrain::INTERNAL_set_legacySpecular", Terrain_CUSTOM_INTERNAL_set_legacySpecular),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::get_legacyShininess", kTerrainUnit,
                          GetField<&Terrain::m_LegacyShininess>),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::set_legacyShininess", kTerrainUnit, Set<&Terrain::SetLegacyShininess>),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::get_drawHeightmap", kTerrainUnit, GetField<&Terrain::m_DrawHeightmap>),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::set_drawHeightmap", kTerrainUnit, SetField<&Terrain::m_DrawHeightmap>),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::get_drawTreesAndFoliage", kTerrainUnit,
                          GetField<&Terrain::m_DrawTreesAndFoliage>),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::set_drawTreesAndFoliage", kTerrainUnit,
                          SetField<&Terrain::m_DrawTreesAndFoliage>),
        NORVO_ICALL("NorvoEngine.Terrain::INTERNAL_CALL_SampleHeight", Terrain_CUSTOM_INTERNAL_CALL_SampleHeight),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::ApplyDelayedHeightmapModification", kTerrainUnit,
                          Invoke<&Terrain::ApplyDelayedHeightmapModification>),
        NORVO_ICALL("NorvoEngine.Terrain::INTERNAL_CALL_AddTreeInstance", Terrain_CUSTOM_INTERNAL_CALL_AddTreeInstance),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::SetNeighbors", kTerrainUnit, Invoke<&Terrain::SetNeighbors>),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::INTERNAL_CALL_GetPosition", kTerrainUnit,
                          Invoke<&Terrain::GetPosition>),
        NORVO_ICALL_OF_AT("NorvoEngine.Terrain::Flush", kTerrainUnit, Invoke<&Terrain::Flush>),
        NORVO_ICALL("NorvoEngine.Terrain::INTERNAL_CALL_RemoveTrees", Terrain_CUSTOM_INTERNAL_CALL_RemoveTrees),
        NORVO_ICALL("NorvoEngine.Terrain::get_activeTerrain", Terrain_Get_Custom_PropActiveTerrain),
        NORVO_ICALL("NorvoEngine.Terrain::get_activeTerrains", Terrain_Get_Custom_PropActiveTerrains),
        NORVO_ICALL("NorvoEngine.Terrain::CreateTerrainGameObject", Terrain_CUSTOM_CreateTerrainGameObject),
        NORVO_ICALL("NorvoEngine.Tree::get_data", Tree_Get_Custom_PropData),
        NORVO_ICALL("NorvoEngine.Tree::set_data", Tree_Set_Custom_PropData),
        NORVO_ICALL("NorvoEngine.Tree::get_hasSpeedTreeWind", Tree_Get_Custom_PropHasSpeedTreeWind),
    };
    // Stops the build when an entry is added or lost without this number being changed too. It
    // counts and no more: an entry listed twice in place of another would still pass.
    static_assert(sizeof(kTerrainsCalls) / sizeof(kTerrainsCalls[0]) == 62, "the terrain has 59 calls and the tree 3");
}

// The one function here outside the unnamed namespace, so it is the way in from other code. The
// table has static storage, so its entries stay valid after this returns.
void ExportTerrainsBindings()
{
    RegisterICalls(kTerrainsCalls);
}
