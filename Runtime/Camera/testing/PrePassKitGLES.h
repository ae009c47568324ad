#pragma once
// What the light pre-pass and the camera depth textures need on the GL core
// device for image tests, from our own GLSL: a Lambert material with the
// pre-pass base (normals and gloss) and final passes, the lighting shader
// the graphics settings name for the legacy deferred path, the hidden
// collect, combine and depth-normals shaders, probes that show a camera
// texture, and the built-in light meshes. Shaders and meshes are the scene
// kit's objects; the kit destroys them, this kit takes back what it
// registered first.
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderLoops/DeferredCameraTextures.h"
#include "Runtime/Camera/RenderLoops/PrePassRenderLoop.h"
#include "Runtime/Camera/ShadowMapRendering.h"
#include "Runtime/Camera/testing/BuiltinLightMeshes.h"
#include "Runtime/Camera/testing/CubeFilterShadersGLES.h"
#include "Runtime/Camera/testing/SceneKitGLES.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include <string>
#include <utility>
#include <vector>

namespace prepasskit
{
    using scenekit::ProgramEntry;

    // A pass whose vertex and fragment programs have a variant in each of
    // the blob entries first to first + count - 1 (the entries carry the
    // keywords they are chosen for).
    inline std::string PassWithVariants(const std::string& state, int first, int count)
    {
        std::string subPrograms;
        for (int i = first; i < first + count; ++i)
            subPrograms += "SubProgram { GpuProgramIndex " + std::to_string(i) + " } ";
        return "Pass { " + state + " Program \"vp\" { " + subPrograms + "} Program \"fp\" { " + subPrograms + "} }";
    }

    // Each define becomes a keyword of the variant and a GLSL macro.
    inline std::vector<uint8_t> VariantEntry(const std::string& glsl, const std::vector<std::string>& keywords,
                                             bool normals = true)
    {
        std::string defines;
        for (const std::string& keyword : keywords)
            defines += "#define " + keyword + " 1\n";
        return ProgramEntry(defines + glsl, normals, keywords);
    }

    // Linear eye depth of a depth-buffer value.
    inline std::string EyeDepthFunction()
    {
        return "uniform vec4 _ZBufferParams;\n"
               "float EyeDepth(float depth) { return 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w); }\n";
    }

    // Base pass: the world normal packed into 0..1 and the gloss.
    inline std::string PrePassBaseStage()
    {
        return scenekit::FragmentStage("uniform float _Shininess;\nin vec3 worldNormal;\n",
                                       "vec4(normalize(worldNormal) * 0.5 + 0.5, _Shininess)");
    }

    // The LDR light buffer holds 1 - light (cleared white is no light) and
    // each light is subtracted in: linear, so its eight bits lose no more
    // than the forward target's. Buffers smaller than the target (the
    // stand-in without lights) are uniform. Only the LDR buffer is read: the
    // frames render without HDR.
    inline std::string PrePassFinalStage()
    {
        const std::string declarations = scenekit::LitFragmentDeclarations() + scenekit::AmbientTerm() +
                                         "uniform sampler2D _LightBuffer;\n";
        const std::string body =
            "vec3 n = normalize(worldNormal); ivec2 size = textureSize(_LightBuffer, 0);\n"
            "vec3 light = vec3(1.0) - texelFetch(_LightBuffer, min(ivec2(gl_FragCoord.xy), size - 1), 0).rgb;\n"
            "fragColor = vec4(_Color.rgb * (light + Ambient(n)), _Color.a);";
        return "#ifdef FRAGMENT\nout vec4 fragColor;\n" + declarations + "void main() { " + body + " }\n#endif\n";
    }

