/*
 * Checks that a particle renderer loads its stored form and writes the same bytes back.
 * StoredParticleSystemRenderer mirrors the serialized fields by hand; the first test writes it
 * out, loads it into a fresh renderer through each of three readers, and compares the settings and
 * then the bytes. The second test pins the names, types and flags at the end of the type tree.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/RendererStoredForm.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <string>

namespace
{
    // The renderer's fields after the renderer base, written field by field.
    struct StoredParticleSystemRenderer : StoredRenderer
    {
        // The fractions are exact in binary, so CHECK_EQUAL can compare them. They also lie inside
        // the ranges CheckConsistency keeps (0.125 is below 0.75, bending 0.25 is within 0 to 1),
        // so clamping would leave them alone.
        uint16_t renderMode = 4;
        uint16_t sortMode = 2;
        float minParticleSize = 0.125F;
        float maxParticleSize = 0.75F;
        float cameraVelocityScale = 1.5F;
        float velocityScale = 2.5F;
        float lengthScale = 3.5F;
        float sortingFudge = -4.0F;
        float normalDirection = 0.25F;
        int renderAlignment = 2;
        Vector3f pivot{1, -2, 3};
        PPtr<Mesh> meshes[4];

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // Order counts: the base fields come first and the rest follow as the renderer writes
            // them, because the test compares whole byte arrays.
            StoredRenderer::Transfer(transfer);
            transfer.Transfer(renderMode, "m_RenderMode");
            transfer.Transfer(sortMode, "m_SortMode");
            transfer.Transfer(minParticleSize, "m_MinParticleSize");
            transfer.Transfer(maxParticleSize, "m_MaxParticleSize");
            transfer.Transfer(cameraVelocityScale, "m_CameraVelocityScale");
            transfer.Transfer(velocityScale, "m_VelocityScale");
            transfer.Transfer(lengthScale, "m_LengthScale");
            transfer.Transfer(sortingFudge, "m_SortingFudge");
            transfer.Transfer(normalDirection, "m_NormalDirection");
            transfer.Transfer(renderAlignment, "m_RenderAlignment");
            transfer.Transfer(pivot, "m_Pivot");
            transfer.Transfer(meshes[0], "m_Mesh");
            transfer.Transfer(meshes[1], "m_Mesh1");
            transfer.Transfer(meshes[2], "m_Mesh2");
            transfer.Transfer(meshes[3], "m_Mesh3");
        }
    };

    typedef dynamic_array<std::uint8_t> Bytes;
}

SUITE(ParticleSystemRendererStoredFormTests)
{
    TEST_FIXTURE(TestFixtureBase, EveryReaderTakesTheStoredForm_AndWritesItBack)
    {
        typedef void Reader(StoredParticleSystemRenderer&, ParticleSystemRenderer&);
        // The two streamed readers return a byte count that must equal the size written, so a
        // field that is left out or read with the wrong width fails even if the values happen to
        // look right.
        Reader* const readers[] = {
            [](StoredParticleSystemRenderer& s, ParticleSystemRenderer& r) { CHECK_EQUAL(WriteStoredForm<false>(s).size(), ReadStoredFormStreamed<false>(s, r)); },
            [](StoredParticleSystemRenderer& s, ParticleSystemRenderer& r) { CHECK_EQUAL(WriteStoredForm<true>(s).size(), ReadStoredFormStreamed<true>(s, r)); },
            [](StoredParticleSystemRenderer& s, ParticleSystemRenderer& r) { ReadStoredFormSafely(s, "ParticleSystemRenderer", r); },
        };
        Mesh* mesh = NewTestObject<Mesh>(true);
        StoredParticleSystemRenderer stored;
        // Only slot 2 is filled, behind two empty ones, so GetMesh(2) below shows that references
        // keep their stored slot. Packing to the front concerns the cached pointers alone.
        stored.meshes[2] = PPtr<Mesh>(mesh);
        const Bytes expected = WriteStoredForm<false>(stored);
        for (Reader* read : readers)
        {
            // A new renderer for each reader, so values left by one cannot satisfy the checks of
            // the next.
            ParticleSystemRenderer* renderer = NewTestObject<ParticleSystemRenderer>(true);
            read(stored, *renderer);
            const ParticleSystemRendererData& data = renderer->GetData();
            CHECK_EQUAL(4, data.renderMode);
            CHECK_EQUAL(2, data.sortMode);
            CHECK_EQUAL(0.125F, data.minParticleSize);
            CHECK_EQUAL(0.75F, data.maxParticleSize);
            CHECK_EQUAL(1.5F, data.cameraVelocityScale);
            CHECK_EQUAL(2.5F, data.velocityScale);
            CHECK_EQUAL(3.5F, data.lengthScale);
            CHECK_EQUAL(-4.0F, renderer->GetSortingFudge());
            CHECK_EQUAL(0.25F, data.normalDirection);
            CHECK_EQUAL(2, data.renderAlignment);
            CHECK(data.pivot == Vector3f(1, -2, 3));
            CHECK(renderer->GetMesh(2) == PPtr<Mesh>(mesh));
            // The sorting order is no field of the struct above; it shows that the base part was
            // read as well.
            CHECK_EQUAL(-7, renderer->GetSortingOrder());

            const Bytes written = WriteStoredForm<false>(*renderer);
            // The sizes must agree before the arrays are compared, since the comparison reads
            // expected.size() bytes from both.
            REQUIRE CHECK_EQUAL(expected.size(), written.size());
            CHECK_ARRAY_EQUAL(expected.data(), written.data(), int(expected.size()));
        }
    }

    TEST_FIXTURE(TestFixtureBase, TypeTree_TheSettingsTypesAndThePivotsFlag)
    {
        ParticleSystemRenderer* renderer = NewTestObject<ParticleSystemRenderer>(true);
        const std::string fields = RendererTypeTreeFields(*renderer);
        // Entries read name:type:flags. The list starts at the base's last field, so a field
        // slipped in between the base and the render mode would show.
        const std::string tail =
            "m_SortingOrder:SInt16:1 m_RenderMode:UInt16:0 m_SortMode:UInt16:0 m_MinParticleSize:float:0 "
            "m_MaxParticleSize:float:0 m_CameraVelocityScale:float:0 m_VelocityScale:float:0 m_LengthScale:float:0 "
            "m_SortingFudge:float:0 m_NormalDirection:float:0 m_RenderAlignment:int:0 m_Pivot:Vector3f:2097152 "
            "m_Mesh:PPtr<Mesh>:0 m_Mesh1:PPtr<Mesh>:0 m_Mesh2:PPtr<Mesh>:0 m_Mesh3:PPtr<Mesh>:0 ";
        // Guards the subtraction below, which is unsigned and would wrap if the tree were shorter
        // than the tail.
        REQUIRE CHECK(fields.size() > tail.size());
        CHECK_EQUAL(tail, fields.substr(fields.size() - tail.size()));
    }
}
