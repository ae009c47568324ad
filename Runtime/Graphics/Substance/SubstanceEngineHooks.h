#pragma once
// The engine calls the procedural system makes on a package's handle. By
// default they go to our procedural kit (SubstanceKitGeneration.cpp); tests
// install their own. Without a function nothing is called and every switch
// counts as done.
#include <cstdint>
#include <map>

struct ProceduralMaterialData;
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
};

void SetSubstanceEngineHooks(const SubstanceEngineHooks& hooks);
const SubstanceEngineHooks& GetSubstanceEngineHooks();

// The calls into our procedural kit: a copy without a link is linked from
// its package bytes first (only its own outputs), then every input is
// pushed and every output generated.
SubstanceEngineHooks MakeProceduralKitEngineHooks();
