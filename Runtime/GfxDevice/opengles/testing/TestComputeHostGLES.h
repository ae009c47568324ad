/*
 * Decides by comparing stamps when a glMemoryBarrier is due. With a write stamped from
 * GetBarrierCounter, a later access passes that stamp and its barrier type, and a barrier is
 * needed while the type's last stamp is older. Needs found before a draw gather in pending until
 * BeforeDrawCall flushes them; MemoryBarrierImmediate issues its own at once.
 */
#pragma once
// A device side for compute tests: barrier bookkeeping over the API's
// glMemoryBarrier (stamps, pending bits, mask), programs made current and
// textures bound through the API, and a table of texture records.
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeHostGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"
#include <map>

struct TestComputeHostGLES : ComputeHostGLES
{
    struct Texture
    {
        GLuint name = 0;
        TextureDimension dimension = kTexDim2D;
        // Starts at 0, equal to the initial lastStamps, so a texture not yet written asks for no
        // barrier.
        uint64_t writeStamp = 0;
        RenderTextureFormat format = -1;
    };

    explicit TestComputeHostGLES(ApiGLES& api) : api(api) {}

    GLbitfield Bits(gl::MemoryBarrierType type) const { return api.translate->MemoryBarrierBits(type); }

    uint64_t GetBarrierCounter() const override { return counter; }

    void MemoryBarrierBeforeDraw(uint64_t stamp, gl::MemoryBarrierType type) override
    {
        if (lastStamps[type] < stamp)
            pending |= Bits(type);
    }

    void MemoryBarrierImmediate(uint64_t stamp, gl::MemoryBarrierType type) override
    {
        if (lastStamps[type] >= stamp)
            return;
        api.glMemoryBarrier(Bits(type));
        // Takes the current counter and then advances it, so a write stamped afterwards counts as
        // newer than this barrier.
        lastStamps[type] = counter++;
        pending &= ~Bits(type);
    }

    void SetBarrierMask(GLbitfield value) override { mask = value; }

    void FlushMemoryBarriers() override
    {
        if (pending == 0)
            return;
        if ((pending & mask) != 0)
            api.glMemoryBarrier(pending & mask);
        for (int type = 0; type < gl::kMemoryBarrierTypeCount; ++type)
        {
            const GLbitfield bits = Bits(gl::MemoryBarrierType(type));
            if ((bits & mask & pending) != 0)
            {
                lastStamps[type] = counter;
                pending &= ~bits;
            }
        }
        // Moves past the stamps just set, so a write stamped from now on asks for a barrier again.
        // The mask lasts for one flush that found something pending.
        ++counter;
        mask = kDefaultBarrierMask;
    }

    void UseProgram(GLuint program) override { api.BindProgram(program, false); }

    void BeforeDrawCall() override
    {
        ++beforeDrawCalls;
        FlushMemoryBarriers();
    }

    void SetTexture(GLuint texture, TextureDimension dimension, int unit, int sampler) override
    {
        api.BindTexture(unsigned(unit), texture, dimension);
        lastSampler = sampler;
    }

    bool FindTexture(TextureID texture, ComputeTextureGLES& out) override
    {
        auto found = textures.find(texture.m_ID);
        if (found == textures.end())
            return false;
        out.name = found->second.name;
        out.dimension = found->second.dimension;
        // Points into the map's own record, so a stamp written through it is seen by the next
        // lookup; std::map keeps the address valid until that record is erased.
        out.writeStamp = &found->second.writeStamp;
        out.renderTextureFormat = found->second.format;
        return true;
    }

    ApiGLES& api;
    uint64_t counter = 1;
    uint64_t lastStamps[gl::kMemoryBarrierTypeCount] = {};
    GLbitfield pending = 0;
    GLbitfield mask = kDefaultBarrierMask;
    int beforeDrawCalls = 0;
    int lastSampler = -1;
    std::map<uint32_t, Texture> textures;
};
