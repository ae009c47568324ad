#pragma once
// Test support: terrains in whole camera frames on the core device over the
// software renderer. The fixture installs a terrain manager, so that the
// camera's cull runs it, and registers unlit splat shaders (near patches
// green, add pass blue, base map red) and the detail shaders.
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/testing/FrameGLESFixture.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Shaders/testing/BuiltinShaderResources.h"
#include "Runtime/Terrain/DetailTestFixture.h"
#include "Runtime/Terrain/GreenGrassFrameTesting.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"
#include <algorithm>
#include <string>
#include <vector>

namespace terrainframe
{
    struct TerrainFrameFixture : cameratest::SizedFrameFixture<64>
    {
        TerrainFrameFixture() : previousManager(GetITerrainManager())
        {
            if (device == nullptr)
                return;
            manager = new TerrainManager();
            SetITerrainManager(manager);
            // Near patches paint green, the base map red.
            const char** names = Terrain::GetDefaultShaderNames(Terrain::kBuiltInStandard);
            RegisterUnlit(names[0], ColorRGBAf(0, 1, 0, 1));
            RegisterUnlit(names[1], ColorRGBAf(0, 0, 1, 1));
            RegisterUnlit(names[2], ColorRGBAf(1, 0, 0, 1));
            for (int i = 0; i < 3; ++i)
            {
                Shader* shader = kit.MakeShader(GetBuiltinDetailShaderText(i), GetBuiltinDetailShaderPrograms(i));
                GetScriptMapper().AddBuiltinShader(detailtest::kDetailShaderNames[i], PPtr<Shader>(shader));
                registered.push_back(shader);
            }
        }
        ~TerrainFrameFixture() override
        {
            if (device == nullptr)
                return;
            ScopedIgnoreDriverAllocationsGL ignore;
            DestroySceneObjects();
            if (grassTexture != nullptr)
                DestroySingleObject(grassTexture);
            for (Shader* shader : registered)
                GetScriptMapper().GetShaders().Remove(PPtr<Shader>(shader));
            SetITerrainManager(previousManager);
            delete manager;
        }

        // One colour compiled into the program, unlit; state is the pass's render state.
        Shader* MakeUnlitShader(const std::string& name, const ColorRGBAf& color, const char* state = "")
        {
            const std::string glsl = scenekit::VertexStage("", "") + scenekit::FragmentStage("", scenekit::ColorLiteral(color));
            return kit.MakeShader("Shader \"" + name + "\" { SubShader { " + scenekit::PassUsing(0, state) + " } }",
                                  {scenekit::ProgramEntry(glsl)});
        }

        void RegisterUnlit(const char* name, const ColorRGBAf& color)
        {
            Shader* shader = MakeUnlitShader(name, color);
            GetScriptMapper().AddBuiltinShader(name, PPtr<Shader>(shader));
            registered.push_back(shader);
        }

        // A flat map of size x size units with its corner at the position.
        Terrain& NewTerrain(const Vector3f& corner, float size)
        {
            TerrainData* data = NewTestObject<TerrainData>(true);
            data->GetHeightmap().SetResolution(33);
            data->GetHeightmap().SetSize(Vector3f(size, 1.0f, size));
            Norvo::GameObject& gameObject = NewObject(corner);
            std::string error;
            Terrain* terrain = static_cast<Terrain*>(AddComponent(gameObject, Terrain::kClassID, nullptr, &error));
            terrain->SetTerrainData(PPtr<TerrainData>(data));
            gameObject.Activate();
            return *terrain;
        }

        // Opaque green grass, still, in every detail cell of the terrain's
        // one patch.
        void GreenGrass(Terrain& terrain)
        {
            DetailDatabase& details = terrain.GetTerrainData()->GetDetailDatabase();
            details.SetDetailResolution(16, 16);
            details.SetWavingGrassAmount(0.0f);
            grassTexture = greengrass::Plant(details, 4, kDetailMeshGrass, 0, 0, 16, 16);
        }

        // One player frame: the loop empties the lists of one-frame
        // renderers, where the patches and details are queued, at the end of
        // each.
        void Frame(Camera& camera)
        {
            Render(camera);
            if (IntermediateRenderers* list = GetCameraIntermediateRenderers(camera))
                list->Clear();
            Norvo::GetRendererScene().ClearIntermediateRenderers();
        }

        // The box of the pixels whose channel is lit, and how many there are.
        struct LitBox
        {
            int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1, count = 0;
        };
        LitBox Lit(int channel) const
        {
            LitBox box;
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x)
                {
                    const ColorRGBA32 c = At(x, y);
                    const uint8_t value = channel == 0 ? c.r : (channel == 1 ? c.g : c.b);
                    if (value < 128)
                        continue;
                    ++box.count;
                    box.minX = std::min(box.minX, x);
                    box.maxX = std::max(box.maxX, x);
                    box.minY = std::min(box.minY, y);
                    box.maxY = std::max(box.maxY, y);
                }
            return box;
        }

        ITerrainManager* previousManager;
        // Keeps the hooks found before the terrain's own, to put them back.
        ScopedHook<TerrainUserHooks> savedHooks{gTerrainUserHooks, gTerrainUserHooks.Get()};
        TerrainManager* manager = nullptr;
        std::vector<Shader*> registered;
        Texture2D* grassTexture = nullptr;
    };
}
