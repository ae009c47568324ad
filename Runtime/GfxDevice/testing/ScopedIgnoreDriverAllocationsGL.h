#pragma once
// The software renderer keeps a few bytes from its first draws until exit,
// which the leak checker would report: drawing in tests goes inside this.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

struct ScopedIgnoreDriverAllocationsGL
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler disabler;
#else
    // A guard with nothing to do still counts as used.
    ScopedIgnoreDriverAllocationsGL() {}
    ~ScopedIgnoreDriverAllocationsGL() {}
#endif
};
