/*
 * Schedules script methods by name with the delayed-call manager and finds or cancels them again.
 * A call handed to the manager carries its own heap copy of the name, which ForwardInvokeDelayed
 * reads when the call is due and ForwardInvokeDelayedCleanup frees. Cancelling and querying match
 * on the behaviour, on ForwardInvokeDelayed's address and, when a name is given, on
 * ShouldCancelInvoke.
 */
#include "Runtime/Scripting/DelayedInvocations.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <cstring>
#include <string>

namespace
{
    const int kInvokeMode = DelayedCallManager::kDelayedRunInFixedStep | DelayedCallManager::kDelayedRunInFrame;

    // The name must not be null. The caller's text may be gone before the call is due, so the
    // copy, terminator included, belongs to the delayed call until the clean-up.
    char* CopyName(const char* name)
    {
        const size_t length = std::strlen(name);
        char* copy = static_cast<char*>(NORVO_MALLOC(kMemScriptManager, length + 1));
        std::memcpy(copy, name, length + 1);
        return copy;
    }
}

namespace Scripting
{
    bool IsValidInvokeRepeatRate(float repeatRate)
    {
        // The bound itself is refused, and so are negative rates and NaN, which fails both
        // comparisons; 0 passes only through the second.
        return repeatRate > 0.00001f || repeatRate == 0.0f;
    }

    void InvokeDelayed(MonoBehaviour& behaviour, MonoString* name, float time, float repeatRate)
    {
        if (!IsValidInvokeRepeatRate(repeatRate))
            RaiseMonoException("Invoke repeat rate has to be larger than 0.00001F)");
        // The temporary string lives to the end of this statement, long enough for the name to be
        // copied. A null name is scheduled as an empty one.
        InvokeDelayed(behaviour, name != nullptr ? scripting_cpp_string_for(name).c_str() : "", time, repeatRate);
    }

    bool InvokeDelayed(MonoBehaviour& behaviour, const char* name, float time, float repeatRate)
    {
        if (!IsValidInvokeRepeatRate(repeatRate))
            return false;
        if (GetDelayedCallManager() == nullptr)
        {
            // Logs that there is no manager; nothing is copied.
            CallDelayed(&ForwardInvokeDelayed, PPtr<Object>(&behaviour), time, nullptr, repeatRate, nullptr, kInvokeMode);
            return true;
        }
        GetDelayedCallManager()->CallDelayed(&ForwardInvokeDelayed, PPtr<Object>(&behaviour), time, CopyName(name), repeatRate,
                                             &ForwardInvokeDelayedCleanup, kInvokeMode);
        return true;
    }

    void ForwardInvokeDelayed(Object* object, void* name)
    {
        // The cast is unchecked: it relies on this callback being scheduled for MonoBehaviours
        // alone.
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(object);
        if (behaviour->GetInstance() != nullptr)
            behaviour->CallMethodInactive(static_cast<const char*>(name));
    }

    void ForwardInvokeDelayedCleanup(void* name)
    {
        // Has to use the memory label CopyName allocated with.
        NORVO_FREE(kMemScriptManager, name);
    }

    bool ShouldCancelInvoke(void* name, void* otherName)
    {
        return std::strcmp(static_cast<const char*>(name), static_cast<const char*>(otherName)) == 0;
    }

    void CancelInvoke(MonoBehaviour& behaviour, const char* name)
    {
        if (DelayedCallManager* manager = GetDelayedCallManager())
            manager->CancelCallDelayed(PPtr<Object>(&behaviour), &ForwardInvokeDelayed, &ShouldCancelInvoke, const_cast<char*>(name));
    }

    void CancelInvoke(MonoBehaviour& behaviour)
    {
        // With no matcher the name is not looked at, so calls of other names go too, while delayed
        // calls with another callback stay.
        if (DelayedCallManager* manager = GetDelayedCallManager())
            manager->CancelCallDelayed(PPtr<Object>(&behaviour), &ForwardInvokeDelayed, nullptr, nullptr);
    }

    bool IsInvoking(MonoBehaviour& behaviour, const char* name)
    {
        DelayedCallManager* manager = GetDelayedCallManager();
        return manager != nullptr &&
               manager->HasDelayedCall(PPtr<Object>(&behaviour), &ForwardInvokeDelayed, &ShouldCancelInvoke, const_cast<char*>(name));
    }

    bool IsInvoking(MonoBehaviour& behaviour)
    {
        DelayedCallManager* manager = GetDelayedCallManager();
        return manager != nullptr && manager->HasDelayedCall(PPtr<Object>(&behaviour), &ForwardInvokeDelayed, nullptr, nullptr);
    }
}
