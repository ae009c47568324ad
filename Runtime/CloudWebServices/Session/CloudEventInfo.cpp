#include "Runtime/CloudWebServices/Session/CloudEventInfo.h"

#include "Runtime/Allocator/MemoryMacros.h"

namespace NorvoEngine
{
namespace CloudWebService
{
    CloudEventInfo* CloudEventInfo::Create()
    {
        return NORVO_NEW_ALIGNED(CloudEventInfo, kMemCloudService, 16)();
    }

    CloudEventInfo* CloudEventInfo::Create(const char* data, size_t size, CloudEventFlags flags)
    {
        CloudEventInfo* event = Create();
        event->m_EventData.assign(data, size);
        event->m_Flags = flags;
        return event;
    }

    void CloudEventInfo::Release()
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            CloudEventInfo* self = this;
            NORVO_DELETE(self, kMemCloudService);
        }
    }
}
}
