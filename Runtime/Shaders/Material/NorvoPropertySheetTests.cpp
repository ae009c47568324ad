/*
 * Checks the stored property sheet against the binary writer and both kinds of reader, and against
 * a run-time ShaderPropertySheet. Write and Read form the plain streamed pair, in which fields are
 * found by position alone. StreamBuilder makes streams by hand for input the writer would not
 * produce, such as repeated names. SafeRead instead pairs bytes with a type tree of another
 * layout, so fields are found by name. The last tests move values between sheets and check which
 * side wins when both have a name.
 */
#include <UnitTest++/UnitTest++.h>

#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Material/NorvoPropertySheet.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cstring>
#include <string>
#include <vector>

namespace
{
    typedef Prismal::FastPropertyName Name;

    using Prismal::MakeFastPropertyName;

    dynamic_array<uint8_t> Write(NorvoPropertySheet& sheet)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteTypeToVector(sheet, &bytes, kNoTransferInstructionFlags);
        return bytes;
    }

    // Nothing in the bytes names a field: sheet.Transfer takes textures, floats and colours in
    // that order, so the stream must hold the same layout.
    void Read(NorvoPropertySheet& sheet, const dynamic_array<uint8_t>& bytes)
    {
        // The cast is needed because the memory reader takes a non-const array.
        MemoryCacheReader source(const_cast<dynamic_array<uint8_t>&>(bytes));
        StreamedBinaryRead<false> reader;
        CachedReader& cache = reader.Init(kNoTransferInstructionFlags, kMemTempAlloc);
        cache.InitRead(source, 0, bytes.size());
        sheet.Transfer(reader);
        cache.End();
    }

    // Little-endian stream pieces, as the streamed writer lays them out.
    struct StreamBuilder
    {
        dynamic_array<uint8_t> bytes{kMemTempAlloc};
        void Int(int32_t value) { Raw(&value, 4); }
        void Float(float value) { Raw(&value, 4); }
        // Writes the length, the characters and zero padding up to a multiple of four. A
        // five-letter text takes 4 + 5 bytes and is padded to 12; a four-letter one takes 8 and
        // needs none. Testing the total size works because the other pieces are four bytes long.
        void String(const std::string& text)
        {
            Int(int32_t(text.size()));
            Raw(text.data(), text.size());
            while (bytes.size() % 4 != 0)
                bytes.push_back(0);
        }
        void Raw(const void* data, size_t size)
        {
            const uint8_t* p = static_cast<const uint8_t*>(data);
            bytes.insert(bytes.end(), p, p + size);
        }
    };


    // Stored forms an older writer could have made: texture slots without
    // a scale, float elements without a name, and no colour map at all.
    struct StoredTexEnvWithoutScale
    {
        PPtr<Texture> m_Texture;
        // Differs from the (0, 0) of a new NorvoTexEnv, so an offset that was read can be told
        // from a default.
        Vector2f m_Offset{0.25F, 0.75F};
        static const char* GetTypeString() { return "NorvoTexEnv"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_Texture, "m_Texture");
            transfer.Transfer(m_Offset, "m_Offset");
        }
    };

    // Without a stored name the scratch pair in TransferMap keeps its invalid name, so the element
    // is not inserted.
    struct StoredFloatWithoutName
    {
        float second = 3;
        static const char* GetTypeString() { return "pair"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer) { transfer.Transfer(second, "second"); }
    };

    // Having no m_Colors, it yields a tree in which TransferMap finds no such node and returns
    // before clearing the map.
    struct StoredSheet
    {
        std::vector<std::pair<Name, StoredTexEnvWithoutScale> > m_TexEnvs;
        std::vector<StoredFloatWithoutName> m_Floats;
        static const char* GetTypeString() { return "NorvoPropertySheet"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_TexEnvs, "m_TexEnvs");
            transfer.Transfer(m_Floats, "m_Floats");
        }
    };

    // Reads the sheet through the stored tree of another type's bytes.
    void SafeRead(StoredSheet& stored, NorvoPropertySheet& sheet)
    {
        TypeTree tree;
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, &stored, int(sizeof(stored)));
        // The root node is opened by hand, as stored.Transfer describes only the members below it.
        proxy.BeginTransfer("Base", StoredSheet::GetTypeString(), reinterpret_cast<char*>(&stored), kNoTransferFlags);
        stored.Transfer(proxy);
        proxy.EndTransfer();
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        // The same Transfer method produces the tree and the bytes, so the two describe one
        // layout.
        WriteTypeToVector(stored, &bytes, kNoTransferInstructionFlags);

        MemoryCacheReader source(bytes);
        SafeBinaryRead reader;
        CachedReader& cache = reader.Init(tree.Root(), 0, bytes.size(), kNoTransferInstructionFlags, kMemTempAlloc);
        cache.InitRead(source, 0, bytes.size());
        SafeBinaryRead::ConversionFunction* converter = nullptr;
        // EndTransfer must answer a BeginTransfer that succeeded, so it stays inside this branch
        // with the member reads.
        if (reader.BeginTransfer("Base", "NorvoPropertySheet", &converter, true) > 0)
        {
            sheet.Transfer(reader);
            reader.EndTransfer();
        }
        cache.End();
    }

    // The names of the float entries of a written sheet with no textures.
    std::vector<std::string> WrittenFloatNames(const dynamic_array<uint8_t>& bytes)
    {
        std::vector<std::string> names;
        size_t at = 4; // no textures
        int32_t count;
        std::memcpy(&count, &bytes[at], 4);
        at += 4;
        for (int32_t i = 0; i < count; ++i)
        {
            int32_t length;
            std::memcpy(&length, &bytes[at], 4);
            names.emplace_back(reinterpret_cast<const char*>(&bytes[at + 4]), length);
            // Steps over the length, the padded characters and the float. For length 5 that is 4 +
            // 8 + 4 = 16 bytes, for length 9 it is 4 + 12 + 4 = 20.
            at += 4 + ((length + 3) & ~3) + 4;
        }
        return names;
    }
}

