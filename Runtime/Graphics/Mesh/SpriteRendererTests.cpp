/*
 * Checks the sprite renderer from its defaults and property sheet through to the vertices, indices
 * and job sizes that reach the graphics device. Most tests build sprites and renderers with
 * SpriteRendererFixture, draw them singly or as a batch, and read the results back from a
 * recording device. The default material test uses its own fixture, which writes a built-in
 * resource file and loads the material from it. Graphics caps, colour space, the default material
 * and the callback list are shared by the whole process, so the fixtures and tests that change
 * them also put them back.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteDrawDevice.h"
#include "Runtime/Graphics/SpriteTestTextures.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/PersistentManagerTestFixture.h"
#include "Runtime/Serialize/testing/BuiltinResourceWriter.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/testing/BuiltinShaderResources.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cstring>
#include <vector>

namespace
{
    using spritetest::kNoBorder;

    // Gives -1 when the sheet has no float of that name, which lets a test tell a missing property
    // from one set to 0. It works because the tests here store no negative floats.
    float PropertyFloat(const ShaderPropertySheet& sheet, const char* name)
    {
        Prismal::FastPropertyName property;
        property.Init(name);
        const int offset = sheet.FindFloatOffset(property);
        return offset >= 0 ? sheet.GetFloatValue(offset) : -1.0F;
    }

    // Tells whether the sheet has an entry for the texture, without looking at what the entry
    // refers to.
    bool HasTexture(const ShaderPropertySheet& sheet, const char* name)
    {
        Prismal::FastPropertyName property;
        property.Init(name);
        return sheet.FindTextureOffset(property) >= 0;
    }

    // Reads one vertex component at a byte offset. The copy avoids reading a float through a byte
    // pointer, which need not be aligned for it. Nothing checks the offset, so callers first
    // require the expected buffer size.
    float FloatAt(const std::vector<uint8_t>& bytes, size_t offset)
    {
        float value;
        memcpy(&value, bytes.data() + offset, sizeof(value));
        return value;
    }

    // Installs a recording device and supplies small sprites, renderers and batches to draw on it.
    // The caps and colour space are saved on construction and restored at the end, so a test may
    // change either freely.
    struct SpriteRendererFixture : SpriteTextureFixture
    {
        // Members are initialised in declaration order, so the device is already installed when
        // the caps are copied.
        SpriteRendererFixture() : savedCaps(GetGraphicsCaps()), savedColorSpace(GetCachedActiveColorSpace())
        {
            channels.Bind(kShaderChannelVertex, kVertexCompVertex);
            // Tests start in gamma space whatever was active before; the colour test switches to
            // linear itself.
            SetActiveColorSpaceForTests(kColorSpaceGamma);
        }
        ~SpriteRendererFixture() override
        {
            // The destructor body runs before the members are destroyed, so the vertex formats are
            // released while the device is still installed.
            GetMeshVertexFormatManager().ReleaseAll();
            GetGraphicsCaps() = savedCaps;
            SetActiveColorSpaceForTests(savedColorSpace);
        }

        // 32 x 32 pixels at 32 per unit around its centre: a unit quad.
        Sprite* NewQuadSprite()
        {
            Sprite* sprite = NewTestObject<Sprite>(true);
            sprite->Initialize(NewTexture(32, 32), Rectf(0, 0, 32, 32), Vector2f(0.5F, 0.5F), 32.0F, 0, kSpriteMeshTypeFullRect,
                               kNoBorder, false);
            return sprite;
        }

        // vertexCount vertices at the corner, one triangle.
        Sprite* NewSpriteOfVertices(size_t vertexCount)
        {
            Sprite* sprite = NewQuadSprite();
            const std::vector<Vector2f> vertices(vertexCount, Vector2f(0, 0));
            // The triangle names vertices 0 to 2, so vertexCount must be at least 3. The index
            // count stays 3 however many vertices there are, which leaves the vertex limit as the
            // one that a large sprite reaches.
            const uint16_t triangle[3] = {0, 1, 2};
            sprite->OverrideGeometry(vertices.data(), vertices.size(), triangle, 3);
            return sprite;
        }

        // A null sprite is allowed: it equals the unset sprite of a new renderer, so SetSprite
        // sees no change and no property sheet is made.
        SpriteRenderer* NewRenderer(Sprite* sprite)
        {
            SpriteRenderer* renderer = NewTestObject<SpriteRenderer>(true);
            renderer->SmartReset();
            renderer->SetSprite(PPtr<Sprite>(sprite));
            return renderer;
        }

        // count entries of renderer, each at the identity.
        void RenderBatch(SpriteRenderer& renderer, size_t count)
        {
            std::vector<BatchInstanceData> instances(count);
            for (BatchInstanceData& instance : instances)
            {
                instance.xform = Matrix4x4f::identity;
                instance.renderer = &renderer;
            }
            // The data only points at the local vector, so the instances have to outlive the
            // RenderMultiple call.
            RenderMultipleMeshData data;
            data.instances = instances.data();
            data.instanceCount = instances.size();
            renderer.RenderMultiple(data, channels);
        }

        // Declared before scope, which takes its address: the device is built first and destroyed
        // after scope has let go of it.
        SpriteDrawDevice device;
        ScopedGfxDeviceForTests scope{&device, &device};
        GraphicsCaps savedCaps;
        ColorSpace savedColorSpace;
        ChannelAssigns channels;
    };
}

SUITE(SpriteRendererTests)
{
    // Writes a built-in resource file with the shaders and materials into the fixture's folder and
    // maps the resource path to it, so that the material goes through a real load.
    struct BuiltinSpriteFixture : PersistentManagerFixture
    {
        BuiltinSpriteFixture() : scope(&device)
        {
            const std::string path = folder / "norvo default resources";
            BuiltinResourceWriter writer;
            AddBuiltinShaders(writer);
            AddBuiltinMaterials(writer);
            CHECK(writer.WriteToFile(path));
            // The remap has to be in place before InitializeResources, so that the built-in path
            // leads to the file just written.
            manager.SetPathRemap(BuiltinResourceManager::kResourcePath, path);
            resources.InitializeResources();
        }
        ~BuiltinSpriteFixture() override
        {
            // Clears what the test left in shared state. The global manager's entry is set to id
            // 0, then the class is cleaned up and initialised again so that later tests do not
            // meet this test's material as the default.
            GetBuiltinResourceManager().RegisterResource(Norvo::Material::kClassID, "Sprites-Default.mat", 0);
            SpriteRenderer::CleanupClass();
            SpriteRenderer::InitializeClass();
        }

        // The order matters: scope needs the device, and resources is destroyed first, while the
        // device is still installed.
        GfxDeviceRecording device;
        ScopedGfxDeviceForTests scope;
        BuiltinResourceManager resources;
    };

    TEST_FIXTURE(BuiltinSpriteFixture, DefaultSpriteMaterial_ComesFromTheBuiltinFileOnTheSpriteShader_AndFillsNewRenderers)
    {
        // The shader first, outside the material's load.
        CHECK(resources.GetResource(Shader::kClassID, "Sprites-Default.shader") != nullptr);
        Object* loaded = resources.GetResource(Norvo::Material::kClassID, "Sprites-Default.mat");
        // Required, not just checked, because the static_cast below relies on the class.
        REQUIRE CHECK(loaded != nullptr && loaded->GetClassID() == Norvo::Material::kClassID);
        Norvo::Material& material = static_cast<Norvo::Material&>(*loaded);
        Shader* shader = material.GetShaderPPtr();
        REQUIRE CHECK(shader != nullptr);
        CHECK_EQUAL("Sprites/Default", std::string(shader->GetName()));

        // This is the process-wide manager, not the fixture's own. The material was loaded through
        // the fixture's, so its id is registered here for LoadDefaultSpriteMaterial to find.
        GetBuiltinResourceManager().RegisterResource(Norvo::Material::kClassID, "Sprites-Default.mat", material.GetInstanceID());
        // Called directly, in place of the graphics-initialised callback that normally runs it.
        SpriteRenderer::LoadDefaultSpriteMaterial();
        CHECK(SpriteRenderer::GetDefaultSpriteMaterial() == &material);
        // Gone before the fixture unloads what the test loaded.
        SpriteRenderer* renderer = NewTestObject<SpriteRenderer>(false);
        renderer->SmartReset();
        CHECK_EQUAL(material.GetInstanceID(), renderer->GetMaterial(0).GetInstanceID());
        DestroySingleObject(renderer);
    }

    TEST_FIXTURE(SpriteRendererFixture, NewSpriteRenderer_WhiteUnmirroredWithoutShadowsOrProbes)
    {
        SpriteRenderer* renderer = NewRenderer(nullptr);
        CHECK_EQUAL(1, renderer->GetMaterialCount());
        CHECK_EQUAL(GetObjectInstanceID(SpriteRenderer::GetDefaultSpriteMaterial()), renderer->GetMaterial(0).GetInstanceID());
        CHECK(renderer->GetColor().r == 1 && renderer->GetColor().g == 1 && renderer->GetColor().b == 1 && renderer->GetColor().a == 1);
        CHECK(!renderer->GetFlipX() && !renderer->GetFlipY());
        CHECK_EQUAL(int(kShadowCastingOff), int(renderer->GetShadowCastingMode()));
        CHECK(!renderer->GetReceiveShadows());
        CHECK_EQUAL(0, renderer->GetLightProbeUsage());
        CHECK_EQUAL(0, renderer->GetReflectionProbeUsage());
        CHECK(renderer->AllowsBatching());
        CHECK_EQUAL(int(kRendererSprite), int(renderer->GetRendererType()));
    }

    // Each row sets the colour space and byte order, then compares the four stored bytes. In
    // linear space 0.5 becomes about 0.214, and 0.214 * 255 rounds to 55, while alpha stays 0.5
    // and gives 128. Out-of-range 2 and -1 end at 255 and 0. With swizzling, blue comes first: (1,
    // 0, 0.5, 0.25) is stored as 128, 0, 255, 64.
    TEST_FIXTURE(SpriteRendererFixture, GetDeviceColor_ConvertsToLinearButNotAlpha_ClampsAndFollowsTheDeviceOrder)
    {
        const struct
        {
            ColorSpace space;
            bool swizzle;
            ColorRGBAf color;
            uint8_t bytes[4];
        } cases[] = {
            {kColorSpaceLinear, false, ColorRGBAf(0.5F, 0.5F, 0.5F, 0.5F), {55, 55, 55, 128}},
            {kColorSpaceGamma, false, ColorRGBAf(0.5F, 0.5F, 0.5F, 0.5F), {128, 128, 128, 128}},
            {kColorSpaceLinear, false, ColorRGBAf(1.0F, 2.0F, -1.0F, 1.0F), {255, 255, 0, 255}},
            {kColorSpaceGamma, true, ColorRGBAf(1.0F, 0.0F, 0.5F, 0.25F), {128, 0, 255, 64}},
        };
        for (const auto& c : cases)
        {
            SetActiveColorSpaceForTests(c.space);
            GetGraphicsCaps().swizzleVertexColors = c.swizzle;
            const ColorRGBA32 color = SpriteRenderer::GetDeviceColor(c.color);
            // Compares in memory order starting at the r field, which holds blue when the device
            // swizzles.
            CHECK_ARRAY_EQUAL(c.bytes, &color.r, 4);
        }
    }

    TEST_FIXTURE(SpriteRendererFixture, SetSprite_FillsTheSheetFromTheSpritesTextures_OnlyWhenTheSpriteChanges)
    {
        Sprite* sprite = NewQuadSprite();
        SpriteRenderer* renderer = NewRenderer(nullptr);
        CHECK(renderer->GetCustomProperties() == nullptr);
        AABB bounds;
        // Reading the world bounds brings them up to date and clears the dirty flag, so the flag
        // seen after SetSprite can only come from SetSprite.
        renderer->GetWorldAABB(bounds);
        renderer->SetSprite(PPtr<Sprite>(sprite));
        CHECK(renderer->IsTransformInfoDirty());
        REQUIRE CHECK(renderer->GetCustomProperties() != nullptr);
        const ShaderPropertySheet& sheet = *renderer->GetCustomProperties();
        CHECK(HasTexture(sheet, "_MainTex"));
        CHECK_EQUAL(0.0F, PropertyFloat(sheet, "_AlphaSplitEnabled"));
        Prismal::FastPropertyName texelSize;
        texelSize.Init("_MainTex_TexelSize");
        REQUIRE CHECK(sheet.FindVectorOffset(texelSize) >= 0);
        // z carries the texture's size of 32 pixels, not its reciprocal.
        CHECK_EQUAL(32.0F, sheet.GetVectorValue(sheet.FindVectorOffset(texelSize)).z);

        // The same sprite again: not even the bounds go stale.
        renderer->GetWorldAABB(bounds);
        renderer->SetSprite(PPtr<Sprite>(sprite));
        CHECK(!renderer->IsTransformInfoDirty());

        // An alpha texture turns the split on; one that names nothing does not.
        const struct
        {
            bool loadable;
            float split;
        } alphaCases[] = {{false, 0.0F}, {true, 1.0F}};
        for (const auto& c : alphaCases)
        {
            // A new sprite for each case, because SetSprite skips the sheet when the sprite is
            // unchanged. The alpha texture is assigned before SetSprite for the same reason: the
            // sheet is filled during that call and would not pick up a later assignment.
            Sprite* split = NewQuadSprite();
            // The id -424242 belongs to no object, so the reference is set but resolves to
            // nothing. The split must then stay at 0 with no _AlphaTex entry.
            split->GetRenderData(false).alphaTexture = c.loadable ? PPtr<Texture2D>(NewTexture(32, 32)) : PPtr<Texture2D>(-424242);
            renderer->SetSprite(PPtr<Sprite>(split));
            CHECK_EQUAL(c.split, PropertyFloat(*renderer->GetCustomProperties(), "_AlphaSplitEnabled"));
            CHECK_EQUAL(c.loadable, HasTexture(*renderer->GetCustomProperties(), "_AlphaTex"));
        }
    }

    // A script's property block (a flash, a tint for a custom shader) or an
    // animator's clearing replaces the sheet; the sprite's textures stay.
    TEST_FIXTURE(SpriteRendererFixture, PropertyBlocksAndClearing_KeepTheSpritesTextures_AndTheBlocksValues)
    {
        SpriteRenderer* renderer = NewRenderer(nullptr);
        renderer->SetSprite(PPtr<Sprite>(NewQuadSprite()));
        ShaderPropertySheet block(kMemTempAlloc);
        Prismal::FastPropertyName flash;
        flash.Init("_Flash");
        block.SetFloat(flash, 0.5F);
        // Computed after the last value is set, so that the hash covers the block's final
        // contents.
        block.ComputeHash();

        // Copying replaces the whole sheet, and the renderer then writes the sprite's properties
        // back through CustomPropertiesReplaced. The block's own _Flash has to survive that second
        // step.
        renderer->CopyCustomPropertiesFrom(block);
        REQUIRE CHECK(renderer->GetCustomProperties() != nullptr);
        CHECK(HasTexture(*renderer->GetCustomProperties(), "_MainTex"));
        CHECK_EQUAL(0.0F, PropertyFloat(*renderer->GetCustomProperties(), "_AlphaSplitEnabled"));
        CHECK_EQUAL(0.5F, PropertyFloat(*renderer->GetCustomProperties(), "_Flash"));

        // Clearing takes the same route, so the sheet exists again afterwards but holds only the
        // sprite's properties.
        renderer->ClearCustomProperties();
        REQUIRE CHECK(renderer->GetCustomProperties() != nullptr);
        CHECK(HasTexture(*renderer->GetCustomProperties(), "_MainTex"));
        // -1 is PropertyFloat's answer for a missing property: the script's value is gone.
        CHECK_EQUAL(-1.0F, PropertyFloat(*renderer->GetCustomProperties(), "_Flash"));
    }

    // The quad is one unit wide around its pivot, so its first vertex lies at x = -0.5 and moves
    // to 0.5 when mirrored. Mirroring is applied while the vertices are written, and the local
    // bounds must be the same before and after.
    TEST_FIXTURE(SpriteRendererFixture, Render_DrawsTheQuadMirroredAroundThePivot_BoundsStayUnmirrored)
    {
        SpriteRenderer* renderer = NewRenderer(NewQuadSprite());
        AABB before;
        renderer->GetLocalAABB(before);
        const struct
        {
            bool flipX;
            float firstX;
        } cases[] = {{false, -0.5F}, {true, 0.5F}};
        for (const auto& c : cases)
        {
            // The device keeps adding to its list, so each case starts from an empty one to find
            // its draw at index 0.
            device.draws.clear();
            renderer->SetFlipX(c.flipX);
            renderer->Render(0, channels);
            REQUIRE CHECK_EQUAL(1u, device.draws.size());
            const SpriteDrawDevice::Draw& draw = device.draws[0];
            CHECK_EQUAL(4u, draw.range.vertexCount);
            CHECK_EQUAL(6u, draw.range.indexCount);
            // Four vertices of 24 bytes each, with the position's x at the very start.
            REQUIRE CHECK_EQUAL(4u * 24u, draw.vertexBytes.size());
            CHECK_EQUAL(c.firstX, FloatAt(draw.vertexBytes, 0));
        }
        // Not cleared between the cases, so the count covers both draws: at least one property
        // upload for each.
        CHECK(device.CountOf("SetShaderPropertiesShared") >= 2);
        AABB after;
        renderer->GetLocalAABB(after);
        CHECK(before.GetCenter() == after.GetCenter() && before.GetExtent() == after.GetExtent());
        // 32 pixels at 32 per unit make one unit, and the extent is half of that.
        CHECK_CLOSE(0.5F, after.GetExtent().x, 1e-6F);
    }

    TEST_FIXTURE(SpriteRendererFixture, Render_AnExtraSubsetWarnsAndDrawsNothing_NoSpriteDrawsNothingSilently)
    {
        // The warning names the game object, so the renderer needs one with a known name.
        Norvo::GameObject& gameObject = *NewTestObject<Norvo::GameObject>(true);
        gameObject.SetName("Hero");
        SpriteRenderer* renderer = NewRenderer(NewQuadSprite());
        gameObject.AddComponentInternal(renderer);
        // Announced before the draw that triggers it. No message is announced for the later draw
        // without a sprite, which is meant to be silent.
        ExpectLogMessageTriggeredByTest(LogType_Warning,
                                        "Hero has more than 1 material attached to its SpriteRenderer. Use Debug Inspector to reset "
                                        "the SpriteRenderer's material list.");
        // A renderer has one material slot for its sprite, so subset 1 stands for a surplus
        // material.
        renderer->Render(1, channels);
        CHECK(device.draws.empty());
        renderer->SetSprite(PPtr<Sprite>());
        renderer->Render(0, channels);
        CHECK(device.draws.empty());
        // Undoes AddComponentInternal, so that neither object still refers to the other when the
        // fixture ends.
        Norvo::GameObject::RemoveComponentFromGameObjectInternal(*renderer);
    }

    // Covers both ways a batch is divided: into jobs of at most 64 sprites, and into separate
    // draws once the job or vertex limit is reached. 300 quads fill four jobs of 64 * 4 = 256
    // vertices, and the remaining 44 give 176. With 10000 vertices a sprite, three make 30000, and
    // a fourth would pass 32767, so it opens a second draw.
    TEST_FIXTURE(SpriteRendererFixture, RenderMultiple_SplitsIntoJobsOf64AndPassesOfAtMost127JobsAnd32767Vertices)
    {
        SpriteRenderer* quads = NewRenderer(NewQuadSprite());
        SpriteRenderer* large = NewRenderer(NewSpriteOfVertices(10000));
        const struct
        {
            SpriteRenderer* renderer;
            size_t count;
            // One inner list for each expected pass, holding the vertex count of each of its jobs
            // in order.
            std::vector<std::vector<uint32_t> > passes;
        } cases[] = {
            {quads, 300, {{256, 256, 256, 256, 176}}},
            {large, 4, {{30000}, {10000}}},
        };
        for (const auto& c : cases)
        {
            device.draws.clear();
            device.jobGroups.clear();
            RenderBatch(*c.renderer, c.count);
            CHECK(device.jobGroups == c.passes);
            // Each pass ends in exactly one draw.
            CHECK_EQUAL(c.passes.size(), device.draws.size());
        }

        // 9000 quads: 127 full jobs and the one sprite that opens the 128th,
        // then the other 871.
        device.jobGroups.clear();
        device.draws.clear();
        RenderBatch(*quads, 9000);
        REQUIRE CHECK_EQUAL(2u, device.jobGroups.size());
        // 127 * 64 + 1 = 8129 quads have 32516 vertices, still under 32767, so here it is the
        // number of jobs that ends the pass and not the vertex limit.
        CHECK_EQUAL(128u, device.jobGroups[0].size());
        CHECK_EQUAL(4u, device.jobGroups[0].back());
        uint32_t secondPass = 0;
        // The second pass is checked by its sum alone: 9000 - 8129 = 871 quads must all arrive,
        // however they are spread over jobs.
        for (uint32_t vertices : device.jobGroups[1])
            secondPass += vertices;
        CHECK_EQUAL(871u * 4u, secondPass);
        REQUIRE CHECK_EQUAL(2u, device.draws.size());
        CHECK_EQUAL(8129u * 6u, device.draws[0].range.indexCount);
        // Every job gave its references back.
        SharedSpriteRenderData* geometry = quads->GetGeometry();
        // GetGeometry has just added one reference for the caller, which leaves one other. A job
        // that kept its reference would push the count above 2.
        CHECK_EQUAL(2, geometry->GetRefCount());
        geometry->Release();
    }

    // 40000 vertices exceed the 32767 a batch can hold, so splitting cannot help and the sprite is
    // skipped. It sits between two quads to show that skipping it neither ends the batch nor
    // splits it: both quads share one job of 8 vertices.
    TEST_FIXTURE(SpriteRendererFixture, RenderMultiple_ASpriteNoBatchCanHoldIsLeftOut_AndTheRestStillDraw)
    {
        SpriteRenderer* huge = NewRenderer(NewSpriteOfVertices(40000));
        SpriteRenderer* quad = NewRenderer(NewQuadSprite());
        BatchInstanceData instances[3];
        instances[0].renderer = quad;
        instances[1].renderer = huge;
        instances[2].renderer = quad;
        for (BatchInstanceData& instance : instances)
            instance.xform = Matrix4x4f::identity;
        RenderMultipleMeshData data;
        data.instances = instances;
        data.instanceCount = 3;
        // Called on the skipped renderer itself: what gets drawn depends on the renderer of each
        // instance, not on the one that receives the call.
        huge->RenderMultiple(data, channels);
        REQUIRE CHECK_EQUAL(1u, device.jobGroups.size());
        CHECK(device.jobGroups[0] == std::vector<uint32_t>{8});
        CHECK_EQUAL(1u, device.draws.size());
    }

    // Two copies of one sprite, the second moved by 10 along x, show that position and mirroring
    // end up in the vertices themselves. Since both share one vertex buffer, the second copy's
    // indices must be raised by the 4 vertices before it: 0, 1, 2 becomes 4, 5, 6.
    TEST_FIXTURE(SpriteRendererFixture, RenderMultiple_JobsWriteEachSpriteThroughItsMatrixAndOffsetItsIndices)
    {
        SpriteRenderer* quad = NewRenderer(NewQuadSprite());
        quad->SetFlipY(true);
        BatchInstanceData instances[2];
        instances[0].renderer = quad;
        instances[0].xform = Matrix4x4f::identity;
        instances[1].renderer = quad;
        instances[1].xform = Matrix4x4f::identity;
        // Row 0, column 3 is the x translation.
        instances[1].xform.Get(0, 3) = 10.0F;
        RenderMultipleMeshData data;
        data.instances = instances;
        data.instanceCount = 2;
        quad->RenderMultiple(data, channels);
        REQUIRE CHECK_EQUAL(1u, device.draws.size());
        const SpriteDrawDevice::Draw& draw = device.draws[0];
        REQUIRE CHECK_EQUAL(8u * 24u, draw.vertexBytes.size());
        // The quad's first corner, mirrored on y; the second copy moved too.
        SharedSpriteRenderData* geometry = quad->GetGeometry();
        const Vector3f corner = geometry->GetVertices()[0].pos;
        // GetGeometry handed over a reference, so it is returned once the corner has been copied
        // out.
        geometry->Release();
        CHECK_EQUAL(corner.x, FloatAt(draw.vertexBytes, 0));
        CHECK_EQUAL(-corner.y, FloatAt(draw.vertexBytes, 4));
        // The second sprite starts after the first one's four vertices of 24 bytes.
        CHECK_EQUAL(corner.x + 10.0F, FloatAt(draw.vertexBytes, 4 * 24));
        // Were y zero, the mirrored value would equal the unmirrored one and the check above would
        // prove nothing.
        CHECK(corner.y != 0.0F);
        const std::vector<uint16_t> indices = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
        CHECK(draw.indices == indices);
        // One world matrix serves the whole draw, because each sprite's own matrix is already
        // applied to its vertices.
        CHECK_EQUAL(1u, device.CountOf("SetWorldMatrix"));
    }

    // Fills the callback list so that InitializeClass finds no room, and expects a logged error
    // with the list left at its maximum. The class's own entry is removed first and the free slots
    // are counted after that, so the filler takes its place as well.
    TEST(InitializeClass_WithAFullCallbackList_LogsAndDropsTheEntry)
    {
        CallbackArray<GlobalCallbacks::PlainCallback>& callbacks = GlobalCallbacks::Get().initializedEngineGraphics;
        SpriteRenderer::CleanupClass();
        std::vector<GlobalCallbacks::PlainCallback> filler;
        const uint32_t free = CallbackArray<GlobalCallbacks::PlainCallback>::kMaxCallback - callbacks.GetNumRegistered();
        // Registers the same callback repeatedly; each registration takes a slot of its own, so
        // the clean-up below unregisters it just as many times.
        for (uint32_t i = 0; i < free; ++i)
            callbacks.Register(&SpriteRenderer::LoadDefaultSpriteMaterial);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Callback registration failed. Increase kMaxCallback.");
        SpriteRenderer::InitializeClass();
        CHECK_EQUAL(uint32_t(CallbackArray<GlobalCallbacks::PlainCallback>::kMaxCallback), callbacks.GetNumRegistered());
        for (uint32_t i = 0; i < free; ++i)
            callbacks.Unregister(&SpriteRenderer::LoadDefaultSpriteMaterial);
        // With room again, registration succeeds, and later tests find the class initialised as it
        // was before.
        SpriteRenderer::InitializeClass();
        CHECK(callbacks.IsRegistered(&SpriteRenderer::LoadDefaultSpriteMaterial));
    }
}
