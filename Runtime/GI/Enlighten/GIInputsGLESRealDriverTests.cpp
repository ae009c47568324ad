#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/testing/SceneComponents.h"
#include "Runtime/Camera/testing/SceneGLESFixture.h"
#include "Runtime/GI/Enlighten/AlbedoRenderer.h"
#include "Runtime/GI/Enlighten/DynamicOutputTextures.h"
#include "Runtime/GI/Enlighten/EnlightenEnvironment.h"
#include "Runtime/GI/testing/AlbedoRendering.h"
#include "Runtime/GI/testing/EnlightenRuntimeFixture.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Misc/GameObjectUtility.h"

#include <cmath>
#include <cstdlib>
#include <vector>

// The GI inputs the core device renders over the software renderer: a
// system's albedo and emission solved into the atlas, and the sky cube.
namespace
{
    using gitest::SystemHash;

    const Hash128 kObjectHash(0xC0FFEEu, 0x51u);

    // A meta pass placing the test plane ([-0.5, 0.5] in x and y) over the
    // lightmap square by its position, painting "_Color" for albedo and
    // "_EmissionColor" as RGBM (range 97) for emission.
    std::string MetaProgram()
    {
        const std::string vertex = scenekit::VertexStage(
            "uniform vec4 norvo_DynamicLightmapST;\n",
            "vec2 uv = (in_POSITION0.xy + 0.5) * norvo_DynamicLightmapST.xy + norvo_DynamicLightmapST.zw; "
            "gl_Position = glstate_matrix_mvp * vec4(uv, 0.0, 1.0);");
        const std::string fragment =
            "#ifdef FRAGMENT\nout vec4 fragColor;\nuniform vec4 _Color;\nuniform vec4 _EmissionColor;\n"
            "uniform vec4 norvo_MetaFragmentControl;\n"
            "void main() {\n"
            "  if (norvo_MetaFragmentControl.x > 0.5) { fragColor = vec4(_Color.rgb, 1.0); return; }\n"
            "  vec3 c = _EmissionColor.rgb; float m = clamp(max(max(c.r, c.g), c.b) / 97.0, 1.0 / 255.0, 1.0);\n"
            "  m = ceil(m * 255.0) / 255.0; fragColor = vec4(c / (m * 97.0), m); }\n#endif\n";
        return vertex + fragment;
    }

    struct AlbedoGLFixture : cameratest::SceneGLESFixture
    {
        AlbedoGLFixture() : SceneGLESFixture(16)
        {
            colorName.Init("_Color");
            emissionName.Init("_EmissionColor");
        }

        // The planes leave the scene (and its renderer lists) whole, before
        // the kit's meshes and materials go.
        ~AlbedoGLFixture() override
        {
            for (int instanceID : planes)
                if (Object* object = Object::IDToPointer(instanceID))
                    DestroyObjectHighLevel(object);
        }

        Norvo::Material* MetaMaterial()
        {
            Shader* shader = kit.MakeShader("Shader \"Test/Meta\" { Properties { _Color (\"C\", Color) = (1,1,1,1) "
                                            "_EmissionColor (\"E\", Color) = (0,0,0,1) } SubShader { " +
                                                scenekit::PassUsing(0, "Tags { \"LightMode\" = \"META\" } Cull Off ZTest Always") +
                                                " } }",
                                            {scenekit::ProgramEntry(MetaProgram())});
            return kit.MakeMaterial(*shader);
        }

        MeshRenderer& NewPlane(Norvo::Material& material)
        {
            Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(false);
            planes.push_back(gameObject->GetInstanceID());
            std::string error;
            AddComponent(*gameObject, Transform::kClassID, nullptr, &error);
            return scenekit::AddMeshRenderer(*gameObject, *kit.Plane(), material);
        }

        // A 4 × 4 system whose one renderer is the plane, registered.
        bool Register(MeshRenderer& renderer)
        {
            gitest::SystemDescription system;
            system.objectHash = kObjectHash;
            if (!gi.builder.WriteSystem(SystemHash(0), system))
                return false;
            gi.UseOneRendererSystem(SystemHash(0), 4, renderer.GetInstanceID(), kObjectHash);
            gi.manager->SyncRuntimeData(gi.folderText);
            return gi.manager->FindSystem(SystemHash(0)) != nullptr;
        }

        void Update()
        {
            gi.manager->SetSynchronousMode(true);
            gi.manager->Update();
            gi.Kit().FlushCommands();
        }

        const uint8_t* AlbedoTexels() const
        {
            const SystemCoreData* data = gi.manager->GetDataManager().GetSystemData(SystemHash(0));
            return data != nullptr ? data->GetAlbedoTextureData() : nullptr;
        }
        const uint8_t* EmissiveTexels() const
        {
            const SystemCoreData* data = gi.manager->GetDataManager().GetSystemData(SystemHash(0));
            return data != nullptr ? data->GetEmissiveTextureData() : nullptr;
        }


        gitest::RuntimeFixture gi;
        Prismal::FastPropertyName colorName, emissionName;
        std::vector<int> planes;
    };

    bool Near(int expected, int actual) { return std::abs(expected - actual) <= 2; }
}

