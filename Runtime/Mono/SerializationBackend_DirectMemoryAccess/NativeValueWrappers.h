#pragma once
// The managed wrappers of native values (curves, styles, rect offsets):
// the first instance field holds the address of a native value that the
// wrapper's constructor makes and its finalizer frees.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

// Null for a null wrapper or one made without its constructor.
void* NativeValueOfWrapper(MonoObject* wrapper);
// A new wrapper with its constructor run (an exception is logged).
MonoObject* NewNativeValueWrapper(MonoClass* wrapperClass);

// The style wrapper's internal calls, for wrapper classes of other names.
void InitGUIStyleWrapper(MonoObject* wrapper);
void CleanupGUIStyleWrapper(MonoObject* wrapper);
// Runs the wrapper's "InternalOnAfterDeserialize" when its class has one.
void InvokeStyleAfterDeserialize(MonoObject* wrapper);
