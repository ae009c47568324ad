#pragma once
// Checks that can be placed around the core device's GL calls: pending GL
// errors reported (at most eleven per check), and calls made without a
// current context.
#include <ostream>

class ApiGLES;

void CheckOpenGLESError(const ApiGLES* api, const char* prefix, const char* file, long line);
void GLESPreApiCallChecks(const ApiGLES* api, const char* function, const char* file, long line);
