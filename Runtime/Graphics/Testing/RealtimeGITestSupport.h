/*
 * Lets tests see which scene syncs reach the realtime GI interface, and in what order, by
 * comparing one vector of strings. MakeMapping derives instance IDs and hashes from its arguments,
 * so calls with the same arguments give equal mappings and a shifted hashBase changes just the
 * system hashes.
 */
#pragma once
// Test-only: a realtime GI interface that records what it is told, and
// realtime GI scene mappings of a given shape.
#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Interfaces/IEnlighten.h"
#include <string>
#include <vector>

namespace gitest
{
    // "sync:<handle>" and "sync:'<key>'" in call order.
    class RecordingEnlighten : public IEnlighten
    {
    public:
        void SyncRuntimeData(int sceneHandle) override { calls.push_back("sync:" + std::to_string(sceneHandle)); }
        // The quotes keep key "3" apart from handle 3: sync:'3' against sync:3. The key must not
        // be null, as it is appended to a string.
        void SyncRuntimeData(const char* sceneKey) override { calls.push_back(std::string("sync:'") + sceneKey + "'"); }
        std::vector<std::string> calls;
    };

    // The two hash functions differ in both parts, so a mix-up shows: system 4 gives (1004, 1) and
    // (2004, 2).
    inline Hash128 InputHash(int system) { return Hash128(uint64_t(1000 + system), 1); }
    inline Hash128 RadiosityHash(int system) { return Hash128(uint64_t(2000 + system), 2); }

    // Systems with one renderer each (instance IDs firstRenderer, +2, ...),
    // systemsPerAtlas systems sharing each atlas; hashes numbered from hashBase.
    inline EnlightenSceneMapping MakeMapping(int systems, int systemsPerAtlas, int firstRenderer, int hashBase = 0)
    {
        dynamic_array<EnlightenRendererInformation> renderers(kMemTempAlloc);
        dynamic_array<EnlightenSystemInformation> systemList(kMemTempAlloc);
        dynamic_array<EnlightenSystemAtlasInformation> atlases(kMemTempAlloc);
        for (int s = 0; s < systems; ++s)
        {
            EnlightenRendererInformation renderer;
            renderer.renderer.SetInstanceID(firstRenderer + 2 * s);
            renderer.systemId = s;
            renderer.instanceHash = Hash128(uint64_t(firstRenderer + s), 3);
            renderers.push_back(renderer);
            EnlightenSystemInformation system;
            system.rendererIndex = unsigned(s);
            system.rendererSize = 1;
            // Five systems, two to an atlas, get the indices 0, 0, 1, 1, 2. systemsPerAtlas must
            // not be zero.
            system.atlasIndex = s / systemsPerAtlas;
            system.inputSystemHash = InputHash(hashBase + s);
            system.radiositySystemHash = RadiosityHash(hashBase + s);
            systemList.push_back(system);
            // The first system of a group adds the atlas, in that example systems 0, 2 and 4, so
            // atlasIndex matches the position in the list.
            if (s % systemsPerAtlas == 0)
            {
                EnlightenSystemAtlasInformation atlas;
                atlas.atlasSize = 64;
                atlas.firstSystemId = s;
                atlases.push_back(atlas);
            }
        }
        EnlightenSceneMapping mapping;
        mapping.SetSystems(systemList);
        mapping.SetSystemAtlases(atlases);
        mapping.SetRenderers(renderers);
        return mapping;
    }
}
