#pragma once
// One queued cloud event. Shared by the script thread that queues it, the job
// that files it and every container queue that holds it, so its lifetime is
// an atomic reference count; the last Release frees it.
#include "Runtime/CloudWebServices/Session/CloudEventFlags.h"
#include "Runtime/Utilities/NorvoStr.h"
#include <atomic>
#include <cstdint>

namespace NorvoEngine
{
namespace CloudWebService
{
    class SessionEventManager;

    struct CloudEventInfo
    {
        NorvoStr m_EventData;
        NorvoStr m_GroupData;
        CloudEventFlags m_Flags = kCloudEventFlagsNone;
        SessionEventManager* m_Owner = nullptr;
        std::atomic<int32_t> m_RefCount{1};

        // Allocated under the cloud-service label with one reference held by
        // the caller.
        static CloudEventInfo* Create();
        static CloudEventInfo* Create(const char* data, size_t size, CloudEventFlags flags);

        void Retain() { m_RefCount.fetch_add(1, std::memory_order_acq_rel); }
        // Frees the record when this was the last reference.
        void Release();
    };
}
}
