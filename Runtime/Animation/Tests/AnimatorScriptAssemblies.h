#pragma once
// The engine and game script assemblies for the animator's script-call
// suites, with the calls under test registered; a fixture's first base, so
// they are loaded before its scene is made and unloaded after it is gone.
#include "Runtime/Mono/ScriptManagerTestData.h"

namespace animatortest
{
template<void (*Export)()>
struct ScriptAssemblies
{
    ScriptAssemblies() : folder(scriptmanagertest::kValidGameAssembly), scope(scriptmanagertest::StandardAssemblyNames())
    {
        Export();
        scope.Reload();
    }

    scriptmanagertest::DataFolder folder;
    scriptmanagertest::ManagerScope scope;
};
} // namespace animatortest
