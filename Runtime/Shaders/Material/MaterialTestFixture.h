/*
 * A test fixture that builds shaders from text and materials over them, and records what it
 * creates so that teardown can follow a fixed order. MakeShader puts the shared property block
 * into the text, MakeMaterial creates a material over the result and passes it to Track, and the
 * destructor empties that list before the base fixture goes.
 */
#pragma once
// Materials over shaders made from text on a recording device. Materials go
// before the shaders they use; the colour space is restored.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/testing/ShaderAssetTestFixture.h"
#include <string>
#include <vector>

namespace materialtest
{
    inline Prismal::FastPropertyName N(const char* text)
    {
        Prismal::FastPropertyName name;
        name.Init(text);
        return name;
    }

    // _Color (colour), _Gloss (float), _Offset (vector), _MainTex (texture).
    inline std::string PropertiesBlock()
    {
        // Tests rely on these defaults: _Gloss reads 0.5 until it is set, and _Color and _Offset
        // are both vectors, so a material saves two colour entries.
        return "Properties { _Color (\"C\", Color) = (1,1,1,1) _Gloss (\"G\", Float) = 0.5 "
               "_Offset (\"O\", Vector) = (1,2,3,4) _MainTex (\"T\", 2D) = \"white\" {} }";
    }

    struct MaterialFixture : shadertest::ShaderAssetFixture
    {
        MaterialFixture() : savedColorSpace(GetCachedActiveColorSpace()) {}
        // This body runs before the base destructor, so the materials are gone while the base
        // fixture is still whole.
        ~MaterialFixture() override
        {
            DestroyMaterials();
            SetActiveColorSpaceForTests(savedColorSpace);
        }

        void DestroyMaterials()
        {
            // Newest first, so an instance goes before the material it was copied from.
            for (auto it = materials.rbegin(); it != materials.rend(); ++it)
                DestroySingleObject(*it);
            materials.clear();
        }

        Shader* MakeShader(const std::string& name, const std::string& subShaderBody = "",
                           const std::string& passBody = "")
        {
            return Make(shadertest::ShaderText(name, PropertiesBlock() + " SubShader { " + subShaderBody + " " +
                                                          shadertest::PassWith(passBody) + " }"));
        }

        // Track a pointer once: each entry is destroyed, so a second entry would destroy the same
        // material twice.
        Norvo::Material* Track(Norvo::Material* material)
        {
            materials.push_back(material);
            return material;
        }

        Norvo::Material* MakeMaterial(Shader& shader) { return Track(Norvo::Material::CreateMaterial(shader, 0)); }

        ColorSpace savedColorSpace;
        std::vector<Norvo::Material*> materials;
    };
}
