#pragma once
// Moving channels between two vertex layouts, converting formats on the way.
#include "Runtime/Graphics/Mesh/VertexData.h"

// Internal to the vertex data code; others use CopyVertexDataChannels.
void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const StreamInfo* srcStreams, const ChannelInfo* srcChannels,
                  const uint8_t* srcData, const StreamInfo* dstStreams, const ChannelInfo* dstChannels, uint8_t* dstData);

void CopyVertexDataChannels(uint32_t vertexCount, uint32_t channelMask, const VertexDataInfo& src, VertexDataInfo& dst);
// Colour bytes become 0xFF (opaque white in 8-bit colour), every other channel 0.
void ClearVertexDataChannels(uint32_t firstVertex, uint32_t vertexCount, uint32_t channelMask, VertexDataInfo& info);
// New vertex k takes old vertex remap[k]; the count becomes count.
void RemapVertexDataChannels(const uint32_t* remap, uint32_t count, VertexData& data);

uint32_t CalculateVertexSize(uint32_t channelMask, const VertexChannelsLayout& channelsLayout, uint32_t* offsets);
uint32_t BuildSingleStreamChannelInfo(uint32_t channelMask, const VertexChannelsLayout& channelsLayout, ChannelInfo* channels);
uint32_t BuildSingleStreamChannelInfo(uint32_t maskA, const VertexChannelsLayout& layoutA, uint32_t maskB,
                                      const VertexChannelsLayout& layoutB, ChannelInfo* channels);

// The component rules of the copy, one value at a time.
float HalfToFloatExact(uint16_t half);
uint8_t FloatToUNorm8(float value);
int8_t FloatToSNorm8(float value);
// Four components at once, SIMD where the machine has it; equal to the above.
void FloatToUNorm8x4(const float* src, uint8_t* dst);
void FloatToSNorm8x4(const float* src, int8_t* dst);
