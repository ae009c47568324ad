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
    // This ID is turned into a script class by ClassIDToScriptingClass, and that class becomes the
    // element type of the array that get_bones returns. It has to stay the ID under which
    // Transform is registered there.
    const int kSkinnedTransformClassID = 4;

    // Builds a new script array on each call, with one element per bone slot in the renderer's
    // order. Changing an element of the returned array leaves the renderer alone until the array
    // is handed back through set_bones.
    MonoArray* SkinnedMeshRenderer_Get_bones(MonoObject* self)
    {
        // The thread check comes before any native object is touched. __LINE__ is written at the
        // call because the macro expands where it stands; inside GraphicsSite it would give the
        // same line for each caller.
        CheckMainThread("get_bones", GraphicsSite(__LINE__));
        const SkinnedMeshRenderer::BoneArray& bones = InstanceOrRaise<SkinnedMeshRenderer>(self).GetBones();
        MonoClass* transformClass = GetScriptingManager().ClassIDToScriptingClass(kSkinnedTransformClassID);
        MonoArray* array = scripting_array_new(transformClass, sizeof(void*), uint32_t(bones.size()));
        // The array is as long as the bone list and no slot is skipped, so index i means the same
        // bone on both sides. The cast gives the wrapper call a plain Transform pointer.
        for (size_t i = 0; i < bones.size(); ++i)
            Scripting::SetScriptingArrayObjectElementImpl(array, uint32_t(i), Scripting::ScriptingWrapperFor(static_cast<Transform*>(bones[i])));
        return array;
    }

    // Replaces the whole bone list in one call. Positions are kept: an array of three with null in
    // the middle stores three entries, the middle one "none", so later bones don't shift down.
    void SkinnedMeshRenderer_Set_bones(MonoObject* self, MonoArray* transforms)
    {
        CheckMainThread("set_bones", GraphicsSite(__LINE__));
        SkinnedMeshRenderer& renderer = InstanceOrRaise<SkinnedMeshRenderer>(self);
        const uint32_t count = scripting_array_length_safe(transforms);
        // The list uses temporary memory and is destroyed when this function returns, so nothing
        // may keep a reference to it after SetBones.
        SkinnedMeshRenderer::BoneArray bones(kMemTempAlloc);
        // Sized before the loop, since the loop assigns by index and doesn't append. A count of 0
        // skips the loop and hands the renderer an empty list.
        bones.resize_initialized(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            // A destroyed transform's old ID no longer resolves: "none" either way.
            MonoObject* element = Scripting::GetScriptingArrayObjectElementNoRefImpl(transforms, i);
            // Only the ID is taken from the element and the transform isn't looked up here. That
            // is why an empty element raises nothing, while a bad self does.
            bones[i] = PPtr<Transform>(Scripting::GetInstanceIDFromScriptingWrapper(element));
        }
        renderer.SetBones(bones);
    }

    // Only the read is written by hand, because the stored reference must be cast to a Transform
    // pointer before it can be wrapped. The write goes through the Set template in the table
    // below.
    MonoObject* SkinnedMeshRenderer_Get_rootBone(MonoObject* self)
    {
        CheckMainThread("get_rootBone", GraphicsSite(__LINE__));
        return Scripting::ScriptingWrapperFor(static_cast<Transform*>(InstanceOrRaise<SkinnedMeshRenderer>(self).GetRootBone()));
    }

    // The result goes through the caller's pointer. If self can't be resolved the raise comes
    // first and the value stays unwritten.
    void SkinnedMeshRenderer_Get_localBounds(MonoObject* self, AABB* value)
    {
        CheckMainThread("INTERNAL_get_localBounds", GraphicsSite(__LINE__));
        InstanceOrRaise<SkinnedMeshRenderer>(self).GetSkinnedMeshLocalAABB(*value);
    }

    // Both objects are required, unlike the elements of set_bones. The renderer is resolved first,
    // so when both are bad it is the renderer's error that the script sees.
    void SkinnedMeshRenderer_CUSTOM_BakeMesh(MonoObject* self, MonoObject* mesh)
    {
        CheckMainThread("BakeMesh", GraphicsSite(__LINE__));
        SkinnedMeshRenderer& renderer = InstanceOrRaise<SkinnedMeshRenderer>(self);
        renderer.BakeMesh(InstanceOrRaise<Mesh>(mesh));
    }

    // Each row ties a script method's full name to the native function behind it, so renaming
    // either side means changing the row. Rows with a function of their own check the thread
    // inside it; the Get, Set and Invoke rows bind a member function directly and pass
    // kGraphicsUnit as their unit.
    const ICallEntry kSkinnedMeshRendererCalls[] = {
        NORVO_ICALL("NorvoEngine.SkinnedMeshRenderer::get_bones", SkinnedMeshRenderer_Get_bones),
        NORVO_ICALL("NorvoEngine.SkinnedMeshRenderer::set_bones", SkinnedMeshRenderer_Set_bones),
        NORVO_ICALL("NorvoEngine.SkinnedMeshRenderer::get_rootBone", SkinnedMeshRenderer_Get_rootBone),
        NORVO_ICALL_OF_AT("NorvoEngine.SkinnedMeshRenderer::set_rootBone", kGraphicsUnit,
                          Set<&SkinnedMeshRenderer::SetRootBone>),
        NORVO_ICALL_OF_AT("NorvoEngine.SkinnedMeshRenderer::get_quality", kGraphicsUnit,
                          Get<&SkinnedMeshRenderer::GetQuality>),
        NORVO_ICALL_OF_AT("NorvoEngine.SkinnedMeshRenderer::set_quality", kGraphicsUnit,
                          Set<&SkinnedMeshRenderer::SetQuality>),
        NORVO_ICALL_OF_AT("NorvoEngine.SkinnedMeshRenderer::get_sharedMesh", kGraphicsUnit,
                          Get<&SkinnedMeshRenderer::GetMesh>),
        NORVO_ICALL_OF_AT("NorvoEngine.SkinnedMeshRenderer::set_sharedMesh", kGraphicsUnit,
                          Set<&SkinnedMeshRenderer::SetMesh>),
        NORVO_ICALL_OF_AT("NorvoEngine.SkinnedMeshRenderer::get_updateWhenOffscreen", kGraphicsUnit,
                          Get<&SkinnedMeshRenderer::GetUpdateWhenOffscreen>),
        NORVO_ICALL_OF_AT("NorvoEngine.SkinnedMeshRenderer::set_updateWhenOffscreen", kGraphicsUnit,
                          Set<&SkinnedMeshRenderer::SetUpdateWhenOffscreen>),
        NORVO_ICALL("NorvoEngine.SkinnedMeshRenderer::INTERNAL_get_localBounds", SkinnedMeshRenderer_Get_localBounds),
        NORVO_ICALL_OF_AT("NorvoEngine.SkinnedMeshRenderer::INTERNAL_set_localBounds", kGraphicsUnit,
                          Set<&SkinnedMeshRenderer::SetLocalAABB>),
        NORVO_ICALL("NorvoEngine.SkinnedMeshRenderer::BakeMesh", SkinnedMeshRenderer_CUSTOM_BakeMesh),
        NORVO_ICALL_OF_AT("NorvoEngine.SkinnedMeshRenderer::GetBlendShapeWeight", kGraphicsUnit,
                          Invoke<&SkinnedMeshRenderer::GetBlendShapeWeight>),
        NORVO_ICALL_OF_AT("NorvoEngine.SkinnedMeshRenderer::SetBlendShapeWeight", kGraphicsUnit,
                          Invoke<&SkinnedMeshRenderer::SetBlendShapeWeight>),
    };
}

namespace bindings
{
    // Only wraps the table as a group and registers nothing itself; that is left to whoever
    // collects the groups.
    ICallGroup SkinnedMeshRendererICalls()
    {
        return MakeICallGroup(kSkinnedMeshRendererCalls);
    }
}
