#include "Runtime/Shaders/MaterialHooks.h"

namespace
{
    const MaterialHooks* gMaterialHooks = nullptr;
}

const MaterialHooks* GetMaterialHooks()
{
    return gMaterialHooks;
}

void SetMaterialHooks(const MaterialHooks* hooks)
{
    gMaterialHooks = hooks;
}
