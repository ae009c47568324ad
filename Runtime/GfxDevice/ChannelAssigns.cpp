/*
 * Keeps, for each vertex component, the shader channel that feeds it, with one bit mask of fed
 * components and one of used channels. Bind and MergeWith add to both masks while Unbind clears
 * only the component side, so the source map may name channels that no component takes any more.
 */
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include <cstring>

ChannelAssigns::ChannelAssigns() : m_TargetMap(0), m_SourceMap(0)
{
    // Equality compares the whole array, so unfed entries must all hold the same byte.
    memset(m_Channels, kUnfed, sizeof(m_Channels));
}

void ChannelAssigns::Bind(ShaderChannel channel, VertexComponent component)
{
    if (component >= 0 && component < kVertexCompCount)
    {
        m_Channels[component] = (uint8_t)channel;
        m_TargetMap |= 1u << component;
    }
    if (channel >= 0 && channel < kShaderChannelCount)
        m_SourceMap |= 1u << channel;
}

void ChannelAssigns::Unbind(VertexComponent component)
{
    if (component < 0 || component >= kVertexCompCount)
        return;
    // The channel's source bit stays, because another component may be fed by the same channel and
    // users are not counted.
    m_TargetMap &= ~(1u << component);
    m_Channels[component] = kUnfed;
}

void ChannelAssigns::MergeWith(const ChannelAssigns& other)
{
    for (int component = 0; component < kVertexCompCount; ++component)
    {
        if ((other.m_TargetMap & (1u << component)) == 0)
            continue;
        const uint8_t channel = other.m_Channels[component];
        m_Channels[component] = channel;
        m_TargetMap |= 1u << component;
        // A component bound to kShaderChannelNone (-1) is stored as 255 with its target bit set;
        // this test keeps that value out of the shift.
        if (channel < kShaderChannelCount)
            m_SourceMap |= 1u << channel;
    }
}

ShaderChannel ChannelAssigns::GetSourceForTarget(VertexComponent component) const
{
    if (component < 0 || component >= kVertexCompCount || m_Channels[component] == kUnfed)
        return kShaderChannelNone;
    return (ShaderChannel)m_Channels[component];
}

ShaderChannel GetShaderChannelFromName(const std::string& name)
{
    std::string upper(name);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    static const char* const kNames[kShaderChannelCount] = {"VERTEX", "NORMAL", "COLOR", "TEXCOORD",
                                                            "TEXCOORD1", "TEXCOORD2", "TEXCOORD3", "TANGENT"};
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if (upper == kNames[channel])
            return (ShaderChannel)channel;
    return kShaderChannelNone;
}
