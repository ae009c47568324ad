#pragma once
// Test scenes for image tests on the GL core device: shader assets built
// from our own GLSL (an unlit colour, a six-sided sky with one colour per
// face, a constant-colour sky), materials on them, and generated plane,
// cube and sphere meshes. Everything made here is destroyed by the kit,
// materials before shaders, while the device is still current.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Shaders/GpuProgramEnums.h"
#include "Runtime/Shaders/GpuPrograms/testing/GpuProgramEntryBuilder.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/testing/ShaderAssetReading.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cmath>
#include <string>
#include <vector>

namespace scenekit
{
    // What every test program declares: the matrix and the position input.
    inline std::string VertexStage(const std::string& declarations, const std::string& body)
    {
        return "#ifdef VERTEX\n"
               "uniform mat4 glstate_matrix_mvp;\n"
               "in vec4 in_POSITION0;\n" +
               declarations + "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; " + body + " }\n#endif\n";
    }

    inline std::string FragmentStage(const std::string& declarations, const std::string& color)
    {
        return "#ifdef FRAGMENT\nout vec4 fragColor;\n" + declarations + "void main() { fragColor = " + color +
               "; }\n#endif\n";
    }

    // A GLSL vec4 literal of the colour.
    inline std::string ColorLiteral(const ColorRGBAf& c)
    {
        return "vec4(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
               std::to_string(c.a) + ")";
    }

    // One GL core program entry holding both stages; positions, and normals
    // when asked; the keywords of the variant it is.
    inline std::vector<uint8_t> ProgramEntry(const std::string& glsl, bool normals = false,
                                             const std::vector<std::string>& keywords = {})
    {
        GpuProgramEntryBuilder entry;
        entry.programType = kShaderGpuProgramGLCore32;
        entry.keywords = keywords;
        entry.code = "#version 150\n" + glsl;
        entry.sourceChannelMask = 1u << kShaderChannelVertex;
        entry.channelBindings = {{kShaderChannelVertex, kVertexCompVertex}};
        if (normals)
        {
            entry.sourceChannelMask |= 1u << kShaderChannelNormal;
            entry.channelBindings.push_back({kShaderChannelNormal, kVertexCompNormal});
        }
        return entry.Build();
    }

    // One GL core program painting the interpolated vertex colour.
    inline std::vector<uint8_t> VertexColorProgramEntry()
    {
        GpuProgramEntryBuilder entry;
        entry.programType = kShaderGpuProgramGLCore32;
        entry.code = "#version 150\n" + VertexStage("in vec4 in_COLOR0;\nout vec4 color;\n", "color = in_COLOR0;") +
                     FragmentStage("in vec4 color;\n", "color");
        entry.sourceChannelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
        entry.channelBindings = {{kShaderChannelVertex, kVertexCompVertex}, {kShaderChannelColor, kVertexCompColor}};
        return entry.Build();
    }

    // The vertex stage of the lit programs: world position and normal (the
    // objects are scaled uniformly) and the eye depth, for fog.
    inline std::string LitVertexStage()
    {
        return VertexStage("uniform mat4 _Object2World;\nuniform mat4 glstate_matrix_modelview0;\nin vec3 in_NORMAL0;\n"
                           "out vec3 worldPosition;\nout vec3 worldNormal;\nout float eyeDepth;\n",
                           "worldPosition = (_Object2World * in_POSITION0).xyz; "
                           "worldNormal = mat3(_Object2World) * in_NORMAL0; "
                           "eyeDepth = -(glstate_matrix_modelview0 * in_POSITION0).z;");
    }

    // What the lit fragment stages share: the material colour, the lit
    // varyings and the sRGB encoding of linear lighting.
    inline std::string LitFragmentDeclarations()
    {
        return "uniform vec4 _Color;\nin vec3 worldPosition;\nin vec3 worldNormal;\nin float eyeDepth;\n"
               "vec3 ToGamma(vec3 c) { c = max(c, vec3(0.0)); return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - "
               "0.055, step(vec3(0.0031308), c)); }\n";
    }

