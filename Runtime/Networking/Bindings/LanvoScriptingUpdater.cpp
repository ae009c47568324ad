#include "Runtime/Networking/Bindings/LanvoScriptingUpdater.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

namespace Lanvo
{
    namespace
    {
        ScriptingUpdater* g_Updater = nullptr;
    }

    ScriptingUpdater& ScriptingUpdater::Get()
    {
        if (g_Updater == nullptr)
        {
            g_Updater = new ScriptingUpdater();
            SetUpdatePointer();
            SetupModuleScriptingClasses(&SetUpdatePointer, &ClearUpdatePointer);
        }
        return *g_Updater;
    }

    void ScriptingUpdater::SetUpdatePointer()
    {
        if (g_Updater)
            g_Updater->m_Method =
                OptionalMethod("NorvoEngine.Networking.dll", "NorvoEngine.Networking", "NetworkIdentity", "LanvoStaticUpdate");
    }

    void ScriptingUpdater::ClearUpdatePointer()
    {
        if (g_Updater)
            g_Updater->m_Method = ScriptingMethodMono::Null;
    }

    void ScriptingUpdater::Init() { gPlayerLoopCallbacks.LanvoUpdate = &LanvoUpdate::Forward; }

    void ScriptingUpdater::Cleanup() { gPlayerLoopCallbacks.LanvoUpdate = nullptr; }

    void ScriptingUpdater::PlayerLoopUpdate()
    {
        if (m_Method.IsNull())
            return;
        // A script exception is reported by the invocation itself.
        ScriptingInvocation invocation(m_Method);
        invocation.Invoke();
    }
}

void LanvoUpdate::Forward() { Lanvo::ScriptingUpdater::Get().PlayerLoopUpdate(); }
