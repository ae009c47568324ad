/*
 * Checks the texture fills, their argument checks and the dynamic emission path on buffers laid
 * out by hand as raw bytes. ColourBuffer builds a counted colour buffer and MaterialFixture builds
 * the record block with a matching workspace; the tests cast these bytes to the kit's types and
 * read results back through GetColours. In the flat float array, entry k starts at float 4k, which
 * is how the indices in the checks are to be read.
 */
#include "Platform/GIKit/EnlightenMaterialBuffers.h"

#include <UnitTest++/UnitTest++.h>

#include <cstring>
#include <vector>

namespace
{
    // A colour buffer of count entries starting at start.
    std::vector<uint8_t> ColourBuffer(uint32_t count, float start)
    {
        // A 16-byte header and 16 bytes per colour; the zero fill covers the unused header bytes.
        std::vector<uint8_t> bytes(16 + size_t(count) * 16, 0);
        std::memcpy(bytes.data(), &count, 4);
        for (uint32_t k = 0; k < count * 4; ++k)
        {
            const float value = start;
            std::memcpy(bytes.data() + 16 + k * 4, &value, 4);
        }
        return bytes;
    }

    // Cluster material data with guid records {object, first, count} and a
    // workspace of one slot per record.
    struct MaterialFixture
    {
        // Copied whole into the block below, so its layout must match the 24-byte stored record.
        struct Record
        {
            Geo::GeoGuid object;
            uint32_t first, count;
        };
        // The default storedCount stands for the real number of records; another value makes the
        // block state a count it does not hold.
        explicit MaterialFixture(const std::vector<Record>& records, uint32_t storedCount = ~0u)
        {
            // The fields a test does not fill stay null or zero.
            std::memset(static_cast<void*>(&data), 0, sizeof(data));
            const uint32_t count = storedCount == ~0u ? uint32_t(records.size()) : storedCount;
            // Sized by the records really given, so the block's length stays true even when the
            // stated count is not.
            guids.resize(4 + records.size() * 24);
            std::memcpy(guids.data(), &count, 4);
            for (size_t r = 0; r < records.size(); ++r)
                std::memcpy(guids.data() + 4 + r * 24, &records[r], 24);
            // data points into guids, so guids must not be resized after this, and a copy of the
            // fixture would still point at the original's bytes.
            data.m_MaterialGuids.m_DataStart = guids.data();
            data.m_MaterialGuids.m_Length = int32_t(guids.size());
            // One zero colour per record. The fourth float is 0 as well, so no object starts out
            // dynamic.
            workspaceBytes = ColourBuffer(uint32_t(records.size()), 0.0f);
        }
        Enlighten::DynamicMaterialWorkspace* Workspace() { return reinterpret_cast<Enlighten::DynamicMaterialWorkspace*>(workspaceBytes.data()); }

        Enlighten::ClusterAlbedoWorkspaceMaterialData data;
        std::vector<uint8_t> guids;
        std::vector<uint8_t> workspaceBytes;
    };

    const Geo::GeoGuid kLamp = {1, 2, 3, 4};
    const Geo::GeoGuid kWall = {5, 6, 7, 8};
}

