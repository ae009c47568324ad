#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
    typedef Prismal::FastPropertyName FastPropertyName;

    FastPropertyName Name(const char* text)
    {
        FastPropertyName name;
        name.Init(text);
        return name;
    }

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

    BuiltinShaderParamValues* gValues = nullptr;
    const BuiltinShaderParamValues* TestValues() { return gValues; }
}

SUITE(ShaderPropertyLookupTests)
{
    TEST(BuiltinNames_AreTaggedIndices)
    {
        CHECK_EQUAL(int32_t(0x40000000 + kShaderVecTime), Name("_Time").index);
        CHECK_EQUAL(int32_t(0x80000000u + kShaderMatWorld2Shadow), Name("norvo_World2Shadow0").index);
        CHECK_EQUAL(int32_t(0xC0000000u + kShaderTexEnvBump), Name("bump").index);
        CHECK(Name("__w41_Plain").index >= 0 && Name("__w41_Plain").index < 0x40000000);
        CHECK_EQUAL(std::string("_Time"), Name("_Time").GetName());
        // A synonym reads back as the name it stands for.
        CHECK_EQUAL(std::string("norvo_LightPosition2"), Name("glstate_light2_position").GetName());
    }

    TEST_FIXTURE(LookupFixture, LocalSheetWins_ThenGlobal_ThenNotFound)
    {
        local->SetFloat(Name("__w41_Both"), 1.0f);
        global->SetFloat(Name("__w41_Both"), 2.0f);
        global->SetFloat(Name("__w41_GlobalOnly"), 3.0f);
        CHECK_EQUAL(1.0f, shaderprops::GetFloat(local, global, Name("__w41_Both"), location));
        CHECK_EQUAL(shaderprops::kSourceLocalSheet, location.source);
        CHECK_EQUAL(local->FindFloatOffset(Name("__w41_Both")), location.index);
        CHECK_EQUAL(3.0f, shaderprops::GetFloat(local, global, Name("__w41_GlobalOnly"), location));
        CHECK_EQUAL(shaderprops::kSourceGlobalSheet, location.source);
        CHECK_EQUAL(0.0f, shaderprops::GetFloat(local, nullptr, Name("__w41_GlobalOnly"), location));
        CHECK_EQUAL(shaderprops::kSourceNotFound, location.source);
        CHECK_EQUAL(-1, location.index);
        CHECK_EQUAL(0.0f, shaderprops::GetFloat(local, global, FastPropertyName(), location));
        CHECK_EQUAL(shaderprops::kSourceNoName, location.source);
    }

    TEST_FIXTURE(LookupFixture, Builtins_ReadTheDevicesValues_OrTheDefaults)
    {
        // Even a sheet value of a built-in name is not consulted.
        local->SetVector(Name("norvo_LightPosition1"), Vector4f(7, 7, 7, 7));
        Vector4f value = shaderprops::GetVector(local, global, Name("norvo_LightPosition1"), location);
        CHECK_EQUAL(shaderprops::kSourceBuiltin, location.source);
        CHECK_EQUAL(int(kShaderVecNorvoLightPosition0) + 1, location.index);

        BuiltinShaderParamValues values;
        values.SetVectorParam(BuiltinShaderVectorParam(kShaderVecNorvoLightPosition0 + 1), Vector4f(0, 5, 0, 0));
        Matrix4x4f matrix = Matrix4x4f::identity;
        values.SetMatrixParam(kShaderMatNorvoMatrixV, matrix);
        gValues = &values;
        const BuiltinShaderParamValuesFunc previous = SetBuiltinShaderParamValuesProvider(&TestValues);
        const Vector4f fromDevice = shaderprops::GetVector(local, global, Name("norvo_LightPosition1"), location);
        const Matrix4x4f view = shaderprops::GetMatrix(nullptr, nullptr, Name("norvo_MatrixV"), location);
        SetBuiltinShaderParamValuesProvider(previous);
        gValues = nullptr;
        // Without a device the defaults of a new device answer.
        CHECK_EQUAL(1.0f, value.x);
        CHECK_EQUAL(5.0f, fromDevice.y);
        CHECK_EQUAL(1.0f, view.Get(2, 2));
        CHECK_EQUAL(shaderprops::kSourceBuiltin, location.source);
    }

    TEST_FIXTURE(LookupFixture, TexEnv_MatchesTheDimension)
    {
        local->SetTextureWithNoAuxiliaryProperties(Name("__w41_Tex"), TextureID(4), kTexDim3D);
        global->SetTextureWithNoAuxiliaryProperties(Name("__w41_Tex"), TextureID(5), kTexDim2D);
        Prismal::TexEnv texEnv = shaderprops::GetTexEnv(local, global, Name("__w41_Tex"), kTexDim2D, location);
        CHECK_EQUAL(5u, texEnv.m_TextureID.m_ID);
        CHECK_EQUAL(shaderprops::kSourceGlobalSheet, location.source);
        texEnv = shaderprops::GetTexEnv(local, global, Name("__w41_Tex"), kTexDimAny, location);
        CHECK_EQUAL(4u, texEnv.m_TextureID.m_ID);
        texEnv = shaderprops::GetTexEnv(local, global, Name("__w41_Tex"), kTexDimCUBE, location);
        CHECK_EQUAL(shaderprops::kSourceNotFound, location.source);
        CHECK_EQUAL(0u, texEnv.m_TextureID.m_ID);
        CHECK_EQUAL(kTexDimAny, texEnv.m_ExpectedTexDim);
    }

    TEST(TexEnvPrepareData_FallsBackToTheDefaultTextureOfItsDimension)
    {
        Prismal::SetBuiltinDefaultTexture(kTexDimCUBE, TextureID(77));
        Prismal::TexEnv empty;
        empty.m_ExpectedTexDim = kTexDimCUBE;
        GfxTextureParam param;
        empty.PrepareData(2, 3, &param);
        Prismal::SetBuiltinDefaultTexture(kTexDimCUBE, TextureID());
        CHECK_EQUAL(2, param.textureUnit);
        CHECK_EQUAL(3, param.samplerUnit);
        CHECK_EQUAL(77u, param.textureID.m_ID);

        Prismal::TexEnv bound;
        bound.m_TextureID = TextureID(8);
        bound.PrepareData(0, 1, &param);
        CHECK_EQUAL(8u, param.textureID.m_ID);
    }
}
