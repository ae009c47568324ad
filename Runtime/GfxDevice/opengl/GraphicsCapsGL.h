#pragma once
// The legacy device's view of the capability record: the extension test the
// device's other units use, and the version scan the fill applies.

// True when name occurs anywhere in the current context's extension string
// (a plain substring test, so it also matches longer names containing it).
bool QueryExtensionGL(const char* name);

namespace gl
{
    // Major digits up to the first ".", then the first digit after it; any
    // other character ends the scan. No leading digit, or a major number too
    // large for an int, gives 0.0.
    void ParseGLVersion(const char* version, int& major, int& minor);
    // Whether NORVO_DISABLE_GRAPHICS_DRIVER_WORKAROUNDS is "yes" in any case.
    bool AreDriverWorkaroundsDisabled();
}
