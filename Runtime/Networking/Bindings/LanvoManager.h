#pragma once
// The transport module's singleton: the library manager, registered as the
// engine's network interface so that the profiler reads its statistics.
#include "Runtime/Interfaces/INetwork.h"
#include "Runtime/Networking/LanvoNetLibraryManager.h"

struct LanvoGlobalProfile;

class LanvoManager : public INetwork
{
public:
    explicit LanvoManager(const LanvoGlobalProfile* profile);
    ~LanvoManager() override = default;

    // Null profile: the default global configuration. Does nothing while a
    // manager exists.
    static void InitializeClass(const LanvoGlobalProfile* profile);
    static void Cleanup();
    // Raises the script null-reference exception without a manager.
    static LanvoManager& Get();
    static LanvoManager* Existing();
    static bool IsStarted();

    void GetProfilerStats(NetworkOperationStats& stats) override;
    void GetProfilerStats(NetworkMessageStats& stats) override;

    Lanvo::NetLibraryManager manager;
};
