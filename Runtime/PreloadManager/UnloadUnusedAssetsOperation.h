#pragma once
// Unloads every asset nothing refers to: the loading thread closes the
// streams of clean files, then waits while the main thread runs the
// collector, so nothing is read meanwhile.
#include "Runtime/PreloadManager/PreloadManagerOperation.h"

class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    explicit UnloadUnusedAssetsOperation(bool followScriptReferences) : m_FollowScriptReferences(followScriptReferences) {}

    void Perform() override;
    void IntegrateMainThread() override;
    bool GetAllowParallelExecution() const override { return false; }
    NorvoStr GetDebugName() override { return NorvoStr("Garbage Collect Assets"); }

protected:
    ~UnloadUnusedAssetsOperation() override = default;

private:
    bool m_FollowScriptReferences;
};

// Queued; the caller owns one reference.
PreloadManagerOperation* CreateUnloadUnusedAssetsOperation(bool followScriptReferences);
