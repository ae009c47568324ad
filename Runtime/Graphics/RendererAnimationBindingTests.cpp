/*
 * Exercises the animation bindings that let clips drive a renderer's material slots, its shader
 * properties and a sprite renderer's sprite. The usual path is that GenerateBinding turns an
 * attribute string into a packed number, BindValue resolves that number against a target into a
 * BoundCurve, and the curve then reads or writes the renderer. Property writes are checked both in
 * the renderer's own sheet and in the shared material, to show which of the two they reached. The
 * tests swap process-wide state (the animation and GI modules, the active colour space) and put
 * the saved values back at the end.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/Graphics/Mesh/SpriteRendererAnimationBinding.h"
#include "Runtime/Graphics/RendererAnimationBinding.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteTestTextures.h"
#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Interfaces/RecordingAnimation.h"
#include "Runtime/Interfaces/IEnlighten.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cstdint>
#include <vector>

namespace
{
    // Making the name also registers it, so some tests call this and drop the result: BindValue
    // can only turn a hash back into a name that is already registered.
    Prismal::FastPropertyName BindingTestName(const char* text)
    {
        return Prismal::MakeFastPropertyName(text);
    }

    // The hash fills bits 0-27 at most, so expected attributes can be built by OR-ing the
    // component and kind bits above it.
    uint32_t BindingTestHash(const char* text)
    {
        return Prismal::GenerateFastPropertyName28BitHash(text);
    }


    // Stands in for realtime GI: records the animated emissions.
    struct RecordingEmissiveGI : IEnlighten
    {
        // Keeps the renderer's address and a copy of the colour as it was at the call, so a test
        // can tell which channels had been written by then.
        void FastUpdateEmissive(Renderer& renderer, const ColorRGBAf& emission) override
        {
            calls.push_back({&renderer, emission});
        }
        struct Call
        {
            Renderer* renderer;
            ColorRGBAf emission;
        };
        std::vector<Call> calls;
    };

    // Holds its own binding objects, so these tests work whether or not the bindings are installed
    // with an animation module.
    struct MaterialBindingFixture : SpriteTextureFixture
    {
        // The current space is saved in the initialiser list, before the body switches to gamma.
        // In gamma the colours written to a block can be compared exactly, without a linear
        // conversion in between.
        MaterialBindingFixture() : savedColorSpace(GetCachedActiveColorSpace())
        {
            SetActiveColorSpaceForTests(kColorSpaceGamma);
        }
        ~MaterialBindingFixture() override { SetActiveColorSpaceForTests(savedColorSpace); }

        // A mesh renderer with materialCount empty slots.
        MeshRenderer* NewRenderer(int materialCount)
        {
            MeshRenderer* renderer = NewTestObject<MeshRenderer>(true);
            renderer->SmartReset();
            renderer->SetMaterialCount(materialCount);
            return renderer;
        }

        Norvo::Material* NewMaterialWithColor(const char* property, const ColorRGBAf& color)
        {
            Norvo::Material* material = NewTestObject<Norvo::Material>(true);
            material->SetColor(BindingTestName(property), color);
            return material;
        }

        // Runs both binding steps and checks each. If the attribute is refused, BindValue is
        // skipped and a default BoundCurve comes back, so callers should pass attributes that are
        // expected to bind.
        BoundCurve Bind(const IAnimationBinding& binding, Object& target, const char* attribute, bool isObjectReference,
                        int expectedKind)
        {
            GenericBinding generic;
            BoundCurve bound;
            const bool accepted = binding.GenerateBinding(attribute, isObjectReference, generic);
            CHECK(accepted);
            if (accepted)
                CHECK_EQUAL(expectedKind, binding.BindValue(target, generic, bound));
            return bound;
        }

        // Reads the block directly rather than through the binding under test. A missing block or
        // property gives -1 in each component, which differs from the 0 that an unwritten
        // component of an existing vector holds.
        Vector4f BlockVector(const Renderer& renderer, const char* property)
        {
            const ShaderPropertySheet* sheet = renderer.GetCustomProperties();
            const int offset = sheet != nullptr ? sheet->FindVectorOffset(BindingTestName(property)) : -1;
            return offset >= 0 ? sheet->GetVectorValue(offset) : Vector4f(-1.0F, -1.0F, -1.0F, -1.0F);
        }

        RendererAnimationBinding slots;
        RendererMaterialAnimationBinding properties;
        SpriteRendererAnimationBinding sprites;
        ColorSpace savedColorSpace;
    };
}

SUITE(MaterialBindingTests)
{
    TEST(Registration_CreatesTheThreeBindingsOnlyWithAnAnimationModule)
    {
        IAnimation* saved = GetIAnimation();
        // Bindings may already be installed when the test starts; removing them first makes the
        // null checks below depend on the calls made here.
        CleanupRendererAnimationBindingInterface();
        CleanupSpriteRendererAnimationBindingInterface();
        SetIAnimation(nullptr);
        InitializeRendererAnimationBindingInterface();
        InitializeSpriteRendererAnimationBindingInterface();
        CHECK(GetRendererAnimationBinding() == nullptr);
        CHECK(GetRendererMaterialAnimationBinding() == nullptr);
        CHECK(GetSpriteRendererAnimationBinding() == nullptr);

        RecordingAnimation animation;
        SetIAnimation(&animation);
        InitializeRendererAnimationBindingInterface();
        InitializeSpriteRendererAnimationBindingInterface();
        // The loop below indexes three registrations, so a wrong count has to end the test here
        // instead of reading past the vector.
        REQUIRE CHECK_EQUAL(3u, animation.registrations.size());
        // Pairs of class ID and custom binding type, in registration order: the renderer's slot
        // curves (21) and property curves (22), then the sprite curve (23). Swapping the two
        // initialise calls above would change this order.
        const int expected[3][2] = {{25, 21}, {25, 22}, {212, 23}};
        const IAnimationBinding* bindings[3] = {GetRendererAnimationBinding(), GetRendererMaterialAnimationBinding(),
                                                GetSpriteRendererAnimationBinding()};
        for (int i = 0; i < 3; ++i)
        {
            CHECK_EQUAL(expected[i][0], animation.registrations[i].classID);
            CHECK_EQUAL(expected[i][1], animation.registrations[i].type);
            // The module must be handed the same object the getter returns, not a second instance.
            CHECK(bindings[i] != nullptr && animation.registrations[i].binding == bindings[i]);
        }

        CleanupRendererAnimationBindingInterface();
        CleanupSpriteRendererAnimationBindingInterface();
        CHECK(GetRendererAnimationBinding() == nullptr);
        CHECK(GetRendererMaterialAnimationBinding() == nullptr);
        CHECK(GetSpriteRendererAnimationBinding() == nullptr);
        SetIAnimation(saved);
    }

    TEST_FIXTURE(MaterialBindingFixture, MaterialSlotAttributes_AcceptOnlyAnIndexThatFits32Bits)
    {
        struct Case
        {
            const char* attribute;
            bool isObjectReference;
            bool accepted;
            uint32_t slot;
        };
        // The index is parsed as a signed 32-bit number and stored unsigned. So 2147483647 is the
        // last one accepted, and -5 becomes 4294967291 (0xFFFFFFFB). 4294967298 is 2^32 + 2: if it
        // were cut to 32 bits instead of refused, it would silently drive slot 2. A missing
        // bracket or digit also refuses the attribute, as does a float curve.
        const Case cases[] = {
            {"m_Materials.Array.data[2]", true, true, 2u},
            {"m_Materials.Array.data[0]", true, true, 0u},
            {"m_Materials.Array.data[2]", false, false, 0u},
            {"m_Materials.Array.data[", true, false, 0u},
            {"m_Materials.Array.data[2", true, false, 0u},
            {"m_Materials.Array.data[]", true, false, 0u},
            {"m_Materials.Array.size", true, false, 0u},
            {"", true, false, 0u},
            {"m_Materials.Array.data[-1]", true, false, 0u},
            // Bound, but as an unsigned slot no renderer has.
            {"m_Materials.Array.data[-5]", true, true, 0xFFFFFFFBu},
            {"m_Materials.Array.data[2147483647]", true, true, 0x7FFFFFFFu},
            {"m_Materials.Array.data[2147483648]", true, false, 0u},
            {"m_Materials.Array.data[4294967298]", true, false, 0u},
            {"m_Materials.Array.data[99999999999999999999999]", true, false, 0u},
        };
        MeshRenderer* renderer = NewRenderer(2);
        for (const Case& c : cases)
        {
            GenericBinding generic;
            CHECK_EQUAL(c.accepted, slots.GenerateBinding(c.attribute, c.isObjectReference, generic));
            if (!c.accepted)
                continue;
            CHECK_EQUAL(c.slot, generic.attribute);
            BoundCurve bound;
            // Binding does not compare the slot with the material count: slot 2 binds here
            // although the renderer has slots 0 and 1. The range is applied when the curve is read
            // or written.
            CHECK_EQUAL(21, slots.BindValue(*renderer, generic, bound));
            // For slot curves the attribute passes through unchanged as the curve's custom value,
            // unlike property curves, where binding replaces the hash.
            CHECK_EQUAL(c.slot, NorvoEngine::Animation::GetBoundCurveCustomValue(bound));
            CHECK(bound.owner == renderer);
        }
    }

    TEST_FIXTURE(MaterialBindingFixture, MaterialSlots_SwapBelowTheCountAndIgnoreOthers)
    {
        MeshRenderer* renderer = NewRenderer(2);
        Norvo::Material* first = NewTestObject<Norvo::Material>(true);
        Norvo::Material* second = NewTestObject<Norvo::Material>(true);
        // Slot 1 is left empty, so finding the second material there later can only come from the
        // curve.
        renderer->SetMaterial(PPtr<Norvo::Material>(first), 0);

        const BoundCurve slot1 = Bind(slots, *renderer, "m_Materials.Array.data[1]", true, 21);
        slots.SetPPtrValue(slot1, second->GetInstanceID());
        CHECK_EQUAL(second->GetInstanceID(), renderer->GetMaterial(1).GetInstanceID());
        CHECK_EQUAL(second->GetInstanceID(), slots.GetPPtrValue(slot1));
        CHECK_EQUAL(first->GetInstanceID(), slots.GetPPtrValue(Bind(slots, *renderer, "m_Materials.Array.data[0]", true, 21)));

        // Beyond the slots, and a negative index: no write, no bounds error, reads 0.
        for (const char* outside : {"m_Materials.Array.data[3]", "m_Materials.Array.data[2]", "m_Materials.Array.data[-5]"})
        {
            // With two slots, index 2 is the first one outside and 3 lies further on. The -5
            // arrives as a huge unsigned slot, so a single unsigned comparison with the count is
            // enough to exclude it.
            const BoundCurve bound = Bind(slots, *renderer, outside, true, 21);
            slots.SetPPtrValue(bound, second->GetInstanceID());
            CHECK_EQUAL(0, slots.GetPPtrValue(bound));
        }
        // An ignored write must neither grow the slot array nor fall back to slot 0.
        CHECK_EQUAL(2, renderer->GetMaterialCount());
        CHECK_EQUAL(first->GetInstanceID(), renderer->GetMaterial(0).GetInstanceID());
        CHECK_EQUAL(0.0F, slots.GetFloatValue(slot1));
    }

    TEST(MaterialBindingUInt32Conversion)
    {
        // 12345678 is 0xBC614E and fits the 28 property bits. Component 3 adds 0x30000000 and kind
        // 3 adds 0xC0000000, giving 0xF0BC614E. Kind 3 has no meaning of its own; it is used to
        // set both kind bits.
        const uint32_t word = RendererMaterialAnimationBinding::PackAttribute({12345678u, 3u, 3u});
        const RendererMaterialAnimationBinding::Attribute back = RendererMaterialAnimationBinding::UnpackAttribute(
            word);
        CHECK_EQUAL(12345678u, back.property);
        CHECK_EQUAL(3u, back.component);
        CHECK_EQUAL(3u, back.kind);
    }

    TEST(MaterialBindingCorrectlyEncodesAllBits)
    {
        // Starts from the word instead of the fields, so a bit that belongs to no field would be
        // lost and show up. For example 0x4ABCDEF1 splits into kind 1, component 0 and property
        // 0xABCDEF1, and 0x9000000F into kind 2, component 1 and property 0xF.
        for (uint32_t word : {0xFFFFFFFFu, 0u, 0x4ABCDEF1u, 0x9000000Fu})
            CHECK_EQUAL(word, RendererMaterialAnimationBinding::PackAttribute(
                                  RendererMaterialAnimationBinding::UnpackAttribute(word)));
    }

    TEST_FIXTURE(MaterialBindingFixture, PropertyAttributes_PackHashComponentAndKind)
    {
        struct Case
        {
            const char* attribute;
            bool accepted;
            uint32_t expected;
        };
        // The top four bits hold the kind above the component. ".a" is colour kind 1 and component
        // 3, so 0x40000000 | 0x30000000 = 0x70000000; ".z" is vector kind 0 and component 2, so
        // 0x20000000. A name without a suffix is taken as a whole float, even "_Color", because
        // the string alone does not tell the property's type. The prefix is case sensitive and a
        // suffix must be exactly one known letter.
        const Case cases[] = {
            {"material._Color.a", true, BindingTestHash("_Color") | 0x70000000u},
            {"material._MainTex_ST.z", true, BindingTestHash("_MainTex_ST") | 0x20000000u},
            {"material._Glossiness", true, BindingTestHash("_Glossiness") | 0x80000000u},
            {"material._Color", true, BindingTestHash("_Color") | 0x80000000u},
            {"material._Color.r", true, BindingTestHash("_Color") | 0x40000000u},
            {"material._Color.g", true, BindingTestHash("_Color") | 0x50000000u},
            {"material._Offset.x", true, BindingTestHash("_Offset")},
            {"material._Offset.w", true, BindingTestHash("_Offset") | 0x30000000u},
            {"material..x", true, 0u},
            {"material._Color.rgb", false, 0u},
            {"material._Color.q", false, 0u},
            {"material._Color.", false, 0u},
            {"material._Color.a.b", false, 0u},
            {"materials._Color", false, 0u},
            {"Material._Color.a", false, 0u},
            {"", false, 0u},
        };
        for (const Case& c : cases)
        {
            GenericBinding generic;
            CHECK_EQUAL(c.accepted, properties.GenerateBinding(c.attribute, false, generic));
            if (c.accepted)
                CHECK_EQUAL(c.expected, generic.attribute);
        }
        // The same attribute is accepted as a float curve above; the reference flag alone makes it
        // fail.
        GenericBinding reference;
        CHECK(!properties.GenerateBinding("material._Color.a", true, reference));
    }

    TEST_FIXTURE(MaterialBindingFixture, PropertyBinding_KeepsTheKindBitsAndTheNamesIndex)
    {
        MeshRenderer* renderer = NewRenderer(1);
        // Registers the name before the bind, which needs it, and gives the index expected below.
        const Prismal::FastPropertyName color = BindingTestName("_Color");
        const BoundCurve alpha = Bind(properties, *renderer, "material._Color.a", false, 100002);
        // Binding swaps the low 28 bits from the hash to the name's index and keeps the top bits,
        // here 0x7 for the alpha of a colour. Later reads and writes can then go by index without
        // another hash lookup.
        CHECK_EQUAL(0x70000000u | uint32_t(color.index), NorvoEngine::Animation::GetBoundCurveCustomValue(alpha));
        CHECK(alpha.owner == renderer);

        // No registered name has the hash: the curve stays unbound.
        GenericBinding unknown;
        // Generating succeeds because it just hashes the text. An unknown name can therefore be
        // noticed no earlier than BindValue.
        CHECK(properties.GenerateBinding("material._NoShaderDeclaresThisBindingProperty.x", false, unknown));
        BoundCurve unbound;
        CHECK_EQUAL(-1, properties.BindValue(*renderer, unknown, unbound));
        // The failed bind must leave the curve without an owner, so nothing can mistake it for a
        // curve that drives this renderer.
        CHECK(unbound.owner == nullptr);
    }

    TEST_FIXTURE(MaterialBindingFixture, PropertyReads_TakeTheBlockFirstThenTheFirstMaterialThatHasIt)
    {
        MeshRenderer* renderer = NewRenderer(3);
        // No material here has this property, so its name must be registered by hand for the curve
        // to bind at all.
        BindingTestName("_Glossiness");
        renderer->SetMaterial(PPtr<Norvo::Material>(NewMaterialWithColor("_Offset", ColorRGBAf(9, 9, 9, 9))), 0);
        // The search for _Color has to pass slot 0, whose material lacks the property, and slot 1,
        // which is empty, before it finds the value in slot 2.
        renderer->SetMaterial(PPtr<Norvo::Material>(NewMaterialWithColor("_Color", ColorRGBAf(0.1F, 0.2F, 0.3F, 0.4F))), 2);
        const BoundCurve green = Bind(properties, *renderer, "material._Color.g", false, 100002);
        const BoundCurve gloss = Bind(properties, *renderer, "material._Glossiness", false, 100002);
        CHECK_EQUAL(0.2F, properties.GetFloatValue(green));
        // Neither a block nor a material supplies the property, and such a read gives 0.
        CHECK_EQUAL(0.0F, properties.GetFloatValue(gloss));

        // A block without the property still reads the material; with it, the block.
        ShaderPropertySheet& block = renderer->GetCustomPropertiesRememberToUpdateHash();
        // The block now exists but has no _Color. Lookup falls back per property, so the green
        // read still comes from the material while gloss comes from the block.
        block.SetFloat(BindingTestName("_Glossiness"), 0.75F);
        CHECK_EQUAL(0.2F, properties.GetFloatValue(green));
        CHECK_EQUAL(0.75F, properties.GetFloatValue(gloss));
        block.SetVector(BindingTestName("_Color"), Vector4f(0.5F, 0.6F, 0.7F, 0.8F));
        // Both places now hold a green value, 0.6 in the block and 0.2 in the material, and the
        // block wins.
        CHECK_EQUAL(0.6F, properties.GetFloatValue(green));

        // A colour the block keeps linear reads back as it was given.
        SetActiveColorSpaceForTests(kColorSpaceLinear);
        // The last argument makes the block convert the colour to linear when linear space is
        // active. Gamma 0.5 is stored as about 0.214, hence the check below 0.25, and the binding
        // has to convert it back so that clips see 0.5 again.
        block.SetVector(BindingTestName("_Color"), Vector4f(0.5F, 0.5F, 0.5F, 1.0F), true);
        CHECK(block.GetVectorValue(block.FindVectorOffset(BindingTestName("_Color"))).y < 0.25F);
        // Compared with a tolerance because the trip to linear and back is not exact in floats.
        CHECK_CLOSE(0.5F, properties.GetFloatValue(green), 1e-4F);
        SetActiveColorSpaceForTests(kColorSpaceGamma);

        // With no slots and no block there is nowhere to read from. The curve still binds, and its
        // value is 0.
        MeshRenderer* bare = NewRenderer(0);
        CHECK_EQUAL(0.0F, properties.GetFloatValue(Bind(properties, *bare, "material._Color.g", false, 100002)));
        CHECK_EQUAL(0, properties.GetPPtrValue(green));
    }

    TEST_FIXTURE(MaterialBindingFixture, PropertyWrites_GoToTheRenderersOwnBlockOnly)
    {
        MeshRenderer* renderer = NewRenderer(1);
        Norvo::Material* shared = NewMaterialWithColor("_Color", ColorRGBAf(1, 1, 1, 1));
        renderer->SetMaterial(PPtr<Norvo::Material>(shared), 0);
        BindingTestName("_Glossiness");

        // The renderer has no block yet, so this write has to create one.
        properties.SetFloatValue(Bind(properties, *renderer, "material._Color.a", false, 100002), 0.25F);
        const Vector4f color = BlockVector(*renderer, "_Color");
        // The untouched channels start at 0 and are not filled in from the material, which is
        // white. A clip that animates alpha alone therefore overrides the whole colour with black.
        CHECK(color.x == 0.0F && color.y == 0.0F && color.z == 0.0F && color.w == 0.25F);
        CHECK_EQUAL(1.0F, shared->GetColor(BindingTestName("_Color")).a);

        ShaderPropertySheet* block = renderer->GetCustomProperties();
        REQUIRE CHECK(block != nullptr);
        // Taken before the write so the check below can show that the block's hash is brought up
        // to date; a stale hash would make the changed block look the same as the old one.
        const uint32_t hashBefore = block->GetHash();
        const BoundCurve gloss = Bind(properties, *renderer, "material._Glossiness", false, 100002);
        properties.SetFloatValue(gloss, 0.5F);
        CHECK_EQUAL(0.5F, properties.GetFloatValue(gloss));
        CHECK(renderer->GetCustomProperties()->GetHash() != hashBefore);

        // A block shared with someone else is copied before the write.
        ShaderPropertySheet* held = renderer->GetCustomProperties();
        // The second reference makes the block shared, which forces the copy, and also keeps the
        // old block alive for the reads below after the renderer has moved to the new one.
        held->AddRef();
        properties.SetFloatValue(gloss, 0.125F);
        CHECK(renderer->GetCustomProperties() != held);
        // The holder still sees 0.5 while the renderer reads 0.125, so the write went to the copy.
        CHECK_EQUAL(0.5F, held->GetFloatValue(held->FindFloatOffset(BindingTestName("_Glossiness"))));
        CHECK_EQUAL(0.125F, properties.GetFloatValue(gloss));
        held->Release();
    }

    TEST_FIXTURE(MaterialBindingFixture, EmissionBlue_NotifiesRealtimeGIOnceWithTheWholeColour)
    {
        IEnlighten* saved = GetIEnlighten();
        RecordingEmissiveGI gi;
        SetIEnlighten(&gi);
        MeshRenderer* renderer = NewRenderer(1);
        // Realtime GI is told just for renderers that have a dynamic lightmap index, so one is set
        // before the first write.
        renderer->SetLightmapIndexInt(3, kDynamicLightmap);
        // Shaders have registered the names the clips name.
        BindingTestName("_EmissionColor");
        BindingTestName("_Color");
        const char* const channels[] = {"material._EmissionColor.r", "material._EmissionColor.g", "material._EmissionColor.b",
                                        "material._EmissionColor.a"};
        const float values[] = {0.25F, 0.5F, 0.75F, 1.0F};
        // The order of the channels matters. Red and green are stored silently, blue triggers the
        // call with (0.25, 0.5, 0.75) gathered from the block, and alpha follows without a call. A
        // clip whose blue came first would report the old red and green.
        for (int i = 0; i < 4; ++i)
            properties.SetFloatValue(Bind(properties, *renderer, channels[i], false, 100002), values[i]);
        REQUIRE CHECK_EQUAL(1u, gi.calls.size());
        CHECK(gi.calls[0].renderer == renderer);
        CHECK(gi.calls[0].emission.r == 0.25F && gi.calls[0].emission.g == 0.5F && gi.calls[0].emission.b == 0.75F);
        // Alpha came after blue.
        CHECK_EQUAL(0.0F, gi.calls[0].emission.a);

        // z counts as blue; another property's blue does not notify.
        properties.SetFloatValue(Bind(properties, *renderer, "material._EmissionColor.z", false, 100002), 0.5F);
        // The channel is blue but the property is not _EmissionColor, so the count rises by one
        // for the two writes, from 1 to 2.
        properties.SetFloatValue(Bind(properties, *renderer, "material._Color.b", false, 100002), 0.5F);
        CHECK_EQUAL(2u, gi.calls.size());

        // Without a realtime lightmap, or without the module, nobody is told.
        const BoundCurve blue = Bind(properties, *renderer, "material._EmissionColor.b", false, 100002);
        // Both values stand for having no realtime lightmap. The 65533 used further down still
        // counts as a real index, which places the limit between 65533 and 65534.
        for (int index : {-1, 65534})
        {
            renderer->SetLightmapIndexInt(index, kDynamicLightmap);
            properties.SetFloatValue(blue, 0.1F);
        }
        CHECK_EQUAL(2u, gi.calls.size());
        renderer->SetLightmapIndexInt(65533, kDynamicLightmap);
        properties.SetFloatValue(blue, 0.2F);
        CHECK_EQUAL(3u, gi.calls.size());
        // The module is looked up at the time of the write, so a curve bound while it was present
        // must cope with it being gone.
        SetIEnlighten(nullptr);
        properties.SetFloatValue(blue, 0.3F);
        CHECK_EQUAL(3u, gi.calls.size());
        // The notification is an extra: without a module the value still reaches the block.
        CHECK_EQUAL(0.3F, BlockVector(*renderer, "_EmissionColor").z);
        // The recorder is a local object, so the global pointer must stop referring to it before
        // the test returns.
        SetIEnlighten(saved);
    }

    TEST_FIXTURE(MaterialBindingFixture, SpriteAttribute_IsExactlyMSpriteOnAReferenceCurve)
    {
        struct Case
        {
            const char* attribute;
            bool isObjectReference;
            bool accepted;
        };
        // The match covers the whole name: a shorter prefix, a longer name and a component suffix
        // are refused, as is the right name on a float curve.
        const Case cases[] = {{"m_Sprite", true, true},   {"m_Sprite", false, false}, {"m_Sprite2", true, false},
                              {"m_Spr", true, false},     {"", true, false},          {"m_Sprite.x", true, false}};
        for (const Case& c : cases)
        {
            GenericBinding generic;
            // A value other than 0, so the check below proves that GenerateBinding wrote the
            // attribute and did not just leave it alone.
            generic.attribute = 7u;
            CHECK_EQUAL(c.accepted, sprites.GenerateBinding(c.attribute, c.isObjectReference, generic));
            if (c.accepted)
                CHECK_EQUAL(0u, generic.attribute);
        }
        // Only sprite renderers bind.
        GenericBinding generic;
        sprites.GenerateBinding("m_Sprite", true, generic);
        BoundCurve bound;
        // The attribute itself is valid; it is the mesh renderer as target that makes the bind
        // return -1.
        CHECK_EQUAL(-1, sprites.BindValue(*NewRenderer(1), generic, bound));
    }

    TEST_FIXTURE(MaterialBindingFixture, SpriteCurve_SwapsTheSpriteAndItsTextures)
    {
        Sprite* frames[2];
        Texture2D* textures[2];
        for (int i = 0; i < 2; ++i)
        {
            // Each frame gets a texture of its own, otherwise the texture check at the end could
            // not tell the two sprites apart.
            textures[i] = NewTexture(32, 16);
            frames[i] = NewTestObject<Sprite>(true);
            frames[i]->Initialize(textures[i], Rectf(0, 0, 32, 16), Vector2f(0.5F, 0.5F), 32.0F, 0, kSpriteMeshTypeFullRect,
                                  spritetest::kNoBorder, false);
        }
        SpriteRenderer* renderer = NewTestObject<SpriteRenderer>(true);
        renderer->SmartReset();
        renderer->SetSprite(PPtr<Sprite>(frames[0]));
        const BoundCurve bound = Bind(sprites, *renderer, "m_Sprite", true, 213);
        CHECK_EQUAL(frames[0]->GetInstanceID(), sprites.GetPPtrValue(bound));

        // Setting the sprite has to do more than store the reference: the renderer draws with the
        // _MainTex in its block, so that entry must move to the new sprite's texture too.
        sprites.SetPPtrValue(bound, frames[1]->GetInstanceID());
        CHECK_EQUAL(frames[1]->GetInstanceID(), renderer->GetSprite().GetInstanceID());
        CHECK_EQUAL(frames[1]->GetInstanceID(), sprites.GetPPtrValue(bound));
        const ShaderPropertySheet* block = renderer->GetCustomProperties();
        REQUIRE CHECK(block != nullptr);
        const int texture = block->FindTextureOffset(BindingTestName("_MainTex"));
        // An offset below 0 means the block has no such texture, and using it as an index below
        // would be invalid.
        REQUIRE CHECK(texture >= 0);
        CHECK(block->GetTextureProperty(texture).texEnv.m_TextureID == textures[1]->GetTextureID());
        // Sprite curves carry references, so the float side of the interface reads as 0.
        CHECK_EQUAL(0.0F, sprites.GetFloatValue(bound));
    }
}
