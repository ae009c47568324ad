#pragma once
// What every internal call of the script API shares: the main-thread check,
// the instance argument, and the pending engine exception of the engine
// operations that report misuse to scripts.
//
// A raise never returns and skips the native destructors of the frame, so
// each binding raises before it makes anything it owns, or after releasing it.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/Scripting/ScriptingIntPtrField.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Threads/CurrentThread.h"

namespace bindings
{
    // Off the main thread: logs the member's error and raises
    // System.ArgumentException with the same text.
    void RaiseNotOnMainThread(const char* member);
    // The logging half: the error entry, and its text into message.
    void LogNotOnMainThread(const char* member, char (&message)[Scripting::kExceptionMessageBufferSize]);

    inline void CheckMainThread(const char* member)
    {
        if (!CurrentThread::IsMainThread())
            RaiseNotOnMainThread(member);
    }

    // Where an area's error entry says it comes from: the area's generated
    // unit ("artifacts/generated/common/runtime/GraphicsBindings.gen") and the
    // call's line there.
    struct BindingSite
    {
        const char* file;
        int line;
    };
    // The generated unit of an area: NORVO_BINDINGS_UNIT("Graphics") is
    // "artifacts/generated/common/runtime/GraphicsBindings.gen".
#define NORVO_BINDINGS_UNIT(area) "artifacts/generated/common/runtime/" area "Bindings.gen"
    void RaiseNotOnMainThread(const char* member, const BindingSite& site);
    void LogNotOnMainThread(const char* member, const BindingSite& site, char (&message)[Scripting::kExceptionMessageBufferSize]);

    inline void CheckMainThread(const char* member, const BindingSite& site)
    {
        if (!CurrentThread::IsMainThread())
            RaiseNotOnMainThread(member, site);
    }

    // The engine object of a script object: null for a null, unbound or
    // destroyed one.
    template<class T>
    T* NativeOf(MonoObject* object)
    {
        return object != nullptr ? static_cast<T*>(static_cast<Object*>(Scripting::GetCachedPtrFromScriptingWrapper(object))) : nullptr;
    }

    // The same; raises System.NullReferenceException with an empty message
    // when there is none.
    template<class T>
    T& InstanceOrRaise(MonoObject* object)
    {
        T* native = NativeOf<T>(object);
        if (native == nullptr)
            Scripting::RaiseNullExceptionObject(object);
        return *native;
    }

    // The plain native object a script object owns through its pointer
    // field (gradients, property blocks, command buffers ...): null for a null
    // script object or an empty field.
    template<class T>
    T* IntPtrFieldOf(MonoObject* object)
    {
        return object != nullptr ? static_cast<T*>(Scripting::LoadIntPtrField(Scripting::IntPtrFieldSlot(object))) : nullptr;
    }

    // The same; raises System.NullReferenceException "GetRef" when there is none.
    template<class T>
    T& IntPtrFieldOrRaise(MonoObject* object)
    {
        T* native = IntPtrFieldOf<T>(object);
        if (native == nullptr)
            Scripting::RaiseNullException("GetRef");
        return *native;
    }

    // What a release call frees: the field's object, the field left 0, so
    // that a second release (Dispose, then the finalizer) finds nothing.
    template<class T>
    T* TakeIntPtrField(MonoObject* object)
    {
        return object != nullptr ? static_cast<T*>(Scripting::TakeAndClearIntPtrField(Scripting::IntPtrFieldSlot(object))) : nullptr;
    }

    // Raises the exception an engine operation left for its script caller,
    // if any.
    void RaisePendingEngineException();

    inline unsigned char ToBool(bool value) { return value ? 1 : 0; }
}