    // One light of the pre-pass: the Lambert term of the forward test
    // shaders at the pixel's position, rebuilt from the depth texture along
    // the view ray (the mesh's view-space position, or for quads the ray the
    // loop puts into the normal), with the same 1 - d^2 / range^2 falloff.
    // DIRECTIONAL, POINT and SPOT select the light; SHADOWS_DEPTH and
    // SHADOWS_SCREEN its shadows.
    inline std::string PrePassLightGLSL()
    {
        const std::string vertex = scenekit::VertexStage(
            "uniform mat4 glstate_matrix_modelview0;\nuniform float _LightAsQuad;\nin vec3 in_NORMAL0;\nout vec3 ray;\n",
            "ray = mix((glstate_matrix_modelview0 * in_POSITION0).xyz * vec3(1.0, 1.0, -1.0), in_NORMAL0, _LightAsQuad);");
        const std::string declarations =
            "uniform sampler2D _CameraDepthTexture;\nuniform sampler2D _CameraNormalsTexture;\nuniform mat4 _CameraToWorld;\n"
            "uniform vec4 _LightPos;\nuniform vec4 _LightDir;\nuniform vec4 _LightColor;\nin vec3 ray;\n"
            "vec3 worldPosition;\n" +
            EyeDepthFunction() +
            "#if defined(SHADOWS_SCREEN)\n" + scenekit::ScreenShadowTerm() + "#elif defined(SHADOWS_DEPTH)\n" +
            scenekit::ShadowTerm(true) + "#else\n" + scenekit::ShadowTerm(false) + "#endif\n";
        const std::string body =
            "ivec2 pixel = ivec2(gl_FragCoord.xy);\n"
            "vec3 n = normalize(texelFetch(_CameraNormalsTexture, pixel, 0).xyz * 2.0 - 1.0);\n"
            "float eyeDepth = EyeDepth(texelFetch(_CameraDepthTexture, pixel, 0).r);\n"
            "worldPosition = (_CameraToWorld * vec4(ray * (eyeDepth / ray.z), 1.0)).xyz;\n"
            "#ifdef DIRECTIONAL\n"
            "vec3 toLight = -_LightDir.xyz; float atten = 1.0;\n"
            "#else\n"
            "vec3 toLight = _LightPos.xyz - worldPosition; float atten = max(0.0, 1.0 - dot(toLight, toLight) * _LightPos.w);\n"
            "toLight = normalize(toLight);\n"
            "#endif\n"
            "fragColor = vec4(_LightColor.rgb * max(0.0, dot(n, toLight)) * atten * Shadow(), 0.0);";
        return vertex + "#ifdef FRAGMENT\nout vec4 fragColor;\n" + declarations + "void main() { " + body + " }\n#endif\n";
    }

    // A directional light's cascaded map collected on screen: the pixel's
    // position from the camera depth texture along the far-plane ray in the
    // normal, its cascade by split sphere (SHADOWS_SPLIT_SPHERES) or by view
    // depth, then the depth compare of the forward test shaders. Beyond the
    // last cascade nothing is shadowed.
    inline std::string CollectShadowsGLSL()
    {
        const std::string vertex = scenekit::VertexStage("in vec3 in_NORMAL0;\nout vec3 ray;\n", "ray = in_NORMAL0;");
        const std::string declarations =
            "uniform sampler2D _CameraDepthTexture;\nuniform mat4 _CameraToWorld;\nuniform mat4 _World2Shadow;\n"
            "uniform mat4 _World2Shadow1;\nuniform vec4 _LightSplitsFar;\nuniform vec4 norvo_ShadowSplitSpheres0;\n"
            "uniform vec4 norvo_ShadowSplitSpheres1;\nuniform vec4 norvo_ShadowSplitSqRadii;\n"
            "uniform sampler2DShadow _ShadowMapTexture;\nin vec3 ray;\n" +
            EyeDepthFunction();
        std::string body = "float eyeDepth = EyeDepth(texelFetch(_CameraDepthTexture, ivec2(gl_FragCoord.xy), 0).r);\n"
                           "vec3 view = ray * (eyeDepth / ray.z);\n"
                           "vec4 world = _CameraToWorld * vec4(view, 1.0);\n";
        body += "#ifdef SHADOWS_SPLIT_SPHERES\n"
                "vec3 d0 = world.xyz - norvo_ShadowSplitSpheres0.xyz; vec3 d1 = world.xyz - norvo_ShadowSplitSpheres1.xyz;\n"
                "bool first = dot(d0, d0) < norvo_ShadowSplitSqRadii.x;\n"
                "bool inside = first || dot(d1, d1) < norvo_ShadowSplitSqRadii.y;\n"
                "#else\n"
                "bool first = view.z < _LightSplitsFar.x; bool inside = view.z < _LightSplitsFar.y;\n"
                "#endif\n";
        body += "vec4 c = first ? _World2Shadow * world : _World2Shadow1 * world;\n"
                "float shadow = inside ? texture(_ShadowMapTexture, vec3(c.xy / c.w, c.z / c.w - 0.005)) : 1.0;\n"
                "fragColor = vec4(shadow);";
        return vertex + "#ifdef FRAGMENT\nout vec4 fragColor;\n" + declarations + "void main() { " + body + " }\n#endif\n";
    }

