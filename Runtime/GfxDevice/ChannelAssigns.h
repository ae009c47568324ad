#pragma once
// Which shader channel feeds each vertex input of a GPU program.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/GpuProgramEnums.h"
#include <cstdint>
#include <cstring>
#include <string>

class ChannelAssigns
{
public:
    enum : uint8_t { kUnfed = 255 };

    ChannelAssigns();

    // A component of -1 only marks the channel as used.
    void Bind(ShaderChannel channel, VertexComponent component);
    void Unbind(VertexComponent component);
    void MergeWith(const ChannelAssigns& other);

    uint32_t GetTargetMap() const { return m_TargetMap; }
    uint32_t GetSourceMap() const { return m_SourceMap; }
    ShaderChannel GetSourceForTarget(VertexComponent component) const;
    bool IsEmpty() const { return m_TargetMap == 0; }

    // Every draw compares against the last draw's; inline, it costs a few loads.
    bool operator==(const ChannelAssigns& other) const
    {
        return m_SourceMap == other.m_SourceMap && m_TargetMap == other.m_TargetMap &&
               memcmp(m_Channels, other.m_Channels, sizeof(m_Channels)) == 0;
    }
    bool operator!=(const ChannelAssigns& other) const { return !(*this == other); }

private:
    uint32_t m_TargetMap;
    uint32_t m_SourceMap;
    uint8_t m_Channels[kVertexCompCount];
};
static_assert(sizeof(ChannelAssigns) == 36, "channel assignments travel as 36 bytes");

// "VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1".."TEXCOORD3",
// "TANGENT" in any letter case; -1 for any other name.
ShaderChannel GetShaderChannelFromName(const std::string& name);
