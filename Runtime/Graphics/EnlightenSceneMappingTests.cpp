/*
 * Tests the scene mapping's lookups, its growth and shrinking, the scene range helpers, the
 * lightmap index shift and the reading of version one GI settings. Most mapping tests build a
 * small regular mapping, copy one of its lists, plant an odd value in the copy and hand it back
 * through a setter, because the getters give read-only access. Expected values are tied to list
 * positions, so they show which entry an answer came from. The settings test instead writes an
 * older layout to bytes and reads it into the current type.
 */
#include <UnitTest++/UnitTest++.h>
#include <climits>
#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Graphics/GISettings.h"
#include "Runtime/Graphics/testing/RealtimeGITestSupport.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <vector>

namespace
{
    using gitest::InputHash;
    using gitest::MakeMapping;
    using gitest::RadiosityHash;

    // A terrain (instance ID 500) split into nx x ny chunk systems.
    EnlightenSceneMapping MakeTerrainMapping(int nx, int ny, int chunkSystems)
    {
        EnlightenSceneMapping mapping = MakeMapping(chunkSystems, chunkSystems, 100);
        dynamic_array<EnlightenRendererInformation> renderers(mapping.GetRenderers(), kMemTempAlloc);
        renderers[0].renderer.SetInstanceID(500);
        renderers[0].instanceHash = Hash128(55, 55);
        // Handing the list back through SetRenderers also rebuilds the lookup table, so that ID
        // 500 can be found.
        mapping.SetRenderers(renderers);
        dynamic_array<EnlightenTerrainChunksInformation> chunks(kMemTempAlloc);
        EnlightenTerrainChunksInformation terrain;
        // The entry starts at system 0 whatever the counts say, so callers can ask for more chunks
        // than there are systems.
        terrain.firstSystemId = 0;
        terrain.numChunksInX = nx;
        terrain.numChunksInY = ny;
        chunks.push_back(terrain);
        mapping.SetTerrainChunks(chunks);
        return mapping;
    }

    // Writes the fields of a version one settings object under their stored names. The flag
    // hasDynamicEnv decides whether that field exists in the data at all, which differs from
    // storing false.
    struct StoredGISettings
    {
        int version = 1;
        bool hasDynamicEnv = true;
        bool dynamicEnv = false;
        // Gives the stored data the type name of the settings that will be read from it.
        static const char* GetTypeString() { return "GISettings"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(version);
            float bounce = 2.0F, scale = 1.0F, boost = 1.0F, threshold = 1.0F;
            transfer.Transfer(bounce, "m_BounceScale");
            transfer.Transfer(scale, "m_IndirectOutputScale");
            transfer.Transfer(boost, "m_AlbedoBoost");
            transfer.Transfer(threshold, "m_TemporalCoherenceThreshold");
            if (hasDynamicEnv)
                transfer.Transfer(dynamicEnv, "m_DynamicEnv");
            bool baked = true, realtime = true;
            transfer.Transfer(baked, "m_EnableBakedLightmaps");
            transfer.Transfer(realtime, "m_EnableRealtimeLightmaps");
            // The bools take single bytes, so the data is padded after them.
            transfer.Align();
        }
    };

}

