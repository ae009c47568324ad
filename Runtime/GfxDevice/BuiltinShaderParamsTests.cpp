/*
 * Exercises the built-in shader parameters from three sides: the name lookups, the starting values
 * of BuiltinShaderParamValues, and the recording done by BuiltinShaderParamIndices. Lookups are
 * tested from literal names to indices, and for the vector, matrix and texture environment tables
 * also from an index to its name and back. Several expected indices are plain numbers, so a
 * reordered enumeration shows up even when its table is reordered with it.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/BuiltinShaderParamsNames.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cstring>

SUITE(BuiltinShaderParamsTests)
{
    TEST(MakeSureNoBuiltinNamedReflection)
    {
        int index = -1;
        CHECK(!IsVectorBuiltinParam("_Reflection", &index));
        CHECK(!IsMatrixBuiltinParam("_Reflection", &index));
        CHECK(!IsTexEnvBuiltinParam("_Reflection", &index));
    }

    TEST(BuiltinParamValuesAreInitialized)
    {
        BuiltinShaderParamValues values;
        for (int i = 0; i < kShaderVecCount; ++i)
        {
            const Vector4f& v = values.GetVectorParam(BuiltinShaderVectorParam(i));
            // Eight consecutive vectors, from kShaderVecNorvoLightPosition0 on, start as (1, 0, 0,
            // 0); the rest start as zero.
            const float expectedX = i >= kShaderVecNorvoLightPosition0 && i < kShaderVecNorvoLightPosition0 + 8 ? 1.0f : 0.0f;
            CHECK_EQUAL(expectedX, v.x);
            CHECK_EQUAL(0.0f, v.y);
            CHECK_EQUAL(0.0f, v.z);
            CHECK_EQUAL(0.0f, v.w);
        }
        for (int i = 0; i < kShaderMatCount; ++i)
        {
            const Matrix4x4f& m = values.GetMatrixParam(BuiltinShaderMatrixParam(i));
            for (int e = 0; e < 16; ++e)
                CHECK_EQUAL(0.0f, m.m_Data[e]);
        }
        // Texture environments start as (texture 0, dimension 0, 5, -1).
        for (int i = 0; i < kShaderTexEnvCount; ++i)
        {
            int32_t words[4];
            // The copy below takes exactly 16 bytes, so a TexEnv of another size must stop the
            // build: a smaller one would be read past its end, a larger one checked only in part.
            static_assert(sizeof(words) == sizeof(Prismal::TexEnv), "");
            memcpy(words, &values.GetTexEnvParam(BuiltinShaderTexEnvParam(i)), sizeof(words));
            CHECK_EQUAL(0, words[0]);
            CHECK_EQUAL(0, words[1]);
            CHECK_EQUAL(5, words[2]);
            CHECK_EQUAL(-1, words[3]);
        }
    }

    TEST(BuiltinArrays)
    {
        CHECK(IsBuiltinArrayName("norvo_LightPosition"));
        CHECK(!IsBuiltinArrayName("norvo_LightPosition0"));
    }

    TEST(NameLookups_FindEntriesAndSynonyms)
    {
        struct Case
        {
            const char* name;
            // A default argument is not part of a function's type, so calls through this pointer
            // must pass the index argument as well.
            bool (*lookup)(const char*, int*);
            bool found;
            int index;
        };
        // World2Shadow shows how the numbering works: the bare name and the one ending in 0 both
        // give 5, the one ending in 3 gives 5 + 3 = 8, and 4 lies past the last element.
        // _Object2World appears twice because it belongs to the instance matrices and must not be
        // found among the other matrices.
        const Case cases[] = {
            {"glstate_light2_position", &IsVectorBuiltinParam, true, 10},
            {"glstate_light0_diffuse", &IsVectorBuiltinParam, true, kShaderVecNorvoLightColor0},
            {"glstate_light3_spotDirection", &IsVectorBuiltinParam, true, kShaderVecNorvoSpotDirection0 + 3},
            {"norvo_BillboardCameraParams", &IsVectorBuiltinParam, true, 117},
            {"_LightColor0", &IsVectorBuiltinParam, true, kShaderVecLightColor0},
            {"glstate_light4_position", &IsVectorBuiltinParam, false, -1},
            {"norvo_lightcolor0", &IsVectorBuiltinParam, false, -1},
            {"norvo_World2Shadow0", &IsMatrixBuiltinParam, true, 5},
            {"norvo_World2Shadow", &IsMatrixBuiltinParam, true, 5},
            {"norvo_World2Shadow3", &IsMatrixBuiltinParam, true, 8},
            {"norvo_World2Shadow4", &IsMatrixBuiltinParam, false, -1},
            {"norvo_CameraInvProjection", &IsMatrixBuiltinParam, true, 16},
            {"_PlanarReflectionTex2", &IsTexEnvBuiltinParam, true, 23},
            {"white", &IsTexEnvBuiltinParam, true, 0},
            {"glstate_matrix_invtrans_modelview0", &IsShaderInstanceMatrixParam, true, 5},
            {"_Object2World", &IsShaderInstanceMatrixParam, true, 2},
            {"_Object2World", &IsMatrixBuiltinParam, false, -1},
        };
        for (const Case& c : cases)
        {
            // Starting from -1 lets a miss be checked like a hit, since the rows that expect no
            // match also expect -1 afterwards.
            int index = -1;
            CHECK_EQUAL(c.found, c.lookup(c.name, &index));
            CHECK_EQUAL(c.index, index);
        }
        // Both pointers may be null: without an index the lookup still answers, and a null name
        // counts as not found.
        CHECK(IsVectorBuiltinParam("norvo_LODFade", nullptr));
        CHECK(!IsVectorBuiltinParam(nullptr, nullptr));
    }

    TEST(NameOfIndex_MatchesItsLookup)
    {
        // The name of i has to lead back to i. A text that stood twice in one table would fail
        // here, as a single lookup cannot give two indices.
        for (int i = 0; i < kShaderVecCount; ++i)
        {
            int index = -1;
            CHECK(IsVectorBuiltinParam(GetBuiltinVectorParamName(i), &index));
            CHECK_EQUAL(i, index);
        }
        for (int i = 0; i < kShaderMatCount; ++i)
        {
            int index = -1;
            CHECK(IsMatrixBuiltinParam(GetBuiltinMatrixParamName(i), &index));
            CHECK_EQUAL(i, index);
        }
        for (int i = 0; i < kShaderTexEnvCount; ++i)
        {
            int index = -1;
            CHECK(IsTexEnvBuiltinParam(GetBuiltinTexEnvParamName(i), &index));
            CHECK_EQUAL(i, index);
        }
        CHECK_EQUAL("norvo_LightColor0", std::string(GetBuiltinVectorParamName(0)));
        CHECK_EQUAL("glstate_matrix_mvp", std::string(GetShaderInstanceMatrixParamName(0)));
    }

    TEST(NameOfIndexOutsideTable_IsEmptyWithError)
    {
        // The errors are announced before the calls that log them. 118, 24 and 6 equal the table
        // sizes and so are the first indices past the end, while -1 tests the lower bound.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Built-in vector parameter index 118 is out of range");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Built-in matrix parameter index -1 is out of range");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Built-in texture environment parameter index 24 is out of range");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Built-in instance matrix parameter index 6 is out of range");
        CHECK_EQUAL("", std::string(GetBuiltinVectorParamName(kShaderVecCount)));
        CHECK_EQUAL("", std::string(GetBuiltinMatrixParamName(-1)));
        CHECK_EQUAL("", std::string(GetBuiltinTexEnvParamName(kShaderTexEnvCount)));
        CHECK_EQUAL("", std::string(GetShaderInstanceMatrixParamName(kShaderInstanceMatCount)));
    }

    TEST(CheckMatrixParam_RecordsOnlyInstanceMatrices)
    {
        BuiltinShaderParamIndices indices;
        CHECK(!indices.HasMatrixParams());
        // A matrix outside the instance table is refused and must leave no record, which the
        // second HasMatrixParams call confirms.
        CHECK(!indices.CheckMatrixParam("norvo_MatrixV", 3, 4, 4, 0));
        CHECK(!indices.HasMatrixParams());
        CHECK(indices.CheckMatrixParam("_World2Object", 7, 3, 4, 0x400012));
        const BuiltinShaderParamIndices::MatrixParamData& data = indices.mat[kShaderInstanceMatWorld2Object];
        // The arguments 7, 3, 4 and 0x400012 come back from the slot of the matrix that was named;
        // a slot that was not recorded keeps a gpuIndex of -1.
        CHECK_EQUAL(7, data.gpuIndex);
        CHECK_EQUAL(3, data.rows);
        CHECK_EQUAL(4, data.cols);
        CHECK_EQUAL(0x400012, data.cbKey);
        CHECK_EQUAL(-1, indices.mat[kShaderInstanceMatGLStateMatrixMvp].gpuIndex);
    }
}
