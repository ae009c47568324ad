#pragma once
// Pass set-up on a device that records display lists which count their
// replays; caches are emptied before the materials go.
#include "Runtime/GfxDevice/GfxDisplayList.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace materialtest
{
    // How many recorded lists are still held, counted apart from the
    // devices that recorded them, which may be gone first.
    struct ListCensus
    {
        int live = 0;
    };

    // A device that records display lists which count their replays. As
    // the client's lists, a list reaches its device when called, never when
    // released.
    class DisplayListDevice : public GfxDeviceRecording
    {
    public:
        struct CountingList : GfxDisplayList
        {
            explicit CountingList(DisplayListDevice& owner) : device(owner), census(owner.census) { ++census.live; }
            ~CountingList() override { --census.live; }
            void Call(const ShaderPropertySheet&) override { ++device.replays; }
            DisplayListDevice& device;
            ListCensus& census;
        };

        explicit DisplayListDevice(ListCensus& counted) : census(counted), liveLists(counted.live) {}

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

        ListCensus& census;
        bool canRecord = true;
        bool recordingFails = false;
        int recordings = 0;
        int replays = 0;
        // The census's count: every device of a test shares one.
        int& liveLists;
    };

    struct PassCacheFixture : MaterialFixture
    {
        PassCacheFixture() : lists(census), listScope(&lists) {}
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

        ListCensus census;
        DisplayListDevice lists;
        ScopedGfxDeviceForTests listScope;
        ShaderPassContext context;
    };
}
