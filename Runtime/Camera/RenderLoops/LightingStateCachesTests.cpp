/*
 * Checks when the lighting caches write, what they write, and that a write flushes the batch
 * first. CacheFixture keeps a recording device and a batch renderer. A test usually wipes earlier
 * writes, adds a pending object and calls a cache, then looks at three things: whether the object
 * is still pending, the device's value and the instance value. CountingRenderer stands in for
 * scene objects with or without lightmaps.
 */
#include "Runtime/Camera/RenderLoops/LightingStateCaches.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/RenderLoopStats.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include <UnitTest++/UnitTest++.h>
#include <cstring>
#include <cstdio>
#include <limits>

namespace
{
    // A minimal renderer that allows batching and has no materials. Its lightmap indices stay at
    // the base class defaults, which the tests use as the unlit case, until SetLightmaps is
    // called.
    class CountingRenderer : public BaseRenderer
    {
    public:
        CountingRenderer() : BaseRenderer(kRendererMesh) {}
        void Render(int, const ChannelAssigns&) override { ++draws; }
        void RenderMultiple(const RenderMultipleMeshData&, const ChannelAssigns&) override { ++draws; }
        bool AllowsBatching() const override { return true; }
        int GetLayer() const override { return 0; }
        int GetMaterialCount() const override { return 0; }
        PPtr<Norvo::Material> GetMaterial(int) const override { return PPtr<Norvo::Material>(); }
        void UpdateTransformInfo() override {}

        void SetLightmaps(uint16_t staticIndex, uint16_t dynamicIndex)
        {
            LightmapIndices indices;
            indices.staticIndex = staticIndex;
            indices.dynamicIndex = dynamicIndex;
            SetLightmapIndicesNoDirty(indices);
            // The static and dynamic values differ in every component, so swapping the two
            // lightmaps in a cache would fail the comparisons.
            SetLightmapSTNoDirty(Vector4f(0.5f, 0.25f, 0.125f, 0.75f), kStaticLightmap);
            SetLightmapSTNoDirty(Vector4f(2.0f, 3.0f, 0.5f, 0.5f), kDynamicLightmap);
        }

        int draws = 0;
    };

    // Stands for "not written": no test expects a cache to produce this value.
    const Vector4f kMarker(-7.0f, -7.0f, -7.0f, -7.0f);

    Prismal::FastPropertyName VectorName(BuiltinShaderVectorParam param)
    {
        Prismal::FastPropertyName name;
        // Must be built in the same way as the name used by SetBuiltinVector, or the lookups in
        // the sheet would find nothing.
        name.index = int32_t(kBuiltinVectorTag | uint32_t(param));
        return name;
    }

    // A batch renderer with one object pending, so a flush shows as a draw.
    struct CacheFixture
    {
        // The pending object is added with these channels, so at least the vertex position has to
        // be bound.
        CacheFixture() { positions.Bind(kShaderChannelVertex, kVertexCompVertex); }

        // Call this right before the code under test: the object then disappears from the batch
        // only if that code flushes.
        void AddPending() { batch.Add(pending, pending.GetTransformInfo(), 0, &positions); }
        bool Flushed() const { return batch.GetPendingCount() == 0; }

        // Forgets what the caches wrote so far: the sheet is emptied and the
        // device's values are overwritten with a marker.
        void ForgetWrites(std::initializer_list<BuiltinShaderVectorParam> params)
        {
            batch.Clear(true);
            for (BuiltinShaderVectorParam param : params)
                Values().SetVectorParam(param, kMarker);
        }

        BuiltinShaderParamValues& Values() { return device.GetBuiltinParamValues(); }
        Vector4f SheetVector(BuiltinShaderVectorParam param) const
        {
            const int offset = batch.FindVectorOffset(VectorName(param));
            // An absent property reads as the marker, so WrittenTwice fails for it instead of
            // reading at offset -1.
            return offset >= 0 ? batch.GetVectorValue(offset) : kMarker;
        }
        // The device's value and the instance value agree.
        bool WrittenTwice(BuiltinShaderVectorParam param, const Vector4f& expected) const
        {
            return device.GetBuiltinParamValues().GetVectorParam(param) == expected && SheetVector(param) == expected;
        }

        // The order of these members matters. The scope is built from device and batch from stats,
        // and members are constructed from top to bottom and destroyed in reverse.
        GfxDeviceRecording device;
        ScopedGfxDeviceForTests scope{&device, &device};
        RenderLoopStats stats;
        BatchRenderer batch{stats};
        ChannelAssigns positions;
        CountingRenderer pending;
    };
}

