// The worker's generation pass over a data copy: which input values and
// which outputs go to the engine, and whether anything is computed.
#include "Platform/ProceduralKit/SubstanceEngine.h"
#include "Runtime/Graphics/Substance/ProceduralMaterialData.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"

#include <vector>

namespace
{
    // The code is the engine's status at some calls and a plain 0 at others, so a 0 in the message
    // does not mean success.
    void Report(const ProceduralMaterialData& data, const char* text, int code)
    {
        GetSubstanceSystem().SubstanceThreadErrorMessage(text, data.materialID, uint32_t(code));
    }
}

// Returns false only when the engine was not started for a record that is neither broken nor
// settled by PreProcess. The order matters: the value run of ApplyInputs collects the altered
// outputs, ApplyOutputs requests them, and the hint runs come last because they clear the marks
// the value run reads.
bool ProceduralMaterialData::ProcessTextures(std::map<int, SubstanceTexture_>& outputs)
{
    if ((m_Flags & kFlagBroken) != 0)
        return true;
    std::set<uint32_t> cached;
    if (PreProcess(cached, outputs))
    {
        // No input reaches the engine on this path. The apply marks are dropped, while
        // kFlagChanged stays set for a later pass.
        for (SubstanceInput& input : m_Inputs)
            input.flags &= ~uint32_t(SubstanceInput::kFlagApply);
        return true;
    }
    SubstanceSystem& system = GetSubstanceSystem();
    system.UpdateMemoryBudget(substanceData.get());
    SubstanceHandle_* handle = GetHandle();

    bool pushed = false;
    std::set<uint32_t> altered;
    ApplyInputs(pushed, false, altered);
    const bool readable = (m_Flags & kFlagReadable) != 0;
    if (readable)
    {
        for (const ProceduralTextureData& description : textureData)
            altered.insert(description.substanceUID);
    }
    ApplyOutputs(pushed, false, altered, cached);
    ApplyInputs(pushed, true, altered);
    ApplyOutputs(pushed, true, altered, cached);

    // For a material that is not readable, pushed survives to this point only if outputs were
    // requested and either an input carried a flag or an output was not generated yet. An unmarked
    // image input is set and its outputs requested, yet that alone starts nothing.
    if (readable || pushed)
    {
        // A failed start is reported but does not end the pass: the flush and PostProcess still
        // run and the result is true.
        const int status = substanceHandleStart(handle, 0);
        if (status != 0)
            Report(*this, "Failed to start substance computation", status);
        substanceHandleFlush(handle);
        PostProcess(outputs, cached);
        return true;
    }
    substanceHandleFlush(handle);
    return false;
}