    // Depth-compare lookup of the light's shadow map through
    // "norvo_World2Shadow", with a small receiver bias; 1 when shadows are
    // off.
    inline std::string ShadowTerm(bool shadows)
    {
        if (!shadows)
            return "float Shadow() { return 1.0; }\n";
        return "uniform mat4 norvo_World2Shadow;\nuniform sampler2DShadow _ShadowMapTexture;\n"
               "float Shadow() { vec4 c = norvo_World2Shadow * vec4(worldPosition, 1.0);\n"
               "  return texture(_ShadowMapTexture, vec3(c.xy / c.w, c.z / c.w - 0.005)); }\n";
    }

    // The pixel's own texel of a directional light's shadows collected
    // into a camera-sized screen-space map.
    inline std::string ScreenShadowTerm()
    {
        return "uniform sampler2D _ShadowMapTexture;\n"
               "float Shadow() { return texelFetch(_ShadowMapTexture, ivec2(gl_FragCoord.xy), 0).r; }\n";
    }

    // Ambient(n): the ambient probe's SH at the normal, linear, shown in gamma.
    inline std::string AmbientTerm()
    {
        return "uniform vec4 norvo_SHAr;\nuniform vec4 norvo_SHAg;\nuniform vec4 norvo_SHAb;\n"
               "uniform vec4 norvo_SHBr;\nuniform vec4 norvo_SHBg;\nuniform vec4 norvo_SHBb;\nuniform vec4 norvo_SHC;\n"
               "vec3 Ambient(vec3 n) {\n"
               "  vec4 n1 = vec4(n, 1.0); vec4 b = n.xyzz * n.yzzx;\n"
               "  vec3 c = vec3(dot(norvo_SHAr, n1), dot(norvo_SHAg, n1), dot(norvo_SHAb, n1));\n"
               "  c += vec3(dot(norvo_SHBr, b), dot(norvo_SHBg, b), dot(norvo_SHBb, b));\n"
               "  return ToGamma(c + norvo_SHC.rgb * (n.x * n.x - n.y * n.y)); }\n";
    }

    // Lambert under the main light and the ambient probe (linear, shown in
    // gamma), plus up to four vertex lights with their quadratic falloff.
    // With fog, linear fog by the eye depth from "norvo_FogParams".
    inline std::string LambertForwardBaseStage(bool fog, bool shadows = false, bool screenSpaceShadows = false)
    {
        const std::string declarations =
            LitFragmentDeclarations() + (shadows && screenSpaceShadows ? ScreenShadowTerm() : ShadowTerm(shadows)) +
            AmbientTerm() + "uniform vec4 _LightColor0;\nuniform vec4 _WorldSpaceLightPos0;\n"
            "uniform vec4 norvo_4LightPosX0;\nuniform vec4 norvo_4LightPosY0;\nuniform vec4 norvo_4LightPosZ0;\n"
            "uniform vec4 norvo_4LightAtten0;\nuniform vec4 norvo_LightColor0;\nuniform vec4 norvo_LightColor1;\n"
            "uniform vec4 norvo_LightColor2;\nuniform vec4 norvo_LightColor3;\n"
            "uniform vec4 norvo_FogParams;\nuniform vec4 norvo_FogColor;\n"
            "vec3 VertexLights(vec3 n) {\n"
            "  vec4 dx = norvo_4LightPosX0 - worldPosition.x; vec4 dy = norvo_4LightPosY0 - worldPosition.y;\n"
            "  vec4 dz = norvo_4LightPosZ0 - worldPosition.z; vec4 lengthSq = dx * dx + dy * dy + dz * dz;\n"
            "  vec4 ndotl = max(vec4(0.0), (dx * n.x + dy * n.y + dz * n.z) * inversesqrt(lengthSq));\n"
            "  vec4 k = ndotl / (1.0 + lengthSq * norvo_4LightAtten0);\n"
            "  return norvo_LightColor0.rgb * k.x + norvo_LightColor1.rgb * k.y + norvo_LightColor2.rgb * k.z + "
            "norvo_LightColor3.rgb * k.w; }\n";
        std::string color = "vec3 n = normalize(worldNormal); vec3 lit = _Color.rgb * (_LightColor0.rgb * "
                            "max(0.0, dot(n, _WorldSpaceLightPos0.xyz)) * Shadow() + Ambient(n) + VertexLights(n));";
        if (fog)
            color += " lit = mix(norvo_FogColor.rgb, lit, clamp(eyeDepth * norvo_FogParams.z + norvo_FogParams.w, 0.0, 1.0));";
        return "#ifdef FRAGMENT\nout vec4 fragColor;\n" + declarations + "void main() { " + color +
               " fragColor = vec4(lit, _Color.a); }\n#endif\n";
    }

