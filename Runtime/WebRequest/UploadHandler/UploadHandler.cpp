#include "Runtime/WebRequest/UploadHandler/UploadHandler.h"
#include "Runtime/Allocator/MemoryMacros.h"

void UploadHandler::Release()
{
    if (m_RefCount.fetch_sub(1) == 1)
    {
        // Handlers are made with NORVO_NEW under kMemWebRequest.
        void* block = dynamic_cast<void*>(this);
        this->~UploadHandler();
        free_alloc_internal(block, kMemWebRequest);
    }
}
