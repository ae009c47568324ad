/*
 * Binds what a kernel reads and writes ahead of its dispatch. UpdateComputeResources walks
 * parallel arrays: sampled textures, then input buffers, then outputs, where the top bit of a
 * binding sends the entry to SetImageTexture instead of the buffer path. A texture with a write
 * stamp first has the host work out the barrier that its last write owes, and binding it as an
 * image then stamps it for the write to come.
 */
#include "Runtime/GfxDevice/opengles/ComputeResourcesGLES.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeBufferGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeHostGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"

namespace gles
{
    void SetImageTexture(ApiGLES& api, ComputeHostGLES& host, TextureID texture, int unit)
    {
        ComputeTextureGLES record;
        // An invalid ID or one without a record is passed over silently, leaving the unit as it
        // was.
        if (!texture.IsValid() || !host.FindTexture(texture, record))
            return;
        const GraphicsCaps& caps = GetGraphicsCaps();
        const RenderTextureFormat format = record.renderTextureFormat;
        // The range is tested first because format indexes the caps array.
        if (format < 0 || format >= GraphicsCaps::kRenderTextureFormatCount ||
            !caps.supportsRandomWriteRenderTextureFormat[format])
        {
            WarningString("Bad render texture format for random writes: Not supported as GL image unit format.");
            return;
        }
        if (record.writeStamp != nullptr)
        {
            // The barrier is judged by the old stamp, so the new one may only be stored
            // afterwards. It is one past the counter: at 7 the stamp becomes 8.
            host.MemoryBarrierBeforeDraw(*record.writeStamp, gl::kBarrierShaderImageAccess);
            *record.writeStamp = host.GetBarrierCounter() + 1;
        }
        // The linear variant is asked for because GL image units do not accept sRGB formats.
        const GLenum internalFormat =
            api.translate->GetRenderTextureFormatDesc(format, kTexColorSpaceLinear).internalFormat;
        // Level 0 is bound with layered set to true, so a kernel can reach every layer or slice of
        // an array, cube or 3D texture.
        api.glBindImageTexture(GLuint(unit), record.name, 0, GL_TRUE, 0, GL_WRITE_ONLY, internalFormat);
    }

    void UpdateComputeResources(ApiGLES& api, ComputeHostGLES& host, ComputeBuffersGLES& buffers, uint32_t texCount,
                                const TextureID* textures, const TextureDimension* texDims, const int* texBindPoints,
                                const uint32_t* samplers, uint32_t inBufferCount, const ComputeBufferID* inBuffers,
                                const int* inBufferBindPoints, const ComputeBufferCounter* inBufferCounters,
                                uint32_t outCount, const ComputeBufferID* outBuffers, const TextureID* outTextures,
                                const uint32_t* outBindPoints, const ComputeBufferCounter* outCounters)
    {
        for (uint32_t i = 0; i < texCount; ++i)
        {
            ComputeTextureGLES record;
            // An ID without a record has no GL texture to bind.
            if (!textures[i].IsValid() || !host.FindTexture(textures[i], record))
                continue;
            // A null stamp means that no writes are tracked for the texture, so no barrier is
            // asked for.
            if (record.writeStamp != nullptr)
                host.MemoryBarrierBeforeDraw(*record.writeStamp, gl::kBarrierTextureFetch);
            // A sampler word of 0x00030000 selects builtin sampler 3.
            host.SetTexture(record.name, texDims[i], texBindPoints[i] & 0xFFFF, int(samplers[i] >> 16));
        }
        for (uint32_t i = 0; i < inBufferCount; ++i)
            buffers.Bind(inBuffers[i], inBufferBindPoints[i], inBufferCounters[i], false, true, false);
        for (uint32_t i = 0; i < outCount; ++i)
        {
            // 0x80000002 binds outTextures[i] to image unit 2, while 0x00000002 binds
            // outBuffers[i] at 2. The other array's entry is not read.
            if (outBindPoints[i] & kComputeImageBindingBit)
                SetImageTexture(api, host, outTextures[i], int(outBindPoints[i] & ~kComputeImageBindingBit));
            else
                buffers.Bind(outBuffers[i], int(outBindPoints[i]), outCounters[i], false, false, true);
        }
    }
}
