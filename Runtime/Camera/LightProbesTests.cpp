/*
 * Checks the light probe asset from three sides: its stored bytes and type tree, its refusal of
 * bad cells and probe sets, and the numbers that the interpolation query and the outer cell's hull
 * solve give. The Stored structs spell out the serialized layout apart from the class, so a small
 * asset can be written, damaged on purpose and read back through them. GridFixture instead hands a
 * generated grid with distinct probes to a fresh asset and keeps its own copy of the data. A cell
 * index returned by a query is therefore valid in that copy too, and tests use it to recompute
 * blends or to compare the walk with a full scan.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/testing/ProbeGridTetrahedralization.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Serialize/Hash128Serialization.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{

    // The stored form of the asset, written field by field apart from the class.
    struct StoredMatrix
    {
        // Indexed row first, so nested loops over r and c visit the values in stored order. The
        // class holds the same matrix column by column, where element (r, c) is at r + 3c.
        float e[3][4];
        static const char* GetTypeString() { return "Matrix3x4f"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // Each element is a named float of its own, not an array, because the type tree must
            // list e00, e01 and so on as separate fields.
            const char* const names[3][4] = {
                {"e00", "e01", "e02", "e03"}, {"e10", "e11", "e12", "e13"}, {"e20", "e21", "e22", "e23"}};
            // The column loop has to be the inner one: this order of the twelve transfers is the
            // row by row order on disk.
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c)
                    transfer.Transfer(e[r][c], names[r][c]);
        }
    };

    // Stored form of one cell: 4 corner indices, 4 neighbours and 12 matrix floats, 80 bytes.
    // Tests damage a cell by changing its integers here before writing it out.
    struct StoredCell
    {
        int indices[4];
        int neighbors[4];
        StoredMatrix matrix;
        static const char* GetTypeString() { return "Tetrahedron"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The brackets are part of the field names. A plain array transfer would give the type
            // tree an array node in place of these four separate ints.
            const char* const indexNames[4] = {"indices[0]", "indices[1]", "indices[2]", "indices[3]"};
            const char* const neighborNames[4] = {"neighbors[0]", "neighbors[1]", "neighbors[2]", "neighbors[3]"};
            for (int i = 0; i < 4; ++i)
                transfer.Transfer(indices[i], indexNames[i]);
            // All four neighbours come after all four indices; pairing index and neighbour in one
            // loop would change the byte layout.
            for (int i = 0; i < 4; ++i)
                transfer.Transfer(neighbors[i], neighborNames[i]);
            transfer.Transfer(matrix, "matrix");
        }
    };

    // Cells and hull rays are written one after the other, each as a counted array. The number of
    // rays is independent of the number of cells, which lets a test store an outer cell whose
    // corners have no ray.
    struct StoredTetrahedralization
    {
        std::vector<StoredCell> cells;
        std::vector<Vector3f> rays;
        static const char* GetTypeString() { return "ProbeSetTetrahedralization"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(cells, "m_Tetrahedra");
            transfer.Transfer(rays, "m_HullRays");
        }
    };

    // The asset's m_Data block. The order of the transfers is the layout, and the map comes last.
    // It is a std::map here and a vector_map in the class, and the round trip test requires both
    // to give the same bytes.
    struct StoredData
    {
        StoredTetrahedralization tetrahedralization;
        std::vector<ProbeSetIndex> probeSets;
        std::vector<Vector3f> positions;
        std::map<Hash128, int> map;
        static const char* GetTypeString() { return "LightProbeData"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(tetrahedralization, "m_Tetrahedralization");
            transfer.Transfer(probeSets, "m_ProbeSets");
            transfer.Transfer(positions, "m_Positions");
            transfer.Transfer(map, "m_NonTetrahedralizedProbeSetIndexMap");
        }
    };

    // The whole asset as stored: name, data, then one baked probe per position. It has no type
    // string of its own, so the safe reader is given the name "LightProbes" by its caller.
    struct StoredLightProbes
    {
        std::string name;
        StoredData data;
        std::vector<SphericalHarmonicsL2> baked;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(name, "m_Name");
            transfer.Transfer(data, "m_Data");
            transfer.Transfer(baked, "m_BakedCoefficients");
        }
    };

    // One inner cell over four probes with its inverse edge matrix, outer
    // neighbours that point back at itself.
    StoredLightProbes OneCellAsset()
    {
        StoredLightProbes stored;
        // Six characters, padded to eight in the stream. The matrix offset in the round trip test
        // and the expected error texts both depend on this name.
        stored.name = "Probes";
        stored.data.positions = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, 0)};
        // Neighbour 0 is the cell itself, the one index that passes the neighbour check when there
        // is a single cell.
        StoredCell cell = {{0, 1, 2, 3}, {0, 0, 0, 0}, {}};
        // The last column holds three different values, so a mix-up of rows and columns shows. In
        // row order 0.5 is element 3; copied straight into column order it would turn up at (0, 1)
        // instead of (0, 3).
        const float matrix[3][4] = {{1, 0, 0, 0.5F}, {0, 1, 0, 0.25F}, {0, 0, 1, 0.125F}};
        std::memcpy(cell.matrix.e, matrix, sizeof(matrix));
        stored.data.tetrahedralization.cells = {cell};
        stored.data.tetrahedralization.rays = {Vector3f(1, 2, 3)};
        ProbeSetIndex set;
        // The set covers probes 1 to 3 and ends exactly at the probe count, 1 + 3 = 4. The map
        // sends the same hash to set 0, so a lookup must answer (1, 3).
        set.m_Hash = Hash128(7, 9);
        set.m_Offset = 1;
        set.m_Size = 3;
        stored.data.probeSets = {set};
        stored.data.map[Hash128(7, 9)] = 0;
        for (int i = 0; i < 4; ++i)
            stored.baked.push_back(probetest::UniformProbe(float(i + 1)));
        return stored;
    }

    // Appends "name:type " for each descendant, parent before children, and leaves out the node
    // passed in. Tests can then search for a run of neighbouring fields as one string, which
    // checks their order as well as their presence.
    void DumpTree(TypeTreeIterator node, std::string& out)
    {
        for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
        {
            out += std::string(child.Name().c_str()) + ":" + child.Type().c_str() + " ";
            DumpTree(child, out);
        }
    }

    // Probes over a grid, each probe distinct, on a fresh asset.
    struct GridFixture : TestFixtureBase
    {
        // The grid has n probes along each axis: 27 for the default 3, 8 for the single cube.
        explicit GridFixture(int n = 3) : data(probetest::MakeGrid(n, n, n))
        {
            probes = NewTestObject<LightProbes>(true);
            // This has to come before the baked coefficients are set, since it replaces them with
            // one zero probe per position.
            probes->SetLightProbeData(data);
            const dynamic_array<SphericalHarmonicsL2> baked = probetest::DistinctProbes(data.GetNumProbes());
            probes->SetBakedCoefficients(baked.data(), baked.size());
        }

        // The weighted sum of the cell's probes, as the query must give it.
        SphericalHarmonicsL2 Blend(int cell, const Vector4f& weights) const
        {
            // Reads the cell from the fixture's own copy. The index is not checked, so callers
            // first require that the query found a cell.
            const Tetrahedron& t = data.m_Tetrahedralization.m_Tetrahedra[cell];
            const float w[4] = {weights.x, weights.y, weights.z, weights.w};
            SphericalHarmonicsL2 sh;
            sh.SetZero();
            // An outer cell has a negative fourth index that marks its kind and names no probe.
            // Stopping at three corners keeps that value from being used as an array index.
            for (int i = 0; i < (t.indices[3] < 0 ? 3 : 4); ++i)
                sh.AddWeighted(probes->GetBakedCoefficients()[t.indices[i]], w[i]);
            return sh;
        }

        LightProbes::LightProbeData data;
        LightProbes* probes = nullptr;
    };

    // Eight probes at the corners of one cube, the smallest grid the fixture is used with, for
    // tests that pick an outer cell and look at its inner neighbour.
    struct SingleCubeFixture : GridFixture
    {
        SingleCubeFixture() : GridFixture(2) {}
    };

    // Compares all 27 coefficients, nine for each of three colour channels. The tolerance is
    // absolute, so comparisons between separately computed blends of larger values pass a wider
    // one.
    void CheckSHClose(const SphericalHarmonicsL2& expected, const SphericalHarmonicsL2& actual, float tolerance = 1e-4F)
    {
        CHECK_ARRAY_CLOSE(expected.sh, actual.sh, 27, tolerance);
    }

    // Exact on purpose: a result that should be zero must have been set to zero, not merely come
    // out small. Negative zero passes and NaN does not.
    bool IsZero(const SphericalHarmonicsL2& sh)
    {
        for (float value : sh.sh)
            if (value != 0.0F)
                return false;
        return true;
    }
}

// Where a later line would index with a checked value or dereference it, the check is wrapped in
// REQUIRE, which ends the test on failure instead of running on with a bad index.
SUITE(LightProbesTests)
{
    // Runs the setters on an object made without the fixture, so the test destroys it itself at
    // the end. The set of 20 matches the 20 positions and the 20 coefficients.
    TEST(LightProbesTest_AddRemoveProbes)
    {
        LightProbes* probes = CreateObjectFromCode<LightProbes>(kAwakeDefault, kMemBaseObject);
        REQUIRE CHECK(probes != nullptr);
        probes->SetHideFlags(61);
        CHECK_EQUAL(0, probes->GetData().GetNumProbes());

        LightProbes::LightProbeData data;
        for (int i = 0; i < 20; ++i)
            data.m_Positions.push_back(Vector3f(float(i), 0.0F, 0.0F));
        dynamic_array<SphericalHarmonicsL1> coefficients(20, kMemDynamicArray);
        for (SphericalHarmonicsL1& sh : coefficients)
            sh.SetZero();
        dynamic_array<ProbeSetIndex> sets(kMemDynamicArray);
        ProbeSetIndex set;
        set.m_Hash = Hash128("testtesttesttes1", 16);
        set.m_Offset = 0;
        set.m_Size = 20;
        sets.push_back(set);

        // The pending sets are given before the asset has any probes. The offset found at the end
        // shows that the later calls for data and coefficients leave them in place.
        probes->SetPendingData(sets);
        probes->SetLightProbeData(data);
        probes->SetBakedCoefficients(coefficients);
        // Zeroing clears the values but keeps the count, which the next check expects to be 20
        // still.
        probes->ZeroBakedCoefficients();
        CHECK_EQUAL(20, int(probes->GetBakedCoefficients().size()));
        CHECK_EQUAL(0, LightProbes::GetPendingCoefficientsOffset(probes->GetPendingProbeSets(), set.m_Hash));
        DestroySingleObject(probes);
    }

    TEST_FIXTURE(TestFixtureBase, StoredForm_MatrixRowByRowHeldColumnByColumn_EveryReaderAndBackByteForByte)
    {
        StoredLightProbes stored = OneCellAsset();
        // These bytes come from the Stored structs alone and serve as the reference for every
        // reader below and for the asset's own output.
        const auto expected = WriteStoredForm<false>(stored);
        // Name (empty-aligned length and chars), cell count, 8 ints, then e00 e01.
        const size_t matrixAt = 4 + 8 + 4 + 32;
        float e00, e01;
        std::memcpy(&e00, expected.data() + matrixAt, 4);
        std::memcpy(&e01, expected.data() + matrixAt + 4, 4);
        CHECK_EQUAL(1.0F, e00);
        CHECK_EQUAL(0.0F, e01);

        // A new asset for each pass, so nothing left by one reader can hide a field that the next
        // one fails to fill.
        for (int reader = 0; reader < 3; ++reader)
        {
            LightProbes* probes = NewTestObject<LightProbes>(true);
            if (reader == 0)
                ReadStoredFormStreamed<false>(stored, *probes);
            else if (reader == 1)
                ReadStoredFormStreamed<true>(stored, *probes);
            else
                ReadStoredFormSafely(stored, "LightProbes", *probes);
            const LightProbes::LightProbeData& data = probes->GetData();
            REQUIRE CHECK_EQUAL(1, data.GetNumTetrahedra());
            const Tetrahedron& cell = data.m_Tetrahedralization.m_Tetrahedra[0];
            CHECK_EQUAL(0.5F, cell.matrix.Get(0, 3));
            CHECK_EQUAL(0.125F, cell.matrix.Get(2, 3));
            // Column 3 starts at element 9 in memory.
            CHECK_EQUAL(0.5F, cell.matrix.m_Data[9]);
            CHECK_EQUAL(4, data.GetNumProbes());
            CHECK_EQUAL(3.0F, probes->GetBakedCoefficients()[2].sh[26]);
            CHECK(probes->GetNonTetrahedralizedProbeSetIndexOffsetAndSize(Hash128(7, 9)) == std::make_pair(1, 3));

            // Writing the asset again must restore row order from the column order in memory.
            // Sizes are compared first because the array check reads expected.size() bytes from
            // both buffers.
            const auto written = WriteStoredForm<false>(*probes);
            REQUIRE CHECK_EQUAL(expected.size(), written.size());
            CHECK_ARRAY_EQUAL(expected.data(), written.data(), int(expected.size()));
        }
    }

    // Pins the field names and types that the class reports, not its values. The coefficient names
    // pad the number to two places, so "sh[ 9]" with a space is followed by "sh[10]".
    TEST_FIXTURE(TestFixtureBase, TypeTree_NamesTheCellMatrixAndProbeCoefficients)
    {
        LightProbes* probes = NewTestObject<LightProbes>(true);
        TypeTree tree(kMemTempAlloc);
        GenerateTypeTree(*probes, &tree, kNoTransferInstructionFlags);
        std::string fields;
        DumpTree(tree.Root(), fields);
        CHECK(fields.find("m_Tetrahedra:vector Array:Array size:int data:Tetrahedron indices[0]:int") != std::string::npos);
        CHECK(fields.find("neighbors[3]:int matrix:Matrix3x4f e00:float e01:float") != std::string::npos);
        CHECK(fields.find("m_ProbeSets:vector Array:Array size:int data:ProbeSetIndex m_Hash:Hash128") != std::string::npos);
        CHECK(fields.find("m_NonTetrahedralizedProbeSetIndexMap:map Array:Array size:int data:pair first:Hash128") !=
              std::string::npos);
        CHECK(fields.find("data:SphericalHarmonicsL2 sh[ 0]:float") != std::string::npos);
        CHECK(fields.find("sh[ 9]:float sh[10]:float") != std::string::npos);
        CHECK(fields.find("sh[26]:float") != std::string::npos);
    }

    // Each case spoils one otherwise valid cell and feeds it in twice, once through
    // deserialization and once through SetLightProbeData. Both ways must drop the cells, keep the
    // positions and log a single error.
    TEST_FIXTURE(TestFixtureBase, BadCells_AreDroppedWithOneError_AndQueriesGiveZero)
    {
        struct Case
        {
            const char* what;
            int cellField;  // 0..3 indices, 4..7 neighbours
            int value;
        };
        // The stored asset has 4 probes, 1 cell and 1 ray, so probe 4 and cell 1 are the first
        // indices out of range. A fourth index of -1 is valid in itself, as it marks an outer
        // cell, which is why that case is about the ray.
        const Case cases[] = {
            {"corner past the probes", 0, 4},
            {"negative corner", 2, -3},
            {"neighbour past the cells", 5, 1},
            {"negative neighbour", 7, -1},
            {"outer cell without its hull ray", 3, -1},
        };
        for (const Case& c : cases)
        {
            StoredLightProbes stored = OneCellAsset();
            int* fields = stored.data.tetrahedralization.cells[0].indices;
            if (c.cellField < 4)
                fields[c.cellField] = c.value;
            else
                stored.data.tetrahedralization.cells[0].neighbors[c.cellField - 4] = c.value;
            if (std::strcmp(c.what, "outer cell without its hull ray") == 0)
                fields[0] = 2;  // one ray only: probe 2 has none

            LightProbes* probes = NewTestObject<LightProbes>(true);
            // The expectation is set before the read, because the error is logged while the asset
            // is being loaded.
            ExpectLogMessageTriggeredByTest(LogType_Error, "The light probes 'Probes' hold cells that name missing probes");
            ReadStoredFormStreamed<false>(stored, *probes);
            CHECK_EQUAL(0, probes->GetData().GetNumTetrahedra());
            CHECK_EQUAL(4, probes->GetNumProbes());

            // The outputs start with values that differ from the expected ones, hint 0 and
            // coefficients 9, so the checks prove that the query wrote them.
            int hint = 0;
            Vector4f weights(1, 1, 1, 1);
            float hull = 0.0F;
            SphericalHarmonicsL2 sh = probetest::UniformProbe(9.0F);
            probes->GetInterpolatedLightProbe(Vector3f(0.1F, 0.1F, 0.1F), 1.0F, hint, weights, hull, sh);
            CHECK(IsZero(sh));
            CHECK_EQUAL(-1, hint);

            // The same checks guard data handed in from code.
            LightProbes::LightProbeData data;
            // Rebuilds the same damaged cell in the runtime types. The matrix is left out because
            // the checks look at indices, not at geometry.
            data.m_Positions.assign(stored.data.positions.data(), stored.data.positions.data() + 4);
            Tetrahedron cell;
            std::memcpy(cell.indices, stored.data.tetrahedralization.cells[0].indices, sizeof(cell.indices));
            std::memcpy(cell.neighbors, stored.data.tetrahedralization.cells[0].neighbors, sizeof(cell.neighbors));
            data.m_Tetrahedralization.SetTetrahedra(&cell, &cell + 1);
            data.m_Tetrahedralization.SetHullRays(&stored.data.tetrahedralization.rays[0],
                                                  &stored.data.tetrahedralization.rays[0] + 1);
            ExpectLogMessageTriggeredByTest(LogType_Error, "The light probes 'Probes' hold cells that name missing probes");
            probes->SetLightProbeData(data);
            CHECK_EQUAL(0, probes->GetData().GetNumTetrahedra());
        }
    }

    // A lookup goes from hash to map value to set and then to a range of probes, and each step can
    // fail. The five sets below cover a good range, three bad ranges and a map value with no set
    // behind it.
    TEST_FIXTURE(TestFixtureBase, ProbeSetLookups_AnswerNothingForUnknownHashesAndSetsOutsideTheProbes)
    {
        LightProbes* probes = NewTestObject<LightProbes>(true);
        LightProbes::LightProbeData data;
        for (int i = 0; i < 10; ++i)
            data.m_Positions.push_back(Vector3f(float(i), 0, 0));
        auto addSet = [&](uint64_t hash, int offset, int size, int mapValue) {
            ProbeSetIndex set;
            set.m_Hash = Hash128(hash, 0);
            set.m_Offset = offset;
            set.m_Size = size;
            data.m_ProbeSets.push_back(set);
            data.m_NonTetrahedralizedProbeSetIndexMap[set.m_Hash] = mapValue;
        };
        // With 10 probes a range is good when offset + size is at most 10: 2 + 8 = 10 passes, 3 +
        // 8 = 11 does not. INT_MAX + 2 would wrap to a negative number in 32 bits and slip past a
        // simple comparison.
        addSet(1, 2, 8, 0);          // probes 2..9: fine
        addSet(2, 3, 8, 1);          // one past the last probe
        addSet(3, INT_MAX, 2, 2);    // the end overflows 32 bits
        addSet(4, -1, 2, 3);
        addSet(5, 0, 1, 99);         // the map names no set
        probes->SetLightProbeData(data);

        const std::pair<int, int> none(-1, 0);
        CHECK(probes->GetNonTetrahedralizedProbeSetIndexOffsetAndSize(Hash128(1, 0)) == std::make_pair(2, 8));
        // Hashes 2 to 5 fail for the reasons given above, and 6 was never added. All get the same
        // answer, so a caller can't tell an unknown set from a bad one.
        for (uint64_t hash : {2, 3, 4, 5, 6})
            CHECK(probes->GetNonTetrahedralizedProbeSetIndexOffsetAndSize(Hash128(hash, 0)) == none);

        // The pending lookup finds a set by the hash stored in it and not through the index map.
        // Hash 4 is present but has offset -1, and its result equals that for the absent hash 6.
        probes->SetPendingData(data.m_ProbeSets);
        CHECK_EQUAL(2, LightProbes::GetPendingCoefficientsOffset(probes->GetPendingProbeSets(), Hash128(1, 0)));
        CHECK_EQUAL(-1, LightProbes::GetPendingCoefficientsOffset(probes->GetPendingProbeSets(), Hash128(4, 0)));
        CHECK_EQUAL(-1, LightProbes::GetPendingCoefficientsOffset(probes->GetPendingProbeSets(), Hash128(6, 0)));
    }

    TEST_FIXTURE(TestFixtureBase, Query_WithoutCellsOrPositions_GivesZeroHintMinusOneAndZeroWeights)
    {
        LightProbes* probes = NewTestObject<LightProbes>(true);
        LightProbes::LightProbeData positionsOnly;
        positionsOnly.m_Positions.push_back(Vector3f(0, 0, 0));
        // The first pass queries an empty asset, the second one with a position but no cells.
        // Either lack alone must stop the query before any walk begins.
        for (int withPositions = 0; withPositions < 2; ++withPositions)
        {
            if (withPositions)
                probes->SetLightProbeData(positionsOnly);
            int hint = 3;
            Vector4f weights(1, 1, 1, 1);
            float hull = 7.0F;
            SphericalHarmonicsL2 sh = probetest::UniformProbe(2.0F);
            probes->GetInterpolatedLightProbe(Vector3f(0, 0, 0), 1.0F, hint, weights, hull, sh);
            CHECK(IsZero(sh));
            CHECK_EQUAL(-1, hint);
            CHECK_EQUAL(0.0F, weights.x + weights.y + weights.z + weights.w);
            // The hull parameter is left as the caller had it, unlike the hint, weights and
            // coefficients, so callers can't rely on it after an empty result.
            CHECK_EQUAL(7.0F, hull);
        }
    }

    // The hint is caller state and may come from another set of cells, so any value must be
    // accepted. Equal step counts show that the walk began at the same cell, not just that it
    // ended there.
    TEST_FIXTURE(GridFixture, Walk_FromAnInvalidHint_StartsAtCellZero)
    {
        const Vector3f p(1.7F, 0.2F, 1.1F);
        int fromZero = 0, steps0 = 0;
        Vector4f w0;
        float hull = 0.0F;
        data.GetLightProbeInterpolationWeights(p, fromZero, w0, hull, steps0);
        // A negative value, the first index past the end and one far past it.
        for (int bad : {-5, data.GetNumTetrahedra(), data.GetNumTetrahedra() + 100})
        {
            int hint = bad, steps = 0;
            Vector4f w;
            data.GetLightProbeInterpolationWeights(p, hint, w, hull, steps);
            CHECK_EQUAL(fromZero, hint);
            CHECK_EQUAL(steps0, steps);
        }
        // Guards the test itself: if the point lay in cell 0, no walk would take a step and the
        // counts above would agree for little reason.
        CHECK(steps0 > 0);
    }

    TEST_FIXTURE(GridFixture, Query_InsideAnInnerCell_BlendsItsFourProbesWithWeightsSummingToOne)
    {
        // All three lie within the grid, which spans 0 to 2 on each axis. For the first, the
        // blended constant term must be 0.3 + 3 * 0.6 + 9 * 0.2 = 3.9.
        const Vector3f points[] = {Vector3f(0.3F, 0.6F, 0.2F), Vector3f(1.9F, 1.1F, 0.5F), Vector3f(1.01F, 1.5F, 1.99F)};
        for (const Vector3f& p : points)
        {
            int hint = -1;
            Vector4f weights;
            float hull = 0.0F;
            SphericalHarmonicsL2 sh;
            probes->GetInterpolatedLightProbe(p, 1.0F, hint, weights, hull, sh);
            REQUIRE CHECK(hint >= 0 && hint < data.GetNumTetrahedra());
            CHECK(data.m_Tetrahedralization.m_Tetrahedra[hint].indices[3] >= 0);
            CHECK(weights.x >= 0 && weights.y >= 0 && weights.z >= 0 && weights.w >= 0);
            CHECK_CLOSE(1.0F, weights.x + weights.y + weights.z + weights.w, 1e-5F);
            CheckSHClose(Blend(hint, weights), sh);
            // Probe i's constant term is i: the blend reproduces the point's
            // grid coordinate through the probe index i + 3j + 9k.
            CHECK_CLOSE(p.x + 3 * p.y + 9 * p.z, sh.sh[0], 1e-3F);
        }
    }

    TEST_FIXTURE(GridFixture, Query_OutsideTheHull_BlendsThreeProbesOfAnOuterCell)
    {
        // The first point is beyond the grid in z alone, the second in x alone, the third on all
        // three axes.
        const Vector3f points[] = {Vector3f(1.2F, 0.7F, 5.0F), Vector3f(-3.0F, 1.0F, 1.4F), Vector3f(4.0F, -2.0F, 3.0F)};
        for (const Vector3f& p : points)
        {
            int hint = -1;
            Vector4f weights;
            float hull = -1.0F;
            SphericalHarmonicsL2 sh;
            probes->GetInterpolatedLightProbe(p, 1.0F, hint, weights, hull, sh);
            REQUIRE CHECK(hint >= 0 && hint < data.GetNumTetrahedra());
            CHECK(data.m_Tetrahedralization.m_Tetrahedra[hint].indices[3] < 0);
            CHECK_EQUAL(0.0F, weights.w);
            CHECK(weights.x >= 0 && weights.y >= 0 && weights.z >= 0);
            CHECK_CLOSE(1.0F, weights.x + weights.y + weights.z, 1e-4F);
            // A positive hull parameter means that the hull triangle had to be moved outwards to
            // reach the point.
            CHECK(hull > 0.0F);
            CheckSHClose(Blend(hint, weights), sh);
        }
    }

    // The scan tries the cells without using neighbours, so it checks both the links and the
    // choice of direction in the walk. The fixed seed makes a failure repeatable.
    TEST_FIXTURE(GridFixture, Walk_AgreesWithAScanOfEveryCell_InsideAndOutside)
    {
        Rand random(11);
        // Declared outside the loop, so each walk starts in the cell where the previous one ended.
        // As the points jump about, this covers many different starts, including outer cells.
        int hint = -1;
        for (int i = 0; i < 300; ++i)
        {
            const Vector3f p(random.GetFloat() * 8.0F - 3.0F, random.GetFloat() * 8.0F - 3.0F,
                             random.GetFloat() * 8.0F - 3.0F);
            Vector4f walkWeights, scanWeights;
            float hull = 0.0F;
            SphericalHarmonicsL2 walked;
            probes->GetInterpolatedLightProbe(p, 1.0F, hint, walkWeights, hull, walked);
            const int scanned = probetest::FindCellByScan(data, p, scanWeights);
            REQUIRE CHECK(scanned >= 0);
            // Compares the blends and not the cell indices: a point on a shared face belongs to
            // both cells, and either one gives the same result.
            CheckSHClose(Blend(scanned, scanWeights), walked, 2e-3F);
        }
    }

    // The hint left by a query is the cell holding the point, so a caller that keeps it pays
    // nothing for a point that has not moved.
    TEST_FIXTURE(GridFixture, Query_AgainAtTheSamePoint_TakesNoStep)
    {
        const Vector3f p(0.4F, 1.3F, 1.8F);
        int hint = -1, steps = 0;
        Vector4f weights;
        float hull = 0.0F;
        data.GetLightProbeInterpolationWeights(p, hint, weights, hull, steps);
        const int found = hint;
        data.GetLightProbeInterpolationWeights(p, hint, weights, hull, steps);
        CHECK_EQUAL(found, hint);
        CHECK_EQUAL(0, steps);
    }

    TEST_FIXTURE(SingleCubeFixture, OuterCell_InnerSideOfTheHullPlane_GivesMinusOneAndMovesToNeighbourThree)
    {
        const dynamic_array<Tetrahedron>& cells = data.m_Tetrahedralization.m_Tetrahedra;
        int outer = -1;
        for (int c = 0; c < int(cells.size()) && outer < 0; ++c)
            if (cells[c].indices[3] < 0)
                outer = c;
        REQUIRE CHECK(outer >= 0);
        // Neighbour 3 of an outer cell is the inner cell behind its hull triangle. That link is
        // the way back into the hull.
        const Tetrahedron& inner = cells[cells[outer].neighbors[3]];
        Vector3f centroid(0, 0, 0);
        // The mean of the four corners has weight 0.25 for each, well away from every face, so
        // rounding can't place it in another cell.
        for (int i = 0; i < 4; ++i)
            centroid += data.m_Positions[inner.indices[i]] * 0.25F;

        const Vector3f corners[3] = {data.m_Positions[cells[outer].indices[0]], data.m_Positions[cells[outer].indices[1]],
                                     data.m_Positions[cells[outer].indices[2]]};
        Vector4f weights;
        float hull = 0.0F;
        GetBarycentricCoordinatesForOuterCell(corners, data.m_Tetrahedralization.m_HullRays, centroid, cells[outer],
                                              weights, hull);
        // Exact comparison is right here, as this result is a fixed marker and not computed. The
        // -1 in the fourth place is the smallest weight, which sends the walk across neighbour 3.
        CHECK(weights.x == 0.0F && weights.y == 0.0F && weights.z == 0.0F && weights.w == -1.0F);
        CHECK(hull < 0.0F);

        int hint = outer, steps = 0;
        data.GetLightProbeInterpolationWeights(centroid, hint, weights, hull, steps);
        CHECK_EQUAL(cells[outer].neighbors[3], hint);
        CHECK_EQUAL(1, steps);
    }

    // Covers the solver for the hull parameter t, the distance along the rays at which the moved
    // triangle reaches the point. The kind selects a t^2 + b t + c or t^3 + a t^2 + b t + c, and
    // the largest real root is expected, or 0 where the quadratic gives none.
    TEST(OuterCell_HullPolynomial_RootsByCase)
    {
        // Rows with constant terms only: the polynomial is the same at every p.
        struct Case
        {
            int kind;  // -1 monic cubic, -2 quadratic
            float a, b, c;
            float t;
        };
        const Case cases[] = {
            {-2, 0.0F, 0.0F, 5.0F, 0.0F},          // |a|, |b| < 0.00001: the hull triangle itself
            {-2, 0.000001F, 0.000005F, 1.0F, 0.0F},
            {-2, 1.0F, 0.0F, 1.0F, 0.0F},          // negative discriminant
            {-2, 0.0F, 2.0F, -4.0F, 2.0F},         // linear
            {-2, 1.0F, -3.0F, 2.0F, 2.0F},         // roots 1 and 2
            {-1, -6.0F, 11.0F, -6.0F, 3.0F},       // three real roots: the largest
            {-1, 0.0F, 0.0F, -8.0F, 2.0F},         // one real root
            {-1, 1.0F, 1.0F, -3.0F, 1.0F},         // (t - 1)(t^2 + 2t + 3)
        };
        // Three equal rays move the triangle straight along z without changing its shape, so the
        // weights are the same for every t and each case can share the expected values.
        dynamic_array<Vector3f> rays(kMemTempAlloc);
        rays.push_back(Vector3f(0, 0, 1));
        rays.push_back(Vector3f(0, 0, 1));
        rays.push_back(Vector3f(0, 0, 1));
        // The hull triangle in z = 0 facing +z, so points above are outside.
        const Vector3f corners[3] = {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 0, 0)};
        for (const Case& c : cases)
        {
            Tetrahedron cell = {{0, 1, 2, c.kind}, {0, 0, 0, 0}, {}};
            // The fourth column is the part of each row that does not depend on the point. The
            // other elements stay zero, so a, b and c reach the solver unchanged.
            cell.matrix.Get(0, 3) = c.a;
            cell.matrix.Get(1, 3) = c.b;
            cell.matrix.Get(2, 3) = c.c;
            Vector4f weights;
            float hull = -1.0F;
            const Vector3f p(0.25F, 0.25F, 0.5F);
            GetBarycentricCoordinatesForOuterCell(corners, rays, p, cell, weights, hull);
            CHECK_CLOSE(c.t, hull, 1e-4F);
            // With corner 0 at the origin, corner 1 on the y axis and corner 2 on the x axis, the
            // weights follow from p as w1 = y = 0.25, w2 = x = 0.25 and w0 = 1 - 0.5 = 0.5.
            CHECK_CLOSE(0.5F, weights.x, 1e-5F);
            CHECK_CLOSE(0.25F, weights.y, 1e-5F);
            CHECK_CLOSE(0.25F, weights.z, 1e-5F);
            CHECK_EQUAL(0.0F, weights.w);
        }
    }

    TEST_FIXTURE(GridFixture, RealtimeCoefficients_AddOnTopWeighted_WrongSizeIgnored_NullDetaches)
    {
        const Vector3f p(0.6F, 1.2F, 0.9F);
        // Starts from no hint each time, so the results differ only through the weight and the
        // attached array.
        auto query = [&](float weight) {
            int hint = -1;
            Vector4f weights;
            float hull = 0.0F;
            SphericalHarmonicsL2 sh;
            probes->GetInterpolatedLightProbe(p, weight, hint, weights, hull, sh);
            return sh;
        };
        const SphericalHarmonicsL2 bakedOnly = query(1.0F);

        dynamic_array<SphericalHarmonicsL1> realtime(size_t(data.GetNumProbes()), kMemTempAlloc);
        // Every probe gets the same twelve values 1 to 12. The blend then equals a single probe
        // whatever the cell, while the values still tell the slots apart.
        for (SphericalHarmonicsL1& l1 : realtime)
            for (int n = 0; n < 12; ++n)
                l1.sh[n] = float(n + 1);
        // The asset keeps the pointer and not a copy, as the address check shows. The array must
        // live until it is detached, which the test does before leaving the scope.
        probes->SetRealtimeCoefficients(&realtime);
        CHECK(probes->GetRealtimeCoefficients() == &realtime);
        CheckSHClose(bakedOnly, query(0.0F));

        // Each probe adds weight * (n + 1) into its L2 slot; the weights sum to 1.
        SphericalHarmonicsL2 expected = bakedOnly;
        SphericalHarmonicsL1 scaled = realtime[0];
        expected.AddWeighted(scaled, 0.5F);
        CheckSHClose(expected, query(0.5F));
        // The two orders of coefficients differ: first-order slot 1, value 2, lands in slot 3, and
        // slot 2, value 3, lands in slot 1. At weight 0.5 they add 1.0 and 1.5.
        CHECK_CLOSE(bakedOnly.sh[3] + 0.5F * 2.0F, query(0.5F).sh[3], 1e-4F);  // red x
        CHECK_CLOSE(bakedOnly.sh[1] + 0.5F * 3.0F, query(0.5F).sh[1], 1e-4F);  // red y

        dynamic_array<SphericalHarmonicsL1> wrongSize(3, kMemTempAlloc);
        // Three entries for 27 probes would be read past the end in a blend. The call is ignored,
        // so the earlier array stays attached.
        probes->SetRealtimeCoefficients(&wrongSize);
        CHECK(probes->GetRealtimeCoefficients() == &realtime);
        probes->SetRealtimeCoefficients(nullptr);
        CHECK(probes->GetRealtimeCoefficients() == nullptr);
        CheckSHClose(bakedOnly, query(0.5F));
    }

    // Old coefficients belong to old positions and must not survive new data. Going from 10
    // distinct probes to 12 positions catches both a wrong count and values left in the first 10.
    TEST_FIXTURE(TestFixtureBase, SetLightProbeData_GivesOneZeroProbePerPosition)
    {
        LightProbes* probes = NewTestObject<LightProbes>(true);
        const dynamic_array<SphericalHarmonicsL2> ten = probetest::DistinctProbes(10);
        probes->SetBakedCoefficients(ten.data(), ten.size());
        LightProbes::LightProbeData data;
        for (int i = 0; i < 12; ++i)
            data.m_Positions.push_back(Vector3f(0, float(i), 0));
        probes->SetLightProbeData(data);
        REQUIRE CHECK_EQUAL(12, int(probes->GetBakedCoefficients().size()));
        for (const SphericalHarmonicsL2& sh : probes->GetBakedCoefficients())
            CHECK(IsZero(sh));

        // Index 40 is past the 12 probes. The call still returns true and writes a zero probe, so
        // the return value does not tell a caller that the index was in range.
        SphericalHarmonicsL2 combined;
        CHECK(probes->GetCombinedProbe(40, 1.0F, combined));
        CHECK(IsZero(combined));
    }
}
