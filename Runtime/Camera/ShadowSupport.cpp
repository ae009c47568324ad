#include "Runtime/Camera/ShadowSupport.h"

#include "Runtime/Shaders/GraphicsCaps.h"

bool CheckPlatformSupportsShadows()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.supportsRenderTextures && caps.supportsRenderToCubemap &&
           caps.supportsRenderTextureFormat[GraphicsCaps::kRenderTextureFormatDepth] && caps.renderTextureNpotSupport > 0;
}
