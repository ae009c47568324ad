#include "Runtime/BaseClasses/PersistentObjectSeam.h"
#include <atomic>

namespace
{
    // Read from the loading thread too.
    std::atomic<PersistentObjectSeam*> gPersistentObjectSeam(nullptr);
}

void SetPersistentObjectSeam(PersistentObjectSeam* seam)
{
    gPersistentObjectSeam.store(seam, std::memory_order_release);
}

PersistentObjectSeam* GetPersistentObjectSeam()
{
    return gPersistentObjectSeam.load(std::memory_order_acquire);
}
