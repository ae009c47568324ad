/*
 * Connects the procedural system's engine hooks to the kit. A generation publishes its data copy
 * and output map in a global, runs the copy's pass and clears the global again; meanwhile the
 * kit's callbacks use that global to find out whose images to update, whose budget to raise and
 * where finished pixels go. Kit memory comes from the system's own allocator functions, so result
 * buffers can be freed by the system later. A null handle counts as success in the small wrappers.
 */
#include "Platform/ProceduralKit/SubstanceEngine.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/SubstanceEngineHooks.h"
#include "Runtime/Graphics/Substance/SubstanceMemoryBudget.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace
{
    // The copy whose pass is computing and where its results go; only the
    // worker generates, one material at a time.
    struct Generation
    {
        ProceduralMaterialData* data = nullptr;
        std::map<int, SubstanceTexture_>* outputs = nullptr;
    };
    // Null outside a pass. The callbacks bring a handle but not the material, so they read this
    // and do nothing when it is null.
    Generation* g_Generation = nullptr;

    // Raises the budget of the package whose pass is running, not of one looked up from the
    // handle.
    void OnOutOfMemory(SubstanceHandle_*, int)
    {
        if (g_Generation != nullptr)
            GetSubstanceSystem().OnOutOfMemory(g_Generation->data->substanceData.get());
    }

    // Fetches one finished output into the map that the generation returns. The kit names the
    // output by index; its description gives the UID under which the texture was requested.
    void OnOutputCompleted(SubstanceHandle_* handle, unsigned outputIndex, size_t)
    {
        SubstanceOutputDesc description;
        if (g_Generation == nullptr || substanceHandleGetOutputDesc(handle, outputIndex, &description) != kSubstanceOk)
            return;
        const std::map<uint32_t, ProceduralTextureData>& requested = GetSubstanceSystem().GetOutputsByUID();
        // Another push on the shared handle can complete an output this
        // generation did not ask for: it has no texture here to go to.
        auto found = requested.find(description.outputId);
        if (found == requested.end() || found->second.substanceShuffledUID != description.outputId)
        {
            WarningString(Format("Received Substance output %08x with no associated texture", description.outputId));
            return;
        }
        // The same output may complete twice in a pass. The older buffer is freed first, because
        // the record is overwritten and nothing else would point to it.
        SubstanceTexture_& record = (*g_Generation->outputs)[found->second.texture];
        if (record.buffer != nullptr)
            SubstanceSystem::OnFree(record.buffer);
        if (substanceHandleGetOutputs(handle, kSubstanceOutputsByUID, description.outputId, 1, &record) != kSubstanceOk)
        {
            // An empty record has a null buffer, so later clean-up does not free something that
            // was not received.
            record = SubstanceTexture_();
            DebugStringToFile("Failed to retrieve substance texture data", 0, __FILE__, __LINE__, kLogModeError,
                              g_Generation->data->materialID);
        }
    }

    // The current description is not written: the texture input updates
    // the record the value pass pushed.
    void OnInputImageLock(SubstanceHandle_*, size_t, unsigned inputIndex, SubstanceTextureInput*,
                          const SubstanceTextureInput* preferred)
    {
        if (g_Generation != nullptr && preferred != nullptr)
            g_Generation->data->ApplyTextureInput(inputIndex, *preferred);
    }
    void OnInputImageUnlock(SubstanceHandle_*, size_t, unsigned, const SubstanceTextureInput*) {}
}

SubstanceContext* MakeProceduralKitContext()
{
    // The callbacks travel as untyped pointers, so the compiler does not check their signatures
    // against what the kit calls; they must be kept in step by hand.
    SubstanceContext* made = nullptr;
    if (substanceContextInitImpl(&made) != kSubstanceOk)
        return nullptr;
    substanceContextSetCallback(made, kSubstanceCallbackMalloc, reinterpret_cast<void*>(&SubstanceSystem::OnMalloc));
    substanceContextSetCallback(made, kSubstanceCallbackFree, reinterpret_cast<void*>(&SubstanceSystem::OnFree));
    substanceContextSetCallback(made, kSubstanceCallbackOutOfMemory, reinterpret_cast<void*>(&OnOutOfMemory));
    substanceContextSetCallback(made, kSubstanceCallbackOutputCompleted, reinterpret_cast<void*>(&OnOutputCompleted));
    substanceContextSetCallback(made, kSubstanceCallbackInputImageLock, reinterpret_cast<void*>(&OnInputImageLock));
    substanceContextSetCallback(made, kSubstanceCallbackInputImageUnlock, reinterpret_cast<void*>(&OnInputImageUnlock));
    return made;
}

namespace
{

    // Runs one pass on the worker and returns false when nothing was computed. The caller owns the
    // buffers left in outputs in both cases.
    bool GenerateWithKit(ProceduralMaterialData& data, std::map<int, SubstanceTexture_>& outputs)
    {
        // A link dropped while the request travelled: nothing to run.
        if (!data.substanceData || data.substanceData->GetHandle() == nullptr)
            return false;
        Generation generation;
        generation.data = &data;
        generation.outputs = &outputs;
        // The budget switch restarts the handle before this pass names its
        // outputs: what the last pass asked for must not catch those.
        GetSubstanceSystem().GetOutputsByUID().clear();
        g_Generation = &generation;
        const bool computed = data.ProcessTextures(outputs);
        // Generation lives on this stack, so the global must be cleared before the function
        // returns.
        g_Generation = nullptr;
        return computed;
    }

    int SwitchHard(SubstanceHandle_* handle, const SubstanceHardResources& resources)
    {
        // Switching a package without a handle reports success, so no error is logged for one that
        // is not linked.
        return handle != nullptr ? substanceHandleSwitchHard(handle, 0, &resources) : 0;
    }

    int Start(SubstanceHandle_* handle)
    {
        return handle != nullptr ? substanceHandleStart(handle, 0) : 0;
    }

    void Release(SubstanceHandle_* handle)
    {
        if (handle != nullptr)
            substanceHandleRelease(handle);
    }
}

namespace
{
    // Built at compile time, which lets the slot below be constinit: the hooks are in place before
    // dynamic initialisers of other files run.
    constexpr SubstanceEngineHooks kProceduralKitEngineHooks = [] {
        SubstanceEngineHooks hooks;
        hooks.switchHard = &SwitchHard;
        hooks.start = &Start;
        hooks.release = &Release;
        hooks.generate = &GenerateWithKit;
        hooks.link = &ProceduralMaterial::PackSubstances;
        return hooks;
    }();
}

constinit HookSlot<SubstanceEngineHooks> gSubstanceEngineHooks(kProceduralKitEngineHooks);
