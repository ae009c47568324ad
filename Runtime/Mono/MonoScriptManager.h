#pragma once
// The registry of run-time script assets: the script assets named in the
// global settings and every asset initialised at run time, found by class
// or by name. It holds no references; an entry whose asset is gone is
// dropped when a search meets it.
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include <set>
#include <string>

class MonoScript;

class MonoScriptManager
{
public:
    typedef std::set<PPtr<MonoScript>, std::less<PPtr<MonoScript> >, stl_allocator<PPtr<MonoScript>, kMemScriptManagerId> > Scripts;
    typedef std::set<MonoScript*, std::less<MonoScript*>, stl_allocator<MonoScript*, kMemScriptManagerId> > AllScripts;

    void RegisterRuntimeScript(MonoScript& script);
    // Every entry that still resolves; the others are dropped.
    AllScripts GetAllRuntimeScripts();

    // The first match in ascending instance-ID order.
    MonoScript* FindRuntimeScript(const std::string& className);
    MonoScript* FindRuntimeScript(const std::string& className, const std::string& nameSpace, const std::string& assemblyName);
    MonoScript* FindRuntimeScript(MonoClass* klass);

    Scripts m_RuntimeScripts;

private:
    template<class Filter>
    MonoScript* FindScript(const Filter& filter);
};