    // One additive point or spot light: Lambert times 1 - d^2, d the distance
    // over the range (the light matrix scales by 1 / range).
    inline std::string LambertForwardAddStage(bool shadows = false)
    {
        const std::string declarations = LitFragmentDeclarations() + ShadowTerm(shadows) +
                                         "uniform vec4 _LightColor0;\nuniform vec4 _WorldSpaceLightPos0;\n"
                                         "uniform mat4 _LightMatrix0;\n";
        const std::string color =
            "vec3 n = normalize(worldNormal); vec3 toLight = _WorldSpaceLightPos0.xyz - worldPosition * "
            "_WorldSpaceLightPos0.w; vec3 lightCoord = (_LightMatrix0 * vec4(worldPosition, 1.0)).xyz; "
            "float atten = max(0.0, 1.0 - dot(lightCoord, lightCoord)); "
            "vec3 lit = _Color.rgb * _LightColor0.rgb * max(0.0, dot(n, normalize(toLight))) * atten * Shadow();";
        return "#ifdef FRAGMENT\nout vec4 fragColor;\n" + declarations + "void main() { " + color +
               " fragColor = vec4(lit, 0.0); }\n#endif\n";
    }

    // A pass whose both stages come from blob entry `index`.
    inline std::string PassUsing(int index, const std::string& state)
    {
        const std::string i = std::to_string(index);
        return "Pass { " + state + " Program \"vp\" { SubProgram { GpuProgramIndex " + i +
               " } } Program \"fp\" { SubProgram { GpuProgramIndex " + i + " } } }";
    }

    // The colour each face of the six-sided test sky shows, in the order of
    // its passes (+Z, -Z, +X, -X, +Y, -Y).
    inline const ColorRGBA32* SixSidedSkyColors()
    {
        static const ColorRGBA32 colors[6] = {
            ColorRGBA32(255, 0, 0, 255),   ColorRGBA32(0, 255, 0, 255),   ColorRGBA32(0, 0, 255, 255),
            ColorRGBA32(255, 255, 0, 255), ColorRGBA32(255, 0, 255, 255), ColorRGBA32(0, 255, 255, 255),
        };
        return colors;
    }

    class SceneKitGLES
    {
    public:
        // The player registers the GL program maker when it starts its
        // device; the test host does not.
        SceneKitGLES() { RegisterGlslGpuProgramMakerGLES(); }
        SceneKitGLES(const SceneKitGLES&) = delete;
        SceneKitGLES& operator=(const SceneKitGLES&) = delete;
        ~SceneKitGLES()
        {
            DestroyAll();
            SetGpuProgramMaker(kGpuProgramFamilyGLES, nullptr);
        }

        void DestroyAll()
        {
            Norvo::Material::ResetAllMaterialsCachedPasses();
            for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
                if (Object* object = Object::IDToPointer(*it))
                    DestroySingleObject(object);
            m_Objects.clear();
        }

        // A shader read from its stored form and awakened as a load does.
        Shader* MakeShader(const std::string& text, const std::vector<std::vector<uint8_t>>& entries)
        {
            Shader* shader;
            {
                logtest::LogCapture quiet;
                shader = Track(CreateObjectFromCode<Shader>());
            }
            shadertest::ReadShaderAsset(*shader, text, entries);
            return shader;
        }

        Norvo::Material* MakeMaterial(Shader& shader) { return Track(Norvo::Material::CreateMaterial(shader, 0)); }

