/*
 * Builds the managed strings and arrays that script calls return from native lists. Each array
 * takes its length from its list and keeps its order, so an empty list gives an array of length
 * zero. Clip infos are records written straight into the array's memory, while parameters and
 * clips are objects stored through the scripting layer's element setter.
 */
#include "Runtime/Animation/AnimatorScriptArrays.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/AnimatorControllerParameter.h"
#include "Runtime/Animation/AnimatorInfo.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingIntPtrField.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/NorvoStr.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

MonoString* ScriptString(const NorvoStr& text)
{
    // The size is handed over with the bytes, so the length need not be found from a terminator.
    return scripting_string_new(text.c_str(), std::uint32_t(text.size()));
}

MonoArray* ScriptClipInfoArray(const dynamic_array<AnimatorClipInfo>& clips)
{
    // The elements are the records themselves, so the element size is that of the record and not
    // of a pointer. The element addresses computed in the loop must use the same size.
    MonoArray* array = scripting_array_new(GetAnimationScriptingClasses().animatorClipInfo, sizeof(MonoAnimatorClipInfo),
                                           std::uint32_t(clips.size()));
    for (size_t i = 0; i < clips.size(); ++i)
        AnimatorClipInfoToMono(clips[i],
                               *static_cast<MonoAnimatorClipInfo*>(scripting_array_element_ptr(array, std::uint32_t(i), sizeof(MonoAnimatorClipInfo))));
    return array;
}

MonoArray* ScriptParameterArray(const std::vector<AnimatorControllerParameter>& parameters)
{
    // Looked up at every call: the class may come with a later assembly load.
    MonoClass* klass = scripting_class_from_fullname(kEngineAssemblyName, kEngineNameSpace, "AnimatorControllerParameter");
    // Holds references, so the elements are pointer-sized, unlike the clip-info records.
    MonoArray* array = scripting_array_new(klass, sizeof(MonoObject*), std::uint32_t(parameters.size()));
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        MonoAnimatorControllerParameter fields;
        AnimatorControllerParameterToMono(parameters[i], fields);
        MonoObject* object = scripting_object_new(klass);
        // The fields in one piece; the name again through the barrier so the
        // collector sees the new reference.
        char* start = reinterpret_cast<char*>(object) + Scripting::kScriptingObjectHeaderSize;
        // Copies over everything behind the object header, which works only while
        // MonoAnimatorControllerParameter has the same layout as the managed class. A field
        // changed on one side must be changed on the other.
        std::memcpy(start, &fields, sizeof(fields));
        scripting_gc_wbarrier_set_field(object, start + offsetof(MonoAnimatorControllerParameter, name), reinterpret_cast<MonoObject*>(fields.name));
        Scripting::SetScriptingArrayObjectElementImpl(array, std::uint32_t(i), object);
    }
    return array;
}

// Works from instance IDs and does not dereference the clips here. Whatever the wrapper lookup
// gives is stored at the clip's own index, so a missing clip does not shift the entries after it.
MonoArray* ScriptClipArray(const dynamic_array<PPtr<AnimationClip>>& clips)
{
    MonoClass* klass = GetScriptingManager().ClassIDToScriptingClass(AnimationClip::kClassID);
    MonoArray* array = scripting_array_new(klass, sizeof(MonoObject*), std::uint32_t(clips.size()));
    for (size_t i = 0; i < clips.size(); ++i)
        Scripting::SetScriptingArrayObjectElementImpl(array, std::uint32_t(i), Scripting::GetScriptingWrapperForInstanceID(clips[i].GetInstanceID()));
    return array;
}
