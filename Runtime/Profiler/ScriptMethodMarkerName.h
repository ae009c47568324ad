#pragma once
// The name of a script method's profiler marker: "Class.Method()", or for a
// coroutine step run by `runnerClassName` "Runner.Coroutine() [Coroutine: Method]",
// where the coroutine is the text between '<' and '>' of the enumerator
// class's name (the whole name otherwise). At most 255 characters.
#include <string>

std::string BuildScriptMethodMarkerName(const char* declaringClassName, const char* methodName, const char* runnerClassName);
