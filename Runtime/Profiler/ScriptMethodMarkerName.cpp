/*
 * Builds the marker name for a script method, in a plain form or, when a runner class is given, in
 * a coroutine form that takes the coroutine's name from the enumerator class.
 */
#include "Runtime/Profiler/ScriptMethodMarkerName.h"

#include <cstdio>
#include <cstring>

namespace
{
    const size_t kMaxCoroutineName = 256;
    const size_t kMaxMarkerName = 255;

    std::string CoroutineName(const char* className)
    {
        // "<Spawn>d__3" gives "Spawn"; a name without a leading '<' or without a closing '>' is
        // used whole.
        const char* close = className[0] == '<' ? std::strchr(className, '>') : nullptr;
        const std::string name = close != nullptr ? std::string(className + 1, close) : std::string(className);
        return name.substr(0, kMaxCoroutineName);
    }
}

std::string BuildScriptMethodMarkerName(const char* declaringClassName, const char* methodName, const char* runnerClassName)
{
    const char* declaring = declaringClassName != nullptr ? declaringClassName : "";
    const char* method = methodName != nullptr ? methodName : "";
    if (runnerClassName == nullptr)
        return std::string(declaring) + "." + method + "()";
    char buffer[kMaxMarkerName + 1];
    // With runner "Enemy", class "<Spawn>d__3" and method "MoveNext" this gives "Enemy.Spawn()
    // [Coroutine: MoveNext]". snprintf cuts longer text at 255 characters and still ends it with a
    // zero.
    std::snprintf(buffer, sizeof(buffer), "%s.%s() [Coroutine: %s]", runnerClassName, CoroutineName(declaring).c_str(), method);
    return buffer;
}
