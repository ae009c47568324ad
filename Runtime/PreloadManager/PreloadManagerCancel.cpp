#include "Runtime/PreloadManager/PreloadManagerCancel.h"
#include "Runtime/Serialize/PersistentManager.h"

void CancelAndStopPreloadManager()
{
    // No loading thread of its own runs yet; only the abort flag is set.
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->SetAbortLoading();
}
