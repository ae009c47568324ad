/*
 * Checks the order in which a property is resolved and the location reported with the answer:
 * built-in table, local sheet, global sheet, then defaults. Tests that need device values point a
 * global at a local table, install a provider that returns it, and afterwards restore both. That
 * clean-up matters because the provider and the default textures are shared by the whole program.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
    typedef Prismal::FastPropertyName FastPropertyName;
    using Prismal::MakeFastPropertyName;

    // Each test gets its own new pair of sheets; the location holds only the latest lookup's
    // result.
    struct LookupFixture
    {
        LookupFixture()
            : local(NORVO_NEW(ShaderPropertySheet, kMemShader)(kMemShader)),
              global(NORVO_NEW(ShaderPropertySheet, kMemShader)(kMemShader))
        {
        }
        ~LookupFixture()
        {
            local->Release();
            global->Release();
        }
        ShaderPropertySheet* local;
        ShaderPropertySheet* global;
        shaderprops::PropertyLocation location;
    };

    // The provider takes no argument, so a test hands its table over through this global.
    BuiltinShaderParamValues* gValues = nullptr;
    const BuiltinShaderParamValues* TestValues() { return gValues; }
}

SUITE(ShaderPropertyLookupTests)
{
    TEST(BuiltinNames_AreTaggedIndices)
    {
        // The two top bits carry the kind and the rest the index: 01 for vectors, 10 for matrices,
        // 11 for textures and 00 for plain names. Matrix and texture names therefore come out
        // negative as signed numbers, hence the casts.
        CHECK_EQUAL(int32_t(0x40000000 + kShaderVecTime), MakeFastPropertyName("_Time").index);
        CHECK_EQUAL(int32_t(0x80000000u + kShaderMatWorld2Shadow), MakeFastPropertyName("norvo_World2Shadow0").index);
        CHECK_EQUAL(int32_t(0xC0000000u + kShaderTexEnvBump), MakeFastPropertyName("bump").index);
        CHECK(MakeFastPropertyName("__w41_Plain").index >= 0 && MakeFastPropertyName("__w41_Plain").index < 0x40000000);
        CHECK_EQUAL(std::string("_Time"), MakeFastPropertyName("_Time").GetName());
        // A synonym reads back as the name it stands for.
        CHECK_EQUAL(std::string("norvo_LightPosition2"), MakeFastPropertyName("glstate_light2_position").GetName());
    }

    TEST_FIXTURE(LookupFixture, LocalSheetWins_ThenGlobal_ThenNotFound)
    {
        local->SetFloat(MakeFastPropertyName("__w41_Both"), 1.0f);
        global->SetFloat(MakeFastPropertyName("__w41_Both"), 2.0f);
        global->SetFloat(MakeFastPropertyName("__w41_GlobalOnly"), 3.0f);
        // Both sheets hold the name with different values, so 1 rather than 2 shows that the local
        // one was asked first.
        CHECK_EQUAL(1.0f, shaderprops::GetFloat(local, global, MakeFastPropertyName("__w41_Both"), location));
        CHECK_EQUAL(shaderprops::kSourceLocalSheet, location.source);
        CHECK_EQUAL(local->FindFloatOffset(MakeFastPropertyName("__w41_Both")), location.index);
        CHECK_EQUAL(3.0f, shaderprops::GetFloat(local, global, MakeFastPropertyName("__w41_GlobalOnly"), location));
        CHECK_EQUAL(shaderprops::kSourceGlobalSheet, location.source);
        // The name that just gave 3 now gives 0, since with a null global sheet only the local one
        // is searched, and the earlier location is overwritten.
        CHECK_EQUAL(0.0f, shaderprops::GetFloat(local, nullptr, MakeFastPropertyName("__w41_GlobalOnly"), location));
        CHECK_EQUAL(shaderprops::kSourceNotFound, location.source);
        CHECK_EQUAL(-1, location.index);
        CHECK_EQUAL(0.0f, shaderprops::GetFloat(local, global, FastPropertyName(), location));
        CHECK_EQUAL(shaderprops::kSourceNoName, location.source);
    }

    // A buffer property that holds no buffer (a material's buffer set to
    // null) leaves the search to the next sheet, so a global buffer serves.
    TEST_FIXTURE(LookupFixture, ComputeBuffer_WithoutABufferInASheet_IsTakenFromTheNextSheet)
    {
        const FastPropertyName name = MakeFastPropertyName("__LookupTests_NullBuffer");
        // An ID of 0 means no buffer. In the second row the local property exists with ID 0, so 7
        // comes from the global sheet; in the last row there is no global property to go on to, so
        // nothing is found.
        const struct
        {
            int localBuffer;  // -1: the local sheet lacks the property
            int globalBuffer; // -1: the global sheet lacks it
            unsigned expected;
            shaderprops::PropertySource source;
        } cases[] = {
            {5, 7, 5, shaderprops::kSourceLocalSheet},   {0, 7, 7, shaderprops::kSourceGlobalSheet},
            {-1, 7, 7, shaderprops::kSourceGlobalSheet}, {0, 0, 0, shaderprops::kSourceNotFound},
            {0, -1, 0, shaderprops::kSourceNotFound},
        };
        for (const auto& c : cases)
        {
            // Both sheets are emptied for each row, or a property left by the previous one would
            // be found where a row says -1.
            local->Clear(true);
            global->Clear(true);
            if (c.localBuffer >= 0)
                local->SetComputeBuffer(name, ComputeBufferID(unsigned(c.localBuffer)));
            if (c.globalBuffer >= 0)
                global->SetComputeBuffer(name, ComputeBufferID(unsigned(c.globalBuffer)));
            CHECK_EQUAL(c.expected, shaderprops::GetComputeBuffer(local, global, name, location).m_ID);
            CHECK_EQUAL(int(c.source), int(location.source));
        }
    }

    TEST_FIXTURE(LookupFixture, Builtins_ReadTheDevicesValues_OrTheDefaults)
    {
        // Even a sheet value of a built-in name is not consulted.
        local->SetVector(MakeFastPropertyName("norvo_LightPosition1"), Vector4f(7, 7, 7, 7));
        // Read before the test's provider is installed, so it shows the start value and not the
        // sheet's 7.
        Vector4f value = shaderprops::GetVector(local, global, MakeFastPropertyName("norvo_LightPosition1"), location);
        CHECK_EQUAL(shaderprops::kSourceBuiltin, location.source);
        CHECK_EQUAL(int(kShaderVecNorvoLightPosition0) + 1, location.index);

        BuiltinShaderParamValues values;
        // Light 1 sits one past light 0 in the table, which is the slot the name resolves to; its
        // y of 5 cannot be mistaken for the sheet's 7.
        values.SetVectorParam(BuiltinShaderVectorParam(kShaderVecNorvoLightPosition0 + 1), Vector4f(0, 5, 0, 0));
        Matrix4x4f matrix = Matrix4x4f::identity;
        values.SetMatrixParam(kShaderMatNorvoMatrixV, matrix);
        gValues = &values;
        const BuiltinShaderParamValuesFunc previous = SetBuiltinShaderParamValuesProvider(&TestValues);
        const Vector4f fromDevice = shaderprops::GetVector(local, global, MakeFastPropertyName("norvo_LightPosition1"), location);
        // Both sheets can be null here because a built-in matrix is answered before they are
        // looked at.
        const Matrix4x4f view = shaderprops::GetMatrix(nullptr, nullptr, MakeFastPropertyName("norvo_MatrixV"), location);
        // Restored as soon as the lookups are done: the table is a local, and the provider must
        // not return it once the test ends.
        SetBuiltinShaderParamValuesProvider(previous);
        gValues = nullptr;
        // Without a device the defaults of a new device answer.
        CHECK_EQUAL(1.0f, value.x);
        CHECK_EQUAL(5.0f, fromDevice.y);
        CHECK_EQUAL(1.0f, view.Get(2, 2));
        CHECK_EQUAL(shaderprops::kSourceBuiltin, location.source);
    }

    // A caller reading many values hands the built-in table in; names of the
    // sheets are looked up there as before.
    TEST_FIXTURE(LookupFixture, Builtins_FromAGivenTable_ReadThatTable_OtherNamesTheSheets)
    {
        BuiltinShaderParamValues given;
        given.SetVectorParam(BuiltinShaderVectorParam(kShaderVecNorvoLightPosition0 + 1), Vector4f(3, 5, 0, 0));
        Matrix4x4f scaled = Matrix4x4f::identity;
        // A 4 in place of the identity's 1 tells the given table from the defaults.
        scaled.Get(2, 2) = 4.0f;
        given.SetMatrixParam(kShaderMatNorvoMatrixV, scaled);
        local->SetVector(MakeFastPropertyName("__w41_Plain"), Vector4f(8, 9, 0, 0));
        local->SetFloat(MakeFastPropertyName("__w41_Single"), 6.0f);

        const Prismal::FastPropertyName light = MakeFastPropertyName("norvo_LightPosition1");
        CHECK_EQUAL(5.0f, shaderprops::GetVector(local, global, light, location, &given).y);
        CHECK_EQUAL(shaderprops::kSourceBuiltin, location.source);
        // The same built-in asked as a float gives the x of (3, 5, 0, 0).
        CHECK_EQUAL(3.0f, shaderprops::GetFloat(local, global, light, location, &given));
        CHECK_EQUAL(shaderprops::kSourceBuiltin, location.source);
        CHECK_EQUAL(4.0f,
                    shaderprops::GetMatrix(nullptr, nullptr, MakeFastPropertyName("norvo_MatrixV"), location, &given)
                        .Get(2, 2));
        CHECK_EQUAL(shaderprops::kSourceBuiltin, location.source);
        // Without the table the current values answer.
        CHECK(shaderprops::GetVector(local, global, light, location) ==
              shaderprops::CurrentBuiltinValues().GetVectorParam(
                  BuiltinShaderVectorParam(kShaderVecNorvoLightPosition0 + 1)));

        // A given table affects only built-in names, so these plain ones still come from the local
        // sheet.
        CHECK_EQUAL(9.0f,
                    shaderprops::GetVector(local, global, MakeFastPropertyName("__w41_Plain"), location, &given).y);
        CHECK_EQUAL(shaderprops::kSourceLocalSheet, location.source);
        CHECK_EQUAL(6.0f, shaderprops::GetFloat(local, global, MakeFastPropertyName("__w41_Single"), location, &given));
        CHECK_EQUAL(shaderprops::kSourceLocalSheet, location.source);
    }

    TEST_FIXTURE(LookupFixture, TexEnv_MatchesTheDimension)
    {
        // One name, two textures: ID 4 is 3D in the local sheet and ID 5 is 2D in the global one,
        // so the asked dimension decides which is returned.
        local->SetTextureWithNoAuxiliaryProperties(MakeFastPropertyName("__w41_Tex"), TextureID(4), kTexDim3D);
        global->SetTextureWithNoAuxiliaryProperties(MakeFastPropertyName("__w41_Tex"), TextureID(5), kTexDim2D);
        Prismal::TexEnv texEnv = shaderprops::GetTexEnv(local, global, MakeFastPropertyName("__w41_Tex"), kTexDim2D, location);
        CHECK_EQUAL(5u, texEnv.m_TextureID.m_ID);
        CHECK_EQUAL(shaderprops::kSourceGlobalSheet, location.source);
        // Any dimension takes the first texture met, so the local 3D one wins.
        texEnv = shaderprops::GetTexEnv(local, global, MakeFastPropertyName("__w41_Tex"), kTexDimAny, location);
        CHECK_EQUAL(4u, texEnv.m_TextureID.m_ID);
        // Neither texture is a cube, so the default environment comes back; with no default cube
        // set its texture ID is 0.
        texEnv = shaderprops::GetTexEnv(local, global, MakeFastPropertyName("__w41_Tex"), kTexDimCUBE, location);
        CHECK_EQUAL(shaderprops::kSourceNotFound, location.source);
        CHECK_EQUAL(0u, texEnv.m_TextureID.m_ID);
        CHECK_EQUAL(kTexDimAny, texEnv.m_ExpectedTexDim);
    }

    TEST(TexEnvPrepareData_FallsBackToTheDefaultTextureOfItsDimension)
    {
        // The default is shared by the program, so it is set just for the call and reset before
        // the checks.
        builtintex::SetDefaultTexture(kTexDimCUBE, TextureID(77));
        Prismal::TexEnv empty;
        empty.m_ExpectedTexDim = kTexDimCUBE;
        GfxTextureParam param;
        // The empty environment has no texture of its own, so its expected dimension picks the
        // default that goes out; the first two arguments come back as texture and sampler unit.
        empty.PrepareData(2, 3, &param);
        builtintex::SetDefaultTexture(kTexDimCUBE, TextureID());
        CHECK_EQUAL(2, param.textureUnit);
        CHECK_EQUAL(3, param.samplerUnit);
        CHECK_EQUAL(77u, param.textureID.m_ID);

        Prismal::TexEnv bound;
        bound.m_TextureID = TextureID(8);
        // An environment with its own texture does not need the defaults, so 8 passes through.
        bound.PrepareData(0, 1, &param);
        CHECK_EQUAL(8u, param.textureID.m_ID);
    }

    TEST_FIXTURE(LookupFixture, NoName_GivesTheDefaultOfEachType)
    {
        // A filled sheet shows that the missing name, not an empty sheet, leads to the default.
        local->SetFloat(MakeFastPropertyName("__w45_Set"), 4.0f);
        const FastPropertyName none;
        CHECK_EQUAL(0.0f, shaderprops::GetFloat(local, global, none, location));
        CHECK_EQUAL(shaderprops::kSourceNoName, location.source);
        CHECK_EQUAL(-1, location.index);
        const Vector4f vector = shaderprops::GetVector(local, global, none, location);
        CHECK(vector.x == 0 && vector.y == 0 && vector.z == 0 && vector.w == 0);
        const Matrix4x4f matrix = shaderprops::GetMatrix(local, global, none, location);
        CHECK_EQUAL(shaderprops::kSourceNoName, location.source);
        for (int i = 0; i < 16; ++i)
            CHECK_EQUAL(Matrix4x4f::identity.m_Data[i], matrix.m_Data[i]);
        // Not found reads as identity too, not as a zero matrix.
        CHECK_EQUAL(1.0f, shaderprops::GetMatrix(local, global, MakeFastPropertyName("__w45_NoMatrix"), location).Get(3, 3));
        CHECK_EQUAL(shaderprops::kSourceNotFound, location.source);
    }

    TEST_FIXTURE(LookupFixture, TexEnv_AskedAsCube_TriesTheBuiltinDefault_ThenTheGlobalSheet_ThenTheDefaultCube)
    {
        BuiltinShaderParamValues values;
        Prismal::TexEnv deviceCube;
        deviceCube.m_TextureID = TextureID(31);
        deviceCube.m_TexDim = kTexDimCUBE;
        values.SetTexEnvParam(kShaderTexEnvBlackCube, deviceCube);
        gValues = &values;
        const BuiltinShaderParamValuesFunc previous = SetBuiltinShaderParamValuesProvider(&TestValues);
        // 77 marks the last resort and 31 the built-in default, so the ID alone shows which step
        // answered.
        builtintex::SetDefaultTexture(kTexDimCUBE, TextureID(77));

        // A 2D texture whose property defaults to the built-in black cube.
        const FastPropertyName withDefault = MakeFastPropertyName("__w45_CubeProp");
        local->SetTextureWithNoAuxiliaryProperties(withDefault, TextureID(5), kTexDim2D);
        local->GetOrCreateTextureProperty(withDefault).texEnv.m_DefaultTextureName = MakeFastPropertyName("blackCube");
        // Texture 5 is 2D and does not serve a cube request, so the entry's default name leads to
        // 31, and the source says built-in although a sheet led there.
        Prismal::TexEnv found = shaderprops::GetTexEnv(local, global, withDefault, kTexDimCUBE, location);
        CHECK_EQUAL(31u, found.m_TextureID.m_ID);
        CHECK_EQUAL(shaderprops::kSourceBuiltin, location.source);
        CHECK_EQUAL(int(kShaderTexEnvBlackCube), location.index);
        // Asked as 2D, the sheet's own texture serves.
        found = shaderprops::GetTexEnv(local, global, withDefault, kTexDim2D, location);
        CHECK_EQUAL(5u, found.m_TextureID.m_ID);
        CHECK_EQUAL(shaderprops::kSourceLocalSheet, location.source);

        // Without a built-in default the search goes on to the global sheet...
        const FastPropertyName plain = MakeFastPropertyName("__w45_PlainProp");
        local->SetTextureWithNoAuxiliaryProperties(plain, TextureID(6), kTexDim2D);
        global->SetTextureWithNoAuxiliaryProperties(plain, TextureID(8), kTexDimCUBE);
        // Local 6 is 2D and was given no default name, so global 8, a cube, serves.
        found = shaderprops::GetTexEnv(local, global, plain, kTexDimCUBE, location);
        CHECK_EQUAL(8u, found.m_TextureID.m_ID);
        CHECK_EQUAL(shaderprops::kSourceGlobalSheet, location.source);
        // ... and ends at the default cube environment.
        found = shaderprops::GetTexEnv(local, nullptr, plain, kTexDimCUBE, location);
        CHECK_EQUAL(77u, found.m_TextureID.m_ID);
        CHECK_EQUAL(kTexDimCUBE, found.m_TexDim);
        CHECK_EQUAL(shaderprops::kSourceNotFound, location.source);

        // An environment without a texture does not serve, even when any dimension is asked.
        local->SetTextureWithNoAuxiliaryProperties(MakeFastPropertyName("__w45_Unbound"), TextureID(), kTexDim2D);
        found = shaderprops::GetTexEnv(local, nullptr, MakeFastPropertyName("__w45_Unbound"), kTexDimAny, location);
        CHECK_EQUAL(shaderprops::kSourceNotFound, location.source);

        // The shared default and the provider are put back for later tests, and the global is
        // cleared so that it does not point at a local that is gone.
        builtintex::SetDefaultTexture(kTexDimCUBE, TextureID());
        SetBuiltinShaderParamValuesProvider(previous);
        gValues = nullptr;
    }
}
