#include "Runtime/PreloadManager/UnloadUnusedAssetsOperation.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Serialize/PersistentManager.h"

void UnloadUnusedAssetsOperation::Perform()
{
    GetPersistentManager().UnloadNonDirtyStreams();
}

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    GarbageCollectSharedAssets(m_FollowScriptReferences);
    SetProgress(1.0f);
}

PreloadManagerOperation* CreateUnloadUnusedAssetsOperation(bool followScriptReferences)
{
    UnloadUnusedAssetsOperation* operation = new UnloadUnusedAssetsOperation(followScriptReferences);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}
