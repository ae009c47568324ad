#pragma once
// What every internal call of the script API shares: the main-thread check,
// the instance argument, and the pending engine exception of the engine
// operations that report misuse to scripts.
//
// A raise never returns and skips the native destructors of the frame, so
// each binding raises before it makes anything it owns, or after releasing it.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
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

    // Raises the exception an engine operation left for its script caller,
    // if any.
    void RaisePendingEngineException();

    inline unsigned char ToBool(bool value) { return value ? 1 : 0; }
}