    // The depth-normals encoding of these shaders: the view-space normal's
    // x and y packed into 0..1, the depth over the far plane in two bytes.
    inline std::string EncodeDepthNormalFunction()
    {
        return "vec4 EncodeDepthNormal(float depth01, vec3 viewNormal) {\n"
               "  float high = floor(depth01 * 255.0) / 255.0;\n"
               "  return vec4(viewNormal.xy * 0.5 + 0.5, high, fract(depth01 * 255.0)); }\n";
    }

    // "Hidden/Camera-DepthNormalTexture": opaque objects drawn by their
    // "RenderType".
    inline std::string DepthNormalsGLSL()
    {
        const std::string vertex = scenekit::VertexStage(
            "uniform mat4 glstate_matrix_modelview0;\nuniform vec4 _ProjectionParams;\nin vec3 in_NORMAL0;\n"
            "out vec3 viewNormal;\nout float depth01;\n",
            "viewNormal = mat3(glstate_matrix_modelview0) * in_NORMAL0; "
            "depth01 = -(glstate_matrix_modelview0 * in_POSITION0).z * _ProjectionParams.w;");
        return vertex + scenekit::FragmentStage("in vec3 viewNormal;\nin float depth01;\n" + EncodeDepthNormalFunction(),
                                                "EncodeDepthNormal(depth01, normalize(viewNormal))");
    }

    // "Hidden/Internal-CombineDepthNormals": the pre-pass's depth and world
    // normals in the same encoding; where the base pass drew nothing, the
    // texture's clear value.
    inline std::string CombineDepthNormalsGLSL()
    {
        const std::string declarations = "uniform sampler2D _CameraDepthTexture;\nuniform sampler2D _CameraNormalsTexture;\n"
                                         "uniform mat4 _WorldToCamera;\nuniform vec4 _ProjectionParams;\n" +
                                         EyeDepthFunction() + EncodeDepthNormalFunction();
        const std::string body =
            "ivec2 pixel = ivec2(gl_FragCoord.xy); float depth = texelFetch(_CameraDepthTexture, pixel, 0).r;\n"
            "vec3 n = normalize(texelFetch(_CameraNormalsTexture, pixel, 0).xyz * 2.0 - 1.0);\n"
            "vec3 viewNormal = mat3(_WorldToCamera) * n * vec3(1.0, 1.0, -1.0);\n"
            "fragColor = depth >= 1.0 ? vec4(0.5, 0.5, 1.0, 1.0) : EncodeDepthNormal(EyeDepth(depth) * _ProjectionParams.w, viewNormal);";
        return scenekit::VertexStage("", "") + "#ifdef FRAGMENT\nout vec4 fragColor;\n" + declarations + "void main() { " +
               body + " }\n#endif\n";
    }

    // Shows a camera texture's texel at each pixel; a depth texture's value
    // in two bytes (red the high one, green the low one).
    inline std::string TextureProbeGLSL(const std::string& textureName, bool depth)
    {
        const std::string fetch = "texelFetch(" + textureName + ", ivec2(gl_FragCoord.xy), 0)";
        const std::string color =
            depth ? "vec4(floor(" + fetch + ".r * 255.0) / 255.0, fract(" + fetch + ".r * 255.0), 0.0, 1.0)" : fetch;
        return scenekit::VertexStage("", "") + scenekit::FragmentStage("uniform sampler2D " + textureName + ";\n", color);
    }

    // The two-byte value a depth probe shows.
    inline float DecodeProbeDepth(const ColorRGBA32& c) { return (float(c.r) + float(c.g) / 255.0F) / 255.0F; }

