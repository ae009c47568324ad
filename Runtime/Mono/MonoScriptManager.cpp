/*
 * Keeps the set of run-time script assets and searches it by name or class. A search walks the set
 * in order, turns each entry into a live asset through Resolve and erases those that fail, so even
 * a lookup can change the set. The name and class lookups differ only in the filter they give
 * FindScript.
 */
#include "Runtime/Mono/MonoScriptManager.h"

#include "Runtime/Mono/MonoScript.h"

namespace
{
    // An asset not in memory is read from storage, so a search can load assets. An ID that now
    // belongs to an object of another class gives null, like a dead one.
    MonoScript* Resolve(const PPtr<MonoScript>& entry)
    {
        const int instanceID = entry.GetInstanceID();
        if (instanceID == 0)
            return nullptr;
        Object* object = Object::IDToPointer(instanceID);
        if (object == nullptr)
            object = ReadObjectFromPersistentManager(instanceID);
        return object != nullptr && object->IsDerivedFrom(MonoScript::kClassID) ? static_cast<MonoScript*>(object) : nullptr;
    }

    bool SameText(const NorvoStr& a, const std::string& b)
    {
        return a.size() == b.size() && a.compare(0, a.size(), b.data(), b.size()) == 0;
    }
}

void MonoScriptManager::RegisterRuntimeScript(MonoScript& script)
{
    m_RuntimeScripts.insert(PPtr<MonoScript>(&script));
}

MonoScriptManager::AllScripts MonoScriptManager::GetAllRuntimeScripts()
{
    AllScripts scripts;
    for (Scripts::iterator it = m_RuntimeScripts.begin(); it != m_RuntimeScripts.end();)
    {
        // Erasing invalidates the iterator of the erased entry, so the loop steps on first.
        Scripts::iterator current = it++;
        if (MonoScript* script = Resolve(*current))
            scripts.insert(script);
        else
            m_RuntimeScripts.erase(current);
    }
    return scripts;
}

template<class Filter>
MonoScript* MonoScriptManager::FindScript(const Filter& filter)
{
    for (Scripts::iterator it = m_RuntimeScripts.begin(); it != m_RuntimeScripts.end();)
    {
        Scripts::iterator current = it++;
        MonoScript* script = Resolve(*current);
        if (script == nullptr)
        {
            m_RuntimeScripts.erase(current);
            continue;
        }
        // The walk ends at the first match; dead entries behind it stay until a later search.
        if (filter(*script))
            return script;
    }
    return nullptr;
}

MonoScript* MonoScriptManager::FindRuntimeScript(const std::string& className)
{
    return FindScript([&](MonoScript& script) { return SameText(script.GetScriptClassName(), className); });
}

MonoScript* MonoScriptManager::FindRuntimeScript(const std::string& className, const std::string& nameSpace, const std::string& assemblyName)
{
    return FindScript([&](MonoScript& script) {
        return SameText(script.GetScriptClassName(), className) && SameText(script.GetNameSpace(), nameSpace) &&
               SameText(script.GetAssemblyName(), assemblyName);
    });
}

MonoScript* MonoScriptManager::FindRuntimeScript(MonoClass* klass)
{
    // Without this check a null class would match the first asset that has no class yet.
    if (klass == nullptr)
        return nullptr;
    return FindScript([&](MonoScript& script) { return script.GetClass() == klass; });
}