SUITE(EnlightenSceneMappingTests)
{
    TEST(RendererListedTwice_EveryLookupFindsTheLowerIndex)
    {
        EnlightenSceneMapping mapping = MakeMapping(3, 1, 10);
        dynamic_array<EnlightenRendererInformation> renderers(mapping.GetRenderers(), kMemTempAlloc);
        renderers[2].renderer.SetInstanceID(12);  // entry 1's renderer again, in system 2
        mapping.SetRenderers(renderers);
        const EnlightenRendererInformation* info = mapping.GetRendererInformation(12);
        REQUIRE CHECK(info != nullptr);
        // Compares addresses, because an equal copy at another position would not prove which
        // entry was found.
        CHECK(info == &mapping.GetRenderers()[1]);
        // Entry 1 belongs to system 1 and the duplicate to system 2, so this hash shows which of
        // them was followed.
        CHECK(mapping.GetInputSystemHash(12) == InputHash(1));
        CHECK(mapping.GetInstanceHash(12) == Hash128(11, 3));
        CHECK(mapping.GetRendererInformation(13) == nullptr);
        CHECK(mapping.GetInstanceHash(13) == Hash128());
        CHECK(mapping.GetRadiosityHashForRenderer(nullptr) == Hash128());
    }

    TEST(OutOfRangeIndices_AnswerNullZeroFalseOrTheZeroHash)
    {
        EnlightenSceneMapping mapping = MakeMapping(2, 1, 10);
        CHECK(mapping.GetRenderersBegin(-1) == nullptr);
        // With two systems, ID 2 is the first one past the end.
        CHECK(mapping.GetRenderersBegin(2) == nullptr);
        CHECK_EQUAL(0, mapping.GetRenderersSize(-1));
        CHECK_EQUAL(0, mapping.GetRenderersSize(2));
        CHECK(mapping.GetRenderersBegin(1) == &mapping.GetRenderers()[1]);

        // A file's system naming an atlas, or a renderer naming a system, that is not there.
        dynamic_array<EnlightenSystemInformation> systems(mapping.GetSystems(), kMemTempAlloc);
        systems[1].atlasIndex = 7;
        // Just two renderers are listed, so this start lies outside and GetRenderersBegin(0) has
        // to give null.
        systems[0].rendererIndex = 40;
        mapping.SetSystems(systems);
        dynamic_array<EnlightenRendererInformation> renderers(mapping.GetRenderers(), kMemTempAlloc);
        // This entry has instance ID 12. The renderer is still found, but its system is not, so
        // the input hash below is zero.
        renderers[1].systemId = 9;
        mapping.SetRenderers(renderers);
        CHECK(mapping.GetSystemAtlasForInputSystemHash(InputHash(1)) == nullptr);
        CHECK(mapping.GetSystemAtlas(nullptr) == nullptr);
        CHECK(mapping.GetRenderersBegin(0) == nullptr);
        CHECK(mapping.GetInputSystemHash(12) == Hash128());
        CHECK_EQUAL(-1, mapping.GetSystemIdFromInputSystemHash(InputHash(5)));
        CHECK(mapping.RadiositySystemExists(RadiosityHash(1)));
        CHECK(!mapping.RadiositySystemExists(RadiosityHash(5)));
    }

    TEST(RenderersSize_IsTheStoredCountBoundedByTheEntriesFromTheFirst)
    {
        struct Case
        {
            // Index and size are planted in system 0. An index of 1 with size 40 leaves entries 1
            // and 2, so 2 is expected; index 3 is one past the end and gives 0. The size
            // 0xFFFFFFFF would be -1 if it were converted to int before being bounded.
            unsigned int index, size;
            int expected;
        };
        // Three renderer entries.
        const Case cases[] = {
            {0, 3, 3}, {1, 2, 2}, {0, 0, 0}, {1, 40, 2}, {2, 0xFFFFFFFFu, 1}, {3, 1, 0}, {0xFFFFFFFFu, 5, 0},
        };
        for (const Case& c : cases)
        {
            EnlightenSceneMapping mapping = MakeMapping(3, 1, 10);
            dynamic_array<EnlightenSystemInformation> systems(mapping.GetSystems(), kMemTempAlloc);
            systems[0].rendererIndex = c.index;
            systems[0].rendererSize = c.size;
            mapping.SetSystems(systems);
            CHECK_EQUAL(c.expected, mapping.GetRenderersSize(0));
            const EnlightenRendererInformation* first = mapping.GetRenderersBegin(0);
            // An index inside the list yields a pointer even when the count is 0, as in the row
            // {0, 0, 0}.
            CHECK_EQUAL(c.expected > 0 || c.index < 3, first != nullptr);
        }
    }

    TEST(TerrainChunks_UVScaleOffsetByChunk_AndBadChunkDataAnswersFalse)
    {
        const EnlightenSceneMapping mapping = MakeTerrainMapping(2, 2, 4);
        struct Case
        {
            int system;
            Vector4f st;
        };
        // Chunk 1 moves the offset along x and chunk 2 along y, which fixes the row order of the
        // systems.
        const Case cases[] = {{0, Vector4f(0.5F, 0.5F, 0, 0)}, {1, Vector4f(0.5F, 0.5F, 0.5F, 0)},
                              {2, Vector4f(0.5F, 0.5F, 0, 0.5F)}, {3, Vector4f(0.5F, 0.5F, 0.5F, 0.5F)}};
        for (const Case& c : cases)
        {
            Vector4f st;
            REQUIRE CHECK(mapping.GetTerrainChunkUVST(st, 500, InputHash(c.system)));
            CHECK(st == c.st);
        }
        int systemId = -1, nx = 0, ny = 0;
        // The null pointer checks that a caller may leave out a count.
        CHECK(mapping.GetTerrainMainChunkSystemId(systemId, 500, &nx, nullptr));
        CHECK_EQUAL(0, systemId);
        CHECK_EQUAL(2, nx);
        CHECK(mapping.GetTerrainNumChunks(nx, ny, InputHash(0)));
        // Hash 1 belongs to the second chunk, and this query answers for the first chunk's system
        // only.
        CHECK(!mapping.GetTerrainNumChunks(nx, ny, InputHash(1)));
        CHECK(mapping.GetTerrainInstanceHash(500) == Hash128(55, 55));
        // A terrain mapped as one plain renderer.
        CHECK(mapping.GetTerrainInstanceHash(102) == Hash128(101, 3));
        CHECK(mapping.GetTerrainInstanceHash(999) == Hash128());

        struct BadCase
        {
            int nx, ny, systems;
        };
        // Zero or negative counts, and more chunks than systems.
        const BadCase bad[] = {{0, 2, 4}, {2, -1, 4}, {4, 4, 4}, {65536, 65536, 4}};
        // No system has the hash looked for, so the search runs until something else stops it. For
        // 4 x 4 chunks over 4 systems that is the missing fifth system; for 65536 x 65536 the
        // count of 2^32 must neither overflow nor be walked to its end.
        for (const BadCase& b : bad)
        {
            const EnlightenSceneMapping broken = MakeTerrainMapping(b.nx, b.ny, b.systems);
            Vector4f st;
            CHECK(!broken.GetTerrainChunkUVST(st, 500, InputHash(7)));
        }
        // A damaged entry before a sound one of the same terrain: the sound one answers.
        EnlightenSceneMapping damagedFirst = MakeTerrainMapping(2, 2, 4);
        dynamic_array<EnlightenTerrainChunksInformation> entries(damagedFirst.GetTerrainChunks(), kMemTempAlloc);
        entries.insert(entries.begin(), entries[0]);
        // Only the front copy is damaged; the entry behind it keeps its 2 x 2 chunks.
        entries[0].numChunksInX = 0;
        damagedFirst.SetTerrainChunks(entries);
        Vector4f found;
        CHECK(damagedFirst.GetTerrainChunkUVST(found, 500, InputHash(1)));
        CHECK(found == Vector4f(0.5F, 0.5F, 0.5F, 0));
        EnlightenSceneMapping noSystems = MakeTerrainMapping(2, 2, 4);
        // Renderer 500 is still listed, but a terrain is reached through its first system, and
        // that is gone.
        noSystems.SetSystems(dynamic_array<EnlightenSystemInformation>(kMemTempAlloc));
        CHECK(!noSystems.GetTerrainMainChunkSystemId(systemId, 500, nullptr, nullptr));
    }

    TEST(AppendThenErase_ShiftsIndicesAndRestoresTheMappingExactly)
    {
        // The first mapping brings 2 systems and 2 atlases, the second 3 systems that share 2
        // atlases. Its input hashes start at 10, so they cannot be mistaken for those of the
        // first.
        const EnlightenSceneMapping a = MakeMapping(2, 1, 10);
        const EnlightenSceneMapping b = MakeMapping(3, 2, 50, 10);
        EnlightenSceneMapping merged = a;
        // Gives the first scene its own range before the append, so that it is range 0 and can be
        // erased later.
        merged.SetSceneHandle(1);
        merged.Append(2, b);
        REQUIRE CHECK_EQUAL(5, merged.GetSystemCount());
        CHECK_EQUAL(4, merged.GetAtlasCount());
        for (int s = 2; s < 5; ++s)
        {
            // System s of the merged list was system s - 2 of the appended mapping, hence the hash
            // 10 + s - 2.
            CHECK_EQUAL(s, merged.GetSystemIdFromInputSystemHash(InputHash(10 + s - 2)));
            CHECK_EQUAL(unsigned(s), merged.GetSystems()[s].rendererIndex);
            CHECK_EQUAL(s, merged.GetRenderers()[s].systemId);
        }
        // Atlas 0 of the appended mapping, moved up by the 2 atlases before it; its atlas 1
        // becomes 3 in the same way.
        CHECK_EQUAL(2, merged.GetSystems()[2].atlasIndex);
        CHECK_EQUAL(3, merged.GetSystems()[4].atlasIndex);
        // The appended mapping's second atlas starts at its system 2, which is now 2 + 2 = 4.
        CHECK_EQUAL(4, merged.GetSystemAtlases()[3].firstSystemId);
        CHECK(merged.GetRendererInformation(54) == &merged.GetRenderers()[4]);
        CHECK_EQUAL(1, merged.FindSceneIndex(2));

        // Works on a copy, so that both erasures begin with the same merged mapping.
        EnlightenSceneMapping eraseLast = merged;
        const RemapLightmapIndex none = eraseLast.Erase(1);
        // Erasing the last scene returns the default shift, which moves no index.
        CHECK_EQUAL(0xFFFFFFFFu, none.first);
        CHECK_EQUAL(0, none.offset);
        REQUIRE CHECK_EQUAL(2, eraseLast.GetSystemCount());
        CHECK_EQUAL(2, eraseLast.GetAtlasCount());
        for (int s = 0; s < 2; ++s)
        {
            // Comparing raw bytes covers all fields at once, hashes included.
            CHECK(std::memcmp(&a.GetSystems()[s], &eraseLast.GetSystems()[s], sizeof(EnlightenSystemInformation)) == 0);
            CHECK(std::memcmp(&a.GetRenderers()[s], &eraseLast.GetRenderers()[s], sizeof(EnlightenRendererInformation)) == 0);
            CHECK(std::memcmp(&a.GetSystemAtlases()[s], &eraseLast.GetSystemAtlases()[s],
                              sizeof(EnlightenSystemAtlasInformation)) == 0);
        }
        CHECK(eraseLast.GetRendererInformation(54) == nullptr);

        EnlightenSceneMapping eraseFirst = merged;
        const RemapLightmapIndex shift = eraseFirst.Erase(0);
        // Atlases 0 and 1 went away, so lightmap indices from 2 on drop by 2.
        CHECK_EQUAL(2u, shift.first);
        CHECK_EQUAL(-2, shift.offset);
        REQUIRE CHECK_EQUAL(3, eraseFirst.GetSystemCount());
        CHECK_EQUAL(0, eraseFirst.GetSystems()[0].atlasIndex);
        CHECK_EQUAL(1, eraseFirst.GetSystems()[2].atlasIndex);
        CHECK_EQUAL(0u, eraseFirst.GetSystems()[0].rendererIndex);
        // This was renderer 4 with system 4; the entry moved down two places and its system ID
        // dropped by 2 as well.
        CHECK_EQUAL(2, eraseFirst.GetRenderers()[2].systemId);
        CHECK_EQUAL(2, eraseFirst.GetSystemAtlases()[1].firstSystemId);
        CHECK_EQUAL(0, eraseFirst.GetSceneRanges()[0].firstIndex);
        CHECK_EQUAL(0, eraseFirst.FindSceneIndex(2));

        // An index past the ranges erases nothing.
        const RemapLightmapIndex outside = eraseFirst.Erase(5);
        CHECK_EQUAL(0, outside.offset);
        CHECK_EQUAL(3, eraseFirst.GetSystemCount());
    }

    TEST(Erase_RangeReachingPastTheArrays_NeverRemovesPastTheirEnd)
    {
        EnlightenSceneMapping mapping = MakeMapping(3, 1, 10);
        mapping.SetSceneHandle(1);
        dynamic_array<EnlightenSystemInformation> systems(mapping.GetSystems(), kMemTempAlloc);
        // System 2's renderers would end at 2 + 1000 = 1002, though the list has 3 entries.
        systems[2].rendererSize = 1000;  // the file claims far more renderers
        // The atlas run then reaches from 0 to 900, and just the 3 existing atlases can be
        // removed.
        systems[2].atlasIndex = 900;
        mapping.SetSystems(systems);
        mapping.Erase(0);
        CHECK_EQUAL(0, mapping.GetSystemCount());
        CHECK(mapping.GetRenderers().empty());
        CHECK(mapping.GetSystemAtlases().empty());
    }

    // Stored indices can hold anything: shifting them wraps in 32 bits.
    TEST(Erase_ShiftsExtremeStoredIndicesByWrapping)
    {
        EnlightenSceneMapping merged = MakeMapping(2, 1, 10);
        merged.SetSceneHandle(1);
        merged.Append(2, MakeMapping(3, 2, 50, 10));
        dynamic_array<EnlightenRendererInformation> renderers(merged.GetRenderers(), kMemTempAlloc);
        // Erasing 2 systems shifts this by -2, which wraps around to INT_MAX - 1. The entry itself
        // moves from position 4 to 2.
        renderers[4].systemId = INT_MIN;
        merged.SetRenderers(renderers);
        dynamic_array<EnlightenSystemInformation> systems(merged.GetSystems(), kMemTempAlloc);
        // INT_MIN + 1 lowered by the 2 removed atlases wraps to INT_MAX.
        systems[4].atlasIndex = INT_MIN + 1;
        merged.SetSystems(systems);

        merged.Erase(0);
        REQUIRE CHECK_EQUAL(3, merged.GetSystemCount());
        CHECK_EQUAL(INT_MAX - 1, merged.GetRenderers()[2].systemId);
        CHECK_EQUAL(INT_MAX, merged.GetSystems()[2].atlasIndex);

        // An erased range whose atlases span 2^31: the lightmap shift wraps too.
        EnlightenSceneMapping wide = MakeMapping(2, 1, 10);
        wide.SetSceneHandle(1);
        wide.Append(2, MakeMapping(3, 2, 50, 10));
        dynamic_array<EnlightenSystemInformation> wideSystems(wide.GetSystems(), kMemTempAlloc);
        // The run from INT_MIN to -1 counts 2^31 atlases. Its negative, -2^31, still fits in 32
        // bits and is the INT_MIN expected below.
        wideSystems[0].atlasIndex = INT_MIN;
        wideSystems[1].atlasIndex = -1;
        wide.SetSystems(wideSystems);
        const RemapLightmapIndex shift = wide.Erase(0);
        CHECK_EQUAL(INT_MIN, shift.offset);
    }

    TEST(SceneRanges_SetSceneHandleWithoutSystemsLeavesNone_MainRangeKeepsTheListForCountZero)
    {
        EnlightenSceneMapping empty;
        empty.SetSceneHandle(4);
        CHECK_EQUAL(-1, empty.FindSceneIndex(4));

        dynamic_array<SceneRange> ranges(kMemTempAlloc);
        AppendSceneRange(3, 0, 2, ranges);
        // With a count of 0 the call must leave scene 3 in the list.
        InitializeMainSceneRange(9, 0, ranges);
        CHECK_EQUAL(0, FindSceneIndex(ranges, 3));
        // A real count replaces the list, so scene 3 is gone and a single range remains.
        InitializeMainSceneRange(9, 5, ranges);
        REQUIRE CHECK_EQUAL(1u, ranges.size());
        CHECK_EQUAL(9, ranges[0].sceneHandle);
        CHECK_EQUAL(5, ranges[0].count);
        // AppendSceneRange sets no GUID, so a default one matches the range.
        CHECK(FindSceneRange(ranges, NorvoGUID()) == &ranges[0]);
    }

    TEST(RemapLightmapIndex_ShiftsInThirtyTwoBits_KeepsTheMarkers)
    {
        RemapLightmapIndex shift;
        shift.first = 2;
        shift.offset = 1000;
        // Index 1 lies below first and stays, while index 2 is the first to move.
        CHECK_EQUAL(1, shift.Apply(1));
        CHECK_EQUAL(1002, shift.Apply(2));
        // 65000 + 1000 would wrap onto 464 in 16 bits; it lands past any table.
        CHECK_EQUAL(0xFFFD, shift.Apply(65000));
        CHECK_EQUAL(0xFFFE, shift.Apply(0xFFFE));
        CHECK_EQUAL(0xFFFF, shift.Apply(0xFFFF));
        // 0xFFFD is the highest index that is not a marker, and the default shift leaves it alone.
        CHECK_EQUAL(0xFFFD, RemapLightmapIndex().Apply(0xFFFD));
    }

    TEST(GISettings_VersionOne_DynamicEnvironmentBecomesTheLightingMode)
    {
        struct Case
        {
            int version;
            bool hasField;
            bool dynamicEnv;
            unsigned mode;
        };
        // A stored false becomes mode 1 and a stored true mode 0. Data without the field also
        // gives 0, so a missing field is not the same as false.
        const Case cases[] = {{1, true, false, 1}, {1, true, true, 0}, {1, false, false, 0}};
        for (const Case& c : cases)
        {
            StoredGISettings stored;
            stored.version = c.version;
            stored.hasDynamicEnv = c.hasField;
            stored.dynamicEnv = c.dynamicEnv;
            GISettings settings;
            // No case expects 7, so a reader that left the mode alone would fail the check.
            settings.m_EnvironmentLightingMode = 7;
            TypeTree tree(kMemTempAlloc);
            // Walks the stored object once to build the type tree that describes its layout. The
            // reader needs that tree to match stored fields with those of the current type.
            ProxyTransfer proxy(tree, kNoTransferInstructionFlags, &stored, int(sizeof(stored)));
            proxy.BeginTransfer("Base", "GISettings", reinterpret_cast<char*>(&stored), kNoTransferFlags);
            stored.Transfer(proxy);
            proxy.EndTransfer();
            dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
            // The same object is then written as plain bytes, which fit the tree because both come
            // from one Transfer function.
            WriteTypeToVector(stored, &bytes, kNoTransferInstructionFlags);
            MemoryCacheReader source(bytes);
            SafeBinaryRead reader;
            CachedReader& cache = reader.Init(tree.Root(), 0, bytes.size(), kNoTransferInstructionFlags, kMemTempAlloc);
            cache.InitRead(source, 0, bytes.size());
            reader.Transfer(settings, "Base");
            cache.End();
            CHECK_EQUAL(c.mode, settings.m_EnvironmentLightingMode);
            // The bounce value comes from the stored data, so this shows that the ordinary fields
            // were read along with the converted one.
            CHECK_EQUAL(2.0F, settings.m_BounceScale);
        }
        // A settings object that was never read must start with these values.
        GISettings defaults;
        CHECK(defaults.m_EnableBakedLightmaps && defaults.m_EnableRealtimeLightmaps);
        CHECK_EQUAL(1.0F, defaults.m_IndirectOutputScale);
        CHECK_EQUAL(0u, defaults.m_EnvironmentLightingMode);
    }
}
