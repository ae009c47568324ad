#pragma once
// Pass set-up on a device that records display lists which count their
// replays; caches are emptied before the materials go.
#include "Runtime/GfxDevice/GfxDisplayList.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace materialtest
{
    // A device that records display lists which count their replays.
    class DisplayListDevice : public GfxDeviceRecording
    {
    public:
        struct CountingList : GfxDisplayList
        {
            explicit CountingList(DisplayListDevice& owner) : device(owner) { ++device.liveLists; }
            ~CountingList() override { --device.liveLists; }
            void Call(const ShaderPropertySheet&) override { ++device.replays; }
            DisplayListDevice& device;
        };

        bool BeginRecording() override
        {
            ++recordings;
            return canRecord;
        }
        bool EndRecording(GfxDisplayList** out, const ShaderPropertySheet&) override
        {
            *out = recordingFails ? nullptr : new CountingList(*this);
            return !recordingFails;
        }

        bool canRecord = true;
        bool recordingFails = false;
        int recordings = 0;
        int replays = 0;
        int liveLists = 0;
    };

    struct PassCacheFixture : MaterialFixture
    {
        PassCacheFixture() : listScope(&lists) {}
        ~PassCacheFixture() override
        {
            Norvo::Material::ResetAllMaterialsCachedPasses();
            DestroyMaterials();
        }

        // Applications of a pass: each sets the shader programs once.
        size_t Applies() const { return lists.CountOf("SetShadersThreadable"); }

        ShaderKeywordSet Keywords(const char* name)
        {
            ShaderKeywordSet set;
            set.Enable(keywords::Create(name));
            return set;
        }

        const ChannelAssigns* SetUp(Norvo::Material& material, const ShaderKeywordSet& set, bool useCache = true)
        {
            context.keywords = set;
            return material.SetPassSlow(0, context, 0, useCache);
        }

        DisplayListDevice lists;
        ScopedGfxDeviceForTests listScope;
        ShaderPassContext context;
    };
}