// Works in two modes. The value run sends values and adds the outputs they affect to altered,
// leaving flags and pushed alone. The hint run sends no values; it announces changed or cached
// inputs, clears their marks and sets pushed.
void ProceduralMaterialData::ApplyInputs(bool& pushed, bool hint, std::set<uint32_t>& altered)
{
    SubstanceHandle_* handle = GetHandle();
    size_t imagesBefore = 0;
    for (SubstanceInput& input : m_Inputs)
    {
        const bool image = input.IsImage();
        // Counted before the skips below, so that the second image input keeps index 1 in
        // textureInputs even when the first one is skipped.
        const size_t imageIndex = imagesBefore;
        if (image)
            ++imagesBefore;
        // The size and seed frozen into the link, and inputs the link lacks.
        if (IsFrozenSizeOrSeed(input) || input.internalIndex == kNotLinkedInputIndex)
            continue;
        if (hint)
        {
            // kFlagNoHint suppresses only the push; the input still counts as work and loses its
            // changed mark. kFlagCached is not cleared here, so such an input is hinted again by
            // the next pass.
            if ((input.flags & (SubstanceInput::kFlagChanged | SubstanceInput::kFlagCached)) != 0)
            {
                if ((input.flags & SubstanceInput::kFlagNoHint) == 0)
                {
                    const int status = substanceHandlePushSetInput(handle, kSubstancePushHint, input.internalIndex,
                                                                   unsigned(input.internalType), nullptr, 0);
                    if (status != 0)
                        Report(*this, "Failed to apply substance input as hint", status);
                }
                pushed = true;
                input.flags &= ~uint32_t(SubstanceInput::kFlagChanged);
            }
            if ((input.flags & SubstanceInput::kFlagApply) != 0)
            {
                pushed = true;
                input.flags &= ~uint32_t(SubstanceInput::kFlagApply);
            }
            continue;
        }
        // Images go on even without a mark; other types need one.
        if (!image && (input.flags & (SubstanceInput::kFlagChanged | SubstanceInput::kFlagApply)) == 0)
            continue;
        int status = 0;
        if (input.internalType >= SubstanceInput::kTypeFloat1 && input.internalType <= SubstanceInput::kTypeFloat4)
            status = substanceHandlePushSetInput(handle, 0, input.internalIndex, unsigned(input.internalType), input.value.scalar, 0);
        else if (input.IsInteger())
        {
            const int values[4] = {TruncateInputValue(input.value.scalar[0]), TruncateInputValue(input.value.scalar[1]),
                                   TruncateInputValue(input.value.scalar[2]), TruncateInputValue(input.value.scalar[3])};
            status = substanceHandlePushSetInput(handle, 0, input.internalIndex, unsigned(input.internalType), values, 0);
        }
        else if (image)
        {
            if (imageIndex < textureInputs.size())
                status = substanceHandlePushSetInput(handle, 0, input.internalIndex, SubstanceInput::kTypeImage,
                                                     &textureInputs[imageIndex].description, 0);
            else
                Report(*this, "Failed to apply substance input image", 0);
        }
        else
            Report(*this, "Unsupported substance input type", 0);
        if (status != 0)
            Report(*this, "Failed to apply substance input", 0);
        // Also reached after a failed push, so the affected outputs are still requested.
        altered.insert(input.alteredTexturesUID.begin(), input.alteredTexturesUID.end());
    }
}

// Requests the outputs that are altered, have a texture and are not cached. The value run first
// adds those not generated yet; the hint run reuses the same altered set and so requests the same
// outputs.
void ProceduralMaterialData::ApplyOutputs(bool& pushed, bool hint, std::set<uint32_t>& altered, const std::set<uint32_t>& cached)
{
    if (!hint)
    {
        for (const ProceduralTextureData& description : textureData)
        {
            if (description.texture != 0 && !description.generated)
            {
                altered.insert(description.substanceUID);
                pushed = true;
            }
        }
    }
    // This map belongs to the system and is rebuilt by each call, so it holds just the latest
    // requests. Its keys are the shuffled UIDs, the same numbers that are pushed to the engine.
    std::map<uint32_t, ProceduralTextureData>& byUID = GetSubstanceSystem().GetOutputsByUID();
    byUID.clear();
    std::vector<unsigned> requested;
    for (const ProceduralTextureData& description : textureData)
    {
        if (description.texture == 0 || altered.count(description.substanceUID) == 0 || cached.count(description.substanceUID) != 0)
            continue;
        byUID[description.substanceShuffledUID] = description;
        requested.push_back(description.substanceShuffledUID);
    }
    // Clearing altered makes the hint run find nothing either, and resetting pushed cancels the
    // marks seen so far. If a changed input alters only output 20 and 20 is cached, nothing is
    // requested and pushed ends as false.
    if (requested.empty())
    {
        altered.clear();
        pushed = false;
        return;
    }
    SubstanceHandle_* handle = GetHandle();
    const unsigned flags = kSubstancePushOutputsByUID | (hint ? kSubstancePushHint : 0u);
    const int status = substanceHandlePushOutputs(handle, flags, requested.data(), unsigned(requested.size()), 0);
    if (status != 0)
        Report(*this, "Failed to apply substance texture outputs", status);
}
