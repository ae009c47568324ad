#pragma once
// For targets that read stored objects: the runtime and the object model,
// started once per process.
#include "Fuzz/FuzzTarget.h"
#include "Runtime/BaseClasses/ClassRegistration/ObjectModelStartup.h"

namespace fuzz
{
    inline void StartObjectModel()
    {
        static const bool started = [] {
            StartRuntime();
            InitializeObjectModel();
            return true;
        }();
        (void)started;
    }
}
