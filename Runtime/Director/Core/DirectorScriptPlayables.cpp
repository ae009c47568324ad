// The director's side of script playables: the per-class cache of the four
// overrides, and the release of every script-made playable when the world ends.
#include "Runtime/Director/Core/DirectorManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableScriptMethods.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"

namespace
{
    MonoClass* BasePlayableClass() { return GetCoreScriptingClasses().playable; }

    ScriptingMethodMono FindOverride(MonoClass* klass, const char* name, int argumentCount)
    {
        MonoClass* base = BasePlayableClass();
        for (MonoClass* current = klass; current != nullptr && current != base; current = scripting_class_get_parent(current))
        {
            // The look-up also finds inherited methods: the base class's own do not count.
            ScriptingMethodMono method = scripting_class_get_method_from_name(current, name, argumentCount);
            if (!method.IsNull())
                return scripting_method_get_class(method) == base ? ScriptingMethodMono::Null : method;
        }
        return ScriptingMethodMono::Null;
    }
}

MonoClass* PlayableScriptLookupClass(MonoClass* klass)
{
    MonoClass* base = BasePlayableClass();
    MonoClass* current = klass;
    while (current != nullptr && current != base && (scripting_class_is_generic(current) || scripting_class_is_inflated(current)))
        current = scripting_class_get_parent(current);
    return current != nullptr ? current : klass;
}

PlayableScriptMethods FindPlayableScriptMethods(MonoClass* klass)
{
    PlayableScriptMethods methods;
    methods.prepareFrame = FindOverride(klass, "PrepareFrame", 1);
    methods.processFrame = FindOverride(klass, "ProcessFrame", 2);
    methods.onSetTime = FindOverride(klass, "OnSetTime", 1);
    methods.onSetPlayState = FindOverride(klass, "OnSetPlayState", 1);
    return methods;
}

std::int16_t DirectorManager::CacheScriptingMethodsForClass(MonoClass* klass)
{
    if (klass == nullptr)
        return -1;
    if (auto found = m_ScriptMethodIndices.find(klass); found != m_ScriptMethodIndices.end())
        return found->second;
    klass = PlayableScriptLookupClass(klass);
    if (auto found = m_ScriptMethodIndices.find(klass); found != m_ScriptMethodIndices.end())
        return found->second;
    const PlayableScriptMethods methods = FindPlayableScriptMethods(klass);
    // The index is 16-bit: past that, classes run without their overrides.
    if (!methods.Any() || m_ScriptMethods.size() >= 0x7FFF)
    {
        m_ScriptMethodIndices[klass] = -1;
        return -1;
    }
    m_ScriptMethods.push_back(methods);
    const std::int16_t index = std::int16_t(m_ScriptMethods.size());
    m_ScriptMethodIndices[klass] = index;
    return index;
}

void DirectorManager::ReleaseResourcesCreatedViaScripting(bool)
{
    m_ScriptMethodIndices.clear();
    m_ScriptMethods.clear_and_free();
    // Playables still waiting for insertion hold indices into the emptied
    // cache: they go too.
    while (AtomicNode* node = m_PlayablesBeingAdded.Pop())
    {
        m_ScriptPlayables.push_back(static_cast<Playable*>(node->data[0]));
        NORVO_DELETE(node, kMemDirector);
    }
    dynamic_array<Playable*> playables(m_ScriptPlayables, kMemTempAlloc);
    for (Playable* playable : playables)
        ScheduleForDestruction(playable);
    InsertAndDestroyPendingPlayables();
}
