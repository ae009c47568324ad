/*
 * Keeps one ordered list of command buffers per event and replays an event's list inside a
 * profiler marker. One rule ties the methods together: each non-null entry in a list owns one
 * reference to its buffer, taken when the entry is added or copied and given back when it is
 * removed or the context is destroyed. The changing methods that take an event number check it
 * through CheckEvent and log an error, while reading and replaying treat a bad number quietly as
 * an empty event.
 */
#include "Runtime/Camera/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerObjectStats.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

// Rows are matched to events by position alone, so they must stay in the order of
// RenderCameraEventType: row 14 is read for kRenderCameraEventBeforeSkybox. A new enumerator needs
// its row at the same place, or the later events replay under the wrong name.
ProfilerInformation kProfilerBlocksForRenderCameraEvents[kRenderCameraEventCount] = {
    {"CommandBuffer.BeforeDepthTexture", kGroupRender},       {"CommandBuffer.AfterDepthTexture", kGroupRender},
    {"CommandBuffer.BeforeDepthNormalsTexture", kGroupRender}, {"CommandBuffer.AfterDepthNormalsTexture", kGroupRender},
    {"CommandBuffer.BeforeGBuffer", kGroupRender},            {"CommandBuffer.AfterGBuffer", kGroupRender},
    {"CommandBuffer.BeforeLighting", kGroupRender},           {"CommandBuffer.AfterLighting", kGroupRender},
    {"CommandBuffer.BeforeFinalPass", kGroupRender},          {"CommandBuffer.AfterFinalPass", kGroupRender},
    {"CommandBuffer.BeforeForwardOpaque", kGroupRender},      {"CommandBuffer.AfterForwardOpaque", kGroupRender},
    {"CommandBuffer.BeforeImageEffectsOpaque", kGroupRender}, {"CommandBuffer.AfterImageEffectsOpaque", kGroupRender},
    {"CommandBuffer.BeforeSkybox", kGroupRender},             {"CommandBuffer.AfterSkybox", kGroupRender},
    {"CommandBuffer.BeforeForwardAlpha", kGroupRender},       {"CommandBuffer.AfterForwardAlpha", kGroupRender},
    {"CommandBuffer.BeforeImageEffects", kGroupRender},       {"CommandBuffer.AfterImageEffects", kGroupRender},
    {"CommandBuffer.AfterEverything", kGroupRender},          {"CommandBuffer.BeforeReflections", kGroupRender},
    {"CommandBuffer.AfterReflections", kGroupRender},
};

ProfilerInformation kProfilerBlocksForRenderLightEvents[kRenderLightEventCount] = {
    {"CommandBuffer.BeforeShadowMap", kGroupRender},
    {"CommandBuffer.AfterShadowMap", kGroupRender},
    {"CommandBuffer.BeforeScreenspaceMask", kGroupRender},
    {"CommandBuffer.AfterScreenspaceMask", kGroupRender},
};

namespace
{
    // A buffer listed twice is released twice, which matches the two references its entries hold.
    void ReleaseAll(RenderEventsContext::CommandBufferList& list)
    {
        for (RenderingCommandBuffer* buffer : list)
            if (buffer != nullptr)
                buffer->Release();
        list.clear_and_free();
    }
}

RenderEventsContext::RenderEventsContext(int eventCount) : m_EventCount(eventCount), m_Lists(nullptr)
{
    m_Lists = new CommandBufferList[eventCount];
}

// Delegating first gives the copy its own empty lists, so later changes to either context leave
// the other's lists alone. Null entries are copied too, which keeps positions equal.
RenderEventsContext::RenderEventsContext(const RenderEventsContext& other) : RenderEventsContext(other.m_EventCount)
{
    for (int event = 0; event < m_EventCount; ++event)
    {
        const CommandBufferList& source = other.m_Lists[event];
        m_Lists[event].reserve(source.size());
        for (RenderingCommandBuffer* buffer : source)
        {
            if (buffer != nullptr)
                buffer->AddRef();
            m_Lists[event].push_back(buffer);
        }
    }
}

