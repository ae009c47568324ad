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
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace
{
    // What the engine's callbacks fill during one computation; only the
    // worker generates, one material at a time.
    struct Generation
    {
        ProceduralMaterialData* data = nullptr;
        std::map<int, SubstanceTexture_>* outputs = nullptr;
        // Linked UID to the texture it feeds.
        std::map<uint32_t, int> textureByUID;
        // The pixels fed to image inputs, by input index: read once per
        // computation and kept until it ends.
        std::map<unsigned, std::unique_ptr<Image> > images;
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
        auto found = g_Generation->textureByUID.find(description.outputId);
        if (found == g_Generation->textureByUID.end())
            return;
        SubstanceTexture_& record = (*g_Generation->outputs)[found->second];
        if (record.buffer != nullptr)
            SubstanceSystem::OnFree(record.buffer);
        if (substanceHandleGetOutputs(handle, kSubstanceOutputsByUID, description.outputId, 1, &record) != kSubstanceOk)
        {
            record = SubstanceTexture_();
            DebugStringToFile("Failed to retrieve substance texture data", 0, __FILE__, __LINE__, kLogModeError,
                              g_Generation->data->materialID);
        }
    }

    // An image input gets its texture's pixels as RGBA at the output's size
    // from the main thread; without a texture it is not fed and samples as
    // white. Other image formats and the inputs' own buffers belong to the
    // texture-input code.
    void OnInputImageLock(SubstanceHandle_* handle, size_t, unsigned inputIndex, SubstanceTextureInput* current,
                          const SubstanceTextureInput* preferred)
    {
        SubstanceInputDesc description;
        if (g_Generation == nullptr || substanceHandleGetInputDesc(handle, inputIndex, &description) != kSubstanceOk)
            return;
        ProceduralMaterialData& data = *g_Generation->data;
        std::unique_ptr<Image>& image = g_Generation->images[inputIndex];
        if (image)
        {
            current->pixels = image->GetImageData();
            current->width = uint16_t(image->GetWidth());
            current->height = uint16_t(image->GetHeight());
            return;
        }
        for (const SubstanceInput& input : data.m_Inputs)
        {
            if (!input.IsImage() || input.shuffledIdentifier != description.inputId || input.value.texture.IsNull())
                continue;
            image.reset(new Image(std::max<int>(preferred->width, 1), std::max<int>(preferred->height, 1), kTexFormatRGBA32));
            GetSubstanceSystem().ExtractTexture(data.materialID, input.value.texture.GetInstanceID(), image.get());
            current->pixels = image->GetImageData();
            current->width = uint16_t(image->GetWidth());
            current->height = uint16_t(image->GetHeight());
            current->pixelFormat = kSubstancePixelFormatRGBA8;
            GetSubstanceSystem().AddMaterialWithImageInput(handle, data.materialID);
            return;
        }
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
        data.substanceData = shared;
        return kSubstanceOk;
    }

    void PushInputs(SubstanceHandle_* handle, ProceduralMaterialData& data)
    {
        std::map<uint32_t, unsigned> indexByUID;
        const unsigned count = substanceHandleGetInputCount(handle);
        for (unsigned i = 0; i < count; ++i)
        {
            SubstanceInputDesc description;
            if (substanceHandleGetInputDesc(handle, i, &description) == kSubstanceOk && !description.isConstant)
                indexByUID[description.inputId] = i;
        }
        for (SubstanceInput& input : data.m_Inputs)
        {
            auto found = indexByUID.find(input.shuffledIdentifier);
            if (input.IsImage() || found == indexByUID.end())
                continue;
            if (input.IsInteger())
            {
                const int values[4] = {int(input.value.scalar[0]), int(input.value.scalar[1]), int(input.value.scalar[2]),
                                       int(input.value.scalar[3])};
                substanceHandlePushSetInput(handle, 0, found->second, unsigned(input.internalType), values, 0);
            }
            else
                substanceHandlePushSetInput(handle, 0, found->second, unsigned(input.internalType), input.value.scalar, 0);
            input.flags &= ~uint32_t(SubstanceInput::kFlagApply);
        }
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
        SubstanceHandle_* handle = data.substanceData->GetHandle();
        PushInputs(handle, data);

        Generation generation;
        generation.data = &data;
        generation.outputs = &outputs;
        std::map<uint32_t, unsigned> indexByUID;
        const unsigned count = substanceHandleGetOutputCount(handle);
        for (unsigned i = 0; i < count; ++i)
        {
            SubstanceOutputDesc description;
            if (substanceHandleGetOutputDesc(handle, i, &description) == kSubstanceOk)
                indexByUID[description.outputId] = i;
        }
        std::vector<unsigned> pushed;
        for (const ProceduralTextureData& description : data.textureData)
        {
            auto found = indexByUID.find(description.substanceShuffledUID);
            if (description.texture == 0 || found == indexByUID.end())
                continue;
            generation.textureByUID[description.substanceShuffledUID] = description.texture;
            pushed.push_back(found->second);
        }
        substanceHandlePushOutputs(handle, 0, pushed.data(), unsigned(pushed.size()), 0);
        g_Generation = &generation;
        const int status = substanceHandleStart(handle, 0);
        g_Generation = nullptr;
        if (status != kSubstanceOk)
            GetSubstanceSystem().SubstanceThreadErrorMessage("Could not generate every output of", data.materialID, uint32_t(status));
        return !outputs.empty();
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
