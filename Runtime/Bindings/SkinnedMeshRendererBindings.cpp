// The SkinnedMeshRenderer group of the Graphics area: bones and the root
// bone cross as Transform script objects and are stored by instance ID, so a
// null or destroyed transform stores "none".
#include "Runtime/Bindings/GraphicsBindingsGroups.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

using namespace bindings;

namespace
{
    const int kSkinnedTransformClassID = 4;

    MonoArray* SkinnedMeshRenderer_Get_bones(MonoObject* self)
    {
        CheckMainThread("get_bones", GraphicsSite(__LINE__));
        const SkinnedMeshRenderer::BoneArray& bones = InstanceOrRaise<SkinnedMeshRenderer>(self).GetBones();
        MonoClass* transformClass = GetScriptingManager().ClassIDToScriptingClass(kSkinnedTransformClassID);
        MonoArray* array = scripting_array_new(transformClass, sizeof(void*), uint32_t(bones.size()));
        for (size_t i = 0; i < bones.size(); ++i)
            Scripting::SetScriptingArrayObjectElementImpl(array, uint32_t(i), Scripting::ScriptingWrapperFor(static_cast<Transform*>(bones[i])));
        return array;
    }

    void SkinnedMeshRenderer_Set_bones(MonoObject* self, MonoArray* transforms)
    {
        CheckMainThread("set_bones", GraphicsSite(__LINE__));
        SkinnedMeshRenderer& renderer = InstanceOrRaise<SkinnedMeshRenderer>(self);
        const uint32_t count = scripting_array_length_safe(transforms);
        SkinnedMeshRenderer::BoneArray bones(kMemTempAlloc);
        bones.resize_initialized(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            // A destroyed transform's old ID no longer resolves: "none" either way.
            MonoObject* element = Scripting::GetScriptingArrayObjectElementNoRefImpl(transforms, i);
            bones[i] = PPtr<Transform>(Scripting::GetInstanceIDFromScriptingWrapper(element));
        }
        renderer.SetBones(bones);
    }

    MonoObject* SkinnedMeshRenderer_Get_rootBone(MonoObject* self)
    {
        CheckMainThread("get_rootBone", GraphicsSite(__LINE__));
        return Scripting::ScriptingWrapperFor(static_cast<Transform*>(InstanceOrRaise<SkinnedMeshRenderer>(self).GetRootBone()));
    }

    void SkinnedMeshRenderer_Set_rootBone(MonoObject* self, MonoObject* transform)
    {
        CheckMainThread("set_rootBone", GraphicsSite(__LINE__));
        InstanceOrRaise<SkinnedMeshRenderer>(self).SetRootBone(NativeOf<Transform>(transform));
    }

    int SkinnedMeshRenderer_Get_quality(MonoObject* self)
    {
        CheckMainThread("get_quality", GraphicsSite(__LINE__));
        return InstanceOrRaise<SkinnedMeshRenderer>(self).GetQuality();
    }

    void SkinnedMeshRenderer_Set_quality(MonoObject* self, int quality)
    {
        CheckMainThread("set_quality", GraphicsSite(__LINE__));
        InstanceOrRaise<SkinnedMeshRenderer>(self).SetQuality(quality);
    }

    MonoObject* SkinnedMeshRenderer_Get_sharedMesh(MonoObject* self)
    {
        CheckMainThread("get_sharedMesh", GraphicsSite(__LINE__));
        return Scripting::ScriptingWrapperFor(InstanceOrRaise<SkinnedMeshRenderer>(self).GetMesh());
    }

    void SkinnedMeshRenderer_Set_sharedMesh(MonoObject* self, MonoObject* mesh)
    {
        CheckMainThread("set_sharedMesh", GraphicsSite(__LINE__));
        InstanceOrRaise<SkinnedMeshRenderer>(self).SetMesh(NativeOf<Mesh>(mesh));
    }

