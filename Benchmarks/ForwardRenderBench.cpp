// Forward camera frames of generated scenes (N objects, L lights) on the core
// device over the software renderer (EGL, a 256 x 256 offscreen target with
// depth): the camera's cull and render through DoRenderLoop and the forward
// loop, against a raw GL loop over the same vertex buffers, the same GLSL,
// the same uniforms and the same draws in the same order (one ForwardBase
// pass and L - 1 ForwardAdd passes per object, as the forward loop issues
// them). Every frame of both ends with glFinish. Prints per scene:
//   bench forward-frame-n<N>-l<L>: <raw / ours frame time> (±<spread>; ours <ms> ms, raw-gl <ms> ms)
//   bench forward-renderloop-n<N>-l<L>: <raw / ours> (±<spread>; ours <ms> ms, raw-gl <ms> ms)
// the second comparing the CPU time spent in the forward loop (both lists of
// DoRenderLoop, timed through the path loops' slot) with the raw loop's time
// up to its glFinish. Then, at 1,000 and 4,000 objects and four
// lights, the main thread's CPU time per frame drawn through the client with
// its render thread against the same frames with every call made on the
// main thread:
//   bench gfx-thread-main-forward-n<N>: <direct / threaded> (±<spread>; ours <ms> ms, direct <ms> ms)
// Before measuring, one frame of each must make the same number of draws and
// nearly the same picture.
#include "Benchmarks/BenchGameManagers.h"
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/RoundComparison.h"
#include "Benchmarks/MedianTiming.h"
#include "Platform/GLContext/GLContextLayer.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistration/ObjectModelStartup.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderLoops/DoRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderObjectSorter.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/testing/SceneComponents.h"
#include "Runtime/Camera/testing/SceneKitGLES.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/threaded/testing/RenderThreadInFront.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RecordingScreenManager.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
    const int kSize = 256;
    const int kRounds = 5;
    const int kObjectCounts[] = {100, 1000, 4000};
    const int kLightCounts[] = {1, 4, 16};
    // Every light reaches every object, so each object gets all of them as
    // pixel lights.
    const float kPointLightRange = 500.0F;
    const int kMaterialCount = 8;

    // Time spent in DoRenderLoop, through the camera's hook.
    struct RenderLoopClock
    {
        ForwardPathLoopFunc real = nullptr;
        double milliseconds = 0.0;
    };

    RenderLoopClock& TheRenderLoopClock()
    {
        static RenderLoopClock clock;
        return clock;
    }

    void TimedForwardLoop(RenderLoopContext& context, RenderObjectDataContainer& objects, bool opaque,
                          bool disableDynamicBatching, ActiveLights& activeLights, bool clearFrame, int extraSetupFlags)
    {
        RenderLoopClock& clock = TheRenderLoopClock();
        const auto start = std::chrono::steady_clock::now();
        clock.real(context, objects, opaque, disableDynamicBatching, activeLights, clearFrame, extraSetupFlags);
        clock.milliseconds += 1000.0 * SecondsSince(start);
    }

    void SetVector(ApiGLES& api, GLint location, float x, float y, float z, float w)
    {
        const float value[4] = {x, y, z, w};
        api.glUniform4fv(location, 1, value);
    }

    // The engine brought up as the player has it for one camera: the core
    // device over EGL made current with an offscreen default framebuffer,
    // the render manager's screen, render and quality settings, and the
    // temporary-texture pool. Dynamic batching is off so that both loops
    // draw the objects' own buffers.
    class Engine
    {
    public:
        bool Start()
        {
            glcontext::SetPreferredBackend(glcontext::kBackendEGL);
            m_Device = NORVO_NEW_ALIGNED(GfxDeviceGLES, kMemGfxDevice, 16)();
            bool started;
            {
                // The device lists the driver's extensions as it starts.
                logtest::LogCapture quiet;
                started = m_Device->Init(kGfxLevelCore45);
            }
            if (!started)
            {
                NORVO_DELETE(m_Device, kMemGfxDevice);
                m_Device = nullptr;
                return false;
            }
            m_Scope.reset(new ScopedGfxDeviceForTests(m_Device, m_Device));
            MakeOffscreenFramebuffer();
            SetActiveColorSpaceForTests(kColorSpaceGamma);
            m_Screen.width = kSize;
            m_Screen.height = kSize;
            if (GetRenderBufferManagerPtr() == nullptr)
                RenderBufferManager::InitRenderBufferManager();

            // The global managers a loaded game has, then the scene's settings.
            m_Managers.reset(new BenchGameManagers());
            GetBuildSettings().enableDynamicBatching = false;
            RenderSettings& renderSettings = GetRenderSettings();
            renderSettings.SetAmbientMode(RenderSettings::kAmbientFlat);
            // No ambient light: the probe's constants and the vertex lights are zero in both loops.
            renderSettings.SetAmbientSkyColor(ColorRGBAf(0, 0, 0, 1));

            TheRenderLoopClock().real = GetForwardPathLoop();
            RenderPathLoops loops = gRenderPathLoopHooks.Get();
            m_SavedLoops = loops;
            loops.forward = &TimedForwardLoop;
            gRenderPathLoopHooks.Install(loops);
            m_Kit.reset(new scenekit::SceneKitGLES());
            return true;
        }

        void Stop()
        {
            if (m_Device == nullptr)
                return;
            gRenderPathLoopHooks.Install(m_SavedLoops);
            RenderTexture::SetActiveBackBuffer();
            GetRenderBufferManager().DestroyAllTextures();
            m_Kit.reset();
            m_Managers.reset();
            GetMeshVertexFormatManager().ReleaseAll();
            ApiGLES& api = Api();
            api.glBindFramebuffer(GL_FRAMEBUFFER, 0);
            api.glDeleteFramebuffers(1, &m_Framebuffer);
            api.glDeleteRenderbuffers(2, m_Renderbuffers);
            m_Scope.reset();
            NORVO_DELETE(m_Device, kMemGfxDevice);
            m_Device = nullptr;
        }

        GfxDeviceGLES& Device() { return *m_Device; }
        ApiGLES& Api() { return m_Device->GetApi(); }
        GLuint Framebuffer() const { return m_Framebuffer; }
        QualitySettings& Quality() { return GetQualitySettings(); }
        scenekit::SceneKitGLES& Kit() { return *m_Kit; }

    private:
        void MakeOffscreenFramebuffer()
        {
            ApiGLES& api = Api();
            api.glGenRenderbuffers(2, m_Renderbuffers);
            api.glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffers[0]);
            api.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
            api.glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffers[1]);
            api.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kSize, kSize);
            api.glGenFramebuffers(1, &m_Framebuffer);
            api.glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
            api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Renderbuffers[0]);
            api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_Renderbuffers[1]);
            RenderSurfaceBase* color = nullptr;
            RenderSurfaceBase* depth = nullptr;
            m_Device->GetFramebuffer().SetupDefaultFramebuffer(&color, &depth, m_Framebuffer);
            m_Device->InvalidateState();
            m_Device->SetViewport(RectT<int>(0, 0, kSize, kSize));
        }

        GfxDeviceGLES* m_Device = nullptr;
        std::unique_ptr<ScopedGfxDeviceForTests> m_Scope;
        RenderPathLoops m_SavedLoops;
        GLuint m_Framebuffer = 0;
        GLuint m_Renderbuffers[2] = {0, 0};
        RecordingScreenManager m_Screen;
        std::unique_ptr<BenchGameManagers> m_Managers;
        std::unique_ptr<scenekit::SceneKitGLES> m_Kit;
    };

    // The kit's Lambert program linked again from the same GLSL, its
    // attributes where the device puts them, and the locations of the
    // uniforms the forward loop sets.
    struct RawProgram
    {
        GLuint program = 0;
        GLint mvp = -1, object2World = -1, modelView = -1, color = -1, lightColor = -1, lightPosition = -1,
              lightMatrix = -1;
        // norvo_SHAr .. norvo_SHC, then the four vertex lights' positions,
        // attenuations and colours.
        std::vector<GLint> ambientAndVertexLights;

        bool Link(ApiGLES& api, const std::string& glsl)
        {
            const std::string vertexText = "#version 150\n#define VERTEX\n" + glsl;
            const std::string fragmentText = "#version 150\n#define FRAGMENT\n" + glsl;
            GLuint vertex = api.CreateShader(gl::kVertexShaderStage, vertexText.c_str());
            GLuint fragment = api.CreateShader(gl::kFragmentShaderStage, fragmentText.c_str());
            if (api.CheckShader(vertex, false) && api.CheckShader(fragment, false))
            {
                program = api.CreateGraphicsProgram(vertex, 0, 0, 0, fragment);
                api.glBindAttribLocation(program, 0, "in_POSITION0");
                api.glBindAttribLocation(program, 2, "in_NORMAL0");
                api.LinkProgram(program);
                if (!api.CheckProgram(program))
                    program = 0;
            }
            api.DeleteShader(vertex);
            api.DeleteShader(fragment);
            if (program == 0 || program == ApiGLES::kInvalidValue)
                return false;
            auto at = [&api, this](const char* name) { return api.glGetUniformLocation(program, name); };
            mvp = at("glstate_matrix_mvp");
            object2World = at("_Object2World");
            modelView = at("glstate_matrix_modelview0");
            color = at("_Color");
            lightColor = at("_LightColor0");
            lightPosition = at("_WorldSpaceLightPos0");
            lightMatrix = at("_LightMatrix0");
            for (const char* name : {"norvo_SHAr", "norvo_SHAg", "norvo_SHAb", "norvo_SHBr", "norvo_SHBg", "norvo_SHBb",
                                     "norvo_SHC", "norvo_4LightPosX0", "norvo_4LightPosY0", "norvo_4LightPosZ0",
                                     "norvo_4LightAtten0", "norvo_LightColor0", "norvo_LightColor1", "norvo_LightColor2",
                                     "norvo_LightColor3"})
                ambientAndVertexLights.push_back(at(name));
            return true;
        }

        void Release(ApiGLES& api)
        {
            if (program != 0)
                api.DeleteProgram(program);
            program = 0;
        }
    };

    // One mesh's buffers as the raw loop binds them: a vertex array over the
    // device's own vertex and index buffers of the mesh.
    struct RawMesh
    {
        GLuint vertexArray = 0;
        GLsizei indexCount = 0;
        const void* firstIndex = nullptr;
        GLint baseVertex = 0;

        bool Make(ApiGLES& api, Mesh& mesh)
        {
            MeshBuffers buffers;
            if (!mesh.GetMeshBuffers(buffers, (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal)) ||
                buffers.indexBuffer == nullptr)
                return false;
            const DrawBuffersRange range = mesh.GetSubMeshDrawBuffersRange(0, false);
            indexCount = GLsizei(range.indexCount);
            firstIndex = reinterpret_cast<const void*>(uintptr_t(range.firstIndexByte));
            baseVertex = GLint(range.baseVertex);
            api.glGenVertexArrays(1, &vertexArray);
            api.glBindVertexArray(vertexArray);
            const VertexData& data = mesh.GetVertexData();
            const std::pair<ShaderChannel, GLuint> attributes[] = {{kShaderChannelVertex, 0}, {kShaderChannelNormal, 2}};
            for (const auto& [channel, location] : attributes)
            {
                const ChannelInfo& info = data.GetChannel(channel);
                const VertexStreamSource& stream = buffers.vertexStreams[info.stream];
                api.glBindBuffer(GL_ARRAY_BUFFER, static_cast<DrawBufferGLES*>(stream.buffer)->GetGLName());
                api.glEnableVertexAttribArray(location);
                api.glVertexAttribPointer(location, info.dimension, GL_FLOAT, GL_FALSE, GLsizei(stream.stride),
                                          reinterpret_cast<const void*>(uintptr_t(info.offset)));
            }
            api.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<DrawBufferGLES*>(buffers.indexBuffer)->GetGLName());
            api.glBindVertexArray(0);
            return true;
        }
    };

    // N renderers of the kit's cube and a small sphere in front of a camera
    // at the origin, one directional light and L - 1 point lights, all
    // reaching every object.
    class ForwardScene
    {
    public:
        ForwardScene(Engine& engine, int objectCount, int lightCount)
            : m_Engine(engine), m_ObjectCount(objectCount), m_LightCount(lightCount)
        {
        }

        ~ForwardScene()
        {
            for (int instanceID : m_GameObjects)
                if (Object* object = Object::IDToPointer(instanceID))
                    DestroyObjectHighLevel(object);
        }

        bool Build(const std::vector<Mesh*>& meshes, const std::vector<Norvo::Material*>& materials,
                   const std::vector<ColorRGBAf>& colors)
        {
            m_Engine.Quality().SetPixelLightCount(m_LightCount);
            m_Camera = NewCamera();
            std::mt19937 random(uint32_t(m_ObjectCount * 31 + m_LightCount));
            std::uniform_real_distribution<float> unit(-1.0F, 1.0F), depth(6.0F, 30.0F);
            for (int i = 0; i < m_ObjectCount; ++i)
            {
                // Inside the 60 degree frustum with a margin for the object's size.
                const float z = depth(random);
                const float extent = z * 0.5F;
                const Vector3f position(unit(random) * extent, unit(random) * extent, z);
                const int mesh = i % int(meshes.size());
                const int material = i % int(materials.size());
                MeshRenderer& renderer = NewRenderer(*meshes[mesh], *materials[material], position, 0.4F);
                RawObject object;
                object.mesh = mesh;
                object.material = material;
                object.materialID = materials[material]->GetInstanceID();
                object.color = colors[material];
                object.world = renderer.GetTransform().GetLocalToWorldMatrix();
                AABB bounds;
                renderer.GetWorldAABB(bounds);
                object.distance = -SqrMagnitude(bounds.GetCenter());
                m_RawObjects.push_back(object);
            }
            // Our loop must draw opaque objects in coarse distance buckets,
            // near to far, each by material, then near to far; the raw loop
            // draws that order too, since the software renderer's cost per
            // draw depends on it (each change of mesh adds to it).
            std::stable_sort(m_RawObjects.begin(), m_RawObjects.end(), [](const RawObject& a, const RawObject& b) {
                const uint32_t bucketA = forwardsort::CoarseDistance(a.distance);
                const uint32_t bucketB = forwardsort::CoarseDistance(b.distance);
                if (bucketA != bucketB)
                    return bucketA < bucketB;
                if (a.materialID != b.materialID)
                    return a.materialID < b.materialID;
                return a.distance > b.distance;
            });
            const Quaternionf sunRotation = EulerToQuaternion(Vector3f(0.9F, -0.5F, 0));
            m_Sun.color = ColorRGBAf(0.8F, 0.75F, 0.7F, 1);
            m_Sun.position = -RotateVectorByQuaternion(sunRotation, Vector3f(0, 0, 1));
            NewLight(kLightDirectional, m_Sun.color, Vector3f(0, 10, 0), sunRotation);
            for (int i = 1; i < m_LightCount; ++i)
            {
                RawLight point;
                point.position = Vector3f(unit(random) * 10.0F, unit(random) * 10.0F, depth(random));
                const float hue = float(i) / float(m_LightCount);
                point.color = ColorRGBAf(0.3F + 0.5F * hue, 0.4F, 0.8F - 0.5F * hue, 1);
                // The light space: the position at the origin, the range at 1.
                point.matrix.SetScale(Vector3f(1.0F, 1.0F, 1.0F) / kPointLightRange);
                Matrix4x4f translate;
                translate.SetTranslate(-point.position);
                point.matrix *= translate;
                m_Points.push_back(point);
                NewLight(kLightPoint, point.color, point.position, Quaternionf::identity(), kPointLightRange);
            }
            return m_Camera != nullptr;
        }

        // The camera's frame as the render manager runs it on the device
        // given, without waiting for the GPU.
        void FrameOn(GfxDevice& device)
        {
            scenekit::RenderCameraFrame(device, *m_Camera);
            RenderTexture::SetActiveBackBuffer();
        }

        // The camera's frame as the render manager runs it, finished on the
        // GPU side.
        void OurFrame()
        {
            scenekit::RenderCameraFrame(m_Engine.Device(), *m_Camera);
            m_Engine.Api().glFinish();
        }

        // What the frame's first draws left: the view and the projection
        // the device used, and the light values of the raw loop.
        void CaptureFrameState()
        {
            GfxDevice& device = m_Engine.Device();
            m_View = device.GetViewMatrix();
            m_Projection = device.GetDeviceProjectionMatrix();
            GLint frontFace = GL_CW;
            m_Engine.Api().glGetIntegerv(GL_FRONT_FACE, &frontFace);
            m_FrontFace = GLenum(frontFace);
        }

        // The draw calls of one of our frames.
        uint32_t CountOurDraws()
        {
            GfxDeviceStats& stats = m_Engine.Device().GetFrameStats();
            stats.ResetFrame();
            stats.BeginFrameStats();
            OurFrame();
            stats.EndRenderFrameStats();
            const uint32_t calls = stats.GetDrawStats().calls;
            stats.ResetFrame();
            return calls;
        }

        // The same draws in plain GL: the base pass of every object, then
        // each object's additive passes, one per point light. Returns the
        // time up to glFinish in submitMilliseconds.
        void RawFrame(const RawProgram& base, const RawProgram& add, const std::vector<RawMesh>& meshes,
                      double& submitMilliseconds, uint32_t& draws)
        {
            const auto start = std::chrono::steady_clock::now();
            ApiGLES& api = m_Engine.Api();
            api.glBindFramebuffer(GL_FRAMEBUFFER, m_Engine.Framebuffer());
            api.glViewport(0, 0, kSize, kSize);
            api.glDisable(GL_SCISSOR_TEST);
            api.glDepthMask(GL_TRUE);
            api.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            api.glClearColor(0, 0, 0, 0);
            api.glClearDepth(1.0);
            api.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            api.glEnable(GL_DEPTH_TEST);
            api.glDepthFunc(GL_LEQUAL);
            api.glEnable(GL_CULL_FACE);
            api.glCullFace(GL_BACK);
            api.glFrontFace(m_FrontFace);
            api.glDisable(GL_BLEND);

            const Matrix4x4f viewProjection = m_Projection * m_View;
            m_ModelViews.resize(m_RawObjects.size());
            m_Mvps.resize(m_RawObjects.size());
            for (size_t i = 0; i < m_RawObjects.size(); ++i)
            {
                m_ModelViews[i] = m_View * m_RawObjects[i].world;
                m_Mvps[i] = viewProjection * m_RawObjects[i].world;
            }

            draws = 0;
            api.glUseProgram(base.program);
            SetVector(api, base.lightPosition, m_Sun.position.x, m_Sun.position.y, m_Sun.position.z, 0.0F);
            SetVector(api, base.lightColor, m_Sun.color.r, m_Sun.color.g, m_Sun.color.b, m_Sun.color.a);
            const float ambient[15 * 4] = {};
            for (size_t k = 0; k < base.ambientAndVertexLights.size(); ++k)
                api.glUniform4fv(base.ambientAndVertexLights[k], 1, ambient + 4 * k);
            for (size_t i = 0; i < m_RawObjects.size(); ++i)
            {
                const RawMesh& mesh = meshes[size_t(m_RawObjects[i].mesh)];
                SetObject(api, base, i, mesh);
                api.glDrawElementsBaseVertex(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, mesh.firstIndex, mesh.baseVertex);
                ++draws;
            }

            if (!m_Points.empty())
            {
                api.glUseProgram(add.program);
                api.glEnable(GL_BLEND);
                api.glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE);
                api.glDepthMask(GL_FALSE);
                for (size_t i = 0; i < m_RawObjects.size(); ++i)
                {
                    const RawMesh& mesh = meshes[size_t(m_RawObjects[i].mesh)];
                    SetObject(api, add, i, mesh);
                    for (const RawLight& light : m_Points)
                    {
                        SetVector(api, add.lightPosition, light.position.x, light.position.y, light.position.z, 1.0F);
                        SetVector(api, add.lightColor, light.color.r, light.color.g, light.color.b, light.color.a);
                        api.glUniformMatrix4fv(add.lightMatrix, 1, GL_FALSE, light.matrix.GetPtr());
                        api.glDrawElementsBaseVertex(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, mesh.firstIndex,
                                                     mesh.baseVertex);
                        ++draws;
                    }
                }
                api.glDepthMask(GL_TRUE);
                api.glDisable(GL_BLEND);
            }
            api.glBindVertexArray(0);
            submitMilliseconds = 1000.0 * SecondsSince(start);
            api.glFinish();
            // The device's shadows no longer match what GL has.
            m_Engine.Device().InvalidateState();
        }

        // Object i's matrices and colour, and its mesh bound.
        void SetObject(ApiGLES& api, const RawProgram& program, size_t i, const RawMesh& mesh) const
        {
            const RawObject& object = m_RawObjects[i];
            api.glUniformMatrix4fv(program.mvp, 1, GL_FALSE, m_Mvps[i].GetPtr());
            api.glUniformMatrix4fv(program.object2World, 1, GL_FALSE, object.world.GetPtr());
            api.glUniformMatrix4fv(program.modelView, 1, GL_FALSE, m_ModelViews[i].GetPtr());
            SetVector(api, program.color, object.color.r, object.color.g, object.color.b, object.color.a);
            api.glBindVertexArray(mesh.vertexArray);
        }

        // The whole target read back.
        std::vector<uint8_t> Pixels()
        {
            std::vector<uint8_t> pixels(kSize * kSize * 4);
            ApiGLES& api = m_Engine.Api();
            api.glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Engine.Framebuffer());
            api.glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            m_Engine.Device().InvalidateState();
            return pixels;
        }

        int ObjectCount() const { return m_ObjectCount; }
        int LightCount() const { return m_LightCount; }

    private:
        struct RawObject
        {
            int mesh = 0;
            int material = 0;
            int materialID = 0;
            // As our loop sorts: minus the squared distance of the bounds' centre from the camera.
            float distance = 0.0F;
            ColorRGBAf color;
            Matrix4x4f world;
        };

        // What the raw loop sets of a light: the point light's position (the
        // direction towards the sun), its colour at intensity 1 and the
        // point light's light-space matrix.
        struct RawLight
        {
            Vector3f position;
            ColorRGBAf color;
            Matrix4x4f matrix;
        };

        Norvo::GameObject& NewObject(const Vector3f& position, const Quaternionf& rotation = Quaternionf::identity())
        {
            return scenekit::NewPlacedObject(m_GameObjects, position, rotation);
        }

        // Looking along +Z from the origin, clearing to black.
        Camera* NewCamera()
        {
            Camera* camera = scenekit::AddCamera(NewObject(Vector3f(0, 0, 0)));
            if (camera == nullptr)
                return nullptr;
            camera->SetClearFlags(Camera::kSolidColor);
            camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 0));
            return camera;
        }

        MeshRenderer& NewRenderer(Mesh& mesh, Norvo::Material& material, const Vector3f& position, float scale)
        {
            Norvo::GameObject& gameObject = NewObject(position);
            gameObject.GetTransformPtr()->SetLocalScale(Vector3f(scale, scale, scale));
            return scenekit::AddMeshRenderer(gameObject, mesh, material);
        }

        Light& NewLight(LightType type, const ColorRGBAf& color, const Vector3f& position, const Quaternionf& rotation,
                        float range = 10.0F)
        {
            return scenekit::AddLight(NewObject(position, rotation), type, color, range);
        }

        Engine& m_Engine;
        int m_ObjectCount;
        int m_LightCount;
        Camera* m_Camera = nullptr;
        RawLight m_Sun;
        std::vector<RawLight> m_Points;
        std::vector<int> m_GameObjects;
        std::vector<RawObject> m_RawObjects;
        std::vector<Matrix4x4f> m_ModelViews;
        std::vector<Matrix4x4f> m_Mvps;
        Matrix4x4f m_View;
        Matrix4x4f m_Projection;
        GLenum m_FrontFace = GL_CW;
    };

    // The share of pixels whose channels differ by more than a few steps.
    double DifferingShare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
    {
        size_t differing = 0;
        for (size_t i = 0; i + 3 < a.size(); i += 4)
        {
            for (int c = 0; c < 3; ++c)
            {
                if (std::abs(int(a[i + c]) - int(b[i + c])) > 4)
                {
                    ++differing;
                    break;
                }
            }
        }
        return double(differing) / double(a.size() / 4);
    }

    // Per-frame times of each round: whole frames, and the render loop's
    // share against the raw loop's time up to its glFinish.
    struct SceneTimes
    {
        BenchRounds frames;
        std::vector<double> renderLoop, rawSubmit;
    };

    // Per-frame times over the rounds, the two loops alternating.
    bool MeasureScene(ForwardScene& scene, const RawProgram& base, const RawProgram& add, const std::vector<RawMesh>& meshes,
                      SceneTimes& times, std::string& problem)
    {
        // The first frames make the programs and the light and render state.
        scene.OurFrame();
        scene.CaptureFrameState();
        const uint32_t ourDraws = scene.CountOurDraws();
        const std::vector<uint8_t> ourPixels = scene.Pixels();
        double submit = 0.0;
        uint32_t rawDraws = 0;
        scene.RawFrame(base, add, meshes, submit, rawDraws);
        const std::vector<uint8_t> rawPixels = scene.Pixels();
        if (ourDraws != rawDraws)
        {
            problem = "the loops drew " + std::to_string(ourDraws) + " and " + std::to_string(rawDraws) + " times";
            return false;
        }
        const double differing = DifferingShare(ourPixels, rawPixels);
        if (differing > 0.02)
        {
            problem = "the pictures differ in " + std::to_string(int(differing * 100.0)) + "% of the pixels";
            return false;
        }

        // The two loops take turns for the rounds.
        const int frames = std::clamp(200000 / (scene.ObjectCount() * scene.LightCount()), 2, 40);
        BenchCandidate ours{[&] {
            TheRenderLoopClock().milliseconds = 0.0;
            for (int frame = 0; frame < frames; ++frame)
                scene.OurFrame();
            times.renderLoop.push_back(TheRenderLoopClock().milliseconds / frames);
        }};
        BenchCandidate raw{[&] {
            double submitTotal = 0.0;
            for (int frame = 0; frame < frames; ++frame)
            {
                scene.RawFrame(base, add, meshes, submit, rawDraws);
                submitTotal += submit;
            }
            times.rawSubmit.push_back(submitTotal / frames);
        }};
        MeasureRounds(kRounds, ours, raw);
        times.frames = RoundsOf(ours, raw, [frames](double ms) { return ms / frames; });
        return true;
    }

    double ThreadCpuMilliseconds()
    {
        timespec used;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
        return double(used.tv_sec) * 1000.0 + double(used.tv_nsec) * 1e-6;
    }

    // The main thread's CPU time per frame of the forward scene drawn
    // through the client with its render thread, and with the main thread
    // holding the device (every call made on it there, as without a render
    // thread), round by round:
    //   bench gfx-thread-main-forward-n<N>: <direct / threaded> (±<spread>; ours <ms> ms, direct <ms> ms)
    // Each frame is the camera's, without waiting for the GPU; a round's
    // frames are finished outside its time. One client serves every round:
    // the materials keep the display lists it recorded.
    bool MeasureRenderThread(Engine& engine, ForwardScene& scene, const std::string& name)
    {
        const int kFramesPerRound = 8;
        RenderThreadInFront inFront(engine.Device());
        GfxDeviceClient* client = inFront.Get();
        if (client == nullptr || !client->IsThreaded())
            return false;
        // The first frames make programs and layouts on each side.
        scene.FrameOn(*client);
        client->AcquireThreadOwnership();
        scene.FrameOn(*client);
        client->ReleaseThreadOwnership();
        BenchRounds rounds;
        for (int round = 0; round < kMinBenchRounds; ++round)
        {
            double start = ThreadCpuMilliseconds();
            for (int frame = 0; frame < kFramesPerRound; ++frame)
                scene.FrameOn(*client);
            const double threaded = (ThreadCpuMilliseconds() - start) / kFramesPerRound;
            client->FinishRendering();
            client->AcquireThreadOwnership();
            start = ThreadCpuMilliseconds();
            for (int frame = 0; frame < kFramesPerRound; ++frame)
                scene.FrameOn(*client);
            const double direct = (ThreadCpuMilliseconds() - start) / kFramesPerRound;
            client->FinishRendering();
            client->ReleaseThreadOwnership();
            rounds.Add(threaded, direct);
        }
        PrintBenchRounds(("gfx-thread-main-" + name).c_str(), BenchSense::kLowerIsBetter, "ms", rounds, "direct");
        // The shared materials' display lists call this client; the next
        // scene's client must not meet them once it is gone.
        Norvo::Material::ResetAllMaterialsCachedPasses();
        return true;
    }

    int RunScenes(Engine& engine, const std::vector<int>& objectCounts, const std::vector<int>& lightCounts)
    {
        scenekit::SceneKitGLES& kit = engine.Kit();
        scenekit::SceneKitGLES::LambertOptions options;
        options.forwardAdd = true;
        Norvo::Material* first = kit.Lambert(options);
        Shader* shader = first->GetShader();
        std::vector<Norvo::Material*> materials = {first};
        while (int(materials.size()) < kMaterialCount)
            materials.push_back(kit.MakeMaterial(*shader));
        std::vector<ColorRGBAf> colors;
        Prismal::FastPropertyName colorName;
        colorName.Init("_Color");
        for (size_t i = 0; i < materials.size(); ++i)
        {
            const float t = float(i) / float(materials.size());
            colors.push_back(ColorRGBAf(0.4F + 0.6F * t, 0.9F - 0.5F * t, 0.5F, 1.0F));
            materials[i]->SetColor(colorName, colors.back());
        }
        const std::vector<Mesh*> meshes = {kit.Cube(), kit.Sphere(6, 10)};

        ApiGLES& api = engine.Api();
        RawProgram base, add;
        const bool linked = base.Link(api, scenekit::LitVertexStage() + scenekit::LambertForwardBaseStage(false)) &&
                            add.Link(api, scenekit::LitVertexStage() + scenekit::LambertForwardAddStage());
        std::vector<RawMesh> rawMeshes(meshes.size());
        bool meshesMade = linked;
        for (size_t i = 0; i < meshes.size() && meshesMade; ++i)
        {
            meshes[i]->CreateMesh();
            meshesMade = rawMeshes[i].Make(api, *meshes[i]);
        }
        engine.Device().InvalidateState();
        int status = 0;
        if (!meshesMade)
        {
            PrintBenchFailure("forward-frame", "the raw loop's programs or vertex arrays could not be made");
            status = 1;
        }
        for (int objects : objectCounts)
        {
            for (int lights : lightCounts)
            {
                if (status != 0)
                    break;
                ForwardScene scene(engine, objects, lights);
                SceneTimes times;
                std::string problem = "the scene could not be made";
                const std::string name = "n" + std::to_string(objects) + "-l" + std::to_string(lights);
                if (!scene.Build(meshes, materials, colors) || !MeasureScene(scene, base, add, rawMeshes, times, problem))
                {
                    PrintBenchFailure(("forward-frame-" + name).c_str(), "%s", problem.c_str());
                    status = 1;
                    continue;
                }
                PrintBenchRounds(("forward-frame-" + name).c_str(), BenchSense::kLowerIsBetter, "ms", times.frames, "raw-gl");
                PrintBenchRounds(("forward-renderloop-" + name).c_str(), BenchSense::kLowerIsBetter, "ms",
                                 PairRounds(times.renderLoop, times.rawSubmit), "raw-gl");
            }
        }
        // What the render thread takes off the main thread, four lights.
        for (int objects : {1000, 4000})
        {
            if (status != 0 || std::find(objectCounts.begin(), objectCounts.end(), objects) == objectCounts.end())
                continue;
            ForwardScene scene(engine, objects, 4);
            const std::string name = "forward-n" + std::to_string(objects);
            if (!scene.Build(meshes, materials, colors) || !MeasureRenderThread(engine, scene, name))
            {
                PrintBenchFailure(("gfx-thread-main-" + name).c_str(), "the scene or its render thread could not be made");
                status = 1;
            }
        }
        for (RawMesh& mesh : rawMeshes)
            api.glDeleteVertexArrays(1, &mesh.vertexArray);
        base.Release(api);
        add.Release(api);
        return status;
    }
}

// With "<objects> <lights>" only that scene is measured (for profiling).
int main(int argc, char** argv)
{
    std::vector<int> objectCounts(std::begin(kObjectCounts), std::end(kObjectCounts));
    std::vector<int> lightCounts(std::begin(kLightCounts), std::end(kLightCounts));
    if (argc == 3 && std::atoi(argv[1]) > 0 && std::atoi(argv[2]) > 0)
    {
        objectCounts = {std::atoi(argv[1])};
        lightCounts = {std::atoi(argv[2])};
    }
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    InitializeObjectModel();
    int status = 1;
    {
        Engine engine;
        if (!engine.Start())
            PrintBenchSkipped("forward-frame", "no OpenGL 4.5 core context or render loop");
        else
            status = RunScenes(engine, objectCounts, lightCounts);
        engine.Stop();
    }
    CleanupObjectModel();
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    return status;
}
