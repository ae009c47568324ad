#pragma once
// The command buffers attached to one camera's or one light's events: one
// ordered list per event, each entry holding a reference to its buffer.
#include "Runtime/Utilities/dynamic_array.h"

class RenderingCommandBuffer;
struct ProfilerInformation;
struct ShaderPassContext;

enum RenderCameraEventType
{
    kRenderCameraEventBeforeDepthTexture = 0,
    kRenderCameraEventAfterDepthTexture,
    kRenderCameraEventBeforeDepthNormalsTexture,
    kRenderCameraEventAfterDepthNormalsTexture,
    kRenderCameraEventBeforeGBuffer,
    kRenderCameraEventAfterGBuffer,
    kRenderCameraEventBeforeLighting,
    kRenderCameraEventAfterLighting,
    kRenderCameraEventBeforeFinalPass,
    kRenderCameraEventAfterFinalPass,
    kRenderCameraEventBeforeForwardOpaque,
    kRenderCameraEventAfterForwardOpaque,
    kRenderCameraEventBeforeImageEffectsOpaque,
    kRenderCameraEventAfterImageEffectsOpaque,
    kRenderCameraEventBeforeSkybox,
    kRenderCameraEventAfterSkybox,
    kRenderCameraEventBeforeForwardAlpha,
    kRenderCameraEventAfterForwardAlpha,
    kRenderCameraEventBeforeImageEffects,
    kRenderCameraEventAfterImageEffects,
    kRenderCameraEventAfterEverything,
    kRenderCameraEventBeforeReflections,
    kRenderCameraEventAfterReflections,
    kRenderCameraEventCount
};

enum RenderLightEventType
{
    kRenderLightEventBeforeShadowMap = 0,
    kRenderLightEventAfterShadowMap,
    kRenderLightEventBeforeScreenspaceMask,
    kRenderLightEventAfterScreenspaceMask,
    kRenderLightEventCount
};

// Markers bracketing each event's replay, indexed by event number.
extern ProfilerInformation kProfilerBlocksForRenderCameraEvents[kRenderCameraEventCount];
extern ProfilerInformation kProfilerBlocksForRenderLightEvents[kRenderLightEventCount];

class RenderEventsContext
{
public:
    typedef dynamic_array<RenderingCommandBuffer*> CommandBufferList;

    explicit RenderEventsContext(int eventCount);
    // The copy lists the same buffers, with a reference of its own to each.
    RenderEventsContext(const RenderEventsContext& other);
    RenderEventsContext& operator=(const RenderEventsContext&) = delete;
    // Releases every reference still held.
    ~RenderEventsContext();

    // Events outside 0..count-1 are refused with an error and change nothing.
    void AddCommandBuffer(int event, RenderingCommandBuffer* buffer);
    void RemoveCommandBuffer(int event, RenderingCommandBuffer* buffer);
    void RemoveCommandBuffers(int event);
    void RemoveAllCommandBuffers();
    // Empty for an event outside the range.
    const CommandBufferList& GetCommandBuffers(int event) const;
    int GetCommandBufferCount() const;
    int GetEventCount() const { return m_EventCount; }

    // Nothing for an empty list or an event outside the range.
    void ExecuteCommandBuffers(int event, ShaderPassContext& context, ProfilerInformation* markers, int instanceID) const;
    void ReleaseTempRTs() const;

private:
    bool CheckEvent(int event, const char* operation) const;

    int m_EventCount;
    CommandBufferList* m_Lists;
};
