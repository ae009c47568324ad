// The calls of NorvoEngine.Renderer and the renderer components beside it
// (Projector, Skybox, TrailRenderer, LineRenderer, MeshRenderer) and of
// StaticBatchingUtility (Graphics area). Setters write the component's field
// unless the component has an operation for it; material getters hand out
// the renderer's own copies, material setters store exactly what they get.
#include "Runtime/Bindings/GraphicsBindingsGroups.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScriptingClassSeam.h"
#include "Runtime/Bindings/ReflectionProbeBlendList.h"
#include "Runtime/Camera/Projector.h"
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Graphics/GameObjectRendererBounds.h"
#include "Runtime/Graphics/LineRenderer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshCombiner.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/TrailRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingList.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cstdint>
#include <string>

using namespace bindings;

namespace
{
    // An instance ID held in a field, resolved (loaded when not in memory).
    template<class T>
    PPtr<T> RendererBindingsPPtrOf(MonoObject* object)
    {
        // This copies the ID out of the script wrapper and stops there, so a wrapper whose native
        // object has been destroyed still yields the ID it carries. That differs from NativeOf,
        // which RendererBindingsSetMaterials uses to turn such a wrapper into no object.
        PPtr<T> pointer;
        pointer.SetInstanceID(Scripting::GetInstanceIDFromScriptingWrapper(object));
        return pointer;
    }

    // The shared getters go through the ID alone and do not dereference the native pointer, so
    // what they return is decided by the ID kept in the field.
    MonoObject* RendererBindingsWrapperOf(int instanceID)
    {
        return Scripting::GetScriptingWrapperForInstanceID(instanceID);
    }

    // Element class for the arrays built by get_materials and get_sharedMaterials; both have to be
    // typed as material arrays for the script side to accept them.
    MonoClass* RendererBindingsMaterialClass()
    {
        return scriptingclasses::ClassIDToScriptingClass(Norvo::Material::kClassID);
    }

    // The renderer's first renderer's world bounds, as the game object
    // reports them.
    AABB RendererBindingsWorldBounds(Renderer& renderer)
    {
        // The renderer serves only to reach its game object. Two renderers on the same object
        // therefore get the same box, whichever of them was asked.
        Norvo::GameObject* owner = renderer.GetGameObjectPtr();
        // A renderer without a game object has nothing to measure, so it reports the zero box
        // instead of dereferencing null.
        if (owner == nullptr)
            return AABB::zero;
        // Two steps: the game object reports its renderer bounds, then CalculateWorldAABB turns
        // them into the world-space box. get_bounds and the reflection probe query both rely on
        // this result.
        return CalculateWorldAABB(GameObjectRendererBounds(*owner));
    }

    // Renderer ---------------------------------------------------------------

    MonoObject* Renderer_Get_staticBatchRootTransform(MonoObject* self)
    {
        // The thread check stands first in each hand-written call, ahead of the lookup of the
        // native object, so a call from another thread is caught before any component state is
        // touched. The text is the managed method's name, and the site carries this source
        // position for the report.
        CheckMainThread("get_staticBatchRootTransform", GraphicsSite(__LINE__));
        // InstanceOrRaise turns a null or destroyed script object into a managed exception, so the
        // code after it can work with a plain reference. The root itself goes back by instance ID.
        return RendererBindingsWrapperOf(InstanceOrRaise<Renderer>(self).GetStaticBatchRoot().GetInstanceID());
    }
    void Renderer_Set_staticBatchRootTransform(MonoObject* self, MonoObject* root)
    {
        CheckMainThread("set_staticBatchRootTransform", GraphicsSite(__LINE__));
        // The root is stored as an ID taken from its wrapper; this call does not look up the
        // Transform.
        InstanceOrRaise<Renderer>(self).SetStaticBatchRoot(RendererBindingsPPtrOf<Transform>(root));
    }

    int Renderer_Get_staticBatchIndex(MonoObject* self)
    {
        CheckMainThread("get_staticBatchIndex", GraphicsSite(__LINE__));
        // Handed out as stored. Zero has a meaning of its own, see get_isPartOfStaticBatch.
        return InstanceOrRaise<Renderer>(self).GetStaticBatchIndex();
    }

    void Renderer_CUSTOM_SetSubsetIndex(MonoObject* self, int index, int subsetIndex)
    {
        CheckMainThread("SetSubsetIndex", GraphicsSite(__LINE__));
        // The renderer is resolved before the slot arithmetic, because the present material count
        // takes part in it.
        Renderer& renderer = InstanceOrRaise<Renderer>(self);
        // Grown to hold the slot; int64 so that the last index cannot wrap.
        const int64_t wanted = int64_t(index) + 1;
        // The list grows but never shrinks here. With 2 materials and index 3, wanted is 4 and the
        // count becomes 4; with 5 materials and index 1, wanted is 2 and max keeps 5. For index
        // 2147483647, wanted is 2147483648, which no int can hold, so the resize is skipped rather
        // than narrowed to a negative count.
        if (wanted <= INT32_MAX)
            renderer.SetMaterialCount(int(std::max<int64_t>(renderer.GetMaterialCount(), wanted)));
        // This must follow the resize: the subset index belongs to a slot, and the slot has to
        // exist by then.
        renderer.SetSubsetIndex(index, subsetIndex);
    }

    unsigned char Renderer_Get_isPartOfStaticBatch(MonoObject* self)
    {
        CheckMainThread("get_isPartOfStaticBatch", GraphicsSite(__LINE__));
        // Index 0 is the mark for "not batched", so any other value, 1 for instance, reads as
        // true. Whoever assigns batch indices must keep 0 free.
        return ToBool(InstanceOrRaise<Renderer>(self).GetStaticBatchIndex() != 0);
    }

    int Renderer_Get_shadowCastingMode(MonoObject* self)
    {
        CheckMainThread("get_shadowCastingMode", GraphicsSite(__LINE__));
        // Going through uint8_t keeps the result within 0 to 255; a stored 255 comes back as 255
        // and not as -1.
        return int(uint8_t(InstanceOrRaise<Renderer>(self).GetShadowCastingMode()));
    }
    // The field is one byte: the low byte is what is kept.
    void Renderer_Set_shadowCastingMode(MonoObject* self, int value)
    {
        // A script value of 257 is stored as 1 and -1 as 255, so the getter can return a different
        // number from the one that was set.
        CheckMainThread("set_shadowCastingMode", GraphicsSite(__LINE__));
        InstanceOrRaise<Renderer>(self).SetShadowCastingMode(ShadowCastingMode(uint8_t(value)));
    }