        // Unlit, painting the material's "_Color".
        Norvo::Material* UnlitMaterialColor(const std::string& state = "")
        {
            const std::string glsl = VertexStage("", "") + FragmentStage("uniform vec4 _Color;\n", "_Color");
            return MakeMaterial(*MakeShader("Shader \"Test/UnlitMaterialColor\" { Properties { _Color (\"C\", Color) = "
                                            "(1,1,1,1) } SubShader { " + PassUsing(0, state) + " } }",
                                            {ProgramEntry(glsl)}));
        }

        // One colour compiled into the program, unlit; state is the pass's render state ("Cull Off").
        Norvo::Material* UnlitColor(const ColorRGBAf& color, const std::string& state = "")
        {
            const std::string glsl = VertexStage("", "") + FragmentStage("", ColorLiteral(color));
            return MakeMaterial(*MakeShader("Shader \"Test/Unlit\" { SubShader { " + PassUsing(0, state) + " } }",
                                            {ProgramEntry(glsl)}));
        }

        struct LambertOptions
        {
            bool forwardAdd = false;
            bool fog = false;
            // The lit passes sample the light's shadow map.
            bool receiveShadows = false;
            // The base pass reads the main light's shadows collected on screen.
            bool screenSpaceShadows = false;
            // A ShadowCaster pass writing depth only.
            bool castShadows = false;
        };

        // Lambert-lit "_Color": a ForwardBase pass (main light, ambient probe,
        // vertex lights, fog when asked) and, when asked, an additive
        // ForwardAdd pass and a shadow caster.
        Norvo::Material* Lambert(const LambertOptions& options)
        {
            std::vector<std::vector<uint8_t>> entries = {
                ProgramEntry(LitVertexStage() + LambertForwardBaseStage(options.fog, options.receiveShadows,
                                                                     options.screenSpaceShadows),
                             true)};
            std::string passes = PassUsing(0, "Tags { \"LightMode\" = \"ForwardBase\" }");
            if (options.forwardAdd)
            {
                // Additive lights cast shadows only on passes that say they sample them.
                const std::string shadowTag = options.receiveShadows ? " \"ShadowSupport\" = \"True\"" : "";
                passes += " " + PassUsing(int(entries.size()), "Tags { \"LightMode\" = \"ForwardAdd\"" + shadowTag +
                                                                   " } Blend One One ZWrite Off");
                entries.push_back(ProgramEntry(LitVertexStage() + LambertForwardAddStage(options.receiveShadows), true));
            }
            if (options.castShadows)
            {
                passes += " " + PassUsing(int(entries.size()), "Tags { \"LightMode\" = \"ShadowCaster\" }");
                entries.push_back(ProgramEntry(VertexStage("", "") + FragmentStage("", "vec4(0.0)")));
            }
            return MakeMaterial(*MakeShader("Shader \"Test/Lambert\" { Properties { _Color (\"C\", Color) = (1,1,1,1) } "
                                            "SubShader { Tags { \"RenderType\" = \"Opaque\" } " + passes + " } }",
                                            entries));
        }

        // Six Always passes, pass f painting SixSidedSkyColors()[f].
        Norvo::Material* SixSidedSky()
        {
            std::vector<std::vector<uint8_t>> entries;
            std::string passes;
            for (int f = 0; f < 6; ++f)
            {
                const ColorRGBAf color(SixSidedSkyColors()[f]);
                entries.push_back(ProgramEntry(VertexStage("", "") + FragmentStage("", ColorLiteral(color))));
                passes += PassUsing(f, "Cull Off ZWrite Off") + " ";
            }
            return MakeMaterial(*MakeShader("Shader \"Test/SixSidedSky\" { SubShader { " + passes + "} }", entries));
        }

        // One Always pass painting the colour everywhere: drawn as the sphere.
        Norvo::Material* ConstantSky(const ColorRGBAf& color)
        {
            const std::string glsl = VertexStage("", "") + FragmentStage("", ColorLiteral(color));
            return MakeMaterial(*MakeShader(
                "Shader \"Test/ConstantSky\" { SubShader { " + PassUsing(0, "Cull Off ZWrite Off") + " } }",
                {ProgramEntry(glsl)}));
        }

