#pragma once
// Test support: a persistent manager (and the read manager it needs) for a
// test when none runs, taken down again afterwards; an existing one is used
// as it is.
#include "Runtime/File/AsyncReadManagerThreaded.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PersistentManager.h"

struct PersistenceScope
{
    PersistenceScope()
        : ownsReadManager(GetAsyncReadManager() == nullptr), ownsPersistentManager(GetPersistentManagerPtr() == nullptr)
    {
        if (ownsReadManager)
            InitializeAsyncReadManager();
        if (ownsPersistentManager)
            InitPathNamePersistentManager();
    }
    ~PersistenceScope()
    {
        // The persistent manager's clean-up takes the read manager with it.
        if (ownsPersistentManager)
            CleanupPersistentManager();
        if (ownsPersistentManager && !ownsReadManager)
            InitializeAsyncReadManager();
        if (ownsReadManager && !ownsPersistentManager)
            CleanupAsyncReadManager();
    }
    PersistenceScope(const PersistenceScope&) = delete;
    PersistenceScope& operator=(const PersistenceScope&) = delete;

    bool ownsReadManager;
    bool ownsPersistentManager;
};