    // The depth over the far plane of a depth-normals texel.
    inline float DecodeDepthNormalDepth(const ColorRGBA32& c) { return (float(c.b) + float(c.a) / 255.0F) / 255.0F; }

    class PrePassKitGLES
    {
    public:
        explicit PrePassKitGLES(scenekit::SceneKitGLES& kit) : m_Kit(kit) { ForgetLoopMaterials(); }
        PrePassKitGLES(const PrePassKitGLES&) = delete;
        PrePassKitGLES& operator=(const PrePassKitGLES&) = delete;

        // Before the scene kit destroys the shaders and meshes.
        ~PrePassKitGLES()
        {
            ForgetLoopMaterials();
            // Made on our copy shader by the first blit, if any.
            if (!m_Registered.empty())
                if (Norvo::Material* copy = ImageFilters::GetBlitCopyMaterial())
                    DestroySingleObject(copy);
            ImageFilters::CleanupImageFilterGlobals();
            for (const std::string& name : m_Meshes)
                GetBuiltinResourceManager().RegisterResource(Mesh::kClassID, name, 0);
            for (Shader* shader : m_Registered)
                GetScriptMapper().GetShaders().Remove(PPtr<Shader>(shader));
            if (m_Settings != nullptr)
                m_Settings->GetBuiltinShaderSettings(GraphicsSettings::kLegacyDeferredLighting).m_Shader = PPtr<Shader>();
        }

        // Lambert-lit "_Color" for the pre-pass, the forward test
        // material's equivalent; a depth-only shadow caster when asked.
        Norvo::Material* Lambert(bool castShadows = false)
        {
            std::vector<std::vector<uint8_t>> entries = {
                ProgramEntry(scenekit::LitVertexStage() + PrePassBaseStage(), true),
                ProgramEntry(scenekit::LitVertexStage() + PrePassFinalStage(), true)};
            std::string passes = scenekit::PassUsing(0, "Tags { \"LightMode\" = \"PrePassBase\" }") + " " +
                                 scenekit::PassUsing(1, "Tags { \"LightMode\" = \"PrePassFinal\" }");
            if (castShadows)
            {
                passes += " " + scenekit::PassUsing(int(entries.size()), "Tags { \"LightMode\" = \"ShadowCaster\" }");
                entries.push_back(
                    ProgramEntry(scenekit::VertexStage("", "") + scenekit::FragmentStage("", "vec4(0.0)")));
            }
            return m_Kit.MakeMaterial(*m_Kit.MakeShader(
                "Shader \"Test/PrePassLambert\" { Properties { _Color (\"C\", Color) = (1,1,1,1) _Shininess (\"S\", Float) = "
                "0.5 } SubShader { Tags { \"RenderType\" = \"Opaque\" } " + passes + " } }",
                entries));
        }

        // The lighting shader, named by the settings' legacy deferred entry:
        // pass 0 subtracts light from the LDR buffer, pass 1 adds it to the
        // HDR one.
        void UseLightingShader(GraphicsSettings& settings)
        {
            const std::vector<std::vector<std::string>> variants = {
                {"DIRECTIONAL"}, {"DIRECTIONAL", "SHADOWS_SCREEN"}, {"POINT"}, {"SPOT"}, {"SPOT", "SHADOWS_DEPTH"}};
            std::vector<std::vector<uint8_t>> entries;
            for (const std::vector<std::string>& keywords : variants)
                entries.push_back(VariantEntry(PrePassLightGLSL(), keywords));
            const int count = int(variants.size());
            Shader* shader = m_Kit.MakeShader(
                "Shader \"Hidden/Internal-PrePassLighting\" { Properties { _LightTexture0 (\"\", 2D) = \"white\" {} "
                "_LightTextureB0 (\"\", 2D) = \"white\" {} _ShadowMapTexture (\"\", 2D) = \"white\" {} } SubShader { " +
                    PassWithVariants("ZWrite Off Blend One One BlendOp RevSub", 0, count) + " " +
                    PassWithVariants("ZWrite Off Blend One One", 0, count) + " } }",
                entries);
            settings.GetBuiltinShaderSettings(GraphicsSettings::kLegacyDeferredLighting).m_Shader = PPtr<Shader>(shader);
            m_Settings = &settings;
        }

