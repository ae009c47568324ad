#pragma once
// Invoke and InvokeRepeating: a script method called by name after a delay,
// and again at a rate when repeating, through the delayed-call manager. The
// method is called whether or not the behaviour is enabled; a method with
// parameters, or none of that name, is skipped. Main thread only.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class MonoBehaviour;
class Object;

namespace Scripting
{
    // A repeat rate of 0 calls once. A rate of 0.00001 or less raises the
    // managed exception before anything is copied or scheduled: callers are
    // internal calls and hold nothing owned.
    void InvokeDelayed(MonoBehaviour& behaviour, MonoString* name, float time, float repeatRate);
    // The same with a native name and no raise; false for a refused rate.
    bool InvokeDelayed(MonoBehaviour& behaviour, const char* name, float time, float repeatRate);
    bool IsValidInvokeRepeatRate(float repeatRate);

    void CancelInvoke(MonoBehaviour& behaviour, const char* name);
    void CancelInvoke(MonoBehaviour& behaviour);
    bool IsInvoking(MonoBehaviour& behaviour, const char* name);
    bool IsInvoking(MonoBehaviour& behaviour);

    // The delayed call's callback and clean-up; userData is the name copy.
    void ForwardInvokeDelayed(Object* object, void* name);
    void ForwardInvokeDelayedCleanup(void* name);
    bool ShouldCancelInvoke(void* name, void* otherName);
}
