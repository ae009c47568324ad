/*
 * Answers small questions for the render loops from the graphics device, the quality settings and
 * the shaders. The pass check compares a pass's needs with the current option bits, and the
 * sub-shader choice matches tags between two shaders.
 */
#include "Runtime/Camera/PassSelection.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/SubShader.h"

void SetupObjectMatrix(const Matrix4x4f& matrix, int transformType)
{
    GetGfxDevice()->SetWorldMatrixAndType(matrix, TransformType(transformType));
}

uint8_t GetCurrentRenderOptions()
{
    QualitySettings* settings = GetQualitySettingsPtr();
    if (settings == nullptr)
        return 0;
    return settings->GetCurrent().softVegetation ? kRenderOptionSoftVegetation : 0;
}

bool CheckShouldRenderPass(int pass, Norvo::Material& material)
{
    Shader* shader = material.GetShader();
    Prismal::IntShader* runtime = shader != nullptr ? shader->GetShader() : nullptr;
    const Prismal::SubShader* subShader = runtime != nullptr ? runtime->GetActiveSubShader() : nullptr;
    // The range check must come before GetPass, which is called with this index below.
    if (subShader == nullptr || pass < 0 || pass >= subShader->GetValidPassCount())
        return false;
    const uint8_t required = subShader->GetPass(pass)->GetRequireSoftVegetation() ? kRenderOptionSoftVegetation : 0;
    // A pass needing 1 with options 0 gives 0, not 1, and is skipped; a pass needing 0 passes with
    // any options.
    return (required & GetCurrentRenderOptions()) == required;
}

int CalculateSubShaderIndexToUse(Shader* shader, Shader* replacement, int tagName, int tagValue)
{
    if (replacement == nullptr || tagName < 0)
    {
        if (replacement != nullptr)
            return 0;
        return shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    }
    // A negative tagValue means "take it from the object's shader"; a value given by the caller
    // skips that lookup, so even an untagged object can match.
    if (tagValue < 0)
    {
        Prismal::IntShader* runtime = shader != nullptr ? shader->GetShader() : nullptr;
        tagValue = runtime != nullptr ? runtime->GetTag(tagName, false) : -1;
        if (tagValue < 0)
            return -1;
    }
    return replacement->GetSubShaderWithTagValue(tagName, tagValue);
}
