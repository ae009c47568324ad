#pragma once
// The engine calls the procedural system makes on a package's handle. By
// default they go to our procedural kit (SubstanceKitGeneration.cpp); tests
// install their own. Without a function nothing is called and every switch
// counts as done.
#include <cstdint>
#include <map>
#include <vector>
#include "Runtime/Core/Hook.h"

struct ProceduralMaterialData;
struct SubstanceContext;
struct SubstanceHandle_;
struct SubstanceHardResources;
struct SubstanceTexture_;

struct SubstanceEngineHooks
{
    // Each returns 0 on success.
    int (*switchHard)(SubstanceHandle_* handle, const SubstanceHardResources& resources) = nullptr;
    int (*start)(SubstanceHandle_* handle) = nullptr;
    void (*release)(SubstanceHandle_* handle) = nullptr;
    // Generates the outputs of a data copy on the worker, one result per
    // texture instance ID; false when nothing was produced.
    bool (*generate)(ProceduralMaterialData& data, std::map<int, SubstanceTexture_>& outputs) = nullptr;
    // Links newly loaded copies into one handle (or breaks them). Without
    // it copies are taken as linked and go straight to generation.
    void (*link)(std::vector<ProceduralMaterialData*>& copies) = nullptr;
};

extern HookSlot<SubstanceEngineHooks> gSubstanceEngineHooks;

// A kit run-time context with the procedural system's callbacks; each
// SubstanceSystem makes its own (null when the kit cannot make one).
SubstanceContext* MakeProceduralKitContext();
