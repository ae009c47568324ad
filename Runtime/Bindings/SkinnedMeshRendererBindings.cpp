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

    void SkinnedMeshRenderer_Get_localBounds(MonoObject* self, AABB* value)
    {
        CheckMainThread("INTERNAL_get_localBounds", GraphicsSite(__LINE__));
        InstanceOrRaise<SkinnedMeshRenderer>(self).GetSkinnedMeshLocalAABB(*value);
    }

    void SkinnedMeshRenderer_CUSTOM_BakeMesh(MonoObject* self, MonoObject* mesh)
    {
        CheckMainThread("BakeMesh", GraphicsSite(__LINE__));
        SkinnedMeshRenderer& renderer = InstanceOrRaise<SkinnedMeshRenderer>(self);
        renderer.BakeMesh(InstanceOrRaise<Mesh>(mesh));
    }

#define SKINNED_CALL(member, function) NORVO_ICALL("NorvoEngine.SkinnedMeshRenderer::" member, function)
#define SKINNED_ROW(member, call)                                                                                      \
    NORVO_ICALL_OF_AT("NorvoEngine.SkinnedMeshRenderer::" member, NORVO_BINDINGS_UNIT("Graphics"), call)

    const ICallEntry kSkinnedMeshRendererCalls[] = {
        SKINNED_CALL("get_bones", SkinnedMeshRenderer_Get_bones),
        SKINNED_CALL("set_bones", SkinnedMeshRenderer_Set_bones),
        SKINNED_CALL("get_rootBone", SkinnedMeshRenderer_Get_rootBone),
        SKINNED_ROW("set_rootBone", Set<&SkinnedMeshRenderer::SetRootBone>),
        SKINNED_ROW("get_quality", Get<&SkinnedMeshRenderer::GetQuality>),
        SKINNED_ROW("set_quality", Set<&SkinnedMeshRenderer::SetQuality>),
        SKINNED_ROW("get_sharedMesh", Get<&SkinnedMeshRenderer::GetMesh>),
        SKINNED_ROW("set_sharedMesh", Set<&SkinnedMeshRenderer::SetMesh>),
        SKINNED_ROW("get_updateWhenOffscreen", Get<&SkinnedMeshRenderer::GetUpdateWhenOffscreen>),
        SKINNED_ROW("set_updateWhenOffscreen", Set<&SkinnedMeshRenderer::SetUpdateWhenOffscreen>),
        SKINNED_CALL("INTERNAL_get_localBounds", SkinnedMeshRenderer_Get_localBounds),
        SKINNED_ROW("INTERNAL_set_localBounds", Set<&SkinnedMeshRenderer::SetLocalAABB>),
        SKINNED_CALL("BakeMesh", SkinnedMeshRenderer_CUSTOM_BakeMesh),
        SKINNED_ROW("GetBlendShapeWeight", Invoke<&SkinnedMeshRenderer::GetBlendShapeWeight>),
        SKINNED_ROW("SetBlendShapeWeight", Invoke<&SkinnedMeshRenderer::SetBlendShapeWeight>),
    };
#undef SKINNED_ROW
#undef SKINNED_CALL
}

namespace bindings
{
    ICallGroup SkinnedMeshRendererICalls()
    {
        return MakeICallGroup(kSkinnedMeshRendererCalls);
    }
}