RenderEventsContext::~RenderEventsContext()
{
    // This has to come before the delete: the lists hold plain pointers, so destroying them
    // releases no buffer.
    RemoveAllCommandBuffers();
    delete[] m_Lists;
}

bool RenderEventsContext::CheckEvent(int event, const char* operation) const
{
    if (event >= 0 && event < m_EventCount)
        return true;
    // The message names the last valid number: with the four light events, event 4 is reported as
    // out of range (0 to 3).
    ErrorString(Format("%s: event %d is out of range (0 to %d)", operation, event, m_EventCount - 1));
    return false;
}

// The same buffer may be added again, to this event or another; it is then replayed once per entry
// and holds one more reference for each.
void RenderEventsContext::AddCommandBuffer(int event, RenderingCommandBuffer* buffer)
{
    if (buffer == nullptr)
    {
        ErrorString("A null command buffer was passed to Camera.AddCommandBuffer");
        return;
    }
    if (!CheckEvent(event, "AddCommandBuffer"))
        return;
    m_Lists[event].push_back(buffer);
    buffer->AddRef();
}

// Takes out every entry for the buffer in this event and leaves other events alone. The survivors
// are moved down in place, so their order holds: removing A from [A, B, A] ends with kept = 1,
// removed = 2 and the list [B]. A buffer that isn't listed leaves both list and references
// unchanged.
void RenderEventsContext::RemoveCommandBuffer(int event, RenderingCommandBuffer* buffer)
{
    if (!CheckEvent(event, "RemoveCommandBuffer") || buffer == nullptr)
        return;
    CommandBufferList& list = m_Lists[event];
    size_t kept = 0;
    int removed = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i] == buffer)
            ++removed;
        else
            list[kept++] = list[i];
    }
    list.resize_uninitialized(kept);
    // Released after the list no longer names it: the last release destroys it.
    for (int i = 0; i < removed; ++i)
        buffer->Release();
}

void RenderEventsContext::RemoveCommandBuffers(int event)
{
    if (CheckEvent(event, "RemoveCommandBuffers"))
        ReleaseAll(m_Lists[event]);
}

void RenderEventsContext::RemoveAllCommandBuffers()
{
    for (int event = 0; event < m_EventCount; ++event)
        ReleaseAll(m_Lists[event]);
}

// Returns the live list, not a copy, so later additions and removals show through the reference.
// The shared empty list is static so that the reference stays valid after the return.
const RenderEventsContext::CommandBufferList& RenderEventsContext::GetCommandBuffers(int event) const
{
    static const CommandBufferList kEmpty(kMemDynamicArray);
    return event >= 0 && event < m_EventCount ? m_Lists[event] : kEmpty;
}

int RenderEventsContext::GetCommandBufferCount() const
{
    int count = 0;
    for (int event = 0; event < m_EventCount; ++event)
        count += int(m_Lists[event].size());
    return count;
}

void RenderEventsContext::ExecuteCommandBuffers(int event, ShaderPassContext& context, ProfilerInformation* markers,
                                                int instanceID) const
{
    // The range test must come first, as it guards the list lookup after it. Leaving here also
    // means that an event with no buffers opens no marker.
    if (event < 0 || event >= m_EventCount || m_Lists[event].empty() || !IsGfxDevice())
        return;
    // The markers array must be the one for this context's kind of event, since it is indexed by
    // the same number. The profiler sample encloses the device event, so the two are closed in
    // reverse order below.
    profiler_begin_instance_id(&markers[event], instanceID);
    GfxDevice& device = *GetGfxDevice();
    device.BeginProfileEvent(markers[event].name);
    for (RenderingCommandBuffer* buffer : m_Lists[event])
        if (buffer != nullptr)
            buffer->ExecuteCommandBuffer(context);
    device.EndProfileEvent();
    profiler_end();
}

void RenderEventsContext::ReleaseTempRTs() const
{
    for (int event = 0; event < m_EventCount; ++event)
        for (RenderingCommandBuffer* buffer : m_Lists[event])
            if (buffer != nullptr)
                buffer->ReleaseTempRTs();
}
