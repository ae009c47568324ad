/*
 * Chooses which back end builds a GPU program and holds the by-products of that build. A program
 * type and a device are mapped to a family, whose registered maker does the work; without a
 * matching family or a maker the result is null. CreateGpuProgram asks about the real device and
 * CheckGpuProgramUsable about the current one, both through the same mapping.
 * CreateGpuProgramOutput owns the parameters and channel assigns until they are taken.
 */
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include <atomic>

// Frees just the two blocks created through this class; the property name set, the shader name and
// m_Extra are left alone.
CreateGpuProgramOutput::~CreateGpuProgramOutput()
{
    NORVO_DELETE(m_Params, kMemShader);
    NORVO_DELETE(m_ChannelAssigns, kMemShader);
}

GpuProgramParameters& CreateGpuProgramOutput::CreateParams()
{
    // A second call replaces the block, so references from an earlier call are invalid after it.
    NORVO_DELETE(m_Params, kMemShader);
    m_Params = NORVO_NEW(GpuProgramParameters, kMemShader)();
    return *m_Params;
}

ChannelAssigns& CreateGpuProgramOutput::CreateChannelAssigns()
{
    NORVO_DELETE(m_ChannelAssigns, kMemShader);
    m_ChannelAssigns = NORVO_NEW(ChannelAssigns, kMemShader)();
    return *m_ChannelAssigns;
}

GpuProgramParameters* CreateGpuProgramOutput::TakeParams()
{
    GpuProgramParameters* params = m_Params;
    // Clearing the pointer hands ownership to the caller; otherwise the destructor would free the
    // block as well. Without a block, or on a second call, the result is null.
    m_Params = nullptr;
    return params;
}

namespace
{
    // Start out null, and are atomic so that registration and lookup may happen on different
    // threads.
    std::atomic<GpuProgramMaker> gMakers[kGpuProgramFamilyCount];

    bool IsGLCoreFamily(GfxDeviceRenderer renderer)
    {
        return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
               renderer == kGfxRendererOpenGLCore;
    }

    // Whether a device of the OpenGL core family at level runs programs of
    // type 2 to 8.
    bool GLCoreFamilyRuns(ShaderGpuProgramType type, int level, const GraphicsCapsGLES& gles)
    {
        // Each core type has a lowest level: level 9 accepts GLCore32 and GLCore41 but not
        // GLCore43. For the ES types a capability flag can also admit a level outside the range.
        switch (type)
        {
            case kShaderGpuProgramGLES31AEP: return level == kGfxLevelES31AEP || gles.hasES31Compatibility;
            case kShaderGpuProgramGLES31: return (level >= kGfxLevelES31 && level <= kGfxLevelES31AEP) || gles.hasES31Compatibility;
            case kShaderGpuProgramGLES3: return (level >= kGfxLevelES3 && level <= kGfxLevelES31AEP) || gles.hasES3Compatibility;
            case kShaderGpuProgramGLES: return (level >= kGfxLevelES2 && level <= kGfxLevelES31AEP) || gles.hasES2Compatibility;
            case kShaderGpuProgramGLCore32: return level >= 6 && level <= 13;
            case kShaderGpuProgramGLCore41: return level >= 9 && level <= 13;
            case kShaderGpuProgramGLCore43: return level >= 11 && level <= 13;
            default: return false;
        }
    }

    // The family that creates programs of type on a device, or -1.
    int FamilyFor(ShaderGpuProgramType type, const GfxDevice* device)
    {
        if (device == nullptr)
            return -1;
        const GfxDeviceRenderer renderer = device->GetRenderer();
        if (type == kShaderGpuProgramGLLegacy)
            return renderer == kGfxRendererOpenGL ? kGpuProgramFamilyGLLegacy : -1;
        if (type >= kShaderGpuProgramGLES31AEP && type <= kShaderGpuProgramGLCore43)
        {
            if (IsGLCoreFamily(renderer) && GLCoreFamilyRuns(type, device->GetDeviceLevel(), GetGraphicsCaps().gles))
                return kGpuProgramFamilyGLES;
            return -1;
        }
        if (type == kShaderGpuProgramMetalVS || type == kShaderGpuProgramMetalFS)
            return renderer == kGfxRendererMetal ? kGpuProgramFamilyMetal : -1;
        return -1;
    }

    bool IsRecognised(ShaderGpuProgramType type)
    {
        return type >= kShaderGpuProgramGLLegacy && type < kShaderGpuProgramCount;
    }
}

void SetGpuProgramMaker(GpuProgramFamily family, GpuProgramMaker maker)
{
    // An out-of-range family is ignored; storing a null maker unregisters the family.
    if (family >= 0 && family < kGpuProgramFamilyCount)
        gMakers[family].store(maker);
}

GpuProgram* CreateGpuProgram(ShaderGpuProgramType type, const dynamic_array<uint8_t>& source,
                             CreateGpuProgramOutput& output)
{
    if (!IsRecognised(type))
    {
        WarningString("GpuProgram creation error: shader program type is unrecognised. You might have a "
                      "precompiled shader asset from an old Norvo version.");
        return nullptr;
    }
    const int family = FamilyFor(type, GetRealGfxDevice());
    if (family < 0)
        return nullptr;
    // Loaded once, so the null test and the call see the same pointer even if the maker is
    // replaced in between.
    GpuProgramMaker maker = gMakers[family].load();
    return maker != nullptr ? maker(type, source, output) : nullptr;
}

int CheckGpuProgramUsable(ShaderGpuProgramType type)
{
    const GfxDevice* device = GetGfxDevice();
    // The null renderer accepts every type, so this test comes before the type is looked at.
    if (device != nullptr && device->GetRenderer() == kGfxRendererNull)
        return 0;
    // Unrecognised types answer 0 here too; the warning about them comes from CreateGpuProgram.
    if (!IsRecognised(type))
        return 0;
    // Without a current device the family is -1, so a recognised type answers 1.
    return FamilyFor(type, device) >= 0 ? 0 : 1;
}