        // A 1 x 1 plane in XY facing -Z, centred on the origin.
        Mesh* Plane()
        {
            const Vector3f positions[4] = {Vector3f(-0.5F, -0.5F, 0), Vector3f(0.5F, -0.5F, 0), Vector3f(0.5F, 0.5F, 0),
                                           Vector3f(-0.5F, 0.5F, 0)};
            const Vector3f normals[4] = {Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1)};
            const Vector2f uvs[4] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)};
            const uint16_t indices[6] = {0, 2, 1, 0, 3, 2};
            return BuildMesh(positions, normals, uvs, 4, indices, 6);
        }

        // A unit cube centred on the origin, four vertices per face.
        Mesh* Cube()
        {
            std::vector<Vector3f> positions, normals;
            std::vector<Vector2f> uvs;
            std::vector<uint16_t> indices;
            for (int axis = 0; axis < 3; ++axis)
            {
                for (float side : {1.0F, -1.0F})
                {
                    Vector3f n(0, 0, 0), u(0, 0, 0), v(0, 0, 0);
                    n[axis] = side;
                    u[(axis + 1) % 3] = 1.0F;
                    v[(axis + 2) % 3] = side;
                    const uint16_t base = uint16_t(positions.size());
                    for (int corner = 0; corner < 4; ++corner)
                    {
                        const float a = (corner == 1 || corner == 2) ? 0.5F : -0.5F;
                        const float b = corner >= 2 ? 0.5F : -0.5F;
                        positions.push_back(n * 0.5F + u * a + v * b);
                        normals.push_back(n);
                        uvs.push_back(Vector2f(a + 0.5F, b + 0.5F));
                    }
                    for (uint16_t i : {0, 1, 2, 0, 2, 3})
                        indices.push_back(uint16_t(base + i));
                }
            }
            return BuildMesh(positions.data(), normals.data(), uvs.data(), positions.size(), indices.data(), indices.size());
        }

        // A unit-radius sphere of rings x segments quads.
        Mesh* Sphere(int rings = 16, int segments = 32)
        {
            std::vector<Vector3f> positions, normals;
            std::vector<Vector2f> uvs;
            std::vector<uint16_t> indices;
            for (int r = 0; r <= rings; ++r)
            {
                const float theta = 3.14159265F * float(r) / float(rings);
                for (int s = 0; s <= segments; ++s)
                {
                    const float phi = 2.0F * 3.14159265F * float(s) / float(segments);
                    const Vector3f n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
                    positions.push_back(n);
                    normals.push_back(n);
                    uvs.push_back(Vector2f(float(s) / float(segments), 1.0F - float(r) / float(rings)));
                }
            }
            const int stride = segments + 1;
            for (int r = 0; r < rings; ++r)
            {
                for (int s = 0; s < segments; ++s)
                {
                    const uint16_t a = uint16_t(r * stride + s), b = uint16_t(a + stride);
                    for (uint16_t i : {a, uint16_t(a + 1), b, uint16_t(a + 1), uint16_t(b + 1), b})
                        indices.push_back(i);
                }
            }
            return BuildMesh(positions.data(), normals.data(), uvs.data(), positions.size(), indices.data(), indices.size());
        }

        // A mesh of the kit's from arrays of vertexCount vertices.
        Mesh* BuildMesh(const Vector3f* positions, const Vector3f* normals, const Vector2f* uvs, size_t vertexCount,
                        const uint16_t* indices, size_t indexCount)
        {
            Mesh* mesh = Track(CreateObjectFromCode<Mesh>());
            mesh->SetVertices(positions, vertexCount);
            mesh->SetNormals(normals, vertexCount);
            mesh->SetUv(0, uvs, vertexCount);
            mesh->SetIndices(indices, uint32_t(indexCount), 0, kPrimitiveTriangles);
            return mesh;
        }

    private:
        template<class T>
        T* Track(T* object)
        {
            m_Objects.push_back(object->GetInstanceID());
            return object;
        }

        std::vector<int> m_Objects;
    };
}
