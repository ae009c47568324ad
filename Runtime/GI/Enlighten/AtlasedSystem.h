#pragma once
// A kit system whose outputs are solved straight into its rectangle of the
// atlas textures the runtime manager keeps for it; each output holds one
// use of the atlas record until the kit frees the system.
#include "Platform/GIKit/EnlightenObjects.h"

class EnlightenRuntimeManager;
class NorvoGPUTextureUpdater;
struct DynamicOutputTextures;

class AtlasedSystem : public Enlighten::BaseSystem
{
public:
    // Null as for BaseSystem::Create.
    static AtlasedSystem* Create(EnlightenRuntimeManager& manager, const Enlighten::RadSystemCore* core,
                                 const Enlighten::InputWorkspace* workspace);
    // Gives back the atlas uses and releases the output textures.
    ~AtlasedSystem() override;

    // Null, and no use taken, when the manager has no place for the output.
    Enlighten::IGpuTexture* AllocateSolutionSpace(Enlighten::IGpuTextureAllocator* allocator, Enlighten::OutputTextureType type,
                                                  Enlighten::TextureFormat format) override;
    // Marks the atlas slots of the outputs with new texels dirty.
    void UpdateGpuTexture() override;
    DynamicOutputTextures* GetOutputRecord() const { return m_OutputRecord; }

private:
    explicit AtlasedSystem(EnlightenRuntimeManager& manager) : m_Manager(manager) {}

    EnlightenRuntimeManager& m_Manager;
    DynamicOutputTextures* m_OutputRecord = nullptr;
};
