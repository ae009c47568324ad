/*
 * Tests of a material from creation to drawing: the saved values, the run-time sheet built from
 * them and the shader, and the reference-counted record that render users share. Most tests make a
 * shader from text, put a material over it, change it through setters and then look at both the
 * saved and the run-time side. The dirty and built flags on the shared record show whether work
 * was done or put off. Setters can replace that record, so the tests ask for it again after each
 * change. Later tests cover builds that fail for want of a usable shader and must succeed once one
 * is there.
 */
#include <UnitTest++/UnitTest++.h>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cmath>
#include <vector>
#include <zlib.h>

using namespace materialtest;
using Norvo::Material;

namespace
{
    // The tolerance of 0.001 covers the rounding in colour conversion and lets the expected values
    // be written with three decimals.
    bool Near(float a, float b) { return std::fabs(a - b) < 1e-3F; }

    // Copies the object's memory as it lies, so the caller's size decides which leading bytes
    // count and the result follows the machine's byte order.
    void AppendBytes(std::vector<uint8_t>& out, const void* data, size_t size)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        out.insert(out.end(), p, p + size);
    }

    // Counts the built-in shader look-ups (the default shader's) and finds none.
    int s_ShaderLookups = 0;

    // Counts look-ups for the shader class alone; other classes get null too but leave the counter
    // as it was.
    Object* CountShaderLookups(int classID, const char*)
    {
        if (classID == Shader::kClassID)
            ++s_ShaderLookups;
        return nullptr;
    }

    // Installs the counting look-up for one scope. The counter is a global, so it is zeroed here
    // to keep an earlier test's count out. A local of this type ends before the fixture's
    // destructor, so teardown runs without the hook.
    struct CountedShaderLookups
    {
        CountedShaderLookups()
        {
            s_ShaderLookups = 0;
            GetBuiltinResourceManager().SetResourceLookup(&CountShaderLookups);
        }
        ~CountedShaderLookups() { GetBuiltinResourceManager().SetResourceLookup(nullptr); }
    };

    // A use as a render node makes: acquire and give back.
    void UseForDrawing(Material& material, int times)
    {
        // Each acquire is paired with a release, so the reference count ends where it began
        // however many uses are made.
        for (int i = 0; i < times; ++i)
            material.AcquireSharedMaterialData()->Release();
    }
}

