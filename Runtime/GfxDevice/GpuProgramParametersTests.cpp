/*
 * Checks the parameter table by adding parameters, packing values from a local and a global sheet,
 * and comparing sizes and bytes at fixed offsets in the block. A shared fixture supplies the two
 * sheets, an empty table and a buffer, newly made for each test. Tests that need built-in values
 * or a certain renderer install a recording device for their scope. Others cover the name index,
 * the patches, the binding of textures and the limits at which parameters are refused. Expected
 * error messages are announced before the call that logs them.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cstring>
#include <vector>

namespace
{
    typedef Prismal::FastPropertyName FastPropertyName;
    typedef GpuProgramParameters::ValueParameter ValueParameter;

    FastPropertyName Name(const char* text)
    {
        FastPropertyName name;
        name.Init(text);
        return name;
    }

    // Copies the bytes out, as values in the block may lie at unaligned offsets; the test with a
    // leading byte reads from offset 1 on.
    int32_t IntAt(const dynamic_array<uint8_t>& buffer, size_t offset)
    {
        int32_t value = 0;
        memcpy(&value, buffer.data() + offset, sizeof(value));
        return value;
    }

    float FloatAt(const dynamic_array<uint8_t>& buffer, size_t offset)
    {
        float value = 0;
        memcpy(&value, buffer.data() + offset, sizeof(value));
        return value;
    }

    // The fixture holds one reference to each sheet and gives it back with Release in the
    // destructor.
    struct SheetsFixture
    {
        SheetsFixture()
            : local(NORVO_NEW(ShaderPropertySheet, kMemShader)(kMemShader)),
              global(NORVO_NEW(ShaderPropertySheet, kMemShader)(kMemShader)), buffer(kMemShader)
        {
        }
        ~SheetsFixture()
        {
            local->Release();
            global->Release();
        }

        ShaderPropertySheet* local;
        ShaderPropertySheet* global;
        GpuProgramParameters params;
        dynamic_array<uint8_t> buffer;
    };
}

SUITE(GpuProgramParametersTests)
{
    TEST_FIXTURE(SheetsFixture, EmptyTable_PacksTwelveBytes)
    {
        params.PrepareValues(local, global, buffer);
        // Even an empty table writes three integers: the end of the own value list, a texture
        // count of 0 and the end of the block.
        const uint8_t expected[12] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
        CHECK_EQUAL(12u, buffer.size());
        CHECK(buffer.size() == 12 && memcmp(buffer.data(), expected, 12) == 0);
    }

    TEST_FIXTURE(SheetsFixture, Values_PackByKind_AndAppendAfterExistingBytes)
    {
        // Shows that packing keeps what the buffer already holds; the block then starts at offset
        // 1.
        buffer.push_back(0xAB);
        local->SetFloat(Name("__w41_Float"), 2.5f);
        global->SetVector(Name("__w41_Vector"), Vector4f(1, 2, 3, 4));
        params.AddVectorParam(0, kShaderParamFloat, 1, "__w41_Float", -1, nullptr);
        params.AddVectorParam(1, kShaderParamFloat, 4, "__w41_Vector", -1, nullptr);
        // AddVectorParam sets an array size of 1, so the array is built by hand. With one column
        // it would pass for a float if the array size were not looked at first.
        ValueParameter array;
        array.m_Name = Name("__w41_Array");
        array.m_ArraySize = 2;
        array.m_ColCount = 1;
        params.AddValueParam(array);
        params.PrepareValues(local, global, buffer);

        // 1 leading byte, three entries (4 + 16, 4 + 16, 4 + 64), end of
        // values, empty texture section, end of block.
        CHECK_EQUAL(1u + 20 + 20 + 68 + 4 + 4 + 4, buffer.size());
        // Entries come in the order of the name indices, not of addition, so the loop reads each
        // position, finds its parameter and steps on by that entry's size.
        size_t at = 1;
        for (int entry = 0; entry < 3; ++entry)
        {
            const int32_t position = IntAt(buffer, at);
            const FastPropertyName name = params.GetValueParamsUnchecked()[position].m_Name;
            if (name == Name("__w41_Float"))
            {
                CHECK_EQUAL(2.5f, FloatAt(buffer, at + 4));
                // The three words after a float are padding and must be zero.
                for (int i = 1; i < 4; ++i)
                    CHECK_EQUAL(0.0f, FloatAt(buffer, at + 4 + 4 * i));
                at += 20;
            }
            else if (name == Name("__w41_Vector"))
            {
                for (int i = 0; i < 4; ++i)
                    CHECK_EQUAL(float(i + 1), FloatAt(buffer, at + 4 + 4 * i));
                at += 20;
            }
            else
            {
                // Missing: zeros, never skipped.
                for (int i = 0; i < 16; ++i)
                    CHECK_EQUAL(0.0f, FloatAt(buffer, at + 4 + 4 * i));
                at += 68;
            }
        }
        // After the last entry come the end of the values, the texture count and the end of the
        // block.
        CHECK_EQUAL(-1, IntAt(buffer, at));
        CHECK_EQUAL(0, IntAt(buffer, at + 4));
        CHECK_EQUAL(-1, IntAt(buffer, at + 8));
    }

    TEST_FIXTURE(SheetsFixture, MakeReady_SortsByName_AndIndexesPositions)
    {
        const FastPropertyName a = Name("__w41_OrderA");
        const FastPropertyName b = Name("__w41_OrderB");
        // Sorting goes by name index and not by text, so the test first makes sure that A has the
        // lower index.
        CHECK(a.index < b.index);
        // B goes in before A, so the list is in order only if MakeReady really sorts it.
        params.AddVectorParam(5, kShaderParamFloat, 4, "__w41_OrderB", -1, nullptr);
        params.AddVectorParam(6, kShaderParamFloat, 4, "__w41_OrderA", -1, nullptr);
        CHECK_EQUAL(GpuProgramParameters::kStatusChanged, params.GetStatus());
        // Asking for the values is enough to trigger the sort, as the status checks on both sides
        // show.
        const GpuProgramParameters::ValueParameterArray& values = params.GetValueParams();
        CHECK_EQUAL(GpuProgramParameters::kStatusReady, params.GetStatus());
        CHECK(values[0].m_Name == a);
        CHECK(values[1].m_Name == b);
        const dynamic_array<GpuProgramParameters::NameToValueIndex>& index = params.GetNameIndex();
        CHECK_EQUAL(2u, index.size());
        // The high half is the sorted position and the low half 0xFFFF for the own list, so the
        // two entries are 0x0000FFFF and 0x0001FFFF.
        CHECK_EQUAL((0u << 16) | 0xFFFFu, index[0].m_Index);
        CHECK_EQUAL((1u << 16) | 0xFFFFu, index[1].m_Index);
        // Starts at a value that is neither a valid result nor -1, so the check below proves that
        // FindParam wrote to it.
        int cb = 7;
        const ValueParameter* found = params.FindParam(b, &cb);
        // Index 5 was given to B, so the record moved as a whole when the list was sorted.
        CHECK(found != nullptr && found->m_Index == 5);
        CHECK_EQUAL(-1, cb);
        CHECK(params.FindParam(Name("__w41_Absent"), &cb) == nullptr);
    }

    TEST_FIXTURE(SheetsFixture, ConstantBuffer_SectionFollowsTheOwnList)
    {
        const int cb = params.AddConstantBuffer("__w41_CB", 32, 2);
        CHECK_EQUAL(0, cb);
        // The index 16 given here does not show up in the block: what gets written is the
        // parameter's position in its list, which is 0.
        params.AddVectorParam(16, kShaderParamFloat, 4, "__w41_InCB", cb, nullptr);
        local->SetVector(Name("__w41_InCB"), Vector4f(5, 6, 7, 8));
        int foundBuffer = -1;
        CHECK(params.FindParam(Name("__w41_InCB"), &foundBuffer) != nullptr);
        CHECK_EQUAL(0, foundBuffer);
        params.PrepareValues(local, global, buffer);
        // The layout in bytes: 0 ends the empty own list, 4 is the position, 8 to 23 the vector,
        // 24 ends the buffer's section, 28 is the texture count and 32 the end of the block, 36
        // bytes in all.
        CHECK_EQUAL(4u + 4 + 16 + 4 + 4 + 4, buffer.size());
        CHECK_EQUAL(-1, IntAt(buffer, 0));
        CHECK_EQUAL(0, IntAt(buffer, 4));
        CHECK_EQUAL(5.0f, FloatAt(buffer, 8));
        CHECK_EQUAL(-1, IntAt(buffer, 24));
        CHECK_EQUAL(0, IntAt(buffer, 28));
        CHECK_EQUAL(-1, IntAt(buffer, 32));
    }

    TEST_FIXTURE(SheetsFixture, Patches_OnlyForGlobalBuiltinAndNotFoundValues)
    {
        GfxDeviceRecording device;
        ScopedGfxDeviceForTests scope(&device);
        // Built-in values are read from the current device, so the recording one must be in place
        // before they are set and packed.
        device.GetBuiltinParamValues().SetVectorParam(kShaderVecNorvoLODFade, Vector4f(0.25f, 0, 0, 0));
        // A built-in environment serves only once it has its texture.
        Prismal::TexEnv white;
        white.m_TextureID = TextureID(1);
        white.m_TexDim = kTexDim2D;
        device.GetBuiltinParamValues().SetTexEnvParam(kShaderTexEnvWhite, white);
        local->SetFloat(Name("__w41_Local"), 1.0f);
        global->SetFloat(Name("__w41_Global"), 2.0f);
        params.AddVectorParam(0, kShaderParamFloat, 1, "__w41_Local", -1, nullptr);
        params.AddVectorParam(1, kShaderParamFloat, 1, "__w41_Global", -1, nullptr);
        params.AddVectorParam(2, kShaderParamFloat, 1, "__w41_Missing", -1, nullptr);
        params.AddVectorParam(3, kShaderParamFloat, 4, "norvo_LODFade", -1, nullptr);
        params.AddTextureParam(0, 0, "__w41_GlobalTex", kTexDim2D, nullptr);
        params.AddTextureParam(1, 1, "white", kTexDim2D, nullptr);
        params.AddTextureParam(2, 2, "__w41_MissingTex", kTexDim2D, nullptr);
        params.AddTextureParam(3, 3, "__w41_LocalTex", kTexDim2D, nullptr);
        global->SetTextureWithNoAuxiliaryProperties(Name("__w41_GlobalTex"), TextureID(12), kTexDim2D);
        local->SetTextureWithNoAuxiliaryProperties(Name("__w41_LocalTex"), TextureID(13), kTexDim2D);

        GfxPatchInfo patches;
        bool missingTexture = false;
        // The base offset of 100 is added to the patch offsets only and not to the buffer, so the
        // checks below subtract it again.
        params.PrepareValues(local, global, buffer, 100, &patches, &missingTexture);
        CHECK(missingTexture);
        // Of the three floats the local one needs no patch, which leaves the global and the
        // missing one. The built-in vector makes one more.
        CHECK_EQUAL(2u, patches.floats.size());
        CHECK_EQUAL(1u, patches.vectors.size());
        // The global and the built-in texture are patched. The local one cannot change, and the
        // missing one only raises the flag checked above.
        CHECK_EQUAL(2u, patches.textures.size());
        for (const GfxPatch& patch : patches.floats)
        {
            if (patch.name == Name("__w41_Missing").index)
                CHECK_EQUAL(-1, patch.source);
            else
            {
                CHECK_EQUAL(Name("__w41_Global").index, patch.name);
                // For a global value the source is its offset in the global sheet, so a refresh
                // can read it without a search by name.
                CHECK_EQUAL(global->FindFloatOffset(Name("__w41_Global")), patch.source);
                CHECK_EQUAL(2.0f, FloatAt(buffer, patch.offset - 100));
            }
        }
        CHECK_EQUAL(int(kShaderVecNorvoLODFade), patches.vectors[0].source);
        CHECK_EQUAL(0.25f, FloatAt(buffer, patches.vectors[0].offset - 100));
        // Textures are not sorted, so their patches keep the order of addition: the global one
        // first, then the built-in one.
        const GfxPatch& builtinTexture = patches.textures[1];
        CHECK_EQUAL(int32_t(0xC0000000u | kShaderTexEnvWhite), builtinTexture.name);
        CHECK_EQUAL(1, builtinTexture.textureUnit);
        const GfxPatch& globalTexture = patches.textures[0];
        // An entry starts with the texture unit and the sampler unit, four bytes each, so the
        // texture ID lies 8 bytes in.
        CHECK_EQUAL(12, IntAt(buffer, globalTexture.offset - 100 + 8));
        CHECK_EQUAL(0, globalTexture.textureUnit);
    }

    TEST_FIXTURE(SheetsFixture, TextureSection_BindsThroughTheDevice)
    {
        params.AddTextureParam(4, 5, "__w41_Tex", kTexDim2D, nullptr);
        params.AddTextureParam(6, 7, "__w41_Cube", kTexDimCUBE, nullptr);
        local->SetTextureWithNoAuxiliaryProperties(Name("__w41_Tex"), TextureID(21), kTexDim2D);
        // A 2D texture does not serve the cube parameter: it gets the default.
        local->SetTextureWithNoAuxiliaryProperties(Name("__w41_Cube"), TextureID(22), kTexDim2D);
        params.PrepareValues(local, global, buffer);
        // There are no value parameters, so the values are just a four-byte end mark and the
        // texture section follows it.
        const uint8_t* section = buffer.data() + 4;
        // Offset 4 holds the count, and each entry takes 12 bytes. The first lies at 8 with units
        // 4 and 5 and ID 21; the second starts at 20, which puts its ID at 28.
        CHECK_EQUAL(2, IntAt(buffer, 4));
        CHECK_EQUAL(4, IntAt(buffer, 8));
        CHECK_EQUAL(5, IntAt(buffer, 12));
        CHECK_EQUAL(21, IntAt(buffer, 16));
        CHECK_EQUAL(0, IntAt(buffer, 28));

        GfxDeviceRecording device;
        const uint8_t* after = SetTextureParametersOnGfxDevice(section, device, kShaderFragment, params);
        // The section spans 4 bytes of count and 2 * 12 bytes of entries, and the result points
        // just past them.
        CHECK_EQUAL(section + 4 + 24, after);
        const std::vector<std::string> lines = device.GetLines();
        // Both textures reach the device in a single call, whose second argument is their number.
        CHECK_EQUAL(1u, lines.size());
        CHECK_EQUAL("SetTextures(2, 2, ptr)", lines[0]);
        CHECK(device.GetEntries()[0].bulkHash != 0);
    }

    TEST_FIXTURE(SheetsFixture, OverridingBlock_HoldsOnlyTheSheetsOwnValues)
    {
        params.AddVectorParam(0, kShaderParamFloat, 1, "__w41_OvFloat", -1, nullptr);
        params.AddVectorParam(1, kShaderParamFloat, 4, "__w41_OvVector", -1, nullptr);
        params.AddTextureParam(0, 0, "__w41_OvTex", kTexDim3D, nullptr);
        params.AddTextureParam(1, 1, "__w41_OvAny", kTexDimAny, nullptr);
        local->SetVector(Name("__w41_OvFloat"), Vector4f(9, 9, 9, 9));  // a vector does not serve a float
        local->SetVector(Name("__w41_OvVector"), Vector4f(1, 1, 1, 1));
        local->SetTextureWithNoAuxiliaryProperties(Name("__w41_OvTex"), TextureID(30), kTexDim2D);
        local->SetTextureWithNoAuxiliaryProperties(Name("__w41_OvAny"), TextureID(31), kTexDimCUBE);
        params.PrepareOverridingValues(*local, buffer);
        // One vector entry, end, one texture, end (no buffer section).
        CHECK_EQUAL(20u + 4 + 4 + 12 + 4, buffer.size());
        CHECK_EQUAL(1.0f, FloatAt(buffer, 4));
        CHECK_EQUAL(-1, IntAt(buffer, 20));
        CHECK_EQUAL(1, IntAt(buffer, 24));
        // The count at 24 is followed by the two units at 28 and 32, then the texture ID at 36.
        CHECK_EQUAL(31, IntAt(buffer, 36));
        CHECK_EQUAL(-1, IntAt(buffer, 40));
    }

    TEST_FIXTURE(SheetsFixture, InstanceMatrices_AreNoParameters_AndNamesSetSkipsBuiltins)
    {
        PropertyNamesSet names;
        params.AddMatrixParam(8, kShaderParamFloat, "_Object2World", 4, 4, -1, &names);
        params.AddMatrixParam(9, kShaderParamFloat, "__w41_Matrix", 4, 4, -1, &names);
        // _Time stays in the value list, but its built-in name is not added to the set.
        params.AddVectorParam(10, kShaderParamFloat, 4, "_Time", -1, &names);
        // The same name a second time makes another parameter but no second name, hence three
        // parameters and one name in the checks below.
        params.AddVectorParam(11, kShaderParamFloat, 4, "__w41_Matrix", -1, &names);
        // Only the instance matrix leaves the lists; _Time is a parameter
        // whose value the device supplies.
        CHECK_EQUAL(3u, params.GetValueParams().size());
        CHECK_EQUAL(8, params.GetBuiltinParams().mat[kShaderInstanceMatObject2World].gpuIndex);
        CHECK_EQUAL(1u, names.names.size());
        CHECK(names.Contains(Name("__w41_Matrix").index));

        // A size of 64 goes into the key's high half, and the buffer's name index into the low
        // half.
        const int cb = params.AddConstantBuffer("__w41_MatrixCB", 64, -1);
        // A built-in matrix declared inside a constant buffer is recorded together with that
        // buffer's key, and null shows that collecting names is optional.
        params.AddMatrixParam(0, kShaderParamFloat, "glstate_matrix_mvp", 4, 4, cb, nullptr);
        CHECK_EQUAL(int((64u << 16) | uint32_t(Name("__w41_MatrixCB").index)),
                    params.GetBuiltinParams().mat[kShaderInstanceMatGLStateMatrixMvp].cbKey);
    }

    TEST(AddBufferParam_OnTheOpenGLCoreFamily_IsIndexedByBinding)
    {
        GfxDeviceRecording device(kGfxRendererOpenGLCore, 13);
        ScopedGfxDeviceForTests scope(&device);
        GpuProgramParameters params;
        params.AddBufferParam(3, "__w41_Buffer", nullptr, 7, 8);
        const dynamic_array<GpuProgramParameters::BufferParameter>& buffers = params.GetBufferParams();
        // Binding 3 on an empty list makes four entries, with placeholders at 0 to 2.
        CHECK_EQUAL(4u, buffers.size());
        for (int i = 0; i < 3; ++i)
        {
            CHECK_EQUAL(-1, buffers[i].m_Name.index);
            // Placeholders carry index 0 and not the default -1; the rest of their fields keep the
            // defaults.
            CHECK_EQUAL(0, buffers[i].m_Index);
            CHECK_EQUAL(-1, buffers[i].m_ExtraA);
            CHECK_EQUAL(-1, buffers[i].m_ExtraB);
        }
        CHECK_EQUAL(3, buffers[3].m_Index);
        CHECK_EQUAL(7, buffers[3].m_ExtraA);

        ExpectLogMessageTriggeredByTest(LogType_Error, "Shader buffer '__w41_Buffer' has an invalid binding -1");
        // 65536 is the first binding past the allowed range and -1 the first below it.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Shader buffer '__w41_Buffer' has an invalid binding 65536");
        params.AddBufferParam(-1, "__w41_Buffer", nullptr, 0, 0);
        params.AddBufferParam(65536, "__w41_Buffer", nullptr, 0, 0);
        // Refused bindings leave the list at its old length.
        CHECK_EQUAL(4u, buffers.size());
    }

    TEST(AddBufferParam_ElsewhereAppends)
    {
        GfxDeviceRecording device(kGfxRendererMetal);
        ScopedGfxDeviceForTests scope(&device);
        GpuProgramParameters params;
        params.AddBufferParam(3, "__w41_Buffer", nullptr, 0, 0);
        // A negative index is accepted here, because on this renderer it is only stored and does
        // not choose a place in the list.
        params.AddBufferParam(-5, "__w41_Buffer2", nullptr, 0, 0);
        CHECK_EQUAL(2u, params.GetBufferParams().size());
    }

    TEST(ListsAndBuffers_BeyondSixteenBits_AreRefused)
    {
        GpuProgramParameters params;
        ValueParameter param;
        param.m_Name = Name("__w41_Many");
        // Fills one list to its limit of 65536 entries with equal names, which the table allows.
        for (uint32_t i = 0; i < GpuProgramParameters::kMaxParamsPerList; ++i)
            params.AddValueParam(param);
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "Too many shader parameters in one list (at most 65536): '__w41_Many' is ignored");
        params.AddValueParam(param);
        CHECK_EQUAL(size_t(GpuProgramParameters::kMaxParamsPerList), params.GetValueParamsUnchecked().size());
        // The last position still fits the name index.
        params.MakeReady();
        // All names are equal, so the stable sort keeps the order of addition and the last index
        // entry is position 65535, the highest that 16 bits can hold.
        CHECK_EQUAL(0xFFFFu, params.GetNameIndex().back().m_Index >> 16);

        // Buffers take the indices 0 to 65534; the one after them would get 0xFFFF, the mark of
        // the own list.
        for (uint32_t i = 0; i < GpuProgramParameters::kMaxConstantBuffers; ++i)
            CHECK(params.AddConstantBuffer(nullptr, 16, -1) >= 0);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Too many constant buffers in one program (at most 65535)");
        CHECK_EQUAL(-1, params.AddConstantBuffer(nullptr, 16, -1));
        // No buffer can have index 65535, so a parameter naming it is reported and dropped and
        // does not end up in the own list.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Shader parameter refers to constant buffer 65535, but the program has 65535");
        params.AddVectorParam(0, kShaderParamFloat, 4, "__w41_Lost", 65535, nullptr);
    }

    TEST(FindTextureParam_NeedsTheExactDimension)
    {
        GpuProgramParameters params;
        // Two parameters may share a name when their dimensions differ, and the dimension then
        // picks the right one.
        params.AddTextureParam(0, 0, "__w41_Dim", kTexDim2D, nullptr);
        params.AddTextureParam(1, 1, "__w41_Dim", kTexDimCUBE, nullptr);
        const GpuProgramParameters::TextureParameter* cube = params.FindTextureParam(Name("__w41_Dim"), kTexDimCUBE);
        CHECK(cube != nullptr && cube->m_Index == 1);
        // The name exists, but a dimension nobody declared gives null and not the nearest match.
        CHECK(params.FindTextureParam(Name("__w41_Dim"), kTexDim3D) == nullptr);
    }
}
