#pragma once
// Per-object helpers the render loops share: the object matrix, the quality
// level's pass options and the sub-shader a replacement shader draws with.
#include "Runtime/Math/Matrix4x4.h"
#include <cstdint>

class Shader;
namespace Norvo { class Material; }

void SetupObjectMatrix(const Matrix4x4f& matrix, int transformType);

// Bit 0: soft vegetation.
enum RenderOptions : uint8_t
{
    kRenderOptionSoftVegetation = 1 << 0,
};
uint8_t GetCurrentRenderOptions();

// True when every option the pass (of the material's active sub-shader)
// requires is on; false for a pass the sub-shader does not have.
bool CheckShouldRenderPass(int pass, Norvo::Material& material);

// The sub-shader of replacement that draws an object of shader; -1 when the
// object is not drawn. Without a replacement (or tag) the object's own
// active sub-shader, or 0 with a replacement but no tag.
int CalculateSubShaderIndexToUse(Shader* shader, Shader* replacement, int tagName, int tagValue);
