/*
 * Maps a callback name to one of three managed methods held in the scripting class table, then
 * invokes it with the camera's script wrapper as its one argument. Each case with nothing to call
 * returns quietly before an invocation is built.
 */
#include "Runtime/Camera/CameraScriptEvents.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include <cstring>

namespace
{
    const ScriptingMethodMono* EventMethod(const CoreScriptingClasses& classes, const char* callback)
    {
        if (std::strcmp(callback, "OnPreCull") == 0)
            return &classes.camera_FireOnPreCull;
        if (std::strcmp(callback, "OnPreRender") == 0)
            return &classes.camera_FireOnPreRender;
        if (std::strcmp(callback, "OnPostRender") == 0)
            return &classes.camera_FireOnPostRender;
        return nullptr;
    }
}

void FireCameraScriptEvent(Camera& camera, const char* callback)
{
    if (GetMonoManagerPtr() == nullptr)
        return;
    const CoreScriptingClasses* classes = GetCoreScriptingClassesPtr();
    const ScriptingMethodMono* method = classes != nullptr ? EventMethod(*classes, callback) : nullptr;
    // Two misses meet here: a null pointer means no class table or an unknown name, while IsNull
    // covers a table entry that exists but holds no method.
    if (method == nullptr || method->IsNull())
        return;
    ScriptingInvocation invocation(*method);
    invocation.arguments.AddObject(Scripting::ScriptingWrapperFor(&camera));
    invocation.errorContextInstanceID = camera.GetInstanceID();
    invocation.Invoke();
}
