#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/testing/SceneComponents.h"
#include "Runtime/Camera/testing/SceneGLESFixture.h"
#include "Runtime/GI/Enlighten/AlbedoRenderer.h"
#include "Runtime/GI/testing/AlbedoRendering.h"
#include "Runtime/GI/Enlighten/DynamicOutputTextures.h"
#include "Runtime/GI/Enlighten/GIDebugOverlayDrawing.h"
#include "Runtime/GI/Enlighten/EnlightenDebugTextures.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Shaders/testing/BuiltinGIShaderResources.h"

#include <vector>

// The built-in shaders realtime GI finds by name, drawing on the core
// device over the software renderer: the default material's meta pass and
// the debug overlay's texture and UV layout.
namespace
{
    using cameratest::NearColor;

    struct BuiltinGIShadersFixture : cameratest::SceneGLESFixture
    {
        BuiltinGIShadersFixture() : SceneGLESFixture(16)
        {
            if (device == nullptr)
                return;
            ForgetMadeMaterials();
            for (int i = 0; i < kBuiltinGIShaderCount; ++i)
            {
                const BuiltinGIShader which = BuiltinGIShader(i);
                Shader* shader = kit.MakeShader(GetBuiltinGIShaderText(which), GetBuiltinGIShaderPrograms(which));
                GetScriptMapper().AddBuiltinShader(GetBuiltinGIShaderName(which), PPtr<Shader>(shader));
                shaders.push_back(shader);
            }
        }
        ~BuiltinGIShadersFixture() override
        {
            if (device == nullptr)
                return;
            ScopedIgnoreDriverAllocationsGL ignore;
            for (int instanceID : objects)
                if (Object* object = Object::IDToPointer(instanceID))
                    DestroyObjectHighLevel(object);
            ForgetMadeMaterials();
            for (Shader* shader : shaders)
                GetScriptMapper().GetShaders().Remove(PPtr<Shader>(shader));
        }

        // The default diffuse material and the overlay materials are made
        // again from the shaders found next.
        static void ForgetMadeMaterials()
        {
            DestroySingleObject(Norvo::Material::GetDefaultDiffuseMaterial());
            ReleaseOverlayMaterials();
        }

        // A plane over [-0.5, 0.5]² whose texture and both lightmap
        // coordinates run 0 to 1 across it.
        MeshRenderer& NewPlane(Norvo::Material& material)
        {
            Mesh* mesh = kit.Plane();
            const Vector2f uvs[4] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)};
            mesh->SetUv(1, uvs, 4);
            mesh->SetUv(2, uvs, 4);
            Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(false);
            objects.push_back(gameObject->GetInstanceID());
            std::string error;
            AddComponent(*gameObject, Transform::kClassID, nullptr, &error);
            return scenekit::AddMeshRenderer(*gameObject, *mesh, material);
        }

        // A hidden texture of one row of the given texels.
        Texture2D* NewRow(const std::vector<ColorRGBA32>& texels)
        {
            Texture2D* texture = BuildSystemTexture(int(texels.size()), 1, kTexFormatRGBA32, kTexUsageNone, "row");
            if (texture == nullptr)
                return nullptr;
            objects.push_back(texture->GetInstanceID());
            texture->SetPixels32(0, texels.data(), int(texels.size()));
            texture->SetFilterMode(kTexFilterNearest);
            texture->UpdateImageDataDontTouchMipmap();
            return texture;
        }

        std::vector<Shader*> shaders;
        std::vector<int> objects;
    };
}

SUITE(GIBuiltinShadersGLESRealDriver)
{
    TEST_FIXTURE(BuiltinGIShadersFixture, MaterialWithoutMetaPass_RendersAlbedoThroughTheDefaultMaterialsMetaPass)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Norvo::Material* defaultMaterial = Norvo::Material::GetDefaultDiffuseMaterial();
        REQUIRE CHECK(defaultMaterial != nullptr);
        CHECK_EQUAL("Standard", std::string(defaultMaterial->GetShader()->GetName()));
        Prismal::FastPropertyName color, mainTex;
        color.Init("_Color");
        mainTex.Init("_MainTex");
        defaultMaterial->SetColor(color, ColorRGBAf(1.0f, 0.5f, 0.5f, 1.0f));
        defaultMaterial->SetTexture(mainTex, NewRow({ColorRGBA32(255, 255, 128, 255)}));

        MeshRenderer& renderer = NewPlane(*kit.UnlitColor(ColorRGBAf(0, 1, 0, 1)));
        Image image;
        REQUIRE CHECK(gitest::RenderAlbedoOverTheLeftHalf(renderer.GetInstanceID(), image));
        // The default material's colour times its texture, red capped at
        // 0.97 (247), over the left half; the right half stays cleared.
        const uint8_t* left = image.GetRowPtr(4) + 1 * 4;
        const uint8_t* right = image.GetRowPtr(4) + 6 * 4;
        CHECK(NearColor(ColorRGBA32(247, 128, 64, 255), ColorRGBA32(left[0], left[1], left[2], left[3])));
        CHECK_EQUAL(255, left[3]);
        CHECK(right[0] == 0 && right[1] == 0 && right[2] == 0 && right[3] == 0);
    }

    TEST_FIXTURE(BuiltinGIShadersFixture, TextureWithUVOverlay_ShowsTheVisiblePartOfTheTexture_AndTheObjectsLayout)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        const ColorRGBA32 red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255), white(255, 255, 255, 255);
        Texture2D* texture = NewRow({red, green, blue, white});
        REQUIRE CHECK(texture != nullptr);
        struct Case
        {
            Rectf rect;
            ColorRGBA32 left, right;
        };
        // The whole texture over the screen, then the rectangle twice the
        // screen's width centred on it: its middle half.
        const Case cases[] = {
            {Rectf(0, 0, 16, 16), red, white},
            {Rectf(-8, 0, 32, 16), green, blue},
        };
        for (const Case& c : cases)
        {
            device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
            DrawTextureWithUVOverlay(texture, nullptr, Rectf(0, 0, 16, 16), c.rect, kGITextureTypeAlbedo, false);
            CHECK(NearColor(c.left, Pixel(1, 8)));
            CHECK(NearColor(c.right, Pixel(14, 8)));
        }

        // A plane's baked layout, placed over the left half of its
        // lightmap, over the picture: the UV colour blended over the texels
        // it covers (this device draws the layout filled, having no
        // wireframe), the rest still the texture.
        MeshRenderer& plane = NewPlane(*kit.UnlitColor(ColorRGBAf(0, 1, 0, 1)));
        plane.SetLightmapSTNoDirty(Vector4f(0.5f, 1.0f, 0.0f, 0.0f), kStaticLightmap);
        device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        DrawTextureWithUVOverlay(texture, plane.GetGameObjectPtr(), Rectf(0, 0, 16, 16), Rectf(0, 0, 16, 16),
                                 kGITextureTypeBaked, false);
        const ColorRGBA32 columns[4] = {red, green, blue, white};
        for (int x : {1, 5, 10, 14})
        {
            const ColorRGBA32 texel = columns[x / 4];
            const ColorRGBAf blended = Lerp(static_cast<ColorRGBAf>(texel), kUVColor, kUVColor.a);
            const ColorRGBA32 expected = x < 8 ? ColorRGBA32(blended) : texel;
            CHECK(NearColor(expected, Pixel(x, 8)));
        }
    }
}