SUITE(NorvoPropertySheetTests)
{
    TEST(NewTexEnv_HasUnitScaleZeroOffsetAndNoTexture)
    {
        NorvoPropertySheet::NorvoTexEnv env;
        CHECK(env.m_Scale.x == 1 && env.m_Scale.y == 1 && env.m_Offset.x == 0 && env.m_Offset.y == 0);
        // Instance ID 0 is the null reference.
        CHECK_EQUAL(0, env.m_Texture.GetInstanceID());
    }

    TEST(Write_ListsEntriesByNameText_WhateverTheInsertOrder_AndReadsBack)
    {
        NorvoPropertySheet sheet;
        sheet.m_Floats[MakeFastPropertyName("_MainTexW")] = 3;
        sheet.m_Floats[MakeFastPropertyName("ZetaW")] = 1;
        sheet.m_Floats[MakeFastPropertyName("_ColorW")] = 2;
        sheet.m_Colors[MakeFastPropertyName("_Tint")] = ColorRGBAf(0.25F, 0.5F, 0.75F, 1);
        NorvoPropertySheet::NorvoTexEnv env;
        env.m_Scale = Vector2f(2, 3);
        env.m_Offset = Vector2f(0.5F, 0);
        sheet.m_TexEnvs[MakeFastPropertyName("_Tex")] = env;

        // Textures are left out because WrittenFloatNames expects their count to be zero.
        NorvoPropertySheet floatsOnly;
        floatsOnly.m_Floats = sheet.m_Floats;
        // strcmp goes by byte value: 'Z' (0x5A) comes before '_' (0x5F), and 'C' before 'M'. The
        // entries were inserted in a different order.
        const std::vector<std::string> expected = {"ZetaW", "_ColorW", "_MainTexW"};
        CHECK(WrittenFloatNames(Write(floatsOnly)) == expected);

        NorvoPropertySheet back;
        back.m_Floats[MakeFastPropertyName("_Stale")] = 9; // reading replaces the map
        Read(back, Write(sheet));
        CHECK(back.m_Floats == sheet.m_Floats);
        CHECK_EQUAL(1u, back.m_Colors.size());
        CHECK_EQUAL(0.75F, back.m_Colors[MakeFastPropertyName("_Tint")].b);
        CHECK_EQUAL(1u, back.m_TexEnvs.size());
        CHECK(back.m_TexEnvs[MakeFastPropertyName("_Tex")].m_Scale.y == 3 && back.m_TexEnvs[MakeFastPropertyName("_Tex")].m_Offset.x == 0.5F);
    }

    TEST(Read_DuplicateNamesKeepTheFirst_AndCountsBeyondTheBytesReadNothing)
    {
        StreamBuilder stream;
        // The counts follow the transfer order of the maps: no textures, two floats and, at the
        // end, no colours.
        stream.Int(0);
        stream.Int(2);
        stream.String("_Dup");
        stream.Float(1);
        stream.String("_Dup");
        stream.Float(2);
        stream.Int(0);
        NorvoPropertySheet sheet;
        Read(sheet, stream.bytes);
        CHECK_EQUAL(1u, sheet.m_Floats.size());
        CHECK_EQUAL(1.0F, sheet.m_Floats[MakeFastPropertyName("_Dup")]);

        StreamBuilder hostile;
        // Claims 2147483647 textures with only four bytes left behind the count, so the read has
        // to stop on the count instead of building entries.
        hostile.Int(0x7FFFFFFF);
        hostile.Int(0);
        NorvoPropertySheet untouched;
        // Has to be announced before the read, because the error is logged while reading.
        ExpectLogMessageTriggeredByTest(LogType_Error, "The data read from a memory stream is corrupted!");
        Read(untouched, hostile.bytes);
        CHECK(untouched.m_TexEnvs.empty() && untouched.m_Floats.empty() && untouched.m_Colors.empty());
    }


    TEST(SafeRead_MissingFieldsKeepTheScratchDefaults_NamelessElementsAreDropped_MissingMapsStay)
    {
        StoredSheet stored;
        stored.m_TexEnvs.push_back({MakeFastPropertyName("_First"), StoredTexEnvWithoutScale()});
        stored.m_TexEnvs.push_back({MakeFastPropertyName("_Second"), StoredTexEnvWithoutScale()});
        // Only the second offset changes: reading (5, 6) back shows that a stored value replaces
        // the one _First left in the scratch element.
        stored.m_TexEnvs[1].second.m_Offset = Vector2f(5, 6);
        stored.m_Floats.resize(2);
        NorvoPropertySheet sheet;
        // _Old disappears because the float array is found, which clears the map before its
        // elements are read; _Kept stays because the tree has no colour map.
        sheet.m_Floats[MakeFastPropertyName("_Old")] = 1;
        sheet.m_Colors[MakeFastPropertyName("_Kept")] = ColorRGBAf(1, 2, 3, 4);
        SafeRead(stored, sheet);

        // The count is checked first, since operator[] below would add a missing name with default
        // values and hide the loss.
        CHECK_EQUAL(2u, sheet.m_TexEnvs.size());
        const NorvoPropertySheet::NorvoTexEnv& second = sheet.m_TexEnvs[MakeFastPropertyName("_Second")];
        // The scale stays (1, 1) because the scratch element starts with it and no stored element
        // overwrites it.
        CHECK(second.m_Scale.x == 1 && second.m_Scale.y == 1 && second.m_Offset.x == 5 && second.m_Offset.y == 6);
        CHECK_EQUAL(0.75F, sheet.m_TexEnvs[MakeFastPropertyName("_First")].m_Offset.y);
        CHECK(sheet.m_Floats.empty());
        CHECK_EQUAL(1u, sheet.m_Colors.size());
        CHECK_EQUAL(3.0F, sheet.m_Colors[MakeFastPropertyName("_Kept")].b);
    }

    TEST(AddNewPrismalProps_AddsMissingDefaults_TexturePlacementFromItsCompanion_ThenNothingMore)
    {
        ShaderPropertySheet defaults(kMemTempAlloc);
        defaults.SetFloat(MakeFastPropertyName("_Gloss"), 0.5F);
        defaults.SetVector(MakeFastPropertyName("_Tint"), Vector4f(1, 2, 3, 4));
        // A null texture still declares the property, so the sheet gains an _Albedo entry with
        // instance ID 0.
        defaults.SetTexture(MakeFastPropertyName("_Albedo"), nullptr);
        defaults.SetTextureScaleAndOffset(MakeFastPropertyName("_Albedo"), Vector2f(2, 3), Vector2f(0.5F, 0));

        NorvoPropertySheet sheet;
        sheet.m_Floats[MakeFastPropertyName("_Gloss")] = 0.9F; // present: keeps its value
        CHECK(sheet.AddNewPrismalProps(defaults));
        CHECK_EQUAL(0.9F, sheet.m_Floats[MakeFastPropertyName("_Gloss")]);
        CHECK_EQUAL(1u, sheet.m_Colors.size()); // companions never enter the colours
        // The vector turns into a colour component by component, so its w of 4 arrives as alpha.
        CHECK_EQUAL(4.0F, sheet.m_Colors[MakeFastPropertyName("_Tint")].a);
        const NorvoPropertySheet::NorvoTexEnv& env = sheet.m_TexEnvs[MakeFastPropertyName("_Albedo")];
        CHECK(env.m_Scale.x == 2 && env.m_Scale.y == 3 && env.m_Offset.x == 0.5F && env.m_Offset.y == 0);
        CHECK_EQUAL(0, env.m_Texture.GetInstanceID());

        // The names are all present by now, so the second call adds nothing and answers false.
        CHECK(!sheet.AddNewPrismalProps(defaults));
        CHECK_EQUAL(1u, sheet.m_Floats.size());
    }

    TEST(AssignDefinedPropertiesTo_SetsDeclaredOnes_SkipsNamesOfAnotherTypeOrUndeclared)
    {
        ShaderPropertySheet runtime(kMemTempAlloc);
        runtime.SetVector(MakeFastPropertyName("_OnlyVector"), Vector4f(7, 7, 7, 7));
        runtime.SetFloat(MakeFastPropertyName("_Declared"), 0);
        NorvoPropertySheet saved;
        // Saved as a float but declared as a vector: the mismatch must leave the vector at 7 and
        // add no float.
        saved.m_Floats[MakeFastPropertyName("_OnlyVector")] = 1;
        saved.m_Floats[MakeFastPropertyName("_Declared")] = 5;
        saved.m_Floats[MakeFastPropertyName("_Undeclared")] = 6;
        saved.AssignDefinedPropertiesTo(runtime);
        // Still the two properties declared above, so _Undeclared was not added.
        CHECK_EQUAL(2, runtime.GetPropertyCount());
        CHECK_EQUAL(-1, runtime.FindFloatPropertyIndex(MakeFastPropertyName("_OnlyVector")));
        CHECK_EQUAL(7.0F, runtime.GetVectorValue(runtime.FindVectorOffset(MakeFastPropertyName("_OnlyVector"))).x);
        CHECK_EQUAL(5.0F, runtime.GetFloatValue(runtime.FindFloatOffset(MakeFastPropertyName("_Declared"))));
    }

    TEST(AddNewSerializedProps_CopiesWhatIsMissing_KeepsWhatIsThere)
    {
        NorvoPropertySheet other;
        other.m_Floats[MakeFastPropertyName("_A")] = 1;
        other.m_Floats[MakeFastPropertyName("_B")] = 2;
        other.m_Colors[MakeFastPropertyName("_C")] = ColorRGBAf(1, 0, 0, 1);
        // operator[] first makes the entry with its default offset and no texture; only the scale
        // differs from a new one.
        other.m_TexEnvs[MakeFastPropertyName("_T")].m_Scale = Vector2f(4, 4);
        NorvoPropertySheet sheet;
        // Both sheets hold _A with different values, so 10 shows it was kept and 1 would show it
        // was overwritten.
        sheet.m_Floats[MakeFastPropertyName("_A")] = 10;
        sheet.AddNewSerializedProps(other);
        CHECK_EQUAL(10.0F, sheet.m_Floats[MakeFastPropertyName("_A")]);
        CHECK_EQUAL(2.0F, sheet.m_Floats[MakeFastPropertyName("_B")]);
        CHECK_EQUAL(1u, sheet.m_Colors.size());
        CHECK_EQUAL(4.0F, sheet.m_TexEnvs[MakeFastPropertyName("_T")].m_Scale.x);
    }
}