    unsigned char Renderer_Get_castShadows(MonoObject* self)
    {
        CheckMainThread("get_castShadows", GraphicsSite(__LINE__));
        // A yes/no view of the same field that shadowCastingMode uses: every mode except off
        // counts as casting.
        return ToBool(InstanceOrRaise<Renderer>(self).GetShadowCastingMode() != kShadowCastingOff);
    }
    void Renderer_Set_castShadows(MonoObject* self, unsigned char value)
    {
        CheckMainThread("set_castShadows", GraphicsSite(__LINE__));
        // Only two modes can be written from here. If the renderer held some other casting mode,
        // reading castShadows gives true and writing that true back replaces the mode with
        // kShadowCastingOn.
        InstanceOrRaise<Renderer>(self).SetShadowCastingMode(value != 0 ? kShadowCastingOn : kShadowCastingOff);
    }

    unsigned char Renderer_Get_receiveShadows(MonoObject* self)
    {
        CheckMainThread("get_receiveShadows", GraphicsSite(__LINE__));
        // ToBool turns the native bool into the one-byte boolean that the script call returns.
        return ToBool(InstanceOrRaise<Renderer>(self).GetReceiveShadows());
    }
    void Renderer_Set_receiveShadows(MonoObject* self, unsigned char value)
    {
        CheckMainThread("set_receiveShadows", GraphicsSite(__LINE__));
        // Any nonzero byte counts as true, so the component gets a real bool whatever bit pattern
        // the caller used.
        InstanceOrRaise<Renderer>(self).SetReceiveShadows(value != 0);
    }

    // Slot 0 takes the material's instance ID as the script object holds it:
    // a destroyed material's stale ID is stored unchanged.
    void RendererBindingsSetFirstMaterial(Renderer& renderer, MonoObject* material)
    {
        // A renderer with no slots gets one, since slot 0 must exist before it is written. A
        // renderer with 3 slots keeps all 3, and slots 1 and 2 are left as they were.
        if (renderer.GetMaterialCount() <= 0)
            renderer.SetMaterialCount(1);
        // Contrast this with RendererBindingsSetMaterials below: here the ID goes in unresolved,
        // while the array path looks up the native material first.
        renderer.SetMaterial(RendererBindingsPPtrOf<Norvo::Material>(material), 0);
    }

    // Every slot from the array; null elements and destroyed materials store none.
    void RendererBindingsSetMaterials(Renderer& renderer, MonoArray* materials)
    {
        // Array lengths are unsigned and slot counts are int, so the length is capped at INT32_MAX
        // before the cast to stop it from turning negative.
        const int count = int(std::min<uint32_t>(scripting_array_length_safe(materials), INT32_MAX));
        // The list takes exactly the array's length before any slot is written, so every index in
        // the loop is valid. Five slots and an array of two leave two slots, and an empty array
        // leaves none.
        renderer.SetMaterialCount(count);
        for (int i = 0; i < count; ++i)
        {
            // The native lookup is what makes destroyed materials vanish: their wrapper still
            // exists but leads to no native object, so the pointer built from the result is empty.
            Norvo::Material* material = NativeOf<Norvo::Material>(Scripting::GetScriptingArrayObjectElementNoRefImpl(materials, uint32_t(i)));
            renderer.SetMaterial(PPtr<Norvo::Material>(material), i);
        }
    }

    MonoObject* Renderer_Get_material(MonoObject* self)
    {
        // Unlike sharedMaterial, this read can change the renderer:
        // GetAndAssignInstantiatedMaterial puts the renderer's own copy in slot 0 and returns it.
        // Scripts that merely want to look at the material should use the shared getter.
        CheckMainThread("get_material", GraphicsSite(__LINE__));
        return Scripting::ScriptingWrapperFor(InstanceOrRaise<Renderer>(self).GetAndAssignInstantiatedMaterial(0, false));
    }
    void Renderer_Set_material(MonoObject* self, MonoObject* material)
    {
        // The same helper serves set_sharedMaterial, so both setters store the given material
        // without copying it. The difference between the two properties lies in their getters.
        CheckMainThread("set_material", GraphicsSite(__LINE__));
        RendererBindingsSetFirstMaterial(InstanceOrRaise<Renderer>(self), material);
    }

    MonoObject* Renderer_Get_sharedMaterial(MonoObject* self)
    {
        CheckMainThread("get_sharedMaterial", GraphicsSite(__LINE__));
        Renderer& renderer = InstanceOrRaise<Renderer>(self);
        // With no slots there is no slot 0 to read, so the script gets null instead of an
        // out-of-range access.
        if (renderer.GetMaterialCount() == 0)
            return nullptr;
        // The slot's ID is turned straight into a wrapper. No copy is made and the slot is not
        // changed, so renderers sharing the material keep sharing it.
        return RendererBindingsWrapperOf(renderer.GetMaterial(0).GetInstanceID());
    }
    void Renderer_Set_sharedMaterial(MonoObject* self, MonoObject* material)
    {
        CheckMainThread("set_sharedMaterial", GraphicsSite(__LINE__));
        // Storing through the shared helper means that an empty renderer gains a slot here too,
        // after which get_sharedMaterial no longer takes its early null return.
        RendererBindingsSetFirstMaterial(InstanceOrRaise<Renderer>(self), material);
    }

    MonoArray* Renderer_Get_materials(MonoObject* self)
    {
        CheckMainThread("get_materials", GraphicsSite(__LINE__));
        Renderer& renderer = InstanceOrRaise<Renderer>(self);
        // The count is taken once and gives both the array length and the loop limit, so array
        // element i stands for slot i.
        const int count = renderer.GetMaterialCount();
        MonoArray* array = scripting_array_new(RendererBindingsMaterialClass(), sizeof(MonoObject*), uint32_t(count));
        // Each pass asks for the renderer's own copy of one slot, so a single read of this
        // property may create as many materials as there are slots. Calling it every frame costs
        // an array each time as well.
        for (int i = 0; i < count; ++i)
            Scripting::SetScriptingArrayObjectElementImpl(array, uint32_t(i),
                                                          Scripting::ScriptingWrapperFor(renderer.GetAndAssignInstantiatedMaterial(i, false)));
        return array;
    }
    void Renderer_Set_materials(MonoObject* self, MonoArray* materials)
    {
        CheckMainThread("set_materials", GraphicsSite(__LINE__));
        // The array is checked before the renderer is resolved, so a null array is the error
        // reported when both are bad. Null is refused, whereas an empty array is accepted and
        // removes all slots.
        if (materials == nullptr)
            Scripting::RaiseNullException("material array is null");
        RendererBindingsSetMaterials(InstanceOrRaise<Renderer>(self), materials);
    }