SUITE(MaterialTests)
{
    TEST_FIXTURE(MaterialFixture, CreatedFromCodeWithoutShader_DrawsWithTheErrorShader)
    {
        // Installed before the material is made, so that a default shader exists when the material
        // looks for one.
        InstallErrorShader();
        Material* material = Track(Material::CreateObjectFromCode(kAwakeCreatedByCode, kMemBaseObject));
        // With -1 no queue has been chosen on the material, which is why the actual queue below
        // comes from the shader.
        CHECK_EQUAL(-1, material->GetCustomRenderQueue());
        CHECK_EQUAL(5u, material->GetGlobalIlluminationFlags());
        CHECK(material->GetShaderKeywords().empty());
        CHECK(material->GetOverrideTags().empty());
        CHECK(material->GetShader() == errorShader);
        CHECK(material->ShaderHasErrors());
        CHECK_EQUAL(errorShader->GetShader()->GetRenderQueue(), material->GetActualRenderQueue());
    }

    // Unlike the test above, no error shader is installed, so the material has nothing to fall
    // back on. Queue, pass count and pass setup must still give an answer.
    TEST_FIXTURE(MaterialFixture, NoRuntimeShaderAtAll_QueueGeometryNoPassesNothingApplied)
    {
        Material* material = Track(Material::CreateObjectFromCode(kAwakeCreatedByCode, kMemBaseObject));
        CHECK(material->GetShader() == nullptr);
        CHECK_EQUAL(2000, material->GetActualRenderQueue());
        CHECK_EQUAL(0, material->GetPassCount());
        ShaderPassContext context;
        // One keyword is switched on first so that the set isn't empty; otherwise a call that
        // cleared the keywords would go unnoticed.
        context.keywords.Enable(3);
        const ShaderKeywordSet before = context.keywords;
        CHECK(material->SetPassSlow(0, context, 0, true) == nullptr);
        CHECK(context.keywords == before);
    }

    TEST_FIXTURE(MaterialFixture, OverrideTags_AnswerBeforeTheShader_EmptyValueRemoves)
    {
        Shader* shader = MakeShader("Tagged", "Tags { \"RenderType\" = \"Opaque\" }");
        Material* material = MakeMaterial(*shader);
        CHECK_EQUAL("Opaque", material->GetTag("RenderType", false, "none"));
        // The material's own tag hides the shader's: the answer turns from Opaque to Cutout while
        // the shader stays as it was.
        material->SetOverrideTag("RenderType", "Cutout");
        CHECK_EQUAL("Cutout", material->GetTag("RenderType", false, "none"));
        // A name that neither the material nor the shader has gives back the caller's third
        // argument.
        CHECK_EQUAL("set", material->GetTag("NoSuchTagHere", false, "set"));
        // An empty value erases the entry instead of storing an empty answer, so the shader's
        // Opaque shows through again.
        material->SetOverrideTag("RenderType", "");
        CHECK(material->GetOverrideTags().empty());
        CHECK_EQUAL("Opaque", material->GetTag("RenderType", false, "none"));
    }

    TEST_FIXTURE(MaterialFixture, StoredForm_RoundTripsFieldsAndTags_ReadingReplacesTheTags)
    {
        Shader* shader = MakeShader("Stored");
        Material* source = MakeMaterial(*shader);
        source->SetShaderKeywords(NorvoStr("KW_ONE"));
        source->SetCustomRenderQueue(3100);
        source->SetGlobalIlluminationFlags(2);
        source->SetOverrideTag("RenderType", "Transparent");
        source->SetFloat(N("_Gloss"), 0.25F);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToVector(*source, &bytes, kNoTransferInstructionFlags);

        Material* copy = MakeMaterial(*shader);
        // A tag the source lacks. Reading must drop it, so the copy ends with one tag and not two.
        copy->SetOverrideTag("Other", "Value");
        ReadObjectFromVector(copy, bytes, kNoTransferInstructionFlags);
        copy->AwakeFromLoad(kAwakeLoadedFromFile);
        CHECK_EQUAL("KW_ONE", copy->GetShaderKeywords());
        CHECK_EQUAL(3100, copy->GetActualRenderQueue());
        CHECK_EQUAL(2u, copy->GetGlobalIlluminationFlags());
        CHECK_EQUAL(1u, copy->GetOverrideTags().size());
        CHECK_EQUAL("Transparent", copy->GetTag("RenderType", false, ""));
        CHECK_EQUAL(0.25F, copy->GetFloat(N("_Gloss")));
        // Asks for the keyword by name as well, since the text and the keyword set are two views
        // that must agree after loading.
        CHECK(copy->IsKeywordEnabled("KW_ONE"));

        // Stored data without tags must empty the map, not leave the Transparent tag of the
        // previous read.
        Material* plain = MakeMaterial(*shader);
        WriteObjectToVector(*plain, &bytes, kNoTransferInstructionFlags);
        ReadObjectFromVector(copy, bytes, kNoTransferInstructionFlags);
        CHECK(copy->GetOverrideTags().empty());
    }

    TEST_FIXTURE(MaterialFixture, SavingANeverBuiltMaterial_AddsTheShaderDefaultsFirst)
    {
        Shader* shader = MakeShader("Defaults");
        Material* material = MakeMaterial(*shader);
        // Creation has already filled the saved values, so they are emptied here and the run-time
        // sheet is dropped too. The write then starts from nothing and has to fetch the defaults
        // from the shader.
        material->GetWritableSavedProperties() = NorvoPropertySheet();
        material->ClearProperties();
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToVector(*material, &bytes, kNoTransferInstructionFlags);
        Material* reader = MakeMaterial(*shader);
        ReadObjectFromVector(reader, bytes, kNoTransferInstructionFlags);
        const NorvoPropertySheet& saved = reader->GetSavedProperties();
        CHECK_EQUAL(0.5F, saved.m_Floats.at(N("_Gloss")));
        CHECK_EQUAL(1u, saved.m_TexEnvs.count(N("_MainTex")));
        // The two are _Color and _Offset. The vector that holds the scale and offset of _MainTex
        // is not a colour entry, because its values are saved with the texture.
        CHECK_EQUAL(2u, saved.m_Colors.size());
    }

    TEST_FIXTURE(MaterialFixture, SetShader_NullKeepsEverything_AShaderBringsItsQueue)
    {
        Shader* opaque = MakeShader("Opaque");
        Shader* transparent = MakeShader("Transparent", "Tags { \"Queue\" = \"Transparent\" }");
        Material* material = MakeMaterial(*opaque);
        material->SetCustomRenderQueue(2450);
        material->SetFloat(N("_Gloss"), 0.75F);
        material->SetShader(nullptr);
        // Instance ID 0 is the empty reference. Queue and saved values belong to the material, so
        // losing the shader leaves 2450 and 0.75 in place.
        CHECK_EQUAL(0, material->GetShaderPPtr().GetInstanceID());
        CHECK_EQUAL(2450, material->GetActualRenderQueue());
        CHECK_EQUAL(0.75F, material->GetFloat(N("_Gloss")));
        material->SetShader(transparent);
        // Assigning a real shader replaces the custom queue: 2450 gives way to the 3000 of the
        // Transparent queue. The saved 0.75 is carried over, since the new shader declares _Gloss
        // as well.
        CHECK_EQUAL(3000, material->GetCustomRenderQueue());
        CHECK_EQUAL(0.75F, material->GetFloat(N("_Gloss")));
    }

    TEST_FIXTURE(MaterialFixture, GetInstantiatedMaterial_SameOwnerItself_OtherOwnerAFreshCopy)
    {
        // Play mode is global state, so the old value is kept and put back at the end. In edit
        // mode the same call logs an error, as the next test expects.
        const bool wasPlaying = IsWorldPlaying();
        SetIsWorldPlaying(true);
        Shader* shader = MakeShader("Instanced");
        Material* source = MakeMaterial(*shader);
        source->SetName("M");
        source->SetFloat(N("_Gloss"), 0.1F);
        // The owners are materials merely because the call needs some object with an instance ID.
        Material* ownerA = MakeMaterial(*shader);
        Material* ownerB = MakeMaterial(*shader);

        Material* instance = Track(Material::GetInstantiatedMaterial(source, *ownerA, false));
        CHECK(instance != source);
        CHECK_EQUAL("M (Instance)", std::string(instance->GetName()));
        CHECK_EQUAL(ownerA->GetInstanceID(), instance->GetOwnerInstanceID());
        // The copy needs its own record, or a setter on the instance would show in the source.
        CHECK(instance->GetSharedMaterialData() != source->GetSharedMaterialData());
        CHECK_EQUAL(0.1F, instance->GetFloat(N("_Gloss")));
        // The owner already matches, so the same pointer comes back. It is not tracked again, as
        // it is in the list already.
        CHECK(Material::GetInstantiatedMaterial(instance, *ownerA, false) == instance);

        // The instance belongs to ownerA, so ownerB gets a copy of the copy, and the name gains a
        // second suffix.
        Material* again = Track(Material::GetInstantiatedMaterial(instance, *ownerB, false));
        CHECK_EQUAL("M (Instance) (Instance)", std::string(again->GetName()));
        // Written after both copies exist: 0.9 must stay in the instance, while the source and the
        // later copy keep 0.1.
        instance->SetFloat(N("_Gloss"), 0.9F);
        CHECK_EQUAL(0.1F, source->GetFloat(N("_Gloss")));
        CHECK_EQUAL(0.1F, again->GetFloat(N("_Gloss")));
        SetIsWorldPlaying(wasPlaying);
    }

    TEST_FIXTURE(MaterialFixture, GetInstantiatedMaterial_OutsidePlayMode_LogsAndStillMakesTheDefaultDiffuseInstance)
    {
        const bool wasPlaying = IsWorldPlaying();
        SetIsWorldPlaying(false);
        // Gives the default diffuse material a shader to fall back on, which the check on its
        // shader below depends on.
        InstallErrorShader();
        Shader* shader = MakeShader("Owner");
        Material* owner = MakeMaterial(*shader);
        // The expected message must be registered before the call that logs it. The error is a
        // warning to the user and does not stop the instance from being made.
        ExpectLogMessageTriggeredByTest(LogType_Error,
            "Instantiating material due to calling renderer.material during edit mode. This will leak materials into the scene. You most likely want to use renderer.sharedMaterial instead.");
        Material* instance = Track(Material::GetInstantiatedMaterial(nullptr, *owner, false));
        // Tracked, so teardown destroys the default diffuse material as well. The later call that
        // returns the same pointer is compared without tracking.
        Material* diffuse = Track(Material::GetDefaultDiffuseMaterial());
        CHECK(instance != nullptr && instance != diffuse);
        CHECK(diffuse->GetShader() == errorShader);
        CHECK_EQUAL(std::string(diffuse->GetName()) + " (Instance)", std::string(instance->GetName()));
        CHECK(Material::GetDefaultDiffuseMaterial() == diffuse);
        SetIsWorldPlaying(wasPlaying);
    }

    TEST_FIXTURE(MaterialFixture, SetShaderKeywords_NormalisesTheText_SameSetLeavesHashesClean)
    {
        Shader* shader = MakeShader("Keywords");
        Material* material = MakeMaterial(*shader);
        // Extra spaces and the repeated MK_A disappear and the order becomes fixed, so texts that
        // name the same set compare equal.
        material->SetShaderKeywords(NorvoStr("  MK_B  MK_A MK_A "));
        CHECK_EQUAL("MK_A MK_B", material->GetShaderKeywords());
        // Brings the hashes up to date, so a dirty flag seen afterwards can only come from the
        // calls that follow.
        material->UpdateHashes();
        material->SetShaderKeywords(NorvoStr("MK_B MK_A"));
        CHECK(!material->GetSharedMaterialData()->Has(SharedMaterialData::kHashesDirty));

        // MK_A is on already, so the set does not change and the hashes stay valid.
        material->EnableKeyword("MK_A");
        CHECK(!material->GetSharedMaterialData()->Has(SharedMaterialData::kHashesDirty));
        const int before = keywords::GetRegisteredCount();
        // Naming a keyword registers it even when it is being switched off, so the count grows by
        // one while the material's set stays the same. The name must be one that nothing has
        // registered earlier in the run.
        material->DisableKeyword("MK_NEW_NEVER_SEEN");
        CHECK_EQUAL(before + 1, keywords::GetRegisteredCount());
        CHECK_EQUAL("MK_A MK_B", material->GetShaderKeywords());
        CHECK(!material->GetSharedMaterialData()->Has(SharedMaterialData::kHashesDirty));

        // This time the set really shrinks, from two keywords to one, so the hashes must be
        // marked.
        material->DisableKeyword("MK_A");
        CHECK_EQUAL("MK_B", material->GetShaderKeywords());
        CHECK(material->GetSharedMaterialData()->Has(SharedMaterialData::kHashesDirty));
        std::vector<std::string> names;
        material->GetShaderKeywordNames(names);
        CHECK(names == std::vector<std::string>{"MK_B"});
    }

    // Rebuilds the hashed bytes by hand to pin down their layout. The order is shader ID, keyword
    // set, textures, floats, colours. With this shader that is 4 + 16 + 24 + 8 + 2 * 20 = 92
    // bytes. Changing the order or a field's size changes the checksum.
    TEST_FIXTURE(MaterialFixture, ComputeCRC_IsCRC32OverShaderKeywordsAndSavedValues)
    {
        Shader* shader = MakeShader("Crc");
        Material* a = MakeMaterial(*shader);
        Material* b = MakeMaterial(*shader);
        a->SetShaderKeywords(NorvoStr("CRC_K"));
        b->SetShaderKeywords(NorvoStr("CRC_K"));
        a->SetFloat(N("_Gloss"), 0.3F);
        b->SetFloat(N("_Gloss"), 0.3F);
        b->SetMatrix(N("_RuntimeOnly"), Matrix4x4f::CreateIdentity()); // runtime values do not count
        CHECK_EQUAL(a->ComputeCRC(), b->ComputeCRC());

        std::vector<uint8_t> bytes;
        const int shaderID = shader->GetInstanceID();
        AppendBytes(bytes, &shaderID, 4);
        AppendBytes(bytes, &a->GetShaderKeywordSet(), 16);
        const NorvoPropertySheet& saved = a->GetSavedProperties();
        for (const auto& entry : saved.m_TexEnvs)
        {
            // Textures count by instance ID, not by content. The ID is hashed after name, scale
            // and offset, which differs from a plain copy of the entry.
            const int textureID = entry.second.m_Texture.GetInstanceID();
            AppendBytes(bytes, &entry.first, 4);
            AppendBytes(bytes, &entry.second.m_Scale, 8);
            AppendBytes(bytes, &entry.second.m_Offset, 8);
            AppendBytes(bytes, &textureID, 4);
        }
        // Each map is walked in its own order, so the checksum does not depend on the order in
        // which the setters were called.
        for (const auto& entry : saved.m_Floats)
        {
            AppendBytes(bytes, &entry.first, 4);
            AppendBytes(bytes, &entry.second, 4);
        }
        for (const auto& entry : saved.m_Colors)
        {
            AppendBytes(bytes, &entry.first, 4);
            AppendBytes(bytes, &entry.second, 16);
        }
        CHECK_EQUAL(uint32_t(crc32(0, bytes.data(), uInt(bytes.size()))), a->ComputeCRC());
        // A small step from 0.3 to 0.31 is enough, since the exact float bits are hashed.
        b->SetFloat(N("_Gloss"), 0.31F);
        CHECK(a->ComputeCRC() != b->ComputeCRC());
    }

    TEST_FIXTURE(MaterialFixture, SharedData_AcquireTwiceSameRecord_AHolderKeepsOldValuesAfterASetter)
    {
        Shader* shader = MakeShader("Shared");
        Material* material = MakeMaterial(*shader);
        SharedMaterialData* first = material->AcquireSharedMaterialData();
        SharedMaterialData* second = material->AcquireSharedMaterialData();
        CHECK(first == second);
        // One reference is the material's own and two come from the acquires above.
        CHECK_EQUAL(3, first->GetRefCount());
        CHECK(first->GetShader() == shader);

        // The record has other holders, so the setter must not write into it. The material moves
        // to a new record and leaves the old one as the holders saw it.
        material->SetFloat(N("_Gloss"), 0.8F);
        // A reference into the first record, valid as long as the test holds that record; it is
        // read before the releases below.
        const ShaderPropertySheet& held = first->properties;
        CHECK_EQUAL(0.5F, held.GetFloatValue(held.FindFloatOffset(N("_Gloss"))));
        SharedMaterialData* fresh = material->AcquireSharedMaterialData();
        CHECK(fresh != first);
        CHECK_EQUAL(0.8F, fresh->properties.GetFloatValue(fresh->properties.FindFloatOffset(N("_Gloss"))));
        // The material gave up its own reference when it moved on, so 3 became 2 and the test's
        // two remain.
        CHECK_EQUAL(2, first->GetRefCount());
        first->Release();
        first->Release();
        fresh->Release();
        // With the test's references returned, just the material's own is left on the new record.
        CHECK_EQUAL(1, material->GetSharedMaterialData()->GetRefCount());
    }

    TEST_FIXTURE(MaterialFixture, SetColor_LinearSpaceConvertsTheRuntimeCopyOnly)
    {
        Shader* shader = MakeShader("Colors");
        struct Case
        {
            ColorSpace space;
            float runtime;
        };
        // An sRGB value of 0.5 is about ((0.5 + 0.055) / 1.055) ^ 2.4 = 0.214 in linear light; in
        // gamma space it stays 0.5.
        const Case cases[] = {{kColorSpaceLinear, 0.214F}, {kColorSpaceGamma, 0.5F}};
        for (const Case& test : cases)
        {
            // Set before the material exists, so its sheet is both built and written in the space
            // under test.
            SetActiveColorSpaceForTests(test.space);
            Material* material = MakeMaterial(*shader);
            material->SetColor(N("_Color"), ColorRGBAf(0.5F, 0.5F, 0.5F, 1));
            const ShaderPropertySheet& sheet = material->GetProperties();
            const Vector4f stored = sheet.GetVectorValue(sheet.FindVectorOffset(N("_Color")));
            // Alpha is 1 in both spaces: the conversion applies to the colour channels and leaves
            // w alone.
            CHECK(Near(test.runtime, stored.x) && Near(test.runtime, stored.z) && Near(1, stored.w));
            CHECK_EQUAL(0.5F, material->GetSavedProperties().m_Colors.at(N("_Color")).g);
            // The getter converts back, so callers read the 0.5 they wrote whichever space is
            // active.
            const ColorRGBAf read = material->GetColor(N("_Color"));
            CHECK(Near(0.5F, read.r) && Near(1, read.a));
        }
    }

    TEST_FIXTURE(MaterialFixture, UndeclaredValues_LiveUntilTheNextRebuild_AndAreNeverSaved)
    {
        Shader* shader = MakeShader("Undeclared");
        Material* material = MakeMaterial(*shader);
        // The shader does not declare this name, so there is no saved entry to update and the
        // value goes into the run-time sheet alone.
        material->SetFloat(N("_NotInShader"), 4);
        CHECK_EQUAL(4.0F, material->GetFloat(N("_NotInShader")));
        CHECK(material->HasProperty(N("_NotInShader")));
        CHECK_EQUAL(0u, material->GetSavedProperties().m_Floats.count(N("_NotInShader")));
        // Drops the run-time sheet. The next read rebuilds it from the shader and the saved
        // values, and neither knows this name.
        material->ClearProperties();
        CHECK(!material->HasProperty(N("_NotInShader")));
        CHECK_EQUAL(0.0F, material->GetFloat(N("_NotInShader")));
    }

    TEST_FIXTURE(MaterialFixture, Getters_MissingNamesGiveTheirDefaults)
    {
        Shader* shader = MakeShader("Missing");
        Material* material = MakeMaterial(*shader);
        const ColorRGBAf color = material->GetColor(N("_Nope"));
        CHECK(color.r == 0 && color.g == 0 && color.b == 0 && color.a == 0);
        CHECK_EQUAL(0.0F, material->GetFloat(N("_Nope")));
        CHECK(material->GetMatrix(N("_Nope")).IsIdentity());
        const Vector4f st = material->GetTextureScaleAndOffset(N("_Nope"));
        // A missing texture gives scale 1 and offset 0, which leaves texture coordinates
        // unchanged, where all zeros would collapse them.
        CHECK(st.x == 1 && st.y == 1 && st.z == 0 && st.w == 0);
        CHECK(material->GetTexture(N("_Nope")) == nullptr);
        // Declaring _MainTex also brings this companion vector, so it exists although the property
        // block never names it.
        CHECK(material->HasProperty(N("_MainTex_ST")));
    }

    TEST_FIXTURE(MaterialFixture, SetTextureScaleAndOffsetIndexed_WritesOneComponentInBothSheets)
    {
        Shader* shader = MakeShader("Placement");
        Material* material = MakeMaterial(*shader);
        // Components run scale x, scale y, offset x, offset y, so index 2 is the x offset and the
        // other three keep 1, 1 and 0.
        material->SetTextureScaleAndOffsetIndexed(N("_MainTex"), 2, 0.25F);
        const Vector4f st = material->GetTextureScaleAndOffset(N("_MainTex"));
        CHECK(st.x == 1 && st.y == 1 && st.z == 0.25F && st.w == 0);
        const NorvoPropertySheet::NorvoTexEnv& saved = material->GetSavedProperties().m_TexEnvs.at(N("_MainTex"));
        CHECK(saved.m_Scale.x == 1 && saved.m_Scale.y == 1 && saved.m_Offset.x == 0.25F && saved.m_Offset.y == 0);
    }

    TEST_FIXTURE(MaterialFixture, Setters_MarkPassesDirty_HashesOnlyForStateProperties)
    {
        // The bracketed name makes _Gloss an input of the depth-write state, so its value takes
        // part in the state hashes. _Color is used by no state here.
        Shader* shader = MakeShader("Hashes", "", "ZWrite [_Gloss]");
        Material* material = MakeMaterial(*shader);
        SharedMaterialData* data = material->GetSharedMaterialData();
        CHECK(!data->Has(SharedMaterialData::kHashesDirty));

        // Uses the state property's name on purpose: a buffer cannot feed render state, so the
        // passes become dirty but the hashes do not.
        material->SetComputeBuffer(N("_Gloss"), ComputeBufferID());
        data = material->GetSharedMaterialData();
        CHECK(data->Has(SharedMaterialData::kPassesDirty));
        CHECK(!data->Has(SharedMaterialData::kHashesDirty));

        material->SetColor(N("_Color"), ColorRGBAf(1, 0, 0, 1));
        CHECK(!material->GetSharedMaterialData()->Has(SharedMaterialData::kHashesDirty));
        // A float under the same name does feed the state, and going from 0.5 to 0 marks the
        // hashes.
        material->SetFloat(N("_Gloss"), 0);
        CHECK(material->GetSharedMaterialData()->Has(SharedMaterialData::kHashesDirty));
    }

    TEST_FIXTURE(MaterialFixture, InvalidateStateHashes_MarksOnlyTheMaterialsOfThatShader_ReleaseSheetsRebuildsOnUse)
    {
        Shader* changed = MakeShader("Changed");
        Shader* other = MakeShader("Unchanged");
        Material* user = MakeMaterial(*changed);
        Material* bystander = MakeMaterial(*other);
        // Both materials start with clean hashes, so the flag on one and not the other shows that
        // the shader decides.
        Material::InvalidateStateHashesOnMaterialsWithShader(changed);
        CHECK(user->GetSharedMaterialData()->Has(SharedMaterialData::kHashesDirty));
        CHECK(!bystander->GetSharedMaterialData()->Has(SharedMaterialData::kHashesDirty));

        user->SetFloat(N("_Gloss"), 0.7F);
        Material::ReleaseAllMaterialsPropertySheets();
        CHECK(!user->GetSharedMaterialData()->Has(SharedMaterialData::kPropertiesBuilt));
        // The built sheet is gone but the saved 0.7 is not, so this read rebuilds the sheet and
        // finds the value again.
        CHECK_EQUAL(0.7F, user->GetFloat(N("_Gloss")));
        // The release covered this material too; a plain query is enough to rebuild its sheet.
        CHECK(bystander->HasProperty(N("_Color")));
    }

    TEST_FIXTURE(MaterialFixture, WithoutAnyShader_UsesDoNotRepeatTheFailedLookUp_UntilSheetsAreReleasedOrADefaultAppears)
    {
        // Must be in place before the material is created, because creation already looks for a
        // default shader.
        CountedShaderLookups counted;
        Material* material = Track(Material::CreateObjectFromCode(kAwakeCreatedByCode, kMemBaseObject));
        const int afterCreation = s_ShaderLookups;
        CHECK(afterCreation > 0);

        // The failed look-up is remembered. Without that, each of these 50 uses would search
        // again, a cost paid per draw.
        UseForDrawing(*material, 50);
        material->GetProperties();
        // A setter tries to build as well, and it too must settle for the remembered failure.
        material->SetFloat(N("_Gloss"), 0.25F);
        CHECK_EQUAL(afterCreation, s_ShaderLookups);
        CHECK(!material->GetSharedMaterialData()->Has(SharedMaterialData::kPropertiesBuilt));

        // Releasing every sheet asks again, once.
        Material::ReleaseAllMaterialsPropertySheets();
        // Fifty uses add one look-up: the first fails and is remembered, and the other 49 do not
        // ask.
        UseForDrawing(*material, 50);
        CHECK_EQUAL(afterCreation + 1, s_ShaderLookups);

        // The error shader registered later is the default the next use builds with.
        InstallErrorShader();
        // Acquiring notices the new default without a sheet release or a SetShader call, so a
        // remembered failure must not outlast the arrival of a default shader.
        SharedMaterialData* data = material->AcquireSharedMaterialData();
        CHECK(data->Has(SharedMaterialData::kPropertiesBuilt));
        CHECK(data->GetShader() == errorShader);
        data->Release();
    }

    TEST_FIXTURE(MaterialFixture, ShaderWaitingForItsParse_MaterialBuildsOnTheFirstUseAfterTheParse)
    {
        // The false argument leaves the shader object unparsed: it exists and can be referenced,
        // but has no run-time shader yet.
        Shader* waiting = Make(shadertest::ShaderText("Waiting", PropertiesBlock() + " SubShader { " + shadertest::PassWith("") + " }"), false);
        REQUIRE CHECK(waiting->GetShader() == nullptr);
        Material* material = MakeMaterial(*waiting);
        // Uses before the parse fail to build and must not block a later build.
        UseForDrawing(*material, 3);
        CHECK(!material->GetSharedMaterialData()->Has(SharedMaterialData::kPropertiesBuilt));

        // Parses the text. The material is not told, so its next use has to find out for itself.
        waiting->AwakeFromLoad(kAwakeLoadedFromFile);
        REQUIRE CHECK(waiting->GetShader() != nullptr);
        UseForDrawing(*material, 1);
        CHECK(material->GetSharedMaterialData()->Has(SharedMaterialData::kPropertiesBuilt));
        // The 0.5 is the declared default, which shows that the sheet was built from the parsed
        // shader.
        CHECK_EQUAL(0.5F, material->GetFloat(N("_Gloss")));
    }

    TEST_FIXTURE(MaterialFixture, FailedBuild_AnotherShaderReferenceBuildsOnUse)
    {
        Shader* waiting = Make(shadertest::ShaderText("Waiting", PropertiesBlock() + " SubShader { " + shadertest::PassWith("") + " }"), false);
        Shader* ready = MakeShader("Ready");
        Material* source = MakeMaterial(*waiting);
        Material* user = MakeMaterial(*waiting);
        // Makes the build fail first, so that the material remembers the failure together with the
        // unparsed shader.
        UseForDrawing(*user, 2);
        CHECK(!user->GetSharedMaterialData()->Has(SharedMaterialData::kPropertiesBuilt));

        // Reading a stored material swaps the reference without SetShader.
        source->SetShader(ready);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToVector(*source, &bytes, kNoTransferInstructionFlags);
        ReadObjectFromVector(user, bytes, kNoTransferInstructionFlags);
        // No AwakeFromLoad is called after the read, so this use alone must see that the reference
        // has changed and build with the new shader.
        UseForDrawing(*user, 1);
        CHECK(user->GetSharedMaterialData()->Has(SharedMaterialData::kPropertiesBuilt));
        CHECK_EQUAL(0.5F, user->GetFloat(N("_Gloss")));
    }
}