SUITE(GIInputsGLESRealDriver)
{
    TEST_FIXTURE(AlbedoGLFixture, RenderObjects_DrawsTheMetaPassOverItsLightmapRectangle)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Norvo::Material* material = MetaMaterial();
        material->SetColor(colorName, ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f));
        MeshRenderer& renderer = NewPlane(*material);
        Image image;
        REQUIRE CHECK(gitest::RenderAlbedoOverTheLeftHalf(renderer.GetInstanceID(), image));
        CHECK(!device->IsInsideFrame());
        // Read back as RGBA: the colour on the left, cleared (0, 0, 0, 0) on the right.
        const uint8_t* left = image.GetRowPtr(4) + 1 * 4;
        const uint8_t* right = image.GetRowPtr(4) + 6 * 4;
        CHECK(Near(255, left[0]) && Near(128, left[1]) && Near(64, left[2]) && left[3] == 255);
        CHECK(right[0] == 0 && right[1] == 0 && right[2] == 0 && right[3] == 0);
    }

    TEST_FIXTURE(AlbedoGLFixture, MaterialColourChange_ReachesTheAtlasTexels_AndTheSceneConverges)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Norvo::Material* material = MetaMaterial();
        MeshRenderer& renderer = NewPlane(*material);
        REQUIRE CHECK(Register(renderer));
        gi.AddSun(1.0f, 1.0f, 1.0f);

        // White albedo under a white sun from straight above.
        gi.manager->UpdateUntilLightingHasConverged();
        CHECK(gi.manager->IsConverged());
        REQUIRE CHECK(AlbedoTexels() != nullptr);
        for (int i = 0; i < 4; ++i)
            CHECK(Near(255, AlbedoTexels()[i * 4]) && AlbedoTexels()[i * 4 + 3] == 255);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                CHECK_CLOSE(1.0f, gi.AtlasColour(4, x, y).g, 0.03f);

        // Grey (gamma 0.5, linear 0.214) once the renderer is scheduled again.
        material->SetColor(colorName, ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
        REQUIRE CHECK(gi.manager->ScheduleMaterialUpdate(renderer.GetInstanceID()));
        Update();
        CHECK(gi.manager->GetScheduledMaterialUpdates().empty());
        for (int i = 0; i < 4; ++i)
            CHECK(Near(128, AlbedoTexels()[i * 4 + 1]));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                CHECK_CLOSE(0.214f, gi.AtlasColour(4, x, y).g, 0.01f);
    }

    TEST_FIXTURE(AlbedoGLFixture, RealtimeEmission_IsRenderedOnlyForEmissiveMaterials)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Norvo::Material* material = MetaMaterial();
        material->SetColor(colorName, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
        material->SetColor(emissionName, ColorRGBAf(0.0f, 0.0f, 0.5f, 1.0f));
        MeshRenderer& renderer = NewPlane(*material);
        REQUIRE CHECK(Register(renderer));
        struct Case
        {
            uint32_t flags;
            float blue;
        };
        // Realtime emissive; black emission; baked only (not rendered for realtime GI).
        const Case cases[] = {{1, 0.5f}, {5, 0.0f}, {2, 0.0f}};
        for (const Case& c : cases)
        {
            material->SetGlobalIlluminationFlags(c.flags);
            REQUIRE CHECK(gi.manager->ScheduleMaterialUpdate(renderer.GetInstanceID()));
            Update();
            REQUIRE CHECK(EmissiveTexels() != nullptr);
            const uint8_t* texel = EmissiveTexels();
            const float decoded = texel[2] / 255.0f * texel[3] / 255.0f * 97.0f;
            CHECK_CLOSE(c.blue, decoded, 0.02f);
            // Black albedo, no light: the atlas shows the emission alone.
            CHECK_CLOSE(c.blue, gi.AtlasColour(4, 2, 2).b, 0.02f);
        }
    }

    TEST_FIXTURE(AlbedoGLFixture, SkyboxEnvironment_RendersEachFaceAsLinearRadiance)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        const ColorRGBAf colour(0.8f, 0.4f, 0.2f, 1.0f);
        RenderSettings& sky = *gi.renderSettings;
        sky.SetAmbientMode(RenderSettings::kAmbientSkybox);
        sky.SetSkyboxMaterial(kit.ConstantSky(colour));
        struct Case
        {
            float intensity;
        };
        const Case cases[] = {{1.0f}, {0.5f}};
        for (const Case& c : cases)
        {
            sky.SetAmbientIntensity(c.intensity);
            std::vector<float> cube(6 * 8 * 8 * 4, -1.0f);
            REQUIRE CHECK(GenerateEnvironmentData(sky, 8, cube.data()));
            CHECK(!device->IsInsideFrame());
            // Half-float targets keep the colour; 8-bit ones round it first.
            for (size_t t = 0; t < cube.size(); t += 4)
                for (int channel = 0; channel < 3; ++channel)
                    CHECK_CLOSE(GammaToLinearSpace(colour[channel] * c.intensity), cube[t + size_t(channel)], 6e-3f);
        }
        CHECK(ComputeEnvironmentLightingHash(sky) != Hash128());
    }
}