    MonoArray* Renderer_Get_sharedMaterials(MonoObject* self)
    {
        CheckMainThread("get_sharedMaterials", GraphicsSite(__LINE__));
        Renderer& renderer = InstanceOrRaise<Renderer>(self);
        // This is a reference to the renderer's live list and not a copy, so nothing in the loop
        // may resize or reassign the slots. Making wrappers from IDs leaves the list alone.
        const Renderer::MaterialArray& slots = renderer.GetMaterialArray();
        MonoArray* array = scripting_array_new(RendererBindingsMaterialClass(), sizeof(MonoObject*), uint32_t(slots.size()));
        // Elements keep slot order, and a material used in two slots appears twice in the result.
        for (size_t i = 0; i < slots.size(); ++i)
            Scripting::SetScriptingArrayObjectElementImpl(array, uint32_t(i), RendererBindingsWrapperOf(slots[i].GetInstanceID()));
        return array;
    }
    void Renderer_Set_sharedMaterials(MonoObject* self, MonoArray* materials)
    {
        CheckMainThread("set_sharedMaterials", GraphicsSite(__LINE__));
        // The raise has to leave the function, because the helper below is meant to run with a
        // real array only.
        if (materials == nullptr)
            Scripting::RaiseNullException("material array is null");
        RendererBindingsSetMaterials(InstanceOrRaise<Renderer>(self), materials);
    }

    void Renderer_Get_bounds(MonoObject* self, AABB* value)
    {
        // The box is a struct, so it comes back through the address the caller passes and not as a
        // return value. If the renderer lookup raises, that address is not written.
        CheckMainThread("INTERNAL_get_bounds", GraphicsSite(__LINE__));
        *value = RendererBindingsWorldBounds(InstanceOrRaise<Renderer>(self));
    }

    int Renderer_Get_lightmapIndex(MonoObject* self)
    {
        CheckMainThread("get_lightmapIndex", GraphicsSite(__LINE__));
        // The static and the realtime index share one accessor pair, and the second argument picks
        // which of the two is meant. Mixing up the constants would compile and quietly read the
        // other lightmap's index.
        return InstanceOrRaise<Renderer>(self).GetLightmapIndexInt(kStaticLightmap);
    }
    void Renderer_Set_lightmapIndex(MonoObject* self, int value)
    {
        CheckMainThread("set_lightmapIndex", GraphicsSite(__LINE__));
        // The index is handed on as a full int; any narrowing or clamping is the component's
        // affair.
        InstanceOrRaise<Renderer>(self).SetLightmapIndexInt(value, kStaticLightmap);
    }
    int Renderer_Get_realtimeLightmapIndex(MonoObject* self)
    {
        CheckMainThread("get_realtimeLightmapIndex", GraphicsSite(__LINE__));
        // The dynamic lightmap is what scripts know as the realtime one; this constant must stay
        // matched with the setter below.
        return InstanceOrRaise<Renderer>(self).GetLightmapIndexInt(kDynamicLightmap);
    }
    void Renderer_Set_realtimeLightmapIndex(MonoObject* self, int value)
    {
        CheckMainThread("set_realtimeLightmapIndex", GraphicsSite(__LINE__));
        InstanceOrRaise<Renderer>(self).SetLightmapIndexInt(value, kDynamicLightmap);
    }

    void Renderer_Get_lightmapScaleOffset(MonoObject* self, Vector4f* value)
    {
        // Same split as for the indices: kStaticLightmap here, kDynamicLightmap in the realtime
        // pair, with the four floats returned through the caller's address.
        CheckMainThread("INTERNAL_get_lightmapScaleOffset", GraphicsSite(__LINE__));
        *value = InstanceOrRaise<Renderer>(self).GetLightmapST(kStaticLightmap);
    }
    void Renderer_Set_lightmapScaleOffset(MonoObject* self, const Vector4f* value)
    {
        CheckMainThread("INTERNAL_set_lightmapScaleOffset", GraphicsSite(__LINE__));
        // The vector arrives by address and is read at once, so value has to point to a valid
        // Vector4f for the length of the call and is not needed afterwards.
        InstanceOrRaise<Renderer>(self).SetLightmapST(*value, kStaticLightmap);
    }
    void Renderer_Get_realtimeLightmapScaleOffset(MonoObject* self, Vector4f* value)
    {
        CheckMainThread("INTERNAL_get_realtimeLightmapScaleOffset", GraphicsSite(__LINE__));
        *value = InstanceOrRaise<Renderer>(self).GetLightmapST(kDynamicLightmap);
    }
    void Renderer_Set_realtimeLightmapScaleOffset(MonoObject* self, const Vector4f* value)
    {
        CheckMainThread("INTERNAL_set_realtimeLightmapScaleOffset", GraphicsSite(__LINE__));
        // Writes the dynamic half only; the static scale and offset stay as they are.
        InstanceOrRaise<Renderer>(self).SetLightmapST(*value, kDynamicLightmap);
    }

    unsigned char Renderer_Get_isVisible(MonoObject* self)
    {
        CheckMainThread("get_isVisible", GraphicsSite(__LINE__));
        // A plain query of the renderer's visibility state; there is no setter for it in the
        // table.
        return ToBool(InstanceOrRaise<Renderer>(self).IsVisibleInScene());
    }

    unsigned char Renderer_Get_useLightProbes(MonoObject* self)
    {
        CheckMainThread("get_useLightProbes", GraphicsSite(__LINE__));
        // Usage is kept as a number, and just the value 1 reads as true. A usage of 2, say, would
        // read as false although it is not 0.
        return ToBool(InstanceOrRaise<Renderer>(self).GetLightProbeUsage() == 1);
    }
    void Renderer_Set_useLightProbes(MonoObject* self, unsigned char value)
    {
        CheckMainThread("set_useLightProbes", GraphicsSite(__LINE__));
        // Writes 1 or 0, so a usage other than these two is lost as soon as a script assigns this
        // property.
        InstanceOrRaise<Renderer>(self).SetLightProbeUsage(value != 0 ? 1 : 0);
    }

