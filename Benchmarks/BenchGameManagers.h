#pragma once
// The global managers a loaded game has, for benchmarks that run a camera:
// each made unless the process has one, the tag manager with the default
// tags and layers, and only those made here destroyed, last made first.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TagManager.h"

#include <vector>

class BenchGameManagers
{
public:
    BenchGameManagers()
    {
        const int slots[] = {
            ManagerContext::kTagManager,      ManagerContext::kScriptMapper,   ManagerContext::kGraphicsSettings,
            ManagerContext::kBuildSettings,   ManagerContext::kPlayerSettings, ManagerContext::kLightmapSettings,
            ManagerContext::kQualitySettings, ManagerContext::kTimeManager,    ManagerContext::kRenderSettings,
        };
        for (int slot : slots)
            if (GetManagerPtrFromContext(slot) == nullptr && CreateGameManagerInContext(slot) != nullptr)
                m_Created.push_back(slot);
        GetTagManager().RegisterDefaultTagsAndLayerMasks();
    }

    ~BenchGameManagers()
    {
        for (auto slot = m_Created.rbegin(); slot != m_Created.rend(); ++slot)
        {
            DestroySingleObject(GetManagerPtrFromContext(*slot));
            SetManagerPtrInContext(*slot, nullptr);
        }
    }

    BenchGameManagers(const BenchGameManagers&) = delete;
    BenchGameManagers& operator=(const BenchGameManagers&) = delete;

private:
    std::vector<int> m_Created;
};
