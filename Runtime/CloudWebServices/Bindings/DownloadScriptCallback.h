#pragma once
// The script side of a server download's completion: the download keeps a
// handle on the script's target object and, once reported, the named method
// is called on it with (file name, entity tag, changed, status).
#include <cstdint>

typedef struct _MonoObject MonoObject;

namespace CloudDownloadScriptCallback
{
    // Points the handlers' download hooks at the calls below.
    void Install();
    // 0 for a null target: the download then calls nothing.
    uint32_t Hold(MonoObject* target);
    // Handles held and not yet given back: each download gives its own back
    // when reported or dropped.
    int GetHeldCount();
    void Release(uint32_t handle);
}