    unsigned char SkinnedMeshRenderer_Get_updateWhenOffscreen(MonoObject* self)
    {
        CheckMainThread("get_updateWhenOffscreen", GraphicsSite(__LINE__));
        return ToBool(InstanceOrRaise<SkinnedMeshRenderer>(self).GetUpdateWhenOffscreen());
    }

    void SkinnedMeshRenderer_Set_updateWhenOffscreen(MonoObject* self, unsigned char update)
    {
        CheckMainThread("set_updateWhenOffscreen", GraphicsSite(__LINE__));
        InstanceOrRaise<SkinnedMeshRenderer>(self).SetUpdateWhenOffscreen(update != 0);
    }

    void SkinnedMeshRenderer_Get_localBounds(MonoObject* self, AABB* value)
    {
        CheckMainThread("INTERNAL_get_localBounds", GraphicsSite(__LINE__));
        InstanceOrRaise<SkinnedMeshRenderer>(self).GetSkinnedMeshLocalAABB(*value);
    }

    void SkinnedMeshRenderer_Set_localBounds(MonoObject* self, const AABB* value)
    {
        CheckMainThread("INTERNAL_set_localBounds", GraphicsSite(__LINE__));
        InstanceOrRaise<SkinnedMeshRenderer>(self).SetLocalAABB(*value);
    }

    void SkinnedMeshRenderer_CUSTOM_BakeMesh(MonoObject* self, MonoObject* mesh)
    {
        CheckMainThread("BakeMesh", GraphicsSite(__LINE__));
        SkinnedMeshRenderer& renderer = InstanceOrRaise<SkinnedMeshRenderer>(self);
        renderer.BakeMesh(InstanceOrRaise<Mesh>(mesh));
    }

    float SkinnedMeshRenderer_CUSTOM_GetBlendShapeWeight(MonoObject* self, int index)
    {
        CheckMainThread("GetBlendShapeWeight", GraphicsSite(__LINE__));
        return InstanceOrRaise<SkinnedMeshRenderer>(self).GetBlendShapeWeight(unsigned(index));
    }

    void SkinnedMeshRenderer_CUSTOM_SetBlendShapeWeight(MonoObject* self, int index, float weight)
    {
        CheckMainThread("SetBlendShapeWeight", GraphicsSite(__LINE__));
        InstanceOrRaise<SkinnedMeshRenderer>(self).SetBlendShapeWeight(unsigned(index), weight);
    }

#define SKINNED_CALL(member, function) NORVO_ICALL("NorvoEngine.SkinnedMeshRenderer::" member, function)
#define SKINNED_PROPERTY(Name) \
    SKINNED_CALL("get_" #Name, SkinnedMeshRenderer_Get_##Name), SKINNED_CALL("set_" #Name, SkinnedMeshRenderer_Set_##Name)

    const ICallEntry kSkinnedMeshRendererCalls[] = {
        SKINNED_PROPERTY(bones),
        SKINNED_PROPERTY(rootBone),
        SKINNED_PROPERTY(quality),
        SKINNED_PROPERTY(sharedMesh),
        SKINNED_PROPERTY(updateWhenOffscreen),
        SKINNED_CALL("INTERNAL_get_localBounds", SkinnedMeshRenderer_Get_localBounds),
        SKINNED_CALL("INTERNAL_set_localBounds", SkinnedMeshRenderer_Set_localBounds),
        SKINNED_CALL("BakeMesh", SkinnedMeshRenderer_CUSTOM_BakeMesh),
        SKINNED_CALL("GetBlendShapeWeight", SkinnedMeshRenderer_CUSTOM_GetBlendShapeWeight),
        SKINNED_CALL("SetBlendShapeWeight", SkinnedMeshRenderer_CUSTOM_SetBlendShapeWeight),
    };
#undef SKINNED_PROPERTY
#undef SKINNED_CALL
}

namespace bindings
{
    ICallGroup SkinnedMeshRendererICalls()
    {
        return MakeICallGroup(kSkinnedMeshRendererCalls);
    }
}
