#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerTexture.h"
#include "Runtime/Graphics/LoadImageIntoTexture.h"
#include "Runtime/Graphics/Texture2D.h"

#include <vector>

namespace
{
    void ReleaseTextureJob(void* userData)
    {
        const int instanceID = int(reinterpret_cast<intptr_t>(userData));
        if (Texture2D* texture = dynamic_cast<Texture2D*>(Object::IDToPointer(instanceID)))
            texture->Release();
    }
}

void DownloadHandlerTexture::OnCompleteContent()
{
    CreateTexture();
    DownloadHandlerBuffer::OnCompleteContent();
}

void DownloadHandlerTexture::CreateTexture()
{
    if (m_TextureInstanceID != 0)
        return;
    std::vector<std::uint8_t> bytes;
    {
        Mutex::AutoLock lock(GetDataMutex());
        if (const std::uint8_t* data = GetBytes())
            bytes.assign(data, data + GetLength());
    }
    if (bytes.empty())
        return;
    // Decoding waits for the main thread's upload; the array stays free
    // for readers meanwhile.
    Texture2D* texture = CreateTextureFromImageOnBackgroundThread(bytes.data(), bytes.size(), m_NonReadable);
    if (texture == nullptr)
        return;
    texture->Retain();
    m_TextureInstanceID = texture->GetInstanceID();
}

Texture2D* DownloadHandlerTexture::GetTexture() const
{
    if (m_TextureInstanceID == 0)
        return nullptr;
    return dynamic_cast<Texture2D*>(Object::IDToPointer(m_TextureInstanceID));
}

DownloadHandlerTexture::~DownloadHandlerTexture()
{
    // Texture counts are not atomic: the last request may drop the handler
    // on its worker.
    if (m_TextureInstanceID != 0)
        RunOnMainThread(&ReleaseTextureJob, reinterpret_cast<void*>(intptr_t(m_TextureInstanceID)));
}