SUITE(EnlightenMaterialBuffersTests)
{
    TEST(TextureInitialisers_FillEntryKFromTexelK_AndLeaveTheRest)
    {
        // An empty record list is enough here, since the texture fills only need the workspace and
        // the data to exist.
        MaterialFixture materials({});
        // 2 × 1 texels in rows of 12 bytes; three entries, the last past the texture.
        const uint8_t texels[12] = {255, 0, 188, 255, 0, 255, 0, 51, 9, 9, 9, 9};
        Enlighten::TextureSamplerParameters texture;
        texture.m_Texels = texels;
        texture.m_Width = 2;
        texture.m_Height = 1;
        // Two texels take 8 bytes, so the four 9s at the end are row padding that no entry may
        // show.
        texture.m_RowPitch = 12;

        // 0.25 is a value none of the texels produces, so an entry or a fourth float left alone
        // can be recognised.
        std::vector<uint8_t> albedo = ColourBuffer(3, 0.25f);
        auto* albedoBuffer = reinterpret_cast<Enlighten::AlbedoBuffer*>(albedo.data());
        REQUIRE CHECK(Enlighten::InitialiseAlbedoBufferFromTexture(materials.Workspace(), &materials.data, texture, 1, albedoBuffer));
        const float* a = Enlighten::GetColours(albedoBuffer);
        // Gamma bytes become linear; the fourth float is kept.
        CHECK_CLOSE(1.0f, a[0], 1e-5f);
        CHECK_CLOSE(0.0f, a[1], 1e-5f);
        // Byte 188 is 0.737 before decoding and about 0.503 after; a fill that skipped the
        // conversion would fail here.
        CHECK_CLOSE(0.5029f, a[2], 1e-3f);
        CHECK_EQUAL(0.25f, a[3]);
        // Float 5 is the green of entry 1, taken from the second texel's 255.
        CHECK_CLOSE(1.0f, a[5], 1e-5f);
        // Floats 8 to 11 are entry 2, which lies past the two texels.
        for (int c = 8; c < 12; ++c)
            CHECK_EQUAL(0.25f, a[c]);

        std::vector<uint8_t> emissive = ColourBuffer(3, 0.0f);
        auto* emissiveBuffer = reinterpret_cast<Enlighten::EmissiveBuffer*>(emissive.data());
        REQUIRE CHECK(Enlighten::InitialiseEmissiveBufferFromTexture(materials.Workspace(), &materials.data, texture, 97.0f, 1, emissiveBuffer));
        const float* e = Enlighten::GetColours(emissiveBuffer);
        // RGBM: rgb × m × 97.
        CHECK_CLOSE(97.0f, e[0], 1e-3f);
        // The first texel's alpha is 255, so the multiplier is the full 97 and byte 188 stays
        // linear, with no gamma step.
        CHECK_CLOSE(97.0f * 188.0f / 255.0f, e[2], 1e-3f);
        // The second texel's alpha is 51, and 51 / 255 = 0.2.
        CHECK_CLOSE(97.0f * 0.2f, e[5], 1e-3f);
        CHECK_EQUAL(0.0f, e[8]);
    }

    TEST(TextureInitialisers_RefuseBadArguments)
    {
        MaterialFixture materials({});
        const uint8_t texels[16] = {};
        std::vector<uint8_t> albedo = ColourBuffer(4, 0.5f);
        auto* buffer = reinterpret_cast<Enlighten::AlbedoBuffer*>(albedo.data());
        // Each row breaks a single rule and keeps the others, so a refusal can be put down to that
        // rule. With width -2, for instance, the pitch of 8 is still large enough.
        struct Case
        {
            const char* name;
            const void* texels;
            int width, height, pitch, scale;
        };
        const Case cases[] = {
            {"no texels", nullptr, 2, 2, 8, 1},
            {"pitch shorter than a row", texels, 2, 2, 4, 1},
            {"negative width", texels, -2, 2, 8, 1},
            {"scale 2", texels, 2, 2, 8, 2},
        };
        for (const Case& c : cases)
        {
            Enlighten::TextureSamplerParameters texture;
            texture.m_Texels = c.texels;
            texture.m_Width = c.width;
            texture.m_Height = c.height;
            texture.m_RowPitch = c.pitch;
            CHECK(!Enlighten::InitialiseAlbedoBufferFromTexture(materials.Workspace(), &materials.data, texture, c.scale, buffer));
        }
        // A texture that passes every check: two rows of 8 bytes in the 16 available. The three
        // calls after it therefore fail only through their one null pointer.
        Enlighten::TextureSamplerParameters good;
        good.m_Texels = texels;
        good.m_Width = good.m_Height = 2;
        good.m_RowPitch = 8;
        CHECK(!Enlighten::InitialiseAlbedoBufferFromTexture(nullptr, &materials.data, good, 1, buffer));
        CHECK(!Enlighten::InitialiseAlbedoBufferFromTexture(materials.Workspace(), nullptr, good, 1, buffer));
        CHECK(!Enlighten::InitialiseAlbedoBufferFromTexture(materials.Workspace(), &materials.data, good, 1, nullptr));
        // Nothing was written by the refused calls.
        CHECK_EQUAL(0.5f, Enlighten::GetColours(buffer)[0]);
    }

    TEST(DynamicEmission_ReplacesOnlyTheObjectsEntries_OnceMarkedDynamic)
    {
        // Record 0 gives the lamp entries 1 and 2, record 1 gives the wall entry 0, and entry 3
        // belongs to nobody.
        MaterialFixture materials({{kLamp, 1, 2}, {kWall, 0, 1}});
        std::vector<uint8_t> emissive = ColourBuffer(4, 0.125f);
        auto* buffer = reinterpret_cast<Enlighten::EmissiveBuffer*>(emissive.data());
        const Geo::v128 colour = {0.5f, 0.25f, 1.0f, 1.0f};
        // Stands in for the mesh and material GUIDs, which the calls do not read.
        const Geo::GeoGuid none = Geo::GeoGuid::Invalid();

        // Not dynamic yet: the colour is refused and the buffer unchanged.
        CHECK(!Enlighten::SetMaterialEmissiveColour(materials.Workspace(), &materials.data, kLamp, none, none, colour, nullptr));
        // The update succeeds even though no object is dynamic; it just has nothing to copy. Float
        // 4 is the red of entry 1, the lamp's first.
        REQUIRE CHECK(Enlighten::UpdateEmissiveBuffer(materials.Workspace(), &materials.data, buffer));
        CHECK_EQUAL(0.125f, Enlighten::GetColours(buffer)[4]);

        CHECK(Enlighten::CalcMaterialGuidsLookupWorkspaceSize(&materials.data) >= 16);
        // The order matters: the colour is accepted only after the mark, and reaches the buffer
        // only with the update. The null scratch pointer is fine because neither call uses it.
        REQUIRE CHECK(Enlighten::InitialiseMaterialEmissiveAsDynamic(materials.Workspace(), &materials.data, kLamp, none, none, nullptr));
        REQUIRE CHECK(Enlighten::SetMaterialEmissiveColour(materials.Workspace(), &materials.data, kLamp, none, none, colour, nullptr));
        REQUIRE CHECK(Enlighten::UpdateEmissiveBuffer(materials.Workspace(), &materials.data, buffer));
        const float* e = Enlighten::GetColours(buffer);
        // Entries 1 and 2 take the lamp's rgb but keep 0.125 as their fourth float. Entry 0 is
        // unchanged because the wall was never made dynamic, entry 3 because no record covers it.
        const float expected[16] = {0.125f, 0.125f, 0.125f, 0.125f, 0.5f, 0.25f, 1.0f, 0.125f,
                                    0.5f,   0.25f,  1.0f,   0.125f, 0.125f, 0.125f, 0.125f, 0.125f};
        CHECK_ARRAY_EQUAL(expected, e, 16);

        // An object no record names.
        const Geo::GeoGuid stranger = {9, 9, 9, 9};
        CHECK(!Enlighten::InitialiseMaterialEmissiveAsDynamic(materials.Workspace(), &materials.data, stranger, none, none, nullptr));
    }

    TEST(DynamicEmission_RecordRangesAndCountsFromFilesStayInsideTheBuffers)
    {
        // The record claims entries 2..1001 of a 4-entry buffer, and the
        // block claims 1000 records while it holds one.
        MaterialFixture materials({{kLamp, 2, 1000}}, 1000);
        std::vector<uint8_t> emissive = ColourBuffer(4, 0.0f);
        // Adds 64 marker bytes behind the 80 the buffer uses. The resize may move the storage, so
        // the buffer pointer is taken only afterwards.
        emissive.resize(emissive.size() + 64, 0xEE);
        auto* buffer = reinterpret_cast<Enlighten::EmissiveBuffer*>(emissive.data());
        const Geo::GeoGuid none = Geo::GeoGuid::Invalid();
        REQUIRE CHECK(Enlighten::InitialiseMaterialEmissiveAsDynamic(materials.Workspace(), &materials.data, kLamp, none, none, nullptr));
        REQUIRE CHECK(Enlighten::SetMaterialEmissiveColour(materials.Workspace(), &materials.data, kLamp, none, none, {2, 2, 2, 1}, nullptr));
        REQUIRE CHECK(Enlighten::UpdateEmissiveBuffer(materials.Workspace(), &materials.data, buffer));
        // Float 12 is the red of entry 3, the last one in the buffer: the range is shortened, not
        // rejected.
        CHECK_EQUAL(2.0f, Enlighten::GetColours(buffer)[12]);
        // Byte 80, that is 16 + 4 × 16, is the first one past the colours; a write beyond the
        // stated count would change a marker from there on.
        for (size_t i = 16 + 64; i < emissive.size(); ++i)
            CHECK_EQUAL(0xEE, int(emissive[i]));
    }
}
