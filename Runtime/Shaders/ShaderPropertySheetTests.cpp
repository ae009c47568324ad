/*
 * Exercises the property sheet through its public interface: lookups and type ranges, colour
 * conversion, the companion vectors of textures, interpolation, the flat byte form and the hash.
 * Many cases take a reference-counted sheet from a fixture, fill it by name, then read it back
 * with an offset lookup followed by a value getter. The active colour space is global state that a
 * scope object sets and resets; it decides how sRGB-flagged values and texture decode vectors are
 * stored, so a case that depends on it opens the scope before writing. Several checks pin exact
 * byte sizes and default vectors, so a change to the record layout or the defaults has to be
 * carried through here.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserData.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/Word.h"
#include <cstring>
#include <vector>

namespace
{
    typedef Prismal::FastPropertyName FastPropertyName;
    using Prismal::MakeFastPropertyName;

    // Owns one sheet for the length of a test. The sheet is held by pointer because it lives by
    // reference count, and the helpers below read it by plain string name to keep the checks
    // short.
    struct SheetFixture
    {
        // The label appears twice on purpose: once for the allocation and once as the sheet's own
        // label. The last Release frees the sheet under its own label, so the two must agree.
        SheetFixture() : sheet(NORVO_NEW(ShaderPropertySheet, kMemShader)(kMemShader)) {}
        // A new sheet starts with one reference, so this Release is the last one unless a test has
        // added another.
        virtual ~SheetFixture() { sheet->Release(); }

        // The name must already be in the sheet. An absent name makes the lookup return -1, and
        // that goes straight into the getter, which expects an offset a lookup found.
        Vector4f Vector(const char* name) const { return sheet->GetVectorValue(sheet->FindVectorOffset(MakeFastPropertyName(name))); }
        float Float(const char* name) const { return sheet->GetFloatValue(sheet->FindFloatOffset(MakeFastPropertyName(name))); }

        ShaderPropertySheet* sheet;
    };

    // Sets the global colour space for one scope. The destructor goes back to the unset state and
    // not to the previous value, so scopes should follow one another and not nest: after an inner
    // scope ends, the outer one no longer has its colour space.
    struct ScopedColorSpace
    {
        explicit ScopedColorSpace(ColorSpace space) { SetActiveColorSpaceForTests(space); }
        ~ScopedColorSpace() { SetActiveColorSpaceForTests(kColorSpaceUnset); }
    };

    struct LinearSheetFixture : SheetFixture
    {
        ScopedColorSpace linear{kColorSpaceLinear};
    };

    // A texture with fixed answers and no image data. Its device size and data size are given
    // separately, and its two texture ids differ, so a check can tell which pair a setter picked.
    class FakeTexture : public Texture
    {
    public:
        FakeTexture(TextureDimension dimension, int glWidth, int glHeight, int dataWidth, int dataHeight)
            : Texture(kMemBaseObject, kObjectCreationMainThread), m_Dimension(dimension), m_GLWidth(glWidth), m_GLHeight(glHeight), m_DataWidth(dataWidth),
              m_DataHeight(dataHeight)
        {
            // Differs from the 43 that the unscaled getter returns; finding 42 or 43 in a record
            // shows which form was assigned.
            m_TexID = TextureID(42);
            // Texel sizes come from the device size even where the data size is smaller. Both
            // device dimensions must be above zero because they are divisors here.
            m_TexelSizeX = 1.0F / glWidth;
            // Negative so that the sign has to survive the way into the texel size vector; a
            // height of 128 gives -1/128.
            m_TexelSizeY = -1.0F / glHeight;
        }
        // Selects what the HDR decode vector is derived from. Call it before the texture is
        // assigned, because the sheet stores the resulting vector and not a link back to the
        // texture.
        void SetEncoding(TextureUsageMode usage, TextureColorSpace space)
        {
            m_UsageMode = usage;
            m_ColorSpace = space;
        }

        TextureDimension GetDimension() const override { return m_Dimension; }
        TextureID GetUnscaledTextureID() const override { return TextureID(43); }
        int GetDataWidth() const override { return m_DataWidth; }
        int GetDataHeight() const override { return m_DataHeight; }
        int GetGLWidth() const override { return m_GLWidth; }
        int GetGLHeight() const override { return m_GLHeight; }
        int GetStorageMemorySize() const override { return 0; }
        void UnloadFromGfxDevice(bool) override {}
        void UploadToGfxDevice() override {}
        bool ExtractImageImpl(ImageReference*, ImageReference::BlitMode, bool, int) const override { return false; }

    private:
        TextureDimension m_Dimension;
        int m_GLWidth, m_GLHeight, m_DataWidth, m_DataHeight;
    };

    // Strict equality of two sheets: same counts, type ranges, names, offsets, flags and flat
    // bytes. Two sheets with the same values added in another order differ, since offsets follow
    // the order of addition.
    bool SheetsEqual(const ShaderPropertySheet& a, const ShaderPropertySheet& b)
    {
        // GetHash returns the stored hash and does not compute one, and the setters don't refresh
        // it. Both sheets need a hash from the same state, either computed or carried over by a
        // copy, or this comparison fails although the contents match.
        if (a.GetPropertyCount() != b.GetPropertyCount() || a.GetValueBufferSize() != b.GetValueBufferSize() ||
            a.GetHash() != b.GetHash())
            return false;
        for (int type = 0; type < ShaderPropertySheet::kPropertyTypeCount; ++type)
        {
            const ShaderPropertySheet::PropertyType t = ShaderPropertySheet::PropertyType(type);
            if (a.GetTypeBegin(t) != b.GetTypeBegin(t) || a.GetTypeEnd(t) != b.GetTypeEnd(t))
                return false;
        }
        for (int i = 0; i < a.GetPropertyCount(); ++i)
        {
            if (a.GetPropertyName(i) != b.GetPropertyName(i) || a.GetPropertyOffset(i) != b.GetPropertyOffset(i) ||
                a.GetPropertyFlags(i) != b.GetPropertyFlags(i))
                return false;
        }
        // The flat form is how the value bytes get compared, since the loops above look only at
        // layout. The comparison is bitwise, so 0.0 and -0.0 count as different. Each buffer is
        // sized from its own sheet because SerializeTo fills exactly what GetSerializeSize
        // promises.
        std::vector<unsigned char> flatA(a.GetSerializeSize()), flatB(b.GetSerializeSize());
        a.SerializeTo(flatA.data());
        b.SerializeTo(flatB.data());
        return flatA == flatB;
    }
}

SUITE(ShaderPropertySheetTests)
{
    // The baseline for the other size checks: an empty sheet still has a 28-byte flat form, its
    // hash is 0, and a lookup of an absent name gives -1 for an index as well as for an offset.
    TEST_FIXTURE(SheetFixture, NewSheet_IsEmpty_LookupsDontFindAnything)
    {
        CHECK_EQUAL(0, sheet->GetPropertyCount());
        CHECK_EQUAL(1, sheet->GetRefCount());
        CHECK(!sheet->HasProperty(MakeFastPropertyName("foo")));
        CHECK_EQUAL(-1, sheet->FindFloatPropertyIndex(MakeFastPropertyName("bar")));
        CHECK_EQUAL(-1, sheet->FindTexturePropertyIndex(MakeFastPropertyName("baz")));
        CHECK_EQUAL(-1, sheet->FindFloatOffset(MakeFastPropertyName("lorem")));
        CHECK_EQUAL(-1, sheet->FindVectorOffset(MakeFastPropertyName("ipsum")));
        CHECK_EQUAL(-1, sheet->FindBufferOffset(MakeFastPropertyName("bacon")));
        CHECK_EQUAL(-1, sheet->FindMatrixOffset(MakeFastPropertyName("bar")));
        CHECK_EQUAL(28u, sheet->GetSerializeSize());
        CHECK_EQUAL(0u, sheet->ComputeHash());
    }

    // An index counts properties and an offset counts bytes in the value buffer. Both are 0 for
    // the first float, so the test ties them together through GetPropertyOffset instead of
    // treating them as the same thing.
    TEST_FIXTURE(SheetFixture, SetProperty_AddsIt_AndFindsIt)
    {
        const FastPropertyName p1 = MakeFastPropertyName("flt");
        sheet->SetFloat(p1, 12.0F, false);
        CHECK_EQUAL(1, sheet->GetPropertyCount());
        CHECK_EQUAL(0, sheet->FindFloatPropertyIndex(p1));
        CHECK_EQUAL(sheet->GetPropertyOffset(0), sheet->FindFloatOffset(p1));
        CHECK(sheet->FindFloatOffset(p1) >= 0);
        CHECK_EQUAL(-1, sheet->FindTexturePropertyIndex(p1));
        CHECK_EQUAL(12.0F, sheet->GetFloatValue(sheet->FindFloatOffset(p1)));
        // 28 bytes for the empty form, 4 for the name, 4 for the offset, one flag byte padded to
        // 4, and 4 for the float: 44.
        CHECK_EQUAL(44u, sheet->GetSerializeSize());
    }

    // A second set of the same name and type overwrites the value where it lies. The key is the
    // pair of type and name, which is why the vector below gets an entry of its own and leaves the
    // float at 16.
    TEST_FIXTURE(SheetFixture, SetProperty_DoesNot_AddItTwice)
    {
        sheet->SetFloat(MakeFastPropertyName("flt"), 12.0F, false);
        CHECK_EQUAL(1, sheet->GetPropertyCount());
        sheet->SetFloat(MakeFastPropertyName("flt"), 16.0F, false);
        CHECK_EQUAL(1, sheet->GetPropertyCount());
        CHECK_EQUAL(16.0F, Float("flt"));

        // The same name in another type is another property.
        sheet->SetVector(MakeFastPropertyName("flt"), Vector4f(1, 2, 3, 4), false);
        CHECK_EQUAL(2, sheet->GetPropertyCount());
        CHECK_EQUAL(16.0F, Float("flt"));
        CHECK(Vector4f(1, 2, 3, 4) == Vector("flt"));
    }

    // Interleaves the types so that index order and value order drift apart. Indices are grouped
    // by type, while values are packed as they arrive: flt3 at byte 0, flt2 at 4, mat2 at 8, vec3
    // at 72, and so on up to 252 bytes.
    TEST_FIXTURE(SheetFixture, AddDifferentPropertyTypes_InMixedOrder_Works)
    {
        Matrix4x4f mtx1, mtx2, mtx3;
        mtx1.SetPerspective(0.5F, 1.1F, 0.1F, 100.0F);
        mtx2.SetTranslate(Vector3f(1, 2, 3));
        mtx3.SetScale(Vector3f(1, 2, 3));
        const Vector4f vec1(1.2F, 1.3F, 1.4F, 1.5F), vec2(2.2F, 2.3F, 2.4F, 2.5F), vec3(3.2F, 3.3F, 3.4F, 3.5F);

        // The table is in order of addition, and each offset is filled in once its property
        // exists. The checks below index into it by position, so reordering the rows means
        // renumbering them: steps[6] is flt1, steps[4] is mat1.
        struct Step { const char* name; ShaderPropertySheet::PropertyType type; int offset; };
        Step steps[] = {
            {"flt3", ShaderPropertySheet::kFloat, 0}, {"flt2", ShaderPropertySheet::kFloat, 0},
            {"mat2", ShaderPropertySheet::kMatrix, 0}, {"vec3", ShaderPropertySheet::kVector, 0},
            {"mat1", ShaderPropertySheet::kMatrix, 0}, {"vec2", ShaderPropertySheet::kVector, 0},
            {"flt1", ShaderPropertySheet::kFloat, 0}, {"vec1", ShaderPropertySheet::kVector, 0},
            {"mat3", ShaderPropertySheet::kMatrix, 0},
        };
        // The digit at position 3 of the name selects the value, so "vec2" receives vec2. Names in
        // the table must keep three letters followed by the digit.
        for (Step& step : steps)
        {
            const FastPropertyName name = MakeFastPropertyName(step.name);
            const char* n = step.name;
            if (step.type == ShaderPropertySheet::kFloat)
                sheet->SetFloat(name, n[3] == '1' ? 1.1F : n[3] == '2' ? 2.2F : 3.3F, false);
            else if (step.type == ShaderPropertySheet::kVector)
                sheet->SetVector(name, n[3] == '1' ? vec1 : n[3] == '2' ? vec2 : vec3, false);
            else
                sheet->SetMatrix(name, n[3] == '1' ? mtx1 : n[3] == '2' ? mtx2 : mtx3);
            // Taken directly after the add, while later steps still insert in front of this
            // property in the index order. The loop further down looks the offset up again, which
            // shows that adding shifts indices but never the offset of a value already stored.
            step.offset = sheet->FindPropertyOffset(step.type, name);
        }

        // Reads go through the offsets remembered at the time of adding, so they also prove that
        // growth of the buffer carried the earlier values along.
        CHECK_EQUAL(1.1F, sheet->GetFloatValue(steps[6].offset));
        CHECK_EQUAL(2.2F, sheet->GetFloatValue(steps[1].offset));
        CHECK_EQUAL(3.3F, sheet->GetFloatValue(steps[0].offset));
        CHECK(vec1 == sheet->GetVectorValue(steps[7].offset));
        CHECK(vec2 == sheet->GetVectorValue(steps[5].offset));
        CHECK(vec3 == sheet->GetVectorValue(steps[3].offset));
        CHECK(CompareApproximately(mtx1, sheet->GetMatrixValue(steps[4].offset), 0.0F));
        CHECK(CompareApproximately(mtx2, sheet->GetMatrixValue(steps[2].offset), 0.0F));
        CHECK(CompareApproximately(mtx3, sheet->GetMatrixValue(steps[8].offset), 0.0F));
        for (const Step& step : steps)
            CHECK_EQUAL(step.offset, sheet->FindPropertyOffset(step.type, MakeFastPropertyName(step.name)));

        // Each type's range is contiguous and in type order.
        CHECK_EQUAL(0, sheet->GetTypeBegin(ShaderPropertySheet::kFloat));
        CHECK_EQUAL(3, sheet->GetTypeBegin(ShaderPropertySheet::kVector));
        // Three floats take indices 0 to 2, three vectors 3 to 5 and three matrices 6 to 8. The
        // texture and buffer ranges are empty, so the end of the last type is still 9, the
        // property count.
        CHECK_EQUAL(6, sheet->GetTypeBegin(ShaderPropertySheet::kMatrix));
        CHECK_EQUAL(9, sheet->GetTypeEnd(ShaderPropertySheet::kComputeBuffer));
    }

    // Even a null texture creates the whole group of one texture record and three vectors. A
    // shader reading the companions therefore finds defined defaults: identity scale and offset, a
    // texel size of ones, and the plain decode vector.
    TEST_FIXTURE(SheetFixture, SetTexture_AddsAuxiliaryProperties)
    {
        const FastPropertyName p1 = MakeFastPropertyName("mytex");
        sheet->SetTexture(p1, nullptr);
        CHECK_EQUAL(4, sheet->GetPropertyCount());
        CHECK(sheet->HasProperty(p1));
        const int indexST = sheet->FindVectorPropertyIndex(MakeFastPropertyName("mytex_ST"));
        const int indexTexelSize = sheet->FindVectorPropertyIndex(MakeFastPropertyName("mytex_TexelSize"));
        const int indexHDR = sheet->FindVectorPropertyIndex(MakeFastPropertyName("mytex_HDR"));
        const int indices[] = {indexST, indexTexelSize, indexHDR};
        for (int index : indices)
        {
            CHECK(index >= 0);
            CHECK(sheet->IsPropertyTextureAuxAtIndex(index));
            CHECK(!sheet->IsPropertysRGB(index));
            // The companions come before the texture in the value buffer.
            CHECK(sheet->GetPropertyOffset(index) < sheet->FindTextureOffset(p1));
        }
        // Both ends outside the sheet: -1 is what a failed lookup returns, and 4 is one past the
        // last of the four properties. The flag queries answer false, so a lookup result can be
        // passed to them without a test first.
        CHECK(!sheet->IsPropertyTextureAuxAtIndex(-1));
        CHECK(!sheet->IsPropertysRGB(4));
        CHECK(Vector4f(1, 1, 0, 0) == Vector("mytex_ST"));
        CHECK(Vector4f(1, 1, 1, 1) == Vector("mytex_TexelSize"));
        CHECK(Vector4f(1, 0.01F, 0, 0) == Vector("mytex_HDR"));

        // The record links to its companions by value offset, not by index. An index would go
        // stale as soon as a property of an earlier type was added.
        const ShaderPropertySheet::TextureProperty& record = sheet->GetTextureProperty(sheet->FindTextureOffset(p1));
        CHECK_EQUAL(0u, record.texEnv.m_TextureID.m_ID);
        CHECK_EQUAL(kTexDimNone, record.texEnv.m_TexDim);
        CHECK_EQUAL(kTexDimAny, record.texEnv.m_ExpectedTexDim);
        CHECK_EQUAL(sheet->FindVectorOffset(MakeFastPropertyName("mytex_ST")), record.scaleOffsetValue);
        CHECK_EQUAL(sheet->FindVectorOffset(MakeFastPropertyName("mytex_HDR")), record.hdrValue);
        // 28 bytes for the empty form, 32 for four names and four offsets, 4 for the flags, and 76
        // for the values, which are three vectors of 16 and one record of 28: 140 in total.
        CHECK_EQUAL(140u, sheet->GetSerializeSize());
    }

    // Puts one small value at the front and then adds 640 bytes of matrices behind it, so the
    // value buffer has to grow well past its first size. The float must come through unchanged.
    TEST_FIXTURE(SheetFixture, ResizingTheSheet_KeepsPropertyValues)
    {
        const int kMoreProps = 10;
        sheet->SetFloat(MakeFastPropertyName("flt"), 12.0F, false);
        CHECK_EQUAL(12.0F, Float("flt"));
        for (int i = 0; i < kMoreProps; ++i)
            sheet->SetMatrix(MakeFastPropertyName(Format("mtx%i", i).c_str()), Matrix4x4f::identity);
        CHECK(sheet->GetSerializeSize() >= kMoreProps * sizeof(Matrix4x4f));
        CHECK_EQUAL(12.0F, Float("flt"));
    }

    // The result follows the first source: its floats and vectors are written to the target, names
    // found only in the second are ignored, and matrices are not touched. Gamma space is set so
    // that no conversion takes part in the arithmetic.
    TEST(LerpProps_Works)
    {
        ScopedColorSpace gamma(kColorSpaceGamma);
        ShaderPropertySheet* p1 = NORVO_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
        ShaderPropertySheet* p2 = NORVO_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
        ShaderPropertySheet* p3 = NORVO_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
        Matrix4x4f mat1;
        for (int i = 0; i < 16; ++i)
            mat1.m_Data[i] = (float)i;

        p1->SetFloat(MakeFastPropertyName("fboth"), 7.0F, false);
        p1->SetFloat(MakeFastPropertyName("f1"), 17.0F, false);
        p1->SetVector(MakeFastPropertyName("vboth"), Vector4f(1, 2, 3, 4), false);
        p1->SetVector(MakeFastPropertyName("v1"), Vector4f(1, 2, 3, 4), false);
        p1->SetMatrix(MakeFastPropertyName("mboth"), mat1);
        p2->SetFloat(MakeFastPropertyName("fboth"), 13.0F, false);
        p2->SetFloat(MakeFastPropertyName("f2"), 3.0F, false);
        p2->SetVector(MakeFastPropertyName("vboth"), Vector4f(5, 6, 7, 8), false);
        p2->SetVector(MakeFastPropertyName("v2"), Vector4f(1, 2, 3, 4), false);
        p2->SetMatrix(MakeFastPropertyName("mboth"), Matrix4x4f::identity);
        // An old value under a shared name must not leak into the result, while f3, which neither
        // source has, must survive because the target isn't cleared first.
        p3->SetFloat(MakeFastPropertyName("fboth"), 1337.0F, false);
        p3->SetFloat(MakeFastPropertyName("f3"), 3.0F, false);

        p3->LerpProperties(*p1, *p2, 0.5F);

        // Halfway between 7 and 13 is 10. f1 has no partner in the second sheet and is blended
        // towards zero, so 17 becomes 8.5; v1 below is halved in the same way.
        CHECK_EQUAL(10.0F, p3->GetFloatValue(p3->FindFloatOffset(MakeFastPropertyName("fboth"))));
        CHECK_EQUAL(8.5F, p3->GetFloatValue(p3->FindFloatOffset(MakeFastPropertyName("f1"))));
        CHECK(-1 == p3->FindFloatOffset(MakeFastPropertyName("f2")));
        CHECK_EQUAL(3.0F, p3->GetFloatValue(p3->FindFloatOffset(MakeFastPropertyName("f3"))));
        CHECK(p3->GetVectorValue(p3->FindVectorOffset(MakeFastPropertyName("vboth"))) == Vector4f(3, 4, 5, 6));
        CHECK(p3->GetVectorValue(p3->FindVectorOffset(MakeFastPropertyName("v1"))) == Vector4f(0.5F, 1.0F, 1.5F, 2.0F));
        CHECK(p3->FindVectorOffset(MakeFastPropertyName("v2")) == -1);
        CHECK(p3->FindMatrixOffset(MakeFastPropertyName("mboth")) == -1);
        CHECK(CompareApproximately(mat1, p1->GetMatrixValue(p1->FindMatrixOffset(MakeFastPropertyName("mboth")))));

        p1->Release();
        p2->Release();
        p3->Release();
    }

    // Interpolation works on the stored, linear values. The flagged 0.2 and 0.8 are stored as
    // about 0.033 and 0.604, whose midpoint is 0.318; read back as sRGB that is 0.599, not the 0.5
    // a blend of the given numbers would yield.
    TEST(LerpProperties_InLinearSpace_Works)
    {
        ScopedColorSpace linear(kColorSpaceLinear);
        ShaderPropertySheet* p1 = NORVO_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
        ShaderPropertySheet* p2 = NORVO_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
        ShaderPropertySheet* p3 = NORVO_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
        const FastPropertyName pfsRGB = MakeFastPropertyName("fsRGB"), pfLinear = MakeFastPropertyName("fLinear");
        const FastPropertyName pvsRGB = MakeFastPropertyName("vsRGB"), pvLinear = MakeFastPropertyName("vLinear");

        p1->SetFloat(pfsRGB, 0.2F, true);
        p1->SetFloat(pfLinear, 0.2F, false);
        p1->SetVector(pvsRGB, Vector4f(0, 0.2F, 0.5F, 1), true);
        p1->SetVector(pvLinear, Vector4f(0, 0.2F, 0.5F, 1), false);
        p2->SetFloat(pfsRGB, 0.8F, true);
        p2->SetFloat(pfLinear, 0.8F, false);
        p2->SetVector(pvsRGB, Vector4f(1, 0.8F, 0.5F, 0), true);
        p2->SetVector(pvLinear, Vector4f(1, 0.8F, 0.5F, 0), false);
        p3->LerpProperties(*p1, *p2, 0.5F);

        CHECK_CLOSE(0.599F, p3->GetFloatValueInsRGBSpace(p3->FindFloatPropertyIndex(pfsRGB)), 0.01F);
        CHECK_CLOSE(0.318F, p3->GetFloatValue(p3->FindFloatOffset(pfsRGB)), 0.01F);
        CHECK_EQUAL(0.5F, p3->GetFloatValue(p3->FindFloatOffset(pfLinear)));
        // Alpha is blended without conversion, so its 1 and 0 meet at 0.5 in both readings. The
        // first component has the same inputs but is a colour channel: 0.5 in linear form reads
        // back as 0.735.
        CHECK(CompareApproximately(Vector4f(0.735F, 0.599F, 0.5F, 0.5F),
                                   p3->GetVectorValueInsRGBSpace(p3->FindVectorPropertyIndex(pvsRGB)), 0.01F));
        CHECK(CompareApproximately(Vector4f(0.5F, 0.318F, 0.214F, 0.5F), p3->GetVectorValue(p3->FindVectorOffset(pvsRGB)),
                                   0.01F));
        CHECK(CompareApproximately(Vector4f(0.5F, 0.5F, 0.5F, 0.5F), p3->GetVectorValue(p3->FindVectorOffset(pvLinear))));
        // The flag has to travel from the source to the target with the value. Without it the sRGB
        // getter would return the linear number unchanged.
        CHECK(p3->IsPropertysRGB(p3->FindFloatPropertyIndex(pfsRGB)));
        CHECK(!p3->IsPropertysRGB(p3->FindFloatPropertyIndex(pfLinear)));

        p1->Release();
        p2->Release();
        p3->Release();
    }

    // The flag is stored in either colour space, but the conversion happens at the time of a write
    // and depends on the space active then. The same 0.5 is stored as 0.5 under gamma and as 0.214
    // under linear.
    TEST_FIXTURE(SheetFixture, sRGBFlag_ConvertsInLinearSpaceOnly_AndStaysSet)
    {
        {
            // Kept in a block of its own so that the gamma scope has ended before the linear one
            // starts. Were it still alive, its destructor would unset the linear space later on.
            ScopedColorSpace gamma(kColorSpaceGamma);
            sheet->SetFloat(MakeFastPropertyName("f"), 0.5F, true);
            sheet->SetVector(MakeFastPropertyName("v"), Vector4f(0.5F, 0.5F, 0.5F, 0.5F), true);
            CHECK_EQUAL(0.5F, Float("f"));
            CHECK(Vector4f(0.5F, 0.5F, 0.5F, 0.5F) == Vector("v"));
            CHECK_EQUAL(0.5F, sheet->GetFloatValueInsRGBSpace(sheet->FindFloatPropertyIndex(MakeFastPropertyName("f"))));
        }
        ScopedColorSpace linear(kColorSpaceLinear);
        // Unflagged writes of a flagged name still convert; alpha never does.
        sheet->SetFloat(MakeFastPropertyName("f"), 0.5F, false);
        sheet->SetVector(MakeFastPropertyName("v"), Vector4f(0.5F, 0.5F, 0.5F, 0.5F), false);
        sheet->SetFloat(MakeFastPropertyName("plain"), 0.5F, false);
        CHECK_CLOSE(0.214F, Float("f"), 0.001F);
        CHECK(CompareApproximately(Vector4f(0.214F, 0.214F, 0.214F, 0.5F), Vector("v"), 0.001F));
        CHECK_EQUAL(0.5F, Float("plain"));
        CHECK_CLOSE(0.5F, sheet->GetFloatValueInsRGBSpace(sheet->FindFloatPropertyIndex(MakeFastPropertyName("f"))), 0.0001F);

        // Indexed: the default of a new vector and every component convert.
        sheet->SetVectorIndexed(MakeFastPropertyName("vi"), 3, 0.5F, Vector4f(1, 0.5F, 0, 0.5F), true);
        CHECK(CompareApproximately(Vector4f(1, 0.214F, 0, 0.214F), Vector("vi"), 0.001F));
        // The vector already exists, so the default passed here plays no part. The flag from the
        // first call still applies, and the unflagged 0.5 is converted.
        sheet->SetVectorIndexed(MakeFastPropertyName("vi"), 0, 0.5F, Vector4f(), false);
        CHECK_CLOSE(0.214F, Vector("vi").x, 0.001F);
        sheet->SetVectorIndexed(MakeFastPropertyName("viplain"), 1, 0.5F, Vector4f(0.5F, 0, 0.5F, 0.5F), false);
        CHECK(Vector4f(0.5F, 0.5F, 0.5F, 0.5F) == Vector("viplain"));
    }

    // Scale snaps to 1 and offset to 0 only when both components of the pair are that close. In
    // the second row x is within reach but y is 2, so 1.0000005 is kept; the last row shows the
    // same for the offset.
    TEST_FIXTURE(SheetFixture, TextureScale_SnapsNearIdentityPairsOnly)
    {
        struct Row { Vector2f scale, offset; Vector4f expected; };
        const Row rows[] = {
            {Vector2f(1.0000005F, 0.9999995F), Vector2f(0.5F, 0.25F), Vector4f(1, 1, 0.5F, 0.25F)},
            {Vector2f(1.0000005F, 2.0F), Vector2f(0, 0), Vector4f(1.0000005F, 2.0F, 0, 0)},
            {Vector2f(2.0F, 3.0F), Vector2f(0.0000005F, -0.0000005F), Vector4f(2, 3, 0, 0)},
            {Vector2f(2.0F, 3.0F), Vector2f(0.0000005F, 0.5F), Vector4f(2, 3, 0.0000005F, 0.5F)},
        };
        for (const Row& row : rows)
        {
            sheet->SetTextureScaleAndOffset(MakeFastPropertyName("_MainTex"), row.scale, row.offset);
            CHECK(row.expected == Vector("_MainTex_ST"));
        }
        // Replaces the third component only; the other three still hold what the last table row
        // wrote, 2, 3 and 0.5. The row order above therefore matters to this check.
        sheet->SetTextureScaleAndOffsetIndexed(MakeFastPropertyName("_MainTex"), 2, 0.75F);
        CHECK(Vector4f(2, 3, 0.75F, 0.5F) == Vector("_MainTex_ST"));
        // A texture without companions starts the indexed form from (1, 1, 0, 0).
        sheet->SetTextureWithNoAuxiliaryProperties(MakeFastPropertyName("_Bare"), TextureID(9), kTexDim2D);
        sheet->SetTextureScaleAndOffsetIndexed(MakeFastPropertyName("_Bare"), 1, 4.0F);
        CHECK(Vector4f(1, 4, 0, 0) == Vector("_Bare_ST"));
        // Writing a scale creates just the one companion it needs. The texel size link stays at
        // -1, the mark for a companion that doesn't exist.
        CHECK_EQUAL(-1, sheet->GetTextureProperty(sheet->FindTextureOffset(MakeFastPropertyName("_Bare"))).texelSizeValue);
    }

    // Walks one property through the setters in turn. Each call has to replace what the previous
    // one left in the companions, and the count stays at 4 because the vectors are reused.
    TEST_FIXTURE(SheetFixture, SetTexture_FillsTheCompanionsFromTheTexture)
    {
        FakeTexture texture(kTexDim2D, 256, 128, 200, 100);
        texture.SetEncoding(kTexUsageLightmapRGBM, kTexColorSpaceSRGB);
        {
            ScopedColorSpace gamma(kColorSpaceGamma);
            sheet->SetTexture(MakeFastPropertyName("_MainTex"), &texture);
            CHECK(Vector4f(1.0F / 256, -1.0F / 128, 256, 128) == Vector("_MainTex_TexelSize"));
            // The texture's colour space counts in linear space only.
            CHECK(Vector4f(5, 1, 0, 0) == Vector("_MainTex_HDR"));
            const ShaderPropertySheet::TextureProperty& record =
                sheet->GetTextureProperty(sheet->FindTextureOffset(MakeFastPropertyName("_MainTex")));
            CHECK_EQUAL(42u, record.texEnv.m_TextureID.m_ID);
            CHECK_EQUAL(kTexDim2D, record.texEnv.m_TexDim);
        }
        ScopedColorSpace linear(kColorSpaceLinear);
        // The unscaled form takes id 43 and the data size 200 by 100, while the texel size still
        // comes from the device size. The decode vector is now the linear one: 5 raised to 2.2 is
        // about 34.49, with 2.2 as the exponent.
        sheet->SetTextureUnscaled(MakeFastPropertyName("_MainTex"), &texture, Vector2f(2, 2), Vector2f(0, 0));
        CHECK(Vector4f(1.0F / 256, -1.0F / 128, 200, 100) == Vector("_MainTex_TexelSize"));
        CHECK(Vector4f(34.493244F, 2.2F, 0, 0) == Vector("_MainTex_HDR"));
        CHECK(Vector4f(2, 2, 0, 0) == Vector("_MainTex_ST"));
        CHECK_EQUAL(43u, sheet->GetTextureProperty(sheet->FindTextureOffset(MakeFastPropertyName("_MainTex"))).texEnv.m_TextureID.m_ID);
        CHECK_EQUAL(4, sheet->GetPropertyCount());

        // An explicit id comes without a texture object, so there is no encoding to read and the
        // decode vector must return to its default. Otherwise the RGBM factors of the previous
        // texture would be applied to this one.
        sheet->SetTextureWithExplicitSize(MakeFastPropertyName("_MainTex"), TextureID(7), 64, 32, 0.5F, 0.25F);
        CHECK(Vector4f(0.5F, 0.25F, 64, 32) == Vector("_MainTex_TexelSize"));
        CHECK(Vector4f(1, 0.01F, 0, 0) == Vector("_MainTex_HDR"));
        // A null id overrides the size arguments: the 64 by 32 is dropped and the texel size falls
        // back to ones, as for a null texture.
        sheet->SetTextureWithExplicitSize(MakeFastPropertyName("_MainTex"), TextureID(), 64, 32, 0.5F, 0.25F);
        CHECK(Vector4f(1, 1, 1, 1) == Vector("_MainTex_TexelSize"));
        CHECK_EQUAL(kTexDimNone, sheet->GetTextureProperty(sheet->FindTextureOffset(MakeFastPropertyName("_MainTex"))).texEnv.m_TexDim);
    }

    // The record keeps the dimension the shader declared apart from the dimension of the assigned
    // texture. A mismatch is logged but doesn't block the assignment, so the record ends up with a
    // 2D texture in a cubemap property.
    TEST_FIXTURE(SheetFixture, TextureOfAnotherDimension_IsReported_AndAssigned)
    {
        Prismal::ParserTextureProperty cube;
        cube.m_TexDim = kTexDimCUBE;
        cube.m_DefaultTextureName = "white";
        // The returned offset is kept for the whole test. That works because offsets don't change
        // when values are set or properties added, whereas a reference to the record could be left
        // dangling by an add.
        const int offset = sheet->AddTextureFromInfo(MakeFastPropertyName("_Cube"), &cube);
        CHECK_EQUAL(kTexDimCUBE, sheet->GetTextureProperty(offset).texEnv.m_ExpectedTexDim);
        CHECK_EQUAL(std::string("white"), sheet->GetTextureProperty(offset).texEnv.m_DefaultTextureName.GetName());

        // Clearing it is no assignment and stays quiet.
        sheet->SetTexture(MakeFastPropertyName("_Cube"), nullptr);

        FakeTexture texture(kTexDim2D, 4, 4, 4, 4);
        ExpectLogMessageTriggeredByTest(LogType_Error,
            "Error assigning '2D' texture to 'cubemap' texture property '_Cube': Dimensions must match");
        sheet->SetTexture(MakeFastPropertyName("_Cube"), &texture);
        const ShaderPropertySheet::TextureProperty& record = sheet->GetTextureProperty(offset);
        CHECK_EQUAL(42u, record.texEnv.m_TextureID.m_ID);
        CHECK_EQUAL(kTexDim2D, record.texEnv.m_TexDim);
    }

    // Guards against holding a record reference across an add. If a setter did that, the
    // companion's offset would be written into the old buffer and the live record would keep its
    // -1.
    TEST_FIXTURE(SheetFixture, CompanionsAddedLater_LandInTheRecordWhileTheValuesMove)
    {
        // Each texture starts without companions, so every write below adds
        // one and grows (and moves) the value buffer under the record.
        FakeTexture texture(kTexDim2D, 16, 8, 16, 8);
        const char* names[] = {"_A", "_B", "_C", "_D"};
        for (const char* name : names)
            sheet->SetTextureWithNoAuxiliaryProperties(MakeFastPropertyName(name), TextureID(5), kTexDim2D);
        // Adds three vectors for each of the four textures, twelve in all, on top of the four
        // records that are already in the buffer.
        for (const char* name : names)
            sheet->SetTextureWithPlacement(MakeFastPropertyName(name), &texture, Vector2f(3, 3), Vector2f(0.5F, 0.5F));

        for (const char* name : names)
        {
            // Holding a reference is fine in this loop because lookups add nothing. The links are
            // compared with a fresh lookup by name, so a link into another texture's companions
            // would show up as well.
            const ShaderPropertySheet::TextureProperty& record =
                sheet->GetTextureProperty(sheet->FindTextureOffset(MakeFastPropertyName(name)));
            CHECK_EQUAL(42u, record.texEnv.m_TextureID.m_ID);
            CHECK_EQUAL(sheet->FindVectorOffset(MakeFastPropertyName(Format("%s_ST", name).c_str())), record.scaleOffsetValue);
            CHECK_EQUAL(sheet->FindVectorOffset(MakeFastPropertyName(Format("%s_TexelSize", name).c_str())), record.texelSizeValue);
            CHECK_EQUAL(sheet->FindVectorOffset(MakeFastPropertyName(Format("%s_HDR", name).c_str())), record.hdrValue);
            CHECK(Vector4f(3, 3, 0.5F, 0.5F) == sheet->GetVectorValue(record.scaleOffsetValue));
            CHECK(Vector4f(1.0F / 16, -1.0F / 8, 16, 8) == sheet->GetVectorValue(record.texelSizeValue));
        }
        CHECK_EQUAL(16, sheet->GetPropertyCount());
    }

    // A caller may save a record, let something else use the property, and put the record back.
    // The companion vectors remain in the sheet meanwhile, so the saved offsets still point at
    // them.
    TEST_FIXTURE(SheetFixture, SetTextureProperty_RestoresARecordReadEarlier)
    {
        sheet->SetTextureWithPlacement(MakeFastPropertyName("_Tex"), nullptr, Vector2f(2, 2), Vector2f(0, 0));
        // A copy and not a reference, since the next call overwrites the live record.
        const ShaderPropertySheet::TextureProperty saved =
            sheet->GetTextureProperty(sheet->FindTextureOffset(MakeFastPropertyName("_Tex")));
        sheet->SetTextureWithNoAuxiliaryProperties(MakeFastPropertyName("_Tex"), TextureID(77), kTexDim3D);
        ShaderPropertySheet::TextureProperty& live = sheet->GetOrCreateTextureProperty(MakeFastPropertyName("_Tex"));
        CHECK_EQUAL(77u, live.texEnv.m_TextureID.m_ID);

        sheet->SetTextureProperty(MakeFastPropertyName("_Tex"), saved);
        const ShaderPropertySheet::TextureProperty& restored =
            sheet->GetTextureProperty(sheet->FindTextureOffset(MakeFastPropertyName("_Tex")));
        // Compares the whole record, companion offsets included, so restoring only the texture
        // part wouldn't pass. The count then shows that no second set of companions was created.
        CHECK_EQUAL(0, memcmp(&saved, &restored, sizeof(saved)));
        CHECK_EQUAL(4, sheet->GetPropertyCount());
    }

    // Covers each property type in one block. Reading it borrows the block's memory, and the first
    // added property must move the sheet onto storage of its own.
    TEST_FIXTURE(SheetFixture, FlatForm_RoundTrips_AndTheFirstGrowthCopiesTheBlock)
    {
        ScopedColorSpace gamma(kColorSpaceGamma);
        sheet->SetFloat(MakeFastPropertyName("_F"), 1.5F, true);
        sheet->SetVector(MakeFastPropertyName("_V"), Vector4f(1, 2, 3, 4), false);
        sheet->SetMatrix(MakeFastPropertyName("_M"), Matrix4x4f::identity);
        sheet->SetTexture(MakeFastPropertyName("_T"), nullptr);
        sheet->SetComputeBuffer(MakeFastPropertyName("_B"), ComputeBufferID(3));
        // The setters leave the stored hash alone, so it is computed before the block is written;
        // the equality check below compares the stored hash of both sheets.
        sheet->ComputeHash();
        CHECK(sheet->GetHash() != 0u);

        // Words rather than bytes, so that the block is aligned to 4 as the reader requires. The
        // size is rounded up to whole words.
        std::vector<uint32_t> storage((sheet->GetSerializeSize() + 3) / 4);
        unsigned char* block = reinterpret_cast<unsigned char*>(storage.data());
        sheet->SerializeTo(block);

        ShaderPropertySheet copy(kMemShader);
        copy.SerializeFromExternal(block, sheet->GetSerializeSize());
        CHECK(SheetsEqual(*sheet, copy));
        CHECK_EQUAL(sheet->GetHash(), copy.ComputeHash());
        CHECK_EQUAL(3u, copy.GetBufferValue(copy.FindBufferOffset(MakeFastPropertyName("_B"))).m_ID);

        // Growing copies every array out of the block, so the block may go.
        copy.SetFloat(MakeFastPropertyName("_New"), 9.0F, false);
        // Overwrites the block so that an array still pointing into it would return garbage. The
        // checks after it touch names, offsets, flags and values, so one array left behind would
        // be noticed.
        memset(block, 0xAB, storage.size() * 4);
        CHECK_EQUAL(1.5F, copy.GetFloatValue(copy.FindFloatOffset(MakeFastPropertyName("_F"))));
        CHECK(Vector4f(1, 2, 3, 4) == copy.GetVectorValue(copy.FindVectorOffset(MakeFastPropertyName("_V"))));
        CHECK_EQUAL(9.0F, copy.GetFloatValue(copy.FindFloatOffset(MakeFastPropertyName("_New"))));
        CHECK(copy.IsPropertysRGB(copy.FindFloatPropertyIndex(MakeFastPropertyName("_F"))));
        CHECK_EQUAL(sheet->GetPropertyCount() + 1, copy.GetPropertyCount());
    }

    // A command buffer's draw without a property block hands the render
    // thread an empty sheet, whose arrays own no storage.
    TEST(FlatForm_EmptySheet_RoundTripsWithNothingCopied)
    {
        ShaderPropertySheet empty(kMemShader);
        std::vector<uint32_t> storage((empty.GetSerializeSize() + 3) / 4);
        empty.SerializeTo(reinterpret_cast<unsigned char*>(storage.data()));
        ShaderPropertySheet copy(kMemShader);
        copy.SerializeFromExternal(reinterpret_cast<unsigned char*>(storage.data()), empty.GetSerializeSize());
        CHECK_EQUAL(0, copy.GetPropertyCount());
    }

    // Each row damages one aspect of a good block. The reader has to detect it before using the
    // counts or offsets, because it would otherwise refer to memory outside the block.
    TEST_FIXTURE(SheetFixture, FlatForm_Malformed_IsRejected_AndLeavesTheSheetEmpty)
    {
        ShaderPropertySheet source(kMemShader);
        source.SetFloat(MakeFastPropertyName("_F"), 1.0F, false);
        source.SetVector(MakeFastPropertyName("_V"), Vector4f(1, 2, 3, 4), false);
        // The 16 is two names and two offsets of 4 bytes each, the 4 is two flag bytes with
        // padding, and the 20 is a float and a vector.
        const unsigned size = source.GetSerializeSize(); // 28 + 16 + 4 + 20 = 68
        std::vector<uint32_t> good(size / 4 + 1);
        source.SerializeTo(reinterpret_cast<unsigned char*>(good.data()));

        // word is the 32-bit position to overwrite, or -1 to leave the contents as they are; size
        // is the length reported to the reader; shift moves the block off its alignment by that
        // many bytes. Words 0 to 5 hold the type bounds, with the property count last. An offset
        // of 8 in word 9 fails because a 16-byte vector there would end at 24, past the 20 bytes
        // of values.
        struct Row { const char* fault; int word; int32_t value; unsigned size; unsigned shift; };
        const Row rows[] = {
            {"bound0 not 0", 0, 1, size, 0},
            {"decreasing bounds", 2, 0, size, 0},
            {"count beyond the block", 5, 1000000, size, 0},
            {"negative count", 5, -4, size, 0},
            {"shorter than the header", -1, 0, 20, 0},
            {"offset past the values", 9, 8, size, 0},
            {"negative offset", 8, -4, size, 0},
            {"misaligned block", -1, 0, size, 1},
        };
        for (const Row& row : rows)
        {
            std::vector<uint32_t> bad(good);
            if (row.word >= 0)
                bad[row.word] = (uint32_t)row.value;
            // Clears the inner bounds as well, so that the claimed properties fall into the last
            // type and the large count is tested by itself, with bounds that still ascend.
            if (row.word == 5)
                bad[1] = bad[2] = bad[3] = bad[4] = 0;
            unsigned char* bytes = reinterpret_cast<unsigned char*>(bad.data());
            if (row.shift != 0)
            {
                // One extra word makes room for the shift: the copy starts at byte 1 and ends at
                // byte 69 of 76. After the swap the pointer must be taken again, because the
                // buffer it referred to now belongs to the temporary and goes away with it.
                std::vector<uint32_t> shifted(good.size() + 1);
                memcpy(reinterpret_cast<unsigned char*>(shifted.data()) + row.shift, bytes, size);
                bad.swap(shifted);
                bytes = reinterpret_cast<unsigned char*>(bad.data()) + row.shift;
            }
            // Gives the sheet something to lose. A rejected block must not leave the earlier
            // contents in place, since a caller would then draw with stale values.
            sheet->SetFloat(MakeFastPropertyName("_Stale"), 2.0F, false);
            ExpectLogMessageTriggeredByTest(LogType_Assert, "flat property block is malformed");
            sheet->SerializeFromExternal(bytes, row.size);
            CHECK_EQUAL(0, sheet->GetPropertyCount());
            CHECK_EQUAL(0, sheet->GetValueBufferSize());
            CHECK_EQUAL(28u, sheet->GetSerializeSize());
        }
        // The untouched block still reads.
        sheet->SerializeFromExternal(reinterpret_cast<unsigned char*>(good.data()), size);
        CHECK_EQUAL(2, sheet->GetPropertyCount());
    }

    // Checks that copies are independent of their source and that the hash travels with them: a
    // write to the copy changes the copy's hash and leaves the source at 1.
    TEST_FIXTURE(SheetFixture, CopyClearAndHash_FollowTheContents)
    {
        sheet->SetFloat(MakeFastPropertyName("_F"), 1.0F, false);
        sheet->SetTexture(MakeFastPropertyName("_T"), nullptr);
        const uint32_t hash = sheet->ComputeHash();

        ShaderPropertySheet copy(kMemShader, *sheet);
        CHECK(SheetsEqual(*sheet, copy));
        copy.SetFloat(MakeFastPropertyName("_F"), 2.0F, false);
        CHECK(copy.ComputeHash() != hash);
        CHECK_EQUAL(1.0F, Float("_F"));

        // Starts with a property the source lacks, so the comparison fails if CopyFrom merges into
        // the old contents instead of replacing them.
        ShaderPropertySheet assigned(kMemShader);
        assigned.SetMatrix(MakeFastPropertyName("_Other"), Matrix4x4f::identity);
        assigned.CopyFrom(*sheet);
        CHECK(SheetsEqual(*sheet, assigned));
        CHECK_EQUAL(hash, assigned.ComputeHash());

        // Clearing resets the stored hash at once, without a call to ComputeHash. The storage may
        // stay allocated, but old names must no longer be found, and the sheet has to be fit for
        // refilling.
        assigned.Clear(true);
        CHECK_EQUAL(0, assigned.GetPropertyCount());
        CHECK_EQUAL(0u, assigned.GetHash());
        CHECK_EQUAL(-1, assigned.FindFloatOffset(MakeFastPropertyName("_F")));
        assigned.ReservePropertyCount(8);
        assigned.SetFloat(MakeFastPropertyName("_F"), 1.0F, false);
        CHECK_EQUAL(1.0F, assigned.GetFloatValue(assigned.FindFloatOffset(MakeFastPropertyName("_F"))));
        CHECK(sheet->HasProperty(MakeFastPropertyName("_T_HDR")));
        CHECK(!assigned.HasProperty(MakeFastPropertyName("_T_HDR")));
    }

    // A refill rehashes only the values while the layout stands; every change
    // of the layout must be seen by the next hash, which then matches the
    // hash of a sheet built with that layout from scratch.
    TEST(HashAfterALayoutChange_MatchesAFreshSheetOfThatLayout)
    {
        // In gamma space setting the sRGB flag doesn't alter the stored value. The rows that only
        // add a flag therefore keep their values, and the hash can move only if the flag itself is
        // part of it.
        ScopedColorSpace gamma(kColorSpaceGamma);
        // A change may leave the sheet reading a flat block in place; the
        // block it is given outlives the sheet.
        using Change = void (*)(ShaderPropertySheet&, std::vector<uint32_t>&);
        // Captureless lambdas convert to this plain function pointer, so the table needs no
        // allocation. A row gets all it works on through the two parameters.
        struct Row
        {
            const char* change;
            Change apply;
        };
        const Row rows[] = {
            {"float added", [](ShaderPropertySheet& s,
                               std::vector<uint32_t>&) { s.SetFloat(MakeFastPropertyName("_G"), 0.0F, false); }},
            {"vector added",
             [](ShaderPropertySheet& s, std::vector<uint32_t>&) {
                 s.SetVector(MakeFastPropertyName("_W"), Vector4f(), false);
             }},
            {"matrix added",
             [](ShaderPropertySheet& s, std::vector<uint32_t>&) {
                 s.SetMatrix(MakeFastPropertyName("_M"), Matrix4x4f::identity);
             }},
            {"buffer added",
             [](ShaderPropertySheet& s, std::vector<uint32_t>&) {
                 s.SetComputeBuffer(MakeFastPropertyName("_B"), ComputeBufferID(0));
             }},
            {"texture added",
             [](ShaderPropertySheet& s, std::vector<uint32_t>&) { s.SetTexture(MakeFastPropertyName("_T"), nullptr); }},
            {"float flagged sRGB", [](ShaderPropertySheet& s,
                                      std::vector<uint32_t>&) { s.SetFloat(MakeFastPropertyName("_F"), 1.0F, true); }},
            {"vector flagged sRGB",
             [](ShaderPropertySheet& s, std::vector<uint32_t>&) {
                 s.SetVector(MakeFastPropertyName("_V"), Vector4f(1, 2, 3, 4), true);
             }},
            {"component flagged sRGB",
             [](ShaderPropertySheet& s, std::vector<uint32_t>&) {
                 // Component 1 already holds 2, so the value is rewritten as it was and just the
                 // flag is new.
                 s.SetVectorIndexed(MakeFastPropertyName("_V"), 1, 2.0F, Vector4f(), true);
             }},
            {"vector taken as a texture's companion",
             [](ShaderPropertySheet& s, std::vector<uint32_t>&) {
                 // The _N_ST vector exists as an ordinary one with the same (1, 1, 0, 0). No
                 // property is added and the vector's numbers stay the same; what changes is that
                 // the texture now claims it as its companion.
                 s.SetTextureScaleAndOffset(MakeFastPropertyName("_N"), Vector2f(1, 1), Vector2f(0, 0));
             }},
            {"copied from another layout",
             [](ShaderPropertySheet& s, std::vector<uint32_t>&) {
                 ShaderPropertySheet other(kMemShader);
                 other.SetVector(MakeFastPropertyName("_V"), Vector4f(1, 2, 3, 4), false);
                 other.SetFloat(MakeFastPropertyName("_Other"), 1.0F, false);
                 s.CopyFrom(other);
             }},
            {"cleared", [](ShaderPropertySheet& s, std::vector<uint32_t>&) { s.Clear(true); }},
            {"cleared and laid out again",
             [](ShaderPropertySheet& s, std::vector<uint32_t>&) {
                 s.Clear(true);
                 s.SetFloat(MakeFastPropertyName("_Other"), 1.0F, false);
                 s.SetVector(MakeFastPropertyName("_V"), Vector4f(1, 2, 3, 4), false);
             }},
            {"read from a flat block",
             [](ShaderPropertySheet& s, std::vector<uint32_t>& block) {
                 // The temporary sheet may go at the end of the lambda because the bytes live on
                 // in the caller's vector. The block is sized before writing and isn't resized
                 // afterwards, so the address handed to the reader stays valid.
                 ShaderPropertySheet other(kMemShader);
                 other.SetFloat(MakeFastPropertyName("_Other"), 1.0F, false);
                 other.SetVector(MakeFastPropertyName("_V"), Vector4f(1, 2, 3, 4), false);
                 block.assign((other.GetSerializeSize() + 3) / 4, 0u);
                 other.SerializeTo(reinterpret_cast<unsigned char*>(block.data()));
                 s.SerializeFromExternal(reinterpret_cast<unsigned char*>(block.data()), other.GetSerializeSize());
             }},
        };
        for (const Row& row : rows)
        {
            // Declared before the sheet and so destroyed after it, which the row reading a flat
            // block in place depends on.
            std::vector<uint32_t> block;
            ShaderPropertySheet sheet(kMemShader);
            sheet.SetFloat(MakeFastPropertyName("_F"), 1.0F, false);
            sheet.SetVector(MakeFastPropertyName("_V"), Vector4f(1, 2, 3, 4), false);
            // A texture without companions, and a vector of its companion's name.
            sheet.SetTextureWithNoAuxiliaryProperties(MakeFastPropertyName("_N"), TextureID(), kTexDimNone);
            sheet.SetVector(MakeFastPropertyName("_N_ST"), Vector4f(1, 1, 0, 0), false);
            // This call matters beyond its result: it makes the sheet remember the hash of its
            // layout. A change that failed to drop that memory would then give a wrong hash below.
            const uint32_t before = sheet.ComputeHash();
            row.apply(sheet, block);
            const uint32_t after = sheet.ComputeHash();
            // The reference is a second sheet with the same contents, copied after the change. If
            // the first one hashed with an outdated layout part, the two results differ.
            ShaderPropertySheet fresh(kMemShader, sheet);
            CHECK_EQUAL(fresh.ComputeHash(), after);
            // The inner check compares two different strings and so fails by design whenever it is
            // reached. It is there to put the row's name into the report.
            if (after == before)
                CHECK_EQUAL("a change that moves the hash", row.change);

            // Values rewritten in place move it too.
            const int rewrite = sheet.FindVectorOffset(MakeFastPropertyName("_V"));
            // Only the row that clears the sheet and adds nothing lacks _V; there is no value to
            // rewrite in it.
            if (rewrite < 0)
                continue;
            // SetVectorValue writes at the offset and leaves the layout as it is, so this hash may
            // reuse the remembered layout part but must still read the new values.
            sheet.SetVectorValue(rewrite, Vector4f(5, 6, 7, 8));
            const uint32_t rewritten = sheet.ComputeHash();
            ShaderPropertySheet freshRewritten(kMemShader, sheet);
            CHECK_EQUAL(freshRewritten.ComputeHash(), rewritten);
            if (rewritten == after)
                CHECK_EQUAL("a rewrite that moves the hash", row.change);
        }
    }
}
