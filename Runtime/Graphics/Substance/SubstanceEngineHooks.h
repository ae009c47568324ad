#pragma once
// The engine calls the procedural system makes on a package's handle. The
// engine layer installs them; without one nothing is called and every
// switch counts as done.
#include <cstdint>

struct SubstanceHandle_;
struct SubstanceHardResources;

struct SubstanceEngineHooks
{
    // Each returns 0 on success.
    int (*switchHard)(SubstanceHandle_* handle, const SubstanceHardResources& resources) = nullptr;
    int (*start)(SubstanceHandle_* handle) = nullptr;
    void (*release)(SubstanceHandle_* handle) = nullptr;
};

void SetSubstanceEngineHooks(const SubstanceEngineHooks& hooks);
const SubstanceEngineHooks& GetSubstanceEngineHooks();
