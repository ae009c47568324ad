#pragma once
// The probe's own assemblies, opened in the player's script domain after its
// start-up, and their static methods run as a script would run them.
#include <mono/metadata/image.h>
#include <string>

namespace startupprobe
{
    // The assembly the command-line option names (a path from the launch
    // folder); null when the option is missing or the file does not load.
    MonoImage* LoadProbeAssembly(const char* option);

    // <nameSpace>.<className>.<method>(text) or, without text, the method
    // without arguments; its string result, "threw <exception class>", or
    // "no <method>" when the class or method is missing.
    std::string CallStatic(MonoImage* image, const char* nameSpace, const char* className, const char* method,
                           const char* text = nullptr);
}
