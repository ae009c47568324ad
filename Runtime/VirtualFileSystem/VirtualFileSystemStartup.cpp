// Brings the file system up before every other run-time initialiser and takes
// it down after every clean-up, and installs it as the core's file system
// for that time.
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/VirtualFileSystem/CoreFileSystemBridge.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

namespace
{
    // Initialisers run by ascending order and clean-ups in reverse.
    const int kFileSystemStartOrder = -1000;

    CoreFileSystemBridge gCoreBridge;
    CoreFileSystem* gPreviousCoreFileSystem = nullptr;

    void StartFileSystem(void*)
    {
        FileSystem::Start();
        gPreviousCoreFileSystem = SetCoreFileSystem(&gCoreBridge);
    }

    void StopFileSystem(void*)
    {
        SetCoreFileSystem(gPreviousCoreFileSystem);
        File::CleanupClass();
        FileSystem::Shutdown();
    }

    RegisterRuntimeInitializeAndCleanup gFileSystemRegistration(StartFileSystem, StopFileSystem, kFileSystemStartOrder);
}