    MonoObject* Renderer_Get_probeAnchor(MonoObject* self)
    {
        CheckMainThread("get_probeAnchor", GraphicsSite(__LINE__));
        // Handed out by ID like the static batch root, without going through the native Transform.
        return RendererBindingsWrapperOf(InstanceOrRaise<Renderer>(self).GetProbeAnchor().GetInstanceID());
    }
    void Renderer_Set_probeAnchor(MonoObject* self, MonoObject* anchor)
    {
        CheckMainThread("set_probeAnchor", GraphicsSite(__LINE__));
        // Keeps the anchor's ID. The probe query further down reads the same field back through
        // GetProbeAnchor.
        InstanceOrRaise<Renderer>(self).SetProbeAnchor(RendererBindingsPPtrOf<Transform>(anchor));
    }

    int Renderer_Get_reflectionProbeUsage(MonoObject* self)
    {
        CheckMainThread("get_reflectionProbeUsage", GraphicsSite(__LINE__));
        return InstanceOrRaise<Renderer>(self).GetReflectionProbeUsage();
    }
    void Renderer_Set_reflectionProbeUsage(MonoObject* self, int value)
    {
        CheckMainThread("set_reflectionProbeUsage", GraphicsSite(__LINE__));
        // The number is passed on unnarrowed, in contrast to shadowCastingMode, which keeps just
        // the low byte.
        InstanceOrRaise<Renderer>(self).SetReflectionProbeUsage(value);
    }

    // A block without sheet (or none) clears the renderer's own properties.
    void Renderer_CUSTOM_SetPropertyBlock(MonoObject* self, MonoObject* block)
    {
        CheckMainThread("SetPropertyBlock", GraphicsSite(__LINE__));
        // The managed block is a shell around a native sheet: its pointer field is read here, and
        // the sheet stays owned by the block. The renderer only copies from it.
        ShaderPropertySheet* sheet = IntPtrFieldOf<ShaderPropertySheet>(block);
        if (sheet != nullptr)
        {
            // The hash is brought up to date on the block's sheet before the copy, so the renderer
            // does not copy a sheet whose hash lags behind its values. Scripts may have changed
            // the block since the last time it was hashed.
            sheet->ComputeHash();
            // Because the values are copied, later edits to the block do not reach the renderer
            // until SetPropertyBlock is called again.
            InstanceOrRaise<Renderer>(self).CopyCustomPropertiesFrom(*sheet);
        }
        else
            InstanceOrRaise<Renderer>(self).ClearCustomProperties();
    }

    void Renderer_CUSTOM_GetPropertyBlock(MonoObject* self, MonoObject* destination)
    {
        CheckMainThread("GetPropertyBlock", GraphicsSite(__LINE__));
        ShaderPropertySheet* sheet = IntPtrFieldOf<ShaderPropertySheet>(destination);
        // Reading needs somewhere to write, so a missing sheet raises here, whereas
        // SetPropertyBlock takes the same state to mean "clear". The check comes before the
        // renderer is resolved.
        if (sheet == nullptr)
            Scripting::RaiseNullException("dest property block is null");
        Renderer& renderer = InstanceOrRaise<Renderer>(self);
        // Both branches overwrite the destination. Without the clear, a block reused over several
        // renderers would still show the values of the previous one when the next has no
        // properties of its own.
        if (const ShaderPropertySheet* custom = renderer.GetCustomProperties())
            sheet->CopyFrom(*custom);
        else
            sheet->Clear(true);
    }

    MonoString* Renderer_Get_sortingLayerName(MonoObject* self)
    {
        CheckMainThread("get_sortingLayerName", GraphicsSite(__LINE__));
        Renderer& renderer = InstanceOrRaise<Renderer>(self);
        // The name is read through c_str within one expression, so even a temporary string
        // returned by the getter lives until the managed string has been made.
        return scripting_string_new(renderer.GetSortingLayerName().c_str());
    }
    void Renderer_Set_sortingLayerName(MonoObject* self, MonoString* name)
    {
        CheckMainThread("set_sortingLayerName", GraphicsSite(__LINE__));
        Renderer& renderer = InstanceOrRaise<Renderer>(self);
        // A null name is passed on as an empty string, because the conversion needs a real managed
        // string. What layer an unknown or empty name selects is decided by SetSortingLayerName.
        renderer.SetSortingLayerName(name != nullptr ? scripting_cpp_string_for(name) : std::string());
    }

    // The order is 16 bits: 40000 is kept as -25536.
    void Renderer_Set_sortingOrder(MonoObject* self, int value)
    {
        CheckMainThread("set_sortingOrder", GraphicsSite(__LINE__));
        // The casts cut to the low 16 bits and then reread them as signed. Values from -32768 to
        // 32767 pass unchanged, 32768 becomes -32768 and 65536 becomes 0. An order that is too
        // large thus sorts below 0 instead of being capped at the top.
        InstanceOrRaise<Renderer>(self).SetSortingOrder(int16_t(uint16_t(uint32_t(value))));
    }

    void Renderer_CUSTOM_GetClosestReflectionProbesInternal(MonoObject* self, MonoObject* result)
    {
        CheckMainThread("GetClosestReflectionProbesInternal", GraphicsSite(__LINE__));
        Renderer& renderer = InstanceOrRaise<Renderer>(self);
        // The result list is filled in place and nothing is returned. The search uses the same box
        // as get_bounds, plus the anchor and usage stored on this renderer, so changes made
        // through those setters show up in the next query.
        FillClosestReflectionProbes(result, RendererBindingsWorldBounds(renderer), renderer.GetProbeAnchor(),
                                    renderer.GetReflectionProbeUsage());
    }

