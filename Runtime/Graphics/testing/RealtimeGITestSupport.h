/*
 * Stands in for the realtime GI interface in tests and builds scene mappings with predictable
 * contents. The recorder turns scheduling, sync and overlay action calls into strings in one list,
 * so a test can compare both their order and their arguments. Modes and overlay settings are kept
 * in plain public fields that a test can set or read directly. The mapping builder derives IDs,
 * hashes and atlas indices from the system number, so expected values can be computed.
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
    // "sync:<handle>" and "sync:'<key>'" in call order, and the scheduling
    // calls by name; the debug overlay is present when overlay is set.
    class RecordingEnlighten : public IEnlighten
    {
    public:
        void FastUpdateEmissive(Renderer&, const ColorRGBAf& emission) override
        {
            // Only red is recorded, in whole hundredths cut towards zero: 0.5 gives "emissive:50".
            calls.push_back("emissive:" + std::to_string(int(emission.r * 100.0f)));
        }
        bool ScheduleMaterialUpdate(int rendererInstanceID) override
        {
            calls.push_back("material:" + std::to_string(rendererInstanceID));
            // Callers always see the update as accepted.
            return true;
        }
        void SyncRuntimeData(int sceneHandle) override { calls.push_back("sync:" + std::to_string(sceneHandle)); }
        // The quotes keep a key apart from a handle: handle 3 gives "sync:3", key 3 gives
        // "sync:'3'". The key must not be null, as it is appended to a string.
        void SyncRuntimeData(const char* sceneKey) override { calls.push_back(std::string("sync:'") + sceneKey + "'"); }
        void UpdateAllMaterials() override { calls.push_back("all-materials"); }
        void ScheduleTerrainMaterialUpdate(int terrainInstanceID, const Rectf& rect) override
        {
            // Of the rectangle only the width is kept: terrain 7 with width 0.25 gives
            // "terrain:7:25".
            calls.push_back("terrain:" + std::to_string(terrainInstanceID) + ":" + std::to_string(int(rect.width * 100.0f)));
        }
        void ScheduleEnvironmentUpdate() override { calls.push_back("environment"); }
        bool GetSynchronousMode() const override { return synchronous; }
        // Stored without an entry in calls, so switching modes does not disturb a comparison of
        // the call order.
        void SetSynchronousMode(bool value) override { synchronous = value; }
        void ClearAlbedoAndEmissiveInputs() override { calls.push_back("clear-inputs"); }

        // The flag changes only this answer; overlay calls are recorded or stored whatever it
        // says.
        bool HasOverlayManager() const override { return overlay; }
        void OverlayResetTextures() override { calls.push_back("overlay-reset"); }
        bool OverlayGetCycleMode() const override { return cycleMode; }
        void OverlaySetCycleMode(bool cycle) override { cycleMode = cycle; }
        bool OverlayGetPauseCycleMode() const override { return paused; }
        void OverlaySetPauseCycleMode(bool pause) override { paused = pause; }
        int OverlayGetTextureType() const override { return textureType; }
        void OverlaySetTextureType(int type) override { textureType = type; }
        void OverlayDoCycleSkipInstances(int step) override { calls.push_back("skip-instances:" + std::to_string(step)); }
        void OverlayDoCycleSkipSystems(int step) override { calls.push_back("skip-systems:" + std::to_string(step)); }

        // Nothing here empties the list, so a test interested only in later calls has to clear it
        // first.
        std::vector<std::string> calls;
        bool synchronous = false;
        bool overlay = false;
        bool cycleMode = false;
        bool paused = false;
        int textureType = 0;
    };

    // The thousands and the second number keep the two kinds of hash apart: system 5 has (1005, 1)
    // as input hash and (2005, 2) as radiosity hash.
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
            // With firstRenderer 100 the IDs are 100, 102, 104, while the instance hashes below
            // count 100, 101, 102.
            renderer.renderer.SetInstanceID(firstRenderer + 2 * s);
            renderer.systemId = s;
            renderer.instanceHash = Hash128(uint64_t(firstRenderer + s), 3);
            renderers.push_back(renderer);
            EnlightenSystemInformation system;
            // Each pass adds one renderer and one system, so the system's number is also its
            // renderer's index.
            system.rendererIndex = unsigned(s);
            system.rendererSize = 1;
            // Integer division groups the systems: five systems, two per atlas, get atlases 0 0 1
            // 1 2. systemsPerAtlas must not be zero.
            system.atlasIndex = s / systemsPerAtlas;
            system.inputSystemHash = InputHash(hashBase + s);
            system.radiositySystemHash = RadiosityHash(hashBase + s);
            systemList.push_back(system);
            // True for the first system of each group, so atlases are added in the order
            // atlasIndex counts them. In the example systems 0, 2 and 4 start one, and the last
            // atlas holds a single system.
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
