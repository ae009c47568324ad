/*
 * Turns a plug-in's name into the path of the binary to load. The name becomes a bundle path, the
 * bundle supplies its executable, and a failure on the way is an empty string that the outer
 * lookup replaces with the plain name.
 */
#include "PlatformDependent/OSX/PluginExecutable.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/MainBundle.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include <sys/stat.h>

std::string BundlePathToExecutablePath(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
        return path;
    if (!Bundle::CanOpen(path))
        return std::string();
    const std::string executable = Bundle(path).GetExecutablePath();
    // An empty or absolute answer is final; a relative one such as Foo becomes
    // <path>/Contents/MacOS/Foo.
    if (executable.empty() || executable[0] == '/')
        return executable;
    return AppendPathName(AppendPathName(path, "Contents/MacOS/"), executable);
}

std::string FindPluginExecutableInApplication(const std::string& applicationPath, const char* name)
{
    if (name == nullptr)
        return std::string();
    const std::string bundle =
        AppendPathNameExtension(AppendPathName(AppendPathName(applicationPath, "Contents/Plugins"), name), "bundle");
    const std::string executable = BundlePathToExecutablePath(bundle);
    return executable.empty() ? std::string(name) : executable;
}

std::string FindPluginExecutable(const char* name)
{
    return FindPluginExecutableInApplication(MainBundle::Get().GetPath(), name);
}
