#include "Runtime/Networking/Bindings/LanvoManager.h"
#include "Runtime/Networking/Bindings/LanvoScriptingUpdater.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
    LanvoManager* g_LanvoManager = nullptr;
}

LanvoManager::LanvoManager(const LanvoGlobalProfile* profile) : manager(profile) {}

void LanvoManager::InitializeClass(const LanvoGlobalProfile* profile)
{
    if (g_LanvoManager)
        return;
    g_LanvoManager = new LanvoManager(profile);
    Lanvo::ScriptingUpdater::Get().Init();
    SetINetwork(g_LanvoManager);
}

void LanvoManager::Cleanup()
{
    if (!g_LanvoManager)
        return;
    Lanvo::ScriptingUpdater::Get().Cleanup();
    SetINetwork(nullptr);
    delete g_LanvoManager;
    g_LanvoManager = nullptr;
}

LanvoManager& LanvoManager::Get()
{
    if (!g_LanvoManager)
        Scripting::RaiseNullException("Before using the library you should call Init() and do not forget to call Shutdown() afterwards");
    return *g_LanvoManager;
}

LanvoManager* LanvoManager::Existing() { return g_LanvoManager; }

bool LanvoManager::IsStarted() { return g_LanvoManager && g_LanvoManager->manager.IsInitialized(); }

void LanvoManager::GetProfilerStats(NetworkOperationStats& stats) { manager.GetProfilerStats(stats); }

void LanvoManager::GetProfilerStats(NetworkMessageStats& stats) { manager.GetProfilerStats(stats); }
