// The homestead: a field with three plots in front of the camera, a barn
// far down the field for the fog to tint, the sun the farm's clock turns, a
// torch by the plots that the farm lights at night, and the farm's items and
// recipes as assets of the Resources file.
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

#include <map>
#include <string>
#include <vector>

namespace HomesteadScenesDetail
{
    // Writes the farm scene and the data assets its script works from. Render settings, camera,
    // ground, plots, barn and torch go into the scene file, while items and recipes go into the
    // Resources file and are listed by path. The items must be made before the recipes, which
    // refer to them through the shared map.
    bool WriteHomestead(CorpusGameWriter& game)
    {
        // Besides the plain set, the keyword sets match the fog mode below and the torch's point
        // light, so they change together.
        const std::int64_t lit = game.GameShader("Lit", {{}, {"FOG_EXP2"}, {"POINT"}});
        CorpusFile& scene = game.Scene();
        RenderSettings* settings = CreateObjectFromCode<RenderSettings>();
        settings->SetUseFog(true);
        settings->SetFogMode(kFogExp2);
        settings->SetFogColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
        // Squared exponential fog leaves exp(-(0.03 * d)^2) of a colour: about 0.24 at the barn's
        // front, 40 away, but over 0.9 at the plots.
        settings->SetFogDensity(0.03f);
        settings->SetAmbientMode(RenderSettings::kAmbientFlat);
        settings->SetAmbientSkyColor(ColorRGBAf(0.2f, 0.2f, 0.2f, 1));
        scene.AddSettings(*settings);

        scene.MainCamera(Vector3f(0, 6, -12), Vector3f(25, 0, 0), ColorRGBAf(0.02f, 0.02f, 0.04f, 1));
        scene.Sun(Vector3f(0, 30, 0));
        Mesh& cube = game.Cube();
        scene.Object("Field", Vector3f(0, -0.5f, 10), Vector3f(0, 0, 0), Vector3f(16, 1, 50))
            .Draw(cube, game.Material("Grass", ColorRGBAf(0.3f, 0.6f, 0.25f, 1), lit));
        Norvo::Material& soil = game.Material("Soil", ColorRGBAf(0.45f, 0.3f, 0.18f, 1), lit);
        for (int plot = 0; plot < 3; ++plot)
        {
            const std::string name = "Plot " + std::to_string(plot);
            // Plots 2 wide at x -3, 0 and 3 leave gaps of 1. Half the height of 0.2 is 0.1, so
            // they rest on the field's top at 0.
            scene.Object(name.c_str(), Vector3f(-3.0f + 3.0f * plot, 0.1f, -5), Vector3f(0, 0, 0), Vector3f(2, 0.2f, 2))
                .Draw(cube, soil)
                .Add<BoxCollider>();
        }
        scene.Object("Barn", Vector3f(0, 3, 30), Vector3f(0, 0, 0), Vector3f(10, 6, 4))
            .Draw(cube, game.Material("Barn Paint", ColorRGBAf(0.8f, 0.15f, 0.1f, 1), lit));

        CorpusObject torch = scene.Object("Torch", Vector3f(4.5f, 1.5f, -6), Vector3f(0, 0, 0));
        Light& flame = torch.Add<Light>();
        flame.SetType(kLightPoint);
        flame.SetColor(ColorRGBAf(1, 0.75f, 0.4f, 1));
        flame.SetIntensity(1.5f);
        // From x 4.5 this reaches the right and middle plots but not the left one, whose near edge
        // is at x -2.
        flame.GetWritableLightData().m_Range = 5;
        flame.SetEnabled(false);

        // The items and recipes are Resources assets the farm loads by folder.
        CorpusFile& resources = game.Resources();
        std::map<std::string, const Object*> items;
        for (const char* name : {"Wood", "Stone", "Fence", "Hoe", "Wheat", "Bread"})
        {
            items[name] = &resources.ScriptAsset("Item", name, CorpusFields().String(name));
            game.ListResource(("Items/" + std::string(name)).c_str(), *items[name]);
        }
        // Inputs and counts pair by position, so both lists need the same length: the hoe takes 1
        // Wood and 2 Stone. A name missing from the map would be added by operator[] as a null
        // pointer, so spell names as in the item list.
        auto recipe = [&](const char* output, const std::vector<const char*>& inputs,
                          const std::vector<std::int32_t>& counts) {
            std::vector<const Object*> used;
            for (const char* input : inputs)
                used.push_back(items[input]);
            const Object& made = resources.ScriptAsset(
                "Recipe", output, CorpusFields().References(used).Ints(counts).Reference(items[output]));
            game.ListResource(("Recipes/" + std::string(output)).c_str(), made);
        };
        recipe("Fence", {"Wood"}, {2});
        recipe("Hoe", {"Wood", "Stone"}, {1, 2});
        recipe("Bread", {"Wheat"}, {2});
        scene.Object("Farm").Script("Homestead");
        return true;
    }
}

CorpusGame HomesteadGame()
{
    return {"Homestead", {"Homestead"}, &HomesteadScenesDetail::WriteHomestead};
}
