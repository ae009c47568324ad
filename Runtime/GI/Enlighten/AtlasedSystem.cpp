/*
 * Creates systems that solve into rectangles of a shared atlas and keeps the atlas's use count in
 * step with them. AllocateSolutionSpace asks the manager for an output's texel pointer, wraps it
 * in an updater and a texture, and remembers the atlas record. UpdateGpuTexture then runs the
 * updaters of the outputs with pending texels and flags their slots in that record. The destructor
 * returns one use for each output that got a texture.
 */
#include "Runtime/GI/Enlighten/AtlasedSystem.h"

#include "Runtime/GI/Enlighten/DynamicOutputTextures.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/NorvoGPUTexture.h"

AtlasedSystem* AtlasedSystem::Create(EnlightenRuntimeManager& manager, const Enlighten::RadSystemCore* core,
                                     const Enlighten::InputWorkspace* workspace)
{
    AtlasedSystem* system = new AtlasedSystem(manager);
    if (!system->Initialise(core, workspace))
    {
        delete system;
        return nullptr;
    }
    return system;
}

AtlasedSystem::~AtlasedSystem()
{
    // The base releases the textures; the atlas uses are this system's.
    if (m_OutputRecord == nullptr)
        return;
    // An output texture is set only after its use was counted, so non-null entries tell how many
    // uses to return: two textures lower the count by two.
    for (int type = 0; type < Enlighten::kOutputTextureTypeCount; ++type)
        if (m_OutputTextures[type] != nullptr)
            m_OutputRecord->m_SystemUseCount.fetch_sub(1);
}

Enlighten::IGpuTexture* AtlasedSystem::AllocateSolutionSpace(Enlighten::IGpuTextureAllocator*, Enlighten::OutputTextureType type,
                                                             Enlighten::TextureFormat format)
{
    // An output can be given space once; a second request for the same type gets null and leaves
    // the first texture in place.
    if (type < 0 || type >= Enlighten::kOutputTextureTypeCount || m_OutputTextures[type] != nullptr)
        return nullptr;
    const int width = GetOutputWidth(), height = GetOutputHeight();
    DynamicOutputTextures* record = nullptr;
    void* texels = m_Manager.GetSystemTexturePointer(GetId(), record, type, width, height);
    if (texels == nullptr || record == nullptr)
        return nullptr;
    NorvoGPUTextureUpdater* updater = NorvoGPUTextureUpdater::Create(format, m_Manager.GetSystemTexturePitch(GetId(), type), texels,
                                                                     width, height, GetActiveColorSpace(), kRGBMRange5, type);
    NorvoGPUTexture* texture = NorvoGPUTexture::Create(updater);
    if (texture == nullptr)
    {
        // Without a texture nobody else holds the updater, so it is released here. The use counted
        // by the pointer lookup goes back too, because the destructor only counts outputs that
        // have a texture.
        if (updater != nullptr)
            updater->Release();
        record->m_SystemUseCount.fetch_sub(1);
        return nullptr;
    }
    m_OutputRecord = record;
    SetOutputTexture(type, texture);
    return texture;
}

void AtlasedSystem::UpdateGpuTexture()
{
    for (int type = 0; type < Enlighten::kOutputTextureTypeCount; ++type)
    {
        if (!TakeUpdatePending(type))
            continue;
        if (m_OutputTextures[type] == nullptr)
            continue;
        // The texels are updated before the slot is flagged. The kit's output type is translated
        // first, as the record's slots have their own numbering.
        m_OutputTextures[type]->GetUpdater()->Update();
        if (m_OutputRecord != nullptr)
            m_OutputRecord->m_Dirty[EnlightenRuntimeManager::GetDynamicTextureType(type)] = true;
    }
}