    // Binds managed method names to native functions. Rows with Get, Set or Invoke wrap a member
    // function directly and suit calls that need no conversion or extra step; the others name a
    // function written out above. The strings must match the managed declarations exactly, and a
    // setter's row must not be paired with the getter's function.
    const ICallEntry s_Renderer_Icalls[] = {
        NORVO_ICALL("NorvoEngine.Renderer::get_staticBatchRootTransform", Renderer_Get_staticBatchRootTransform),
        NORVO_ICALL("NorvoEngine.Renderer::set_staticBatchRootTransform", Renderer_Set_staticBatchRootTransform),
        NORVO_ICALL("NorvoEngine.Renderer::get_staticBatchIndex", Renderer_Get_staticBatchIndex),
        NORVO_ICALL("NorvoEngine.Renderer::SetSubsetIndex", Renderer_CUSTOM_SetSubsetIndex),
        NORVO_ICALL("NorvoEngine.Renderer::get_isPartOfStaticBatch", Renderer_Get_isPartOfStaticBatch),
        NORVO_ICALL_OF_AT("NorvoEngine.Renderer::INTERNAL_get_worldToLocalMatrix", kGraphicsUnit,
                          Get<&Renderer::GetWorldToLocalMatrix>),
        NORVO_ICALL_OF_AT("NorvoEngine.Renderer::INTERNAL_get_localToWorldMatrix", kGraphicsUnit,
                          Get<&Renderer::GetLocalToWorldMatrix>),
        NORVO_ICALL_OF_AT("NorvoEngine.Renderer::get_enabled", kGraphicsUnit, Get<&Renderer::GetEnabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.Renderer::set_enabled", kGraphicsUnit, Set<&Renderer::SetEnabled>),
        NORVO_ICALL("NorvoEngine.Renderer::get_shadowCastingMode", Renderer_Get_shadowCastingMode),
        NORVO_ICALL("NorvoEngine.Renderer::set_shadowCastingMode", Renderer_Set_shadowCastingMode),
        NORVO_ICALL("NorvoEngine.Renderer::get_castShadows", Renderer_Get_castShadows),
        NORVO_ICALL("NorvoEngine.Renderer::set_castShadows", Renderer_Set_castShadows),
        NORVO_ICALL("NorvoEngine.Renderer::get_receiveShadows", Renderer_Get_receiveShadows),
        NORVO_ICALL("NorvoEngine.Renderer::set_receiveShadows", Renderer_Set_receiveShadows),
        NORVO_ICALL("NorvoEngine.Renderer::get_material", Renderer_Get_material),
        NORVO_ICALL("NorvoEngine.Renderer::set_material", Renderer_Set_material),
        NORVO_ICALL("NorvoEngine.Renderer::get_sharedMaterial", Renderer_Get_sharedMaterial),
        NORVO_ICALL("NorvoEngine.Renderer::set_sharedMaterial", Renderer_Set_sharedMaterial),
        NORVO_ICALL("NorvoEngine.Renderer::get_materials", Renderer_Get_materials),
        NORVO_ICALL("NorvoEngine.Renderer::set_materials", Renderer_Set_materials),
        NORVO_ICALL("NorvoEngine.Renderer::get_sharedMaterials", Renderer_Get_sharedMaterials),
        NORVO_ICALL("NorvoEngine.Renderer::set_sharedMaterials", Renderer_Set_sharedMaterials),
        NORVO_ICALL("NorvoEngine.Renderer::INTERNAL_get_bounds", Renderer_Get_bounds),
        NORVO_ICALL("NorvoEngine.Renderer::get_lightmapIndex", Renderer_Get_lightmapIndex),
        NORVO_ICALL("NorvoEngine.Renderer::set_lightmapIndex", Renderer_Set_lightmapIndex),
        NORVO_ICALL("NorvoEngine.Renderer::get_realtimeLightmapIndex", Renderer_Get_realtimeLightmapIndex),
        NORVO_ICALL("NorvoEngine.Renderer::set_realtimeLightmapIndex", Renderer_Set_realtimeLightmapIndex),
        NORVO_ICALL("NorvoEngine.Renderer::INTERNAL_get_lightmapScaleOffset", Renderer_Get_lightmapScaleOffset),
        NORVO_ICALL("NorvoEngine.Renderer::INTERNAL_set_lightmapScaleOffset", Renderer_Set_lightmapScaleOffset),
        NORVO_ICALL("NorvoEngine.Renderer::INTERNAL_get_realtimeLightmapScaleOffset",
                    Renderer_Get_realtimeLightmapScaleOffset),
        NORVO_ICALL("NorvoEngine.Renderer::INTERNAL_set_realtimeLightmapScaleOffset",
                    Renderer_Set_realtimeLightmapScaleOffset),
        NORVO_ICALL("NorvoEngine.Renderer::get_isVisible", Renderer_Get_isVisible),
        NORVO_ICALL("NorvoEngine.Renderer::get_useLightProbes", Renderer_Get_useLightProbes),
        NORVO_ICALL("NorvoEngine.Renderer::set_useLightProbes", Renderer_Set_useLightProbes),
        NORVO_ICALL("NorvoEngine.Renderer::get_probeAnchor", Renderer_Get_probeAnchor),
        NORVO_ICALL("NorvoEngine.Renderer::set_probeAnchor", Renderer_Set_probeAnchor),
        NORVO_ICALL("NorvoEngine.Renderer::get_reflectionProbeUsage", Renderer_Get_reflectionProbeUsage),
        NORVO_ICALL("NorvoEngine.Renderer::set_reflectionProbeUsage", Renderer_Set_reflectionProbeUsage),
        NORVO_ICALL("NorvoEngine.Renderer::SetPropertyBlock", Renderer_CUSTOM_SetPropertyBlock),
        NORVO_ICALL("NorvoEngine.Renderer::GetPropertyBlock", Renderer_CUSTOM_GetPropertyBlock),
        NORVO_ICALL("NorvoEngine.Renderer::get_sortingLayerName", Renderer_Get_sortingLayerName),
        NORVO_ICALL("NorvoEngine.Renderer::set_sortingLayerName", Renderer_Set_sortingLayerName),
        NORVO_ICALL_OF_AT("NorvoEngine.Renderer::get_sortingLayerID", kGraphicsUnit, Get<&Renderer::GetSortingLayerID>),
        NORVO_ICALL_OF_AT("NorvoEngine.Renderer::set_sortingLayerID", kGraphicsUnit, Set<&Renderer::SetSortingLayerID>),
        NORVO_ICALL_OF_AT("NorvoEngine.Renderer::get_sortingOrder", kGraphicsUnit, Get<&Renderer::GetSortingOrder>),
        NORVO_ICALL("NorvoEngine.Renderer::set_sortingOrder", Renderer_Set_sortingOrder),
        NORVO_ICALL("NorvoEngine.Renderer::GetClosestReflectionProbesInternal",
                    Renderer_CUSTOM_GetClosestReflectionProbesInternal),
    };
    // Adding or removing a row means changing this number too. The check catches a dropped or
    // doubled row at build time, but not a misspelt name.
    static_assert(sizeof(s_Renderer_Icalls) / sizeof(s_Renderer_Icalls[0]) == 48, "the renderer calls");

    // Projector: plain field access, no notification ------------------------

    int Projector_Get_ignoreLayers(MonoObject* self)
    {
        CheckMainThread("get_ignoreLayers", GraphicsSite(__LINE__));
        // The layers are held as 32 unsigned bits while scripts see a signed int. With all bits
        // set, the field holds 4294967295 and the script reads -1.
        return int(InstanceOrRaise<Projector>(self).GetIgnoreLayers());
    }
    void Projector_Set_ignoreLayers(MonoObject* self, int value)
    {
        CheckMainThread("set_ignoreLayers", GraphicsSite(__LINE__));
        // The reverse cast keeps every bit, so -1 sets all 32 of them and a value survives being
        // written and read back.
        InstanceOrRaise<Projector>(self).SetIgnoreLayers(uint32_t(value));
    }

    const ICallEntry s_Projector_Icalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.Projector::get_nearClipPlane", kGraphicsUnit, Get<&Projector::GetNearClipPlane>),
        NORVO_ICALL_OF_AT("NorvoEngine.Projector::set_nearClipPlane", kGraphicsUnit, Set<&Projector::SetNearClipPlane>),
        NORVO_ICALL_OF_AT("NorvoEngine.Projector::get_farClipPlane", kGraphicsUnit, Get<&Projector::GetFarClipPlane>),
        NORVO_ICALL_OF_AT("NorvoEngine.Projector::set_farClipPlane", kGraphicsUnit, Set<&Projector::SetFarClipPlane>),
        NORVO_ICALL_OF_AT("NorvoEngine.Projector::get_fieldOfView", kGraphicsUnit, Get<&Projector::GetFieldOfView>),
        NORVO_ICALL_OF_AT("NorvoEngine.Projector::set_fieldOfView", kGraphicsUnit, Set<&Projector::SetFieldOfView>),
        NORVO_ICALL_OF_AT("NorvoEngine.Projector::get_aspectRatio", kGraphicsUnit, Get<&Projector::GetAspectRatio>),
        NORVO_ICALL_OF_AT("NorvoEngine.Projector::set_aspectRatio", kGraphicsUnit, Set<&Projector::SetAspectRatio>),
        NORVO_ICALL_OF_AT("NorvoEngine.Projector::get_orthographic", kGraphicsUnit, Get<&Projector::GetOrthographic>),
        NORVO_ICALL_OF_AT("NorvoEngine.Projector::set_orthographic", kGraphicsUnit, Set<&Projector::SetOrthographic>),
        NORVO_ICALL_OF_AT("NorvoEngine.Projector::get_orthographicSize", kGraphicsUnit,
                          Get<&Projector::GetOrthographicSize>),
        NORVO_ICALL_OF_AT("NorvoEngine.Projector::set_orthographicSize", kGraphicsUnit,
                          Set<&Projector::SetOrthographicSize>),
        NORVO_ICALL("NorvoEngine.Projector::get_ignoreLayers", Projector_Get_ignoreLayers),
        NORVO_ICALL("NorvoEngine.Projector::set_ignoreLayers", Projector_Set_ignoreLayers),
        NORVO_ICALL_OF_AT("NorvoEngine.Projector::get_material", kGraphicsUnit, Get<&Projector::GetMaterial>),
        // Stored only: a null or destroyed material means none.
        NORVO_ICALL_OF_AT("NorvoEngine.Projector::set_material", kGraphicsUnit, Set<&Projector::SetMaterial>),
    };
    // Eight properties with a getter and a setter each make 16 rows; a new property adds two.
    static_assert(sizeof(s_Projector_Icalls) / sizeof(s_Projector_Icalls[0]) == 16, "the projector calls");

