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
#include "Runtime/Shaders/GpuPrograms/GpuProgramEntryBuilder.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/TestSupport/ShaderAssetTestFixture.h"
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

    // One GL core program entry holding both stages; positions only.
    inline std::vector<uint8_t> ProgramEntry(const std::string& glsl)
    {
        GpuProgramEntryBuilder entry;
        entry.programType = kShaderGpuProgramGLCore32;
        entry.code = "#version 150\n" + glsl;
        entry.sourceChannelMask = 1u << kShaderChannelVertex;
        entry.channelBindings = {{kShaderChannelVertex, kVertexCompVertex}};
        return entry.Build();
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

        // Colours are compiled into the programs: until the packed value
        // buffers reach threadable devices, material values do not reach a
        // GL core program's uniforms (they read 0).

        // One colour, unlit; state is the pass's render state ("Cull Off").
        Norvo::Material* UnlitColor(const ColorRGBAf& color, const std::string& state = "")
        {
            const std::string glsl = VertexStage("", "") + FragmentStage("", ColorLiteral(color));
            return MakeMaterial(*MakeShader("Shader \"Test/Unlit\" { SubShader { " + PassUsing(0, state) + " } }",
                                            {ProgramEntry(glsl)}));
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

    private:
        template<class T>
        T* Track(T* object)
        {
            m_Objects.push_back(object->GetInstanceID());
            return object;
        }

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

        std::vector<int> m_Objects;
    };
}