        // The hidden shaders the shadow collection, the depth-normals
        // textures and the copy of a deferred camera's image to the screen
        // find by name.
        void RegisterHiddenShaders()
        {
            RegisterText("Hidden/BlitCopy", cubefiltertest::BlitCopyShader(),
                         {cubefiltertest::ProgramEntry(cubefiltertest::kBlitCopyGLSL)});
            Register("Hidden/Internal-PrePassCollectShadows",
                     "Properties { _ShadowMapTexture (\"\", 2D) = \"white\" {} } SubShader { " +
                         PassWithVariants("ZTest Always Cull Off ZWrite Off", 0, 2) + " }",
                     {VariantEntry(CollectShadowsGLSL(), {}), VariantEntry(CollectShadowsGLSL(), {"SHADOWS_SPLIT_SPHERES"})});
            Register("Hidden/Internal-CombineDepthNormals",
                     "SubShader { " + scenekit::PassUsing(0, "ZTest Always Cull Off ZWrite Off") + " }",
                     {ProgramEntry(CombineDepthNormalsGLSL())});
            Register("Hidden/Camera-DepthNormalTexture",
                     "SubShader { Tags { \"RenderType\" = \"Opaque\" } " + scenekit::PassUsing(0, "") + " }",
                     {ProgramEntry(DepthNormalsGLSL(), true)});
        }

        // Drawn after the opaque objects over the whole view: the camera
        // texture of that name at each pixel (see TextureProbeGLSL).
        Norvo::Material* TextureProbe(const std::string& textureName, bool depth)
        {
            Norvo::Material* material = m_Kit.MakeMaterial(*m_Kit.MakeShader(
                "Shader \"Test/TextureProbe\" { SubShader { " +
                    scenekit::PassUsing(0, "ZTest Always ZWrite Off Cull Off") + " } }",
                {ProgramEntry(TextureProbeGLSL(textureName, depth))}));
            material->SetCustomRenderQueue(3000);
            return material;
        }

        void RegisterLightMeshes()
        {
            const std::pair<const char*, LightMeshGeometry> meshes[] = {
                {"icosahedron.fbx", IcosahedronLightMesh()}, {"icosphere.fbx", IcosphereLightMesh()}, {"pyramid.fbx", PyramidLightMesh()}};
            for (const auto& entry : meshes)
            {
                const LightMeshGeometry& geometry = entry.second;
                const std::vector<Vector2f> uvs(geometry.positions.size(), Vector2f(0, 0));
                Mesh* mesh = m_Kit.BuildMesh(geometry.positions.data(), geometry.normals.data(), uvs.data(),
                                             geometry.positions.size(), geometry.indices.data(), geometry.indices.size());
                GetBuiltinResourceManager().RegisterResource(Mesh::kClassID, entry.first, mesh->GetInstanceID());
                m_Meshes.push_back(entry.first);
            }
        }

    private:
        void Register(const char* name, const std::string& body, const std::vector<std::vector<uint8_t>>& entries)
        {
            RegisterText(name, "Shader \"" + std::string(name) + "\" { " + body + " }", entries);
        }

        void RegisterText(const char* name, const std::string& text, const std::vector<std::vector<uint8_t>>& entries)
        {
            Shader* shader = m_Kit.MakeShader(text, entries);
            GetScriptMapper().AddBuiltinShader(name, PPtr<Shader>(shader));
            m_Registered.push_back(shader);
        }

        // The loops keep their materials on the hidden shaders for the
        // process; ours come and go with the tests.
        static void ForgetLoopMaterials()
        {
            if (Norvo::Material* light = GetPrePassLightMaterial())
                DestroySingleObject(light);
            CleanupPrepassRenderLoop();
            DestroyDepthNormalsCombineMaterial();
            DestroyScreenSpaceShadowCollectMaterial();
        }

        scenekit::SceneKitGLES& m_Kit;
        GraphicsSettings* m_Settings = nullptr;
        std::vector<Shader*> m_Registered;
        std::vector<std::string> m_Meshes;
    };
}
