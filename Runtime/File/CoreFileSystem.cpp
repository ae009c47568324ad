/*
 * Keeps one process-wide pointer to the core's file operations, with a fallback object that
 * answers while the pointer is null. Callers fetch the current object through GetCoreFileSystem,
 * and SetCoreFileSystem swaps the pointer without taking ownership.
 */
#include "Runtime/File/CoreFileSystem.h"
#include <atomic>

namespace
{
    // What the core sees while no file system is installed: nothing exists
    // and nothing can be made.
    class NoFileSystem : public CoreFileSystem
    {
    public:
        bool Exists(const char*) override { return false; }
        bool IsDir(const char*) override { return false; }
        bool IsSymLink(const char*) override { return false; }
        bool CreateAsDir(const char*) override { return false; }
        bool CreateAsFile(const char*) override { return false; }
        bool Delete(const char*, bool) override { return false; }
        bool Move(const char*, const char*) override { return false; }
        DateTime LastModified(const char*) override { return DateTime(); }
        bool Touch(const char*) override { return false; }
        bool Target(const char*, std::string&) override { return false; }
        // With no current directory to join, the path comes back as given, even a relative one.
        std::string ToAbsolute(const char* path) override { return path; }
        bool CreateDirectory(const char*) override { return false; }
        std::string CurrentDirectory() override { return std::string(); }
        std::string GetApplicationPath() override { return std::string(); }
        std::string GetApplicationFolder() override { return std::string(); }
        std::string GetApplicationContentsPath() override { return std::string(); }
        std::string GetApplicationManagedPath() override { return std::string(); }
        std::string GetUserAppDataFolder() override { return std::string(); }
        std::string GetUserAppCacheFolder() override { return std::string(); }
        std::string GetUserConfigFolder() override { return std::string(); }
        void SetApplicationPath(const char*) override {}
    };

    // Never destroyed: logging may ask for files during static destruction.
    NoFileSystem& Nothing()
    {
        static NoFileSystem* nothing = new NoFileSystem();
        return *nothing;
    }

    // Initialized at compile time, so it can be used from static constructors in other files.
    std::atomic<CoreFileSystem*> gInstalled{nullptr};
}

CoreFileSystem& GetCoreFileSystem()
{
    // Loaded once, so the null test and the dereference see the same pointer even if another
    // thread swaps it in between.
    CoreFileSystem* installed = gInstalled.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : Nothing();
}

CoreFileSystem* SetCoreFileSystem(CoreFileSystem* fileSystem)
{
    // One atomic step, so two threads installing at once each get the object they really replaced.
    // The release half publishes the new object to the acquire load above.
    return gInstalled.exchange(fileSystem, std::memory_order_acq_rel);
}