    // Skybox ------------------------------------------------------------------

    const ICallEntry s_Skybox_Icalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.Skybox::get_material", kGraphicsUnit, Get<&Skybox::GetMaterial>),
        NORVO_ICALL_OF_AT("NorvoEngine.Skybox::set_material", kGraphicsUnit, Set<&Skybox::SetMaterial>),
    };

    // TrailRenderer -----------------------------------------------------------

    const ICallEntry s_TrailRenderer_Icalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.TrailRenderer::get_time", kGraphicsUnit, Get<&TrailRenderer::GetTime>),
        NORVO_ICALL_OF_AT("NorvoEngine.TrailRenderer::set_time", kGraphicsUnit, Set<&TrailRenderer::SetTime>),
        NORVO_ICALL_OF_AT("NorvoEngine.TrailRenderer::get_startWidth", kGraphicsUnit,
                          Get<&TrailRenderer::GetStartWidth>),
        NORVO_ICALL_OF_AT("NorvoEngine.TrailRenderer::set_startWidth", kGraphicsUnit,
                          Set<&TrailRenderer::SetStartWidth>),
        NORVO_ICALL_OF_AT("NorvoEngine.TrailRenderer::get_endWidth", kGraphicsUnit, Get<&TrailRenderer::GetEndWidth>),
        NORVO_ICALL_OF_AT("NorvoEngine.TrailRenderer::set_endWidth", kGraphicsUnit, Set<&TrailRenderer::SetEndWidth>),
        NORVO_ICALL_OF_AT("NorvoEngine.TrailRenderer::get_autodestruct", kGraphicsUnit,
                          Get<&TrailRenderer::GetAutodestruct>),
        NORVO_ICALL_OF_AT("NorvoEngine.TrailRenderer::set_autodestruct", kGraphicsUnit,
                          Set<&TrailRenderer::SetAutodestruct>),
        NORVO_ICALL_OF_AT("NorvoEngine.TrailRenderer::Clear", kGraphicsUnit, Invoke<&TrailRenderer::Clear>),
    };
    // Four properties with two rows each, plus Clear, give 9.
    static_assert(sizeof(s_TrailRenderer_Icalls) / sizeof(s_TrailRenderer_Icalls[0]) == 9, "the trail renderer calls");

    // LineRenderer ------------------------------------------------------------

    void LineRenderer_CUSTOM_INTERNAL_CALL_SetWidth(MonoObject* self, float start, float end)
    {
        // Written out instead of bound with Invoke because it needs two operations on the line and
        // not one.
        CheckMainThread("INTERNAL_CALL_SetWidth", GraphicsSite(__LINE__));
        LineRenderer& line = InstanceOrRaise<LineRenderer>(self);
        line.SetWidth(start, end);
        // Width is part of the space the line covers, so the bounds must be marked as changed
        // after the new widths are stored. Leaving this out would keep bounds that fit the old
        // widths.
        line.BoundsChanged();
    }

    // Stored as bytes without notification.
    void LineRenderer_CUSTOM_INTERNAL_CALL_SetColors(MonoObject* self, const ColorRGBAf* start, const ColorRGBAf* end)
    {
        CheckMainThread("INTERNAL_CALL_SetColors", GraphicsSite(__LINE__));
        // Each float channel is reduced to 8 bits, so close colours can end up equal. Colour does
        // not affect the extent of the line, which is why there is no BoundsChanged call as in
        // SetWidth.
        InstanceOrRaise<LineRenderer>(self).SetColors(ColorRGBA32(*start), ColorRGBA32(*end));
    }

    // The positions are read in place; the renderer copies at most its count.
    void LineRenderer_CUSTOM_SetPositions(MonoObject* self, MonoArray* positions)
    {
        CheckMainThread("SetPositions", GraphicsSite(__LINE__));
        // Null raises an argument exception here, not the null exception that the material arrays
        // use; scripts that catch by type see the difference. The length call below needs a real
        // array.
        if (positions == nullptr)
            Scripting::RaiseArgumentException("positions is null");
        LineRenderer& line = InstanceOrRaise<LineRenderer>(self);
        const uint32_t length = scripting_array_length(positions);
        // An empty array has no element 0 to point at, so first stays null and goes along with a
        // length of 0. Otherwise it points into the managed array, whose elements lie one after
        // another as Vector3f, and is meant for use during this call only.
        const Vector3f* first = length != 0 ? static_cast<const Vector3f*>(scripting_array_element_ptr(positions, 0, sizeof(Vector3f))) : nullptr;
        // The length is capped before it becomes an int, for the same reason as in
        // RendererBindingsSetMaterials.
        line.SetPositions(first, int(std::min<uint32_t>(length, INT32_MAX)));
    }

    // SetWidth, SetColors and SetPositions have functions of their own because they notify,
    // convert or check; the remaining rows bind the member functions directly.
    const ICallEntry s_LineRenderer_Icalls[] = {
        NORVO_ICALL("NorvoEngine.LineRenderer::INTERNAL_CALL_SetWidth", LineRenderer_CUSTOM_INTERNAL_CALL_SetWidth),
        NORVO_ICALL("NorvoEngine.LineRenderer::INTERNAL_CALL_SetColors", LineRenderer_CUSTOM_INTERNAL_CALL_SetColors),
        NORVO_ICALL_OF_AT("NorvoEngine.LineRenderer::INTERNAL_CALL_SetVertexCount", kGraphicsUnit,
                          Invoke<&LineRenderer::SetVertexCount>),
        NORVO_ICALL_OF_AT("NorvoEngine.LineRenderer::INTERNAL_CALL_SetPosition", kGraphicsUnit,
                          Invoke<&LineRenderer::SetPosition>),
        NORVO_ICALL("NorvoEngine.LineRenderer::SetPositions", LineRenderer_CUSTOM_SetPositions),
        NORVO_ICALL_OF_AT("NorvoEngine.LineRenderer::get_useWorldSpace", kGraphicsUnit,
                          Get<&LineRenderer::GetUseWorldSpace>),
        NORVO_ICALL_OF_AT("NorvoEngine.LineRenderer::set_useWorldSpace", kGraphicsUnit,
                          Set<&LineRenderer::SetUseWorldSpace>),
    };

    // MeshRenderer ------------------------------------------------------------

    const ICallEntry s_MeshRenderer_Icalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.MeshRenderer::get_additionalVertexStreams", kGraphicsUnit,
                          Get<&MeshRenderer::GetAdditionalVertexStreams>),
        NORVO_ICALL_OF_AT("NorvoEngine.MeshRenderer::set_additionalVertexStreams", kGraphicsUnit,
                          Set<&MeshRenderer::SetAdditionalVertexStreams>),
    };

    // StaticBatchingUtility ---------------------------------------------------

    // The managed mesh element of a vertex combine (108 bytes).
    struct ScriptingStaticBatchingMeshElement
    {
        // The layout has to mirror the managed struct field by field. The three ints fill bytes 0
        // to 11, the matrix 12 to 75, and the two vectors start at 76 and 92, ending at 108.
        int32_t meshInstanceID;
        // Not read by the combine, but it holds its place: without it the stream ID and everything
        // after it would be read 4 bytes too early.
        int32_t unused;
        int32_t additionalVertexStreamsInstanceID;
        Matrix4x4f transform;
        Vector4f lightmapScaleOffset;
        Vector4f realtimeLightmapScaleOffset;
    };
    // The size is also the step from one array element to the next, so element 1 starts at byte
    // 108. A size that differs from the managed one would misread every element after the first.
    // The assert does not notice two swapped fields of equal size.
    static_assert(sizeof(ScriptingStaticBatchingMeshElement) == 108, "a vertex combine element is 108 bytes");

    // The managed submesh element of an index combine (80 bytes).
    struct ScriptingStaticBatchingSubMeshElement
    {
        // Four ints fill bytes 0 to 15 and the matrix follows up to byte 80. As with the mesh
        // element, order and size must mirror the managed struct.
        int32_t meshInstanceID;
        int32_t vertexOffset;
        // A placeholder at byte 8 that keeps subMeshIndex at byte 12; the index combine does not
        // read it.
        int32_t unused;
        int32_t subMeshIndex;
        Matrix4x4f transform;
    };
    static_assert(sizeof(ScriptingStaticBatchingSubMeshElement) == 80, "an index combine element is 80 bytes");

    // The combine instances hold plain mesh pointers while the managed elements hold IDs.
    // Returning the PPtr as a Mesh* is the step that resolves the ID, so the lookups are done
    // before the combiner runs.
    Mesh* StaticBatchingMeshOf(int instanceID)
    {
        PPtr<Mesh> mesh;
        mesh.SetInstanceID(instanceID);
        return mesh;
    }

    MonoObject* StaticBatchingUtility_CUSTOM_InternalCombineVertices(MonoArray* elements, MonoString* name)
    {
        CheckMainThread("InternalCombineVertices", GraphicsSite(__LINE__));
        const uint32_t count = scripting_array_length_safe(elements);
        // The list is scratch memory that lives for this call only; nothing may keep a pointer
        // into it.
        CombineInstances instances(kMemTempAlloc);
        // The elements are initialized and not left raw, because the loop fills only the fields
        // that matter for vertices. vertexOffset and subMeshIndex are not set here and keep their
        // initial values.
        instances.resize_initialized(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            // A view into the managed array, not a copy; the fields are taken over one by one
            // below.
            const ScriptingStaticBatchingMeshElement& element = *static_cast<const ScriptingStaticBatchingMeshElement*>(
                scripting_array_element_ptr(elements, i, sizeof(ScriptingStaticBatchingMeshElement)));
            CombineInstance& instance = instances[i];
            instance.mesh = StaticBatchingMeshOf(element.meshInstanceID);
            // The extra vertex streams are a mesh as well and are looked up the same way as the
            // main one.
            instance.additionalVertexStreams = StaticBatchingMeshOf(element.additionalVertexStreamsInstanceID);
            instance.transform = element.transform;
            // Both lightmap transforms travel with the instance, since each source mesh may have
            // its own place in the static and in the realtime lightmap.
            instance.lightmapScaleOffset = element.lightmapScaleOffset;
            instance.realtimeLightmapScaleOffset = element.realtimeLightmapScaleOffset;
        }
        // The target mesh is created before the combine because the combiner writes into it, so a
        // failed combine leaves an object behind that has to be removed.
        Mesh* mesh = CreateObjectFromCode<Mesh>(AwakeFromLoadMode(0), kMemBaseObject);
        // A null name gives an empty one. The string is kept in a local because it is used twice:
        // for the mesh and as an argument to the combiner.
        const std::string meshName = name != nullptr ? scripting_cpp_string_for(name) : std::string();
        mesh->SetName(meshName.c_str());
        // A group that 16-bit indices cannot address gets no mesh: the
        // caller's index pass then raises before any renderer is handed an
        // empty batch, and each keeps drawing its own mesh.
        if (!CombineMeshVerticesForStaticBatching(instances, meshName.c_str(), *mesh, true))
        {
            // Nothing else refers to the new mesh yet, so it has to be destroyed here or it would
            // stay in memory without an owner. Its wrapper is made only after success, so a script
            // never receives the destroyed mesh.
            DestroySingleObject(mesh);
            return nullptr;
        }
        return Scripting::ScriptingWrapperFor(mesh);
    }

    // The target must be a live mesh: null or destroyed raises before
    // anything is combined.
    void StaticBatchingUtility_CUSTOM_InternalCombineIndices(MonoArray* elements, MonoObject* target)
    {
        CheckMainThread("InternalCombineIndices", GraphicsSite(__LINE__));
        Mesh& mesh = InstanceOrRaise<Mesh>(target);
        const uint32_t count = scripting_array_length_safe(elements);
        CombineInstances instances(kMemTempAlloc);
        // Here it is the lightmap vectors and the additional streams that stay at their initial
        // values, as an index combine element does not carry them.
        instances.resize_initialized(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            const ScriptingStaticBatchingSubMeshElement& element = *static_cast<const ScriptingStaticBatchingSubMeshElement*>(
                scripting_array_element_ptr(elements, i, sizeof(ScriptingStaticBatchingSubMeshElement)));
            CombineInstance& instance = instances[i];
            instance.mesh = StaticBatchingMeshOf(element.meshInstanceID);
            // The offset comes from the script and is not worked out here, so the caller must keep
            // these elements in step with the earlier vertex pass. The cast matches the instance's
            // unsigned field.
            instance.vertexOffset = uint32_t(element.vertexOffset);
            // One element stands for one submesh, so a mesh with several submeshes takes part
            // through several elements with the same mesh ID.
            instance.subMeshIndex = element.subMeshIndex;
            instance.transform = element.transform;
        }
        // The second half of the batch: it works on the mesh that InternalCombineVertices
        // returned, so that call has to come first.
        CombineMeshIndicesForStaticBatching(instances, mesh, false, true);
        // Readability is dropped only after the combine has finished with the mesh, and before
        // AwakeFromLoad, so that the mesh wakes with its final settings.
        mesh.SetIsReadable(false);
        // Asks for the indices to be kept even though the mesh is no longer readable; like the
        // line above, it has to be set before the mesh is woken.
        mesh.SetKeepIndices(true);
        // Comes last on purpose: it lets the mesh take up its new content and flags, and changes
        // made after it would not be part of that step.
        mesh.AwakeFromLoad(AwakeFromLoadMode(0));
    }

    // Two separate calls, with the script carrying the mesh from the first to the second. When the
    // vertex call returns null, passing that on makes the index call raise at its target check.
    const ICallEntry s_StaticBatchingUtility_Icalls[] = {
        NORVO_ICALL("NorvoEngine.StaticBatchingUtility::InternalCombineVertices", StaticBatchingUtility_CUSTOM_InternalCombineVertices),
        NORVO_ICALL("NorvoEngine.StaticBatchingUtility::InternalCombineIndices", StaticBatchingUtility_CUSTOM_InternalCombineIndices),
    };
}

// The tables sit in the unnamed namespace, so these functions are how other code reaches them. The
// tables have static storage, which means a group can go on referring to its rows after the
// function returns.
bindings::ICallGroup bindings::RendererICalls() { return MakeICallGroup(s_Renderer_Icalls); }
bindings::ICallGroup bindings::ProjectorICalls() { return MakeICallGroup(s_Projector_Icalls); }
bindings::ICallGroup bindings::SkyboxICalls() { return MakeICallGroup(s_Skybox_Icalls); }
bindings::ICallGroup bindings::TrailRendererICalls() { return MakeICallGroup(s_TrailRenderer_Icalls); }
bindings::ICallGroup bindings::LineRendererICalls() { return MakeICallGroup(s_LineRenderer_Icalls); }
bindings::ICallGroup bindings::MeshRendererICalls() { return MakeICallGroup(s_MeshRenderer_Icalls); }
// A new table needs a function like these as well; without one its rows cannot be reached from
// outside.
bindings::ICallGroup bindings::StaticBatchingUtilityICalls() { return MakeICallGroup(s_StaticBatchingUtility_Icalls); }
