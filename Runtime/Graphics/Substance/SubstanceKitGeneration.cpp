#include "Platform/ProceduralKit/ProceduralPackage.h"
#include "Platform/ProceduralKit/SubstanceEngine.h"
#include "Platform/ProceduralKit/SubstanceLinker.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Substance/ProceduralMaterialData.h"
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
#include <thread>

namespace
{
    // The copy whose pass is computing and where its results go; only the
    // worker generates, one material at a time.
    struct Generation
    {
        ProceduralMaterialData* data = nullptr;
        std::map<int, SubstanceTexture_>* outputs = nullptr;
    };
    Generation* g_Generation = nullptr;

    void OnOutOfMemory(SubstanceHandle_*, int)
    {
        if (g_Generation != nullptr)
            GetSubstanceSystem().OnOutOfMemory(g_Generation->data->substanceData.get());
    }

    void OnOutputCompleted(SubstanceHandle_* handle, unsigned outputIndex, size_t)
    {
        SubstanceOutputDesc description;
        if (g_Generation == nullptr || substanceHandleGetOutputDesc(handle, outputIndex, &description) != kSubstanceOk)
            return;
        const std::map<uint32_t, ProceduralTextureData>& requested = GetSubstanceSystem().GetOutputsByUID();
        auto found = requested.find(description.outputId);
        if (found == requested.end())
            return;
        SubstanceTexture_& record = (*g_Generation->outputs)[found->second.texture];
        if (record.buffer != nullptr)
            SubstanceSystem::OnFree(record.buffer);
        if (substanceHandleGetOutputs(handle, kSubstanceOutputsByUID, description.outputId, 1, &record) != kSubstanceOk)
        {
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

    SubstanceContext* KitContext()
    {
        static SubstanceContext* context = [] {
            SubstanceContext* made = nullptr;
            substanceContextInitImpl(&made);
            substanceContextSetCallback(made, kSubstanceCallbackMalloc, reinterpret_cast<void*>(&SubstanceSystem::OnMalloc));
            substanceContextSetCallback(made, kSubstanceCallbackFree, reinterpret_cast<void*>(&SubstanceSystem::OnFree));
            substanceContextSetCallback(made, kSubstanceCallbackOutOfMemory, reinterpret_cast<void*>(&OnOutOfMemory));
            substanceContextSetCallback(made, kSubstanceCallbackOutputCompleted, reinterpret_cast<void*>(&OnOutputCompleted));
            substanceContextSetCallback(made, kSubstanceCallbackInputImageLock, reinterpret_cast<void*>(&OnInputImageLock));
            substanceContextSetCallback(made, kSubstanceCallbackInputImageUnlock, reinterpret_cast<void*>(&OnInputImageUnlock));
            return made;
        }();
        return context;
    }

    // Gives the copy's inputs and outputs the UIDs the link gave them.
    void TakeLinkedUIDs(ProceduralMaterialData& data, const ProceduralKit::ProceduralPackage& linked)
    {
        for (const ProceduralKit::ProceduralGraph& graph : linked.graphs)
        {
            for (const ProceduralKit::ProceduralOutput& output : graph.outputs)
            {
                for (ProceduralTextureData& description : data.textureData)
                {
                    if (description.substanceUID == output.uid)
                        description.SetSubstanceShuffledUID(output.linkedUid);
                    if (description.alphaSource != 0 && description.alphaSourceUID == output.uid)
                        description.alphaSourceShuffledUID = output.linkedUid;
                }
            }
            if (graph.name != data.m_PrototypeName)
                continue;
            for (const ProceduralKit::ProceduralInput& input : graph.inputs)
            {
                for (SubstanceInput& own : data.m_Inputs)
                {
                    if (own.internalIdentifier == input.uid)
                        own.shuffledIdentifier = input.linkedUid;
                }
            }
        }
    }

    void FreezeSizeAndSeed(SubstanceLinkerHandle* linker, const ProceduralMaterialData& data)
    {
        if ((data.m_Flags & ProceduralMaterialData::kFlagConstantSizeAndSeed) == 0)
            return;
        for (const SubstanceInput& input : data.m_Inputs)
        {
            if (input.name == "$outputsize" || input.name == "$randomseed")
                substanceLinkerConstifyInput(linker, input.internalIdentifier, input.value.scalar);
        }
    }

    // The engine addresses inputs by their index in the linked binary.
    void TakeInputIndexes(ProceduralMaterialData& data, SubstanceHandle_* handle)
    {
        for (SubstanceInput& input : data.m_Inputs)
            input.internalIndex = kNotLinkedInputIndex;
        const unsigned count = substanceHandleGetInputCount(handle);
        for (unsigned i = 0; i < count; ++i)
        {
            SubstanceInputDesc description;
            if (substanceHandleGetInputDesc(handle, i, &description) != kSubstanceOk)
                continue;
            for (SubstanceInput& input : data.m_Inputs)
            {
                if (input.shuffledIdentifier == description.inputId)
                    input.internalIndex = i;
            }
        }
    }

    int LinkPackage(ProceduralMaterialData& data)
    {
        if (!data.archiveData)
            return kSubstanceBadPackage;
        const dynamic_array<uint8_t>& package = data.archiveData->GetPackageData();
        SubstanceLinkerContext* context = nullptr;
        SubstanceLinkerHandle* linker = nullptr;
        int status = substanceLinkerContextInit(&context);
        if (status == kSubstanceOk)
            status = substanceLinkerHandleInit(&linker, context);
        if (status == kSubstanceOk)
            status = substanceLinkerHandlePushAssemblyMemory(linker, reinterpret_cast<const char*>(package.data()), package.size());
        for (const ProceduralTextureData& description : data.textureData)
        {
            if (status == kSubstanceOk)
                status = substanceLinkerHandleSelectOutputs(linker, description.substanceUID);
        }
        if (status == kSubstanceOk)
            FreezeSizeAndSeed(linker, data);
        const unsigned char* binary = nullptr;
        size_t size = 0;
        if (status == kSubstanceOk)
            status = substanceLinkerHandleLink(linker, &binary, &size);
        ProceduralKit::ProceduralPackage linked;
        std::string error;
        if (status == kSubstanceOk && !ProceduralKit::ReadProceduralPackage(binary, size, linked, error))
            status = kSubstanceBadPackage;
        SubstanceDataRef shared;
        if (status == kSubstanceOk)
        {
            void* copy = NORVO_MALLOC_ALIGNED(kMemSubstance, size, 32);
            std::memcpy(copy, binary, size);
            shared = SubstanceDataRef::Create();
            shared->SetBinary(copy, false);
            const SubstanceHardResources resources = MakeSubstanceHardResources(
                GetSubstanceSystem().GetProcessorUsage(), int(std::thread::hardware_concurrency()),
                GetSubstanceBudgetBytes(*shared, true));
            SubstanceHandle_* handle = nullptr;
            status = substanceHandleInit(&handle, KitContext(), static_cast<const unsigned char*>(copy), size, &resources);
            shared->SetHandle(handle);
        }
        if (linker != nullptr)
            substanceLinkerHandleRelease(linker);
        substanceLinkerContextRelease(context);
        if (status != kSubstanceOk)
            return status;
        TakeLinkedUIDs(data, linked);
        TakeInputIndexes(data, shared->GetHandle());
        data.substanceData = shared;
        return kSubstanceOk;
    }

    bool GenerateWithKit(ProceduralMaterialData& data, std::map<int, SubstanceTexture_>& outputs)
    {
        const bool linked = data.substanceData && data.substanceData->GetHandle() != nullptr;
        // Without a link or package bytes there is nothing to generate from
        // (a material whose package is missing is broken once awoken).
        if (!linked && !data.archiveData)
            return false;
        if (!linked)
        {
            const int status = LinkPackage(data);
            if (status != kSubstanceOk)
            {
                data.m_Flags |= ProceduralMaterialData::kFlagBroken;
                GetSubstanceSystem().SubstanceThreadErrorMessage("Could not link the procedural package of", data.materialID,
                                                                 uint32_t(status));
                return false;
            }
        }
        Generation generation;
        generation.data = &data;
        generation.outputs = &outputs;
        g_Generation = &generation;
        const bool computed = data.ProcessTextures(outputs);
        g_Generation = nullptr;
        return computed;
    }

    int SwitchHard(SubstanceHandle_* handle, const SubstanceHardResources& resources)
    {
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

SubstanceEngineHooks MakeProceduralKitEngineHooks()
{
    SubstanceEngineHooks hooks;
    hooks.switchHard = &SwitchHard;
    hooks.start = &Start;
    hooks.release = &Release;
    hooks.generate = &GenerateWithKit;
    return hooks;
}