SUITE(LightingStateCachesTests)
{
    TEST_FIXTURE(CacheFixture, LightmapST_StartsAtIdentity_AndLightmappedObjectsWriteTheirOwnEachTime)
    {
        // Added before the cache exists, so that the flush made by the constructor can be seen.
        AddPending();
        LightmapSTCache cache(batch);
        CHECK(Flushed());
        CHECK(WrittenTwice(kShaderVecNorvoLightmapST, Vector4f(1, 1, 0, 0)));
        CHECK(WrittenTwice(kShaderVecNorvoDynamicLightmapST, Vector4f(1, 1, 0, 0)));

        struct Case
        {
            uint16_t staticIndex;
            uint16_t dynamicIndex;
            int staticBatchIndex;
            bool lightmapped;
        };
        // The columns are static index, dynamic index, static batch index and whether the object's
        // own scale-offset is expected. Both 0xFFFE and 0xFFFF count as having no map.
        const Case cases[] = {
            {3, 0xFFFF, 0, true},
            // Lit only by a realtime lightmap.
            {0xFFFF, 2, 0, true},
            {0xFFFE, 0xFFFF, 0, false},
            {0xFFFF, 0xFFFF, 0, false},
            // The combined mesh carries the coordinates.
            {3, 2, 1, false},
        };
        for (const Case& c : cases)
        {
            // Each case starts from the identity.
            CountingRenderer reset;
            // An unlit renderer outside a static batch brings back the identity if the previous
            // case replaced it, so the unlit cases below have nothing to write.
            cache.Apply(reset, 0);
            CountingRenderer renderer;
            renderer.SetLightmaps(c.staticIndex, c.dynamicIndex);
            // The wipe comes after the reset, so that the writes made by the reset cannot pass for
            // those of the case.
            ForgetWrites({kShaderVecNorvoLightmapST, kShaderVecNorvoDynamicLightmapST});
            AddPending();
            cache.Apply(renderer, c.staticBatchIndex);
            // For these cases a flush and a write go together: a lightmapped object causes both,
            // the others neither.
            CHECK_EQUAL(c.lightmapped, Flushed());
            if (c.lightmapped)
            {
                CHECK(WrittenTwice(kShaderVecNorvoLightmapST, renderer.GetLightmapST(kStaticLightmap)));
                CHECK(WrittenTwice(kShaderVecNorvoDynamicLightmapST, renderer.GetLightmapST(kDynamicLightmap)));
            }
            else
            {
                CHECK(Values().GetVectorParam(kShaderVecNorvoLightmapST) == kMarker);
                // The sheet was emptied before Apply, so a count of zero shows that no instance
                // value was added either.
                CHECK_EQUAL(0, batch.GetPropertyCount());
            }
            // Cases that write nothing leave their object pending; it is drawn here so that the
            // next case starts with an empty batch.
            batch.Flush();
        }
    }

    TEST_FIXTURE(CacheFixture, LightmapST_OnlyTheFirstStaticallyBatchedObjectAfterALightmappedOneWrites)
    {
        LightmapSTCache cache(batch);
        CountingRenderer lightmapped;
        lightmapped.SetLightmaps(1, 0xFFFF);
        CountingRenderer batched;
        batched.SetLightmaps(1, 0xFFFF);

        // Leaves the cache with a scale-offset other than the identity, so the next object has
        // something to undo.
        cache.Apply(lightmapped, 0);
        ForgetWrites({kShaderVecNorvoLightmapST});
        AddPending();
        // Any non-zero static batch index selects the identity, although this renderer has
        // lightmap indices of its own.
        cache.Apply(batched, 4);
        CHECK(Flushed());
        CHECK(WrittenTwice(kShaderVecNorvoLightmapST, Vector4f(1, 1, 0, 0)));

        ForgetWrites({kShaderVecNorvoLightmapST});
        AddPending();
        // The identity is already applied, so this call returns early and the pending object stays
        // in the batch.
        cache.Apply(batched, 4);
        CHECK(!Flushed());
        CHECK(Values().GetVectorParam(kShaderVecNorvoLightmapST) == kMarker);
        CHECK_EQUAL(0, batch.GetPropertyCount());

        // Equal values are written again: lightmapped objects are not compared.
        cache.Apply(lightmapped, 0);
        // The same renderer was applied just before; wiping its values makes the repeated write
        // visible.
        ForgetWrites({kShaderVecNorvoLightmapST});
        AddPending();
        cache.Apply(lightmapped, 0);
        CHECK(Flushed());
        CHECK(WrittenTwice(kShaderVecNorvoLightmapST, lightmapped.GetLightmapST(kStaticLightmap)));
    }

    TEST_FIXTURE(CacheFixture, LegacyVertexLitMatrix_MapsUVsThroughTheStaticScaleOffset_OnTheDeviceOnly)
    {
        LightmapSTCache cache(batch);
        // Drops the identity vectors written by the cache's constructor, so the property count
        // below reflects only the matrix call.
        batch.Clear(true);
        CountingRenderer renderer;
        renderer.SetLightmaps(2, 0xFFFF);
        AddPending();

        cache.ApplyLegacyVertexLitMatrix(renderer, device, 0);
        const Matrix4x4f& matrix = Values().GetMatrixParam(kShaderMatNorvoLightmapMatrix);
        // The static scale-offset is (0.5, 0.25, 0.125, 0.75), so uv (1, 2) should map to (0.625,
        // 1.25).
        const Vector3f uv = matrix.MultiplyPoint3(Vector3f(1.0f, 2.0f, 0.0f));
        CHECK_CLOSE(0.5f * 1.0f + 0.125f, uv.x, 1e-6f);
        CHECK_CLOSE(0.25f * 2.0f + 0.75f, uv.y, 1e-6f);
        // The matrix call neither flushes nor adds an instance property, unlike the vector writes
        // of the same cache.
        CHECK(!Flushed());
        CHECK_EQUAL(0, batch.GetPropertyCount());

        // With a non-zero static batch index the matrix must go back to the identity, replacing
        // the scale and offset written above.
        cache.ApplyLegacyVertexLitMatrix(renderer, device, 3);
        CHECK(Values().GetMatrixParam(kShaderMatNorvoLightmapMatrix).IsIdentity());
        CountingRenderer unlit;
        Values().SetMatrixParam(kShaderMatNorvoLightmapMatrix, matrix);
        cache.ApplyLegacyVertexLitMatrix(unlit, device, 0);
        CHECK(Values().GetMatrixParam(kShaderMatNorvoLightmapMatrix).IsIdentity());
    }

    TEST_FIXTURE(CacheFixture, SHConstants_PackEachChannelsCoefficients_InTheShadersOrder)
    {
        // Each coefficient gets a different value, so one read from the wrong slot or channel
        // changes a packed vector.
        SphericalHarmonicsL2 sh;
        for (int i = 0; i < 27; ++i)
            sh.sh[i] = float(i + 1);
        AddPending();
        SetSHConstants(batch, sh);
        CHECK(Flushed());
        // Red s0..s8 = 1..9, green 10..18, blue 19..27.
        CHECK(WrittenTwice(kShaderVecNorvoSHAr, Vector4f(4, 2, 3, 1 - 7)));
        CHECK(WrittenTwice(kShaderVecNorvoSHAg, Vector4f(13, 11, 12, 10 - 16)));
        CHECK(WrittenTwice(kShaderVecNorvoSHAb, Vector4f(22, 20, 21, 19 - 25)));
        // The third component is three times the channel's seventh coefficient: 3 * 7 = 21 here,
        // then 3 * 16 = 48 and 3 * 25 = 75.
        CHECK(WrittenTwice(kShaderVecNorvoSHBr, Vector4f(5, 6, 21, 8)));
        CHECK(WrittenTwice(kShaderVecNorvoSHBg, Vector4f(14, 15, 48, 17)));
        CHECK(WrittenTwice(kShaderVecNorvoSHBb, Vector4f(23, 24, 75, 26)));
        CHECK(WrittenTwice(kShaderVecNorvoSHC, Vector4f(9, 18, 27, 1)));
        const BuiltinShaderVectorParam order[] = {kShaderVecNorvoSHAr, kShaderVecNorvoSHAg, kShaderVecNorvoSHAb,
                                                  kShaderVecNorvoSHBr, kShaderVecNorvoSHBg, kShaderVecNorvoSHBb,
                                                  kShaderVecNorvoSHC};
        // The order of the properties is checked as well as their values: linear vectors first,
        // then quadratic, then the shared one.
        CHECK_EQUAL(7, batch.GetPropertyCount());
        // A failed CHECK does not end the test, so the second bound keeps the loop from reading
        // names that are not there.
        for (int i = 0; i < 7 && i < batch.GetPropertyCount(); ++i)
            CHECK(batch.GetPropertyName(i) == VectorName(order[i]));
    }

    TEST_FIXTURE(CacheFixture, SHCache_StartsWithTheZeroProbe_SixZeroVectorsAndAnSHCOfOne)
    {
        // Overwrites the device's values first, so that the zeros found later must come from the
        // constructor.
        for (int param = kShaderVecNorvoSHAr; param <= kShaderVecNorvoSHC; ++param)
            Values().SetVectorParam(BuiltinShaderVectorParam(param), kMarker);
        AddPending();
        SHConstantCache cache(batch, stats);
        CHECK(Flushed());
        // Stops before the last parameter, whose w is 1 rather than 0 and which is checked
        // separately.
        for (int param = kShaderVecNorvoSHAr; param < kShaderVecNorvoSHC; ++param)
            CHECK(WrittenTwice(BuiltinShaderVectorParam(param), Vector4f(0, 0, 0, 0)));
        CHECK(WrittenTwice(kShaderVecNorvoSHC, Vector4f(0, 0, 0, 1)));
        for (int i = 0; i < 27; ++i)
        {
            CHECK_EQUAL(0.0f, cache.m_Zero.sh[i]);
            CHECK_EQUAL(0.0f, cache.m_Current.sh[i]);
        }
    }

    // Each probe is compared with the last one set, coefficient by
    // coefficient as floats: four at a time, the last three one by one.
    TEST_FIXTURE(CacheFixture, SHCache_WritesAProbe_OnlyWhenACoefficientDiffersAsAFloat)
    {
        // One changed coefficient and its expected outcome. The name only serves the message
        // printed on failure.
        struct Row
        {
            const char* name;
            int coefficient;
            float value;
            bool written;
            // The same probe once more: only a NaN never equals itself.
            bool writtenAgain;
        };
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const Row rows[] = {
            {"the first", 0, 0.5f, true, false},
            {"inside the wide part", 13, 0.5f, true, false},
            {"the last of the wide part", 23, 0.5f, true, false},
            {"the first of the remainder", 24, 0.5f, true, false},
            {"the last", 26, 0.5f, true, false},
            {"the same value", 5, 1.0f, false, false},
            {"negative zero for zero, wide part", 2, -0.0f, false, false},
            {"negative zero for zero, remainder", 26, -0.0f, false, false},
            {"a NaN in the wide part", 7, nan, true, true},
            {"a NaN in the remainder", 25, nan, true, true},
        };
        SHConstantCache cache(batch, stats);
        SphericalHarmonicsL2 before;
        before.SetZero();
        // Gives the "same value" row a non-zero coefficient to repeat; the other rows replace a
        // zero.
        before.sh[5] = 1.0f;
        for (const Row& row : rows)
        {
            // Returns the cache to the common starting probe. After a row that changed the cache
            // this writes, so the sheet is cleared before anything is counted.
            cache.Apply(before);
            batch.Clear(true);
            SphericalHarmonicsL2 after = before;
            after.sh[row.coefficient] = row.value;
            // The first pass tests the change itself, and the second applies the same probe again
            // to show that it was kept.
            for (bool again : {false, true})
            {
                AddPending();
                cache.Apply(after);
                const bool expected = again ? row.writtenAgain : row.written;
                CHECK_EQUAL(expected, Flushed());
                // A write adds the full set of seven vectors, even when only one coefficient has
                // changed.
                CHECK_EQUAL(expected ? 7 : 0, batch.GetPropertyCount());
                // CHECK_EQUAL does not say which row was running, so the row is printed next to
                // the failure.
                if (expected != Flushed())
                    printf("  row: %s%s\n", row.name, again ? ", applied again" : "");
                // A skipped write leaves the object pending and a performed one leaves seven
                // properties; both are removed before the next pass.
                batch.Flush();
                batch.Clear(true);
            }
        }
    }

    TEST_FIXTURE(CacheFixture, SHConstants_OnABareInstanceBlock_DoNotNeedABatch)
    {
        // This goes straight to the overload that takes a property block, which has no batch to
        // flush.
        ApplyBuiltinInstanceProperty block;
        block.Init(device);
        SphericalHarmonicsL2 zero;
        zero.SetZero();
        SetSHConstants(block, zero);
        CHECK_EQUAL(7, block.GetPropertyCount());
        CHECK(Values().GetVectorParam(kShaderVecNorvoSHC) == Vector4f(0, 0, 0, 1));
        // Hands the collected properties to the device in a single recorded call and leaves the
        // block empty.
        block.PerformFlushProperties();
        CHECK_EQUAL(1u, device.CountOf("SetShaderPropertiesCopied"));
        CHECK_EQUAL(0, block.GetPropertyCount());
    }

    TEST_FIXTURE(CacheFixture, Reflections_BothProbesBoxesCubesAndDecodeValues_WeightOnlyInTheFirstBoxMin)
    {
        // The probes differ in texture, box, position and decode values, so mixing them up would
        // show. The second probe's boxProjection keeps its default.
        ReflectionSample sample;
        sample.first.box = AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1));
        sample.first.texture = TextureID(7);
        sample.first.hdrDecode = Vector4f(2, 0.01f, 0, 0);
        sample.first.probePosition = Vector3f(5, 6, 7);
        sample.first.boxProjection = 1.0f;
        sample.second.box = AABB(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
        sample.second.texture = TextureID(9);
        sample.second.hdrDecode = Vector4f(1, 0.01f, 0, 0);
        sample.second.probePosition = Vector3f(-1, -2, -3);
        sample.blendWeight = 0.25f;
        AddPending();
        SetReflections(batch, sample);
        CHECK(Flushed());

        CHECK(WrittenTwice(kShaderVecNorvoSpecCube0HDR, Vector4f(2, 0.01f, 0, 0)));
        // Centre (1, 2, 3) minus extent (1, 1, 1) gives the minimum, with the blend weight of 0.25
        // in w.
        CHECK(WrittenTwice(kShaderVecNorvoSpecCube0BoxMin, Vector4f(0, 1, 2, 0.25f)));
        CHECK(WrittenTwice(kShaderVecNorvoSpecCube0BoxMax, Vector4f(2, 3, 4, 1)));
        CHECK(WrittenTwice(kShaderVecNorvoSpecCube0ProbePosition, Vector4f(5, 6, 7, 1)));
        CHECK(WrittenTwice(kShaderVecNorvoSpecCube1HDR, Vector4f(1, 0.01f, 0, 0)));
        // The second probe's w is a constant 1, not the remaining weight of 0.75.
        CHECK(WrittenTwice(kShaderVecNorvoSpecCube1BoxMin, Vector4f(-2, -2, -2, 1)));
        CHECK(WrittenTwice(kShaderVecNorvoSpecCube1BoxMax, Vector4f(2, 2, 2, 1)));
        // The w of 0 is the untouched boxProjection; the first probe set it to 1.
        CHECK(WrittenTwice(kShaderVecNorvoSpecCube1ProbePosition, Vector4f(-1, -2, -3, 0)));

        const struct
        {
            BuiltinShaderTexEnvParam param;
            int texture;
        } cubes[] = {{kShaderTexEnvNorvoSpecCube0, 7}, {kShaderTexEnvNorvoSpecCube1, 9}};
        for (const auto& cube : cubes)
        {
            const Prismal::TexEnv& env = Values().GetTexEnvParam(cube.param);
            CHECK_EQUAL(cube.texture, int(env.m_TextureID.m_ID));
            CHECK_EQUAL(int(kTexDimCUBE), int(env.m_TexDim));
            Prismal::FastPropertyName name;
            // Texture names use a tag of their own, so VectorName cannot be used for this lookup.
            name.index = int32_t(kBuiltinTexEnvTag | uint32_t(cube.param));
            const int offset = batch.FindTextureOffset(name);
            CHECK(offset >= 0);
            // The failed check above does not stop the test, so the offset is tested again before
            // it is used as an index.
            if (offset >= 0)
                CHECK_EQUAL(cube.texture, int(batch.GetTextureProperty(offset).texEnv.m_TextureID.m_ID));
        }
    }

    TEST_FIXTURE(CacheFixture, ReflectionCache_StartsWithTheZeroSample)
    {
        AddPending();
        ReflectionProbeCache cache(batch, stats);
        CHECK(Flushed());
        // Only w tells the two probes apart here: the first carries the sample's zero blend
        // weight, the second its constant 1.
        CHECK(WrittenTwice(kShaderVecNorvoSpecCube0BoxMin, Vector4f(0, 0, 0, 0)));
        CHECK(WrittenTwice(kShaderVecNorvoSpecCube1BoxMin, Vector4f(0, 0, 0, 1)));
        const ReflectionSample zero;
        // Compares bytes because ReflectionProbeCache::Apply does too; a default sample with stray
        // padding would count as a change.
        CHECK(std::memcmp(&zero, &cache.m_Current, sizeof(zero)) == 0);
    }
}
