/*
 * Fades lens flares in and out for the cameras that see them and draws them as textured quads in
 * camera space. Flares sit in one table whose index is the handle, and a registered camera has a
 * fade array running parallel to it, so adding a flare touches both. Rendering first updates the
 * current camera's fades on jobs that test view and occlusion and waits for them. It then copies
 * the elements of visible flares into blocks, has geometry jobs write the vertices, and draws runs
 * of flares that share a texture. A camera must be added before its flares show.
 */
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/DynamicVBO.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Utilities/RuntimeStatic.h"
#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    ProfilerInformation gFlareRender("Flare.Render", kGroupRender);
    ProfilerInformation gFlareUpdate("Flare.Update", kGroupRender);
    ProfilerInformation gFlareGeometryJob("Flare.GeometryJob", kGroupRender);

    const char* const kFlareShaderName = "Hidden/Internal-Flare";
    const int kFlareMaterialHideFlags = 61;
    // Position, colour and the first texture coordinate.
    const uint32_t gFlareVertexFormat = 13;
    // Directional flares are tested this far along their ray.
    const float kDirectionalFlareRayLength = 10000.0F;
    // Quads become 16-bit indexed triangles, counted from each draw's first vertex.
    const uint32_t kMaxFlareDrawVertices = 65536;

    RuntimeStatic<FlareManager> s_FlareManager(kMemRenderer);

    Prismal::FastPropertyName FlareTextureProperty()
    {
        // Set up on first use and kept, so the name is looked up once rather than at every texture
        // change.
        static Prismal::FastPropertyName property;
        if (!property.IsValid())
            property.Init("_FlareTexture");
        return property;
    }

    // NaN and below 0 give 0, above 1 give 255.
    uint8_t FlareColorByte(float value)
    {
        if (!(value > 0.0F))
            return 0;
        // Adding 0.5 before the cut rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and
        // 1.0 gives 255.5, cut to 255.
        return value > 1.0F ? 255 : uint8_t(value * 255.0F + 0.5F);
    }

    // Packs a colour into 32 bits in the channel order the device wants. Alpha stays as it is when
    // the colours are made linear, since it is a blend weight.
    uint32_t FlareVertexColor(const ColorRGBAf& color, bool linear, bool swizzle)
    {
        uint32_t r = FlareColorByte(color.r), g = FlareColorByte(color.g), b = FlareColorByte(color.b);
        const uint32_t a = FlareColorByte(color.a);
        if (linear)
        {
            // Converted on the byte value, as gamma textures are.
            r = FlareColorByte(GammaToLinearSpace(float(r) / 255.0F));
            g = FlareColorByte(GammaToLinearSpace(float(g) / 255.0F));
            b = FlareColorByte(GammaToLinearSpace(float(b) / 255.0F));
        }
        // Opaque red becomes 0xFFFF0000 when swizzled and 0xFF0000FF otherwise.
        return swizzle ? (a << 24 | r << 16 | g << 8 | b) : (a << 24 | b << 16 | g << 8 | r);
    }

    // The field order must match the channels of the vertex format, and the size the stride given
    // to the device: 12 bytes of position, 4 of colour and 8 of texture coordinates.
    struct FlareVertex
    {
        Vector3f position;
        uint32_t color;
        float u, v;
    };
    static_assert(sizeof(FlareVertex) == FlareManager::kFlareVertexStride, "flare vertices are 24 bytes");

    // Runs the cheap view tests first and casts a ray just for flares that pass them. True makes
    // the fade head for 0, so a flare leaving the view dims instead of vanishing at once.
    bool FlareIsOccluded(const FlareManager::FlareEntry& entry, const Vector3f& viewport, const FlareManagerUpdateData& data)
    {
        // The far plane limits only flares that have a place in the world. The negated comparison
        // also counts a NaN depth as hidden.
        if (!entry.directional && !(viewport.z < data.farClip))
            return true;
        // Strict: a flare on the border is out.
        if (!(viewport.x > 0.0F && viewport.x < 1.0F && viewport.y > 0.0F && viewport.y < 1.0F))
            return true;
        // Without physics nothing can block a flare, so one that passed the view tests is visible.
        const IRaycast* raycast = GetRaycastInterface();
        if (raycast == nullptr)
            return false;
        Vector3f direction;
        float length;
        if (entry.directional)
        {
            direction = -entry.position;
            length = kDirectionalFlareRayLength;
        }
        else
        {
            direction = entry.position - data.cameraPosition;
            // The ray ends at the flare, so objects behind it do not hide it.
            length = Magnitude(direction);
        }
        const float directionLength = Magnitude(direction);
        // No direction to cast along (a flare at the camera): nothing between them.
        if (!(directionLength > Vector3f::epsilon))
            return false;
        RaycastHit hit;
        // The ray wants the layers that can block, hence the inverted mask: with ignoreLayers 4,
        // bit 2, it passes through layer 2 and can hit the others.
        return raycast->Raycast(Ray(data.cameraPosition, direction / directionLength), length, int(~entry.ignoreLayers),
                                kQueryTriggerUseGlobal, hit);
    }

    // Writes the four corners of one element from the job's copied data. It touches nothing but
    // its own four vertices.
    void WriteFlareElementQuad(const FlareManagerGeometryJob& job, uint32_t i, FlareVertex* out)
    {
        const Flare::FlareElement& element = job.elements[i];
        const Vector3f& c = job.positions[i];
        const float brightness = job.brightness[i];

        // Unit direction from the screen centre to the flare, used to turn rotating elements. At
        // the centre there is none, and the fallback (1, 0) avoids a division by zero.
        const float planar = std::sqrt(c.x * c.x + c.y * c.y);
        const float dx = planar > Vector2f::epsilon ? c.x / planar : 1.0F;
        const float dy = planar > Vector2f::epsilon ? c.y / planar : 0.0F;
        // Negative in front of the camera; the depth keeps the apparent size constant.
        const float s = element.m_Size * c.z * (element.m_Zoom ? brightness * 0.01F : 0.01F);
        // Corners step round the centre by quarter turns of (ex, ey). Unrotated, both are s and
        // give an upright square. Rotated, the vector points along (dx, dy) with length 1.4 * s,
        // close to the square's half diagonal, so the size hardly changes; for (1, 0) the quad
        // stands on its tip.
        const float ex = element.m_Rotate ? dx * s * 1.4F : s;
        const float ey = element.m_Rotate ? dy * s * 1.4F : s;
        // Slides the element along the line through the flare and the screen centre: position 0 is
        // at the flare, 1 at the centre, and 2 mirrored on the far side. Depth is kept.
        const float x = c.x * (1.0F - element.m_Position), y = c.y * (1.0F - element.m_Position), z = c.z;

        const float gamma = LinearToGammaSpace(brightness);
        ColorRGBAf color;
        // With the light's colour, brightness dims the element only if it fades; without it,
        // brightness is applied regardless of that setting.
        if (element.m_UseLightColor)
        {
            color = element.m_Color * job.colors[i];
            if (element.m_Fade)
                color = color * gamma;
        }
        else
        {
            color = element.m_Color * gamma;
        }
        const uint32_t packed = FlareVertexColor(color, job.linearColors, job.swizzleColors);

        const Flare::ImageRect rect = Flare::GetImageRect(job.layouts[i], element.m_ImageIndex, job.halfTexels[i].x,
                                                          job.halfTexels[i].y);
        // In front of the camera s is negative, so for an upright quad x - ex is the right edge
        // and y - ey the top. That is why the first corner takes s1. V is flipped by 1 - t: t0 = 0
        // lands at V = 1, the top.
        out[0] = FlareVertex{Vector3f(x - ex, y - ey, z), packed, rect.s1, 1.0F - rect.t0};
        out[1] = FlareVertex{Vector3f(x + ey, y - ex, z), packed, rect.s0, 1.0F - rect.t0};
        out[2] = FlareVertex{Vector3f(x + ex, y + ey, z), packed, rect.s0, 1.0F - rect.t1};
        out[3] = FlareVertex{Vector3f(x - ey, y + ex, z), packed, rect.s1, 1.0F - rect.t1};
    }

    // Allocates an empty block that RenderFlares fills and RenderGeometryJob frees when it has
    // run.
    FlareManagerGeometryJob* NewFlareGeometryJob(bool linear, bool swizzle)
    {
        FlareManagerGeometryJob* job = NORVO_NEW_ALIGNED(FlareManagerGeometryJob, kMemTempJobAlloc, 16)();
        job->elementCount = 0;
        job->elementTotal = 0;
        job->linearColors = linear;
        job->swizzleColors = swizzle;
        return job;
    }
}

FlareManager::FlareManager() : m_Flares(kMemRenderer)
{
    // A first try that may find no shader yet; RenderFlares asks again, so failing here does no
    // lasting harm.
    GetMaterial();
}

FlareManager& GetFlareManager()
{
    if (!s_FlareManager.IsInitialized())
        s_FlareManager.Initialize();
    return *s_FlareManager;
}

// Null means that the shader could not be found so far, and callers must check for it. Once made,
// the material is reused.
Norvo::Material* FlareManager::GetMaterial()
{
    // Looked up again while missing: the manager may come before the built-in shaders.
    Norvo::Material* material = m_Material;
    if (material != nullptr)
        return material;
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader(kFlareShaderName) : nullptr;
    if (shader == nullptr)
        return nullptr;
    material = Norvo::Material::CreateMaterial(*shader, kFlareMaterialHideFlags, false);
    m_Material = material;
    return material;
}

// Returns the table index as the handle. A freed slot is taken before the table grows, which keeps
// it as short as the largest number of flares in use at once.
int FlareManager::AddFlare()
{
    for (size_t i = 0; i < m_Flares.size(); ++i)
    {
        if (m_Flares[i].used)
            continue;
        // The slot still holds the former flare's data, so UpdateFlare should follow before the
        // next render.
        m_Flares[i].used = true;
        // Clears what the former flare left behind, so the new one fades in from nothing.
        for (auto& camera : m_Cameras)
            camera.second[i] = 0.0F;
        return int(i);
    }
    m_Flares.push_back(FlareEntry());
    // Keeps the camera arrays as long as the table; the loops index both with the same number.
    for (auto& camera : m_Cameras)
        camera.second.push_back(0.0F);
    return int(m_Flares.size() - 1);
}

void FlareManager::UpdateFlare(int handle, const Flare* flare, const Vector3f& position, bool directional, float brightness,
                               const ColorRGBAf& color, float fadeSpeed, uint32_t layers, uint32_t ignoreLayers)
{
    if (handle < 0 || size_t(handle) >= m_Flares.size())
        return;
    FlareEntry& entry = m_Flares[handle];
    entry.color = color;
    entry.position = position;
    // Stored as an instance ID, not a pointer, so the asset can be loaded when it is drawn.
    // Without a flare the ID is 0, and rendering skips the entry.
    entry.flare = flare != nullptr ? flare->GetInstanceID() : 0;
    entry.layers = layers;
    entry.ignoreLayers = ignoreLayers;
    entry.brightness = brightness;
    entry.fadeSpeed = fadeSpeed;
    entry.directional = directional;
}

void FlareManager::DeleteFlare(int handle)
{
    if (handle < 0 || size_t(handle) >= m_Flares.size())
        return;
    // The slot is marked free instead of erased, because erasing would shift later flares and
    // break their handles.
    m_Flares[handle].used = false;
}

void FlareManager::AddCamera(Camera& camera)
{
    // Adding a known camera finds its existing array, and the lines below restart its fades at 0.
    dynamic_array<float>& fades = m_Cameras.emplace(&camera, dynamic_array<float>(kMemRenderer)).first->second;
    fades.clear();
    fades.resize_initialized(m_Flares.size(), 0.0F);
}

void FlareManager::RemoveCamera(Camera& camera)
{
    // The map is keyed by the camera's address, so remove a camera before it is destroyed.
    m_Cameras.erase(&camera);
}

// Null for a camera that was not added. The array is the live one, indexed by handle, so do not
// hold on to the pointer across RemoveCamera.
const dynamic_array<float>* FlareManager::GetCameraFades(const Camera& camera) const
{
    auto found = m_Cameras.find(&camera);
    return found != m_Cameras.end() ? &found->second : nullptr;
}

// Moves this camera's fades one step. Used flares are packed into blocks, one job per block, and
// the call waits for them, so the fades are final on return. A camera that was not added is left
// alone.
void FlareManager::Update(Camera& camera)
{
    auto found = m_Cameras.find(&camera);
    if (found == m_Cameras.end())
        return;
    dynamic_array<float>& fades = found->second;
    const TimeManager* time = GetTimeManagerPtr();
    // Outside play mode there is no steady frame time, so a call applies the whole fade speed as
    // one step.
    const float stepScale = IsWorldPlaying() && time != nullptr ? time->GetDeltaTime() : 1.0F;

    std::vector<Job> jobs;
    FlareManagerUpdateData* open = nullptr;
    for (size_t i = 0; i < m_Flares.size() && i < fades.size(); ++i)
    {
        FlareEntry& entry = m_Flares[i];
        if (!entry.used)
            continue;
        // A block is opened when a used flare needs it, so no empty job is scheduled, even if the
        // last block was filled exactly.
        if (open == nullptr)
        {
            open = NORVO_NEW_ALIGNED(FlareManagerUpdateData, kMemTempJobAlloc, 16)();
            open->count = 0;
            open->farClip = camera.GetFar();
            open->cameraPosition = camera.GetPosition();
            open->stepScale = stepScale;
        }
        const int slot = open->count++;
        open->entries[slot] = &entry;
        // Jobs write through this pointer. Each flare has its own element, so they do not collide,
        // but the array must not be resized before the fence is synced.
        open->fades[slot] = &fades[i];
        open->viewportPoints[slot] = camera.WorldToViewportPoint(
            entry.directional ? open->cameraPosition + entry.position : entry.position);
        if (open->count == kFlaresPerUpdateJob)
        {
            jobs.push_back(Job{reinterpret_cast<JobFunc>(&FlareManager::UpdateFunction), open});
            open = nullptr;
        }
    }
    if (open != nullptr)
        jobs.push_back(Job{reinterpret_cast<JobFunc>(&FlareManager::UpdateFunction), open});
    if (jobs.empty())
        return;
    JobFence fence;
    ScheduleDifferentJobsConcurrent(fence, jobs.data(), int(jobs.size()));
    // The blocks point into the flare table and the fade array; waiting here keeps both unchanged
    // while jobs use them.
    SyncFence(fence);
}

// Steps the fades of one block and then frees the block, so nobody may touch it after scheduling.
void FlareManager::UpdateFunction(FlareManagerUpdateData* data)
{
    PROFILER_AUTO(gFlareUpdate);
    for (int i = 0; i < data->count && i < kFlaresPerUpdateJob; ++i)
    {
        const FlareEntry& entry = *data->entries[i];
        float& fade = *data->fades[i];
        // With fade speed 3 and a frame of 0.02 s the step is 0.06: about 17 updates to fade in,
        // and 34 at half the step to fade out. The clamps below keep the last step from
        // overshooting.
        const float step = entry.fadeSpeed * data->stepScale;
        const float target = FlareIsOccluded(entry, data->viewportPoints[i], *data) ? 0.0F : 1.0F;
        // Fading out takes twice as long as fading in.
        if (target > fade)
            fade = std::min(fade + step, 1.0F);
        else if (target < fade)
            fade = std::max(fade - step * 0.5F, 0.0F);
    }
    NORVO_DELETE(data, kMemTempJobAlloc);
}

void FlareManager::RenderGeometryJob(FlareManagerGeometryJob* job)
{
    PROFILER_AUTO(gFlareGeometryJob);
    FlareVertex* out = static_cast<FlareVertex*>(job->header.vertexData);
    // Zero quads for an empty block; the cap keeps the loop within the block's arrays.
    const uint32_t count = std::min<uint32_t>(job->elementCount, kElementsPerGeometryJob);
    // The device hands out room for as many vertices as the job asked for.
    if (out != nullptr && job->header.vertexAmount >= count * 4)
        for (uint32_t i = 0; i < count; ++i)
            WriteFlareElementQuad(*job, i, out + i * 4);
    // Freed even if there was no vertex memory to write to, as nothing else owns the block by
    // then.
    NORVO_DELETE(job, kMemTempJobAlloc);
}

// Draws the current camera's flares. The early returns come before the view matrix is changed, so
// they have nothing to restore.
void FlareManager::RenderFlares()
{
    Norvo::Material* material = GetMaterial();
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    RenderManager* renderManager = GetRenderManagerPtr();
    Camera* camera = renderManager != nullptr ? renderManager->GetCurrentCameraPtr() : nullptr;
    if (shader == nullptr || camera == nullptr)
        return;
    const int subShader = shader->GetActiveSubShaderIndex();
    PROFILER_AUTO(gFlareRender);

    const float nearClip = camera->GetNear();
    // Must come before the fades are read. It also means that fades advance once per render of a
    // camera.
    Update(*camera);
    auto found = m_Cameras.find(camera);
    if (found == m_Cameras.end())
        return;
    const dynamic_array<float>& fades = found->second;
    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();

    GfxDevice& device = *GetGfxDevice();
    const UniqueSmallID fenceID = device.GetGeometryJobIDGenerator().CreateID();
    const bool linear = GetActiveColorSpace() == kColorSpaceLinear;
    const bool swizzle = GetGraphicsCaps().swizzleVertexColors;
    const RenderSettings* settings = GetRenderSettingsPtr();

    // Recorded in the order in which elements go into the blocks. The draw loop finds a flare's
    // vertices purely by adding up these counts, so both orders must agree.
    struct DrawnFlare
    {
        Texture* texture;
        uint32_t elementCount;
    };
    dynamic_array<GeometryJobInstruction> instructions(kMemTempAlloc);
    dynamic_array<DrawnFlare> drawn(kMemTempAlloc);
    FlareManagerGeometryJob* open = nullptr;
    // Turns the filled block into an instruction for four vertices per element. The job gets the
    // header's address back as the whole block, so the header must stay its first member.
    auto closeOpenJob = [&]() {
        GeometryJobInstruction instruction;
        instruction.fence = fenceID;
        instruction.data = &open->header;
        instruction.vertexStride = kFlareVertexStride;
        instruction.vertexCount = open->elementTotal * 4;
        instructions.push_back(instruction);
        open = nullptr;
    };

    for (size_t i = 0; i < m_Flares.size() && i < fades.size(); ++i)
    {
        const FlareEntry& entry = m_Flares[i];
        // Flares that are fully faded out cost no vertices and do not load their asset.
        if (!entry.used || !(fades[i] > 0.0F))
            continue;
        // Loads the asset if it is not in memory yet.
        const Flare* flare = PPtr<Flare>(entry.flare);
        Texture* texture = flare != nullptr ? flare->GetTexture() : nullptr;
        if (texture == nullptr)
            continue;
        const dynamic_array<Flare::FlareElement>& elements = flare->GetElements();
        if (elements.empty())
            continue;

        // In camera space, looking down -z. A directional flare has no distance, so it is put at
        // twice the near distance to clear the near plane; quad size grows with depth, so the
        // choice does not show.
        Vector3f position;
        if (entry.directional)
            position = -worldToCamera.MultiplyVector3(entry.position) * (nearClip * 2.0F);
        else
            position = worldToCamera.MultiplyPoint3(entry.position);
        // Fade, flare brightness and fog multiply: a fade of 0.8 and a brightness of 2 give 1.6,
        // and a fog factor of 0.25 leaves 1.2.
        float brightness = fades[i] * entry.brightness;
        if (flare->GetUseFog() && settings != nullptr)
            brightness *= 1.0F - settings->CalcFogFactor(position.z);
        const Vector2f halfTexel(texture->GetTexelSizeX() * 0.5F, texture->GetTexelSizeY() * 0.5F);

        // A flare starts a fresh block unless it fits the open one; one of
        // more elements than a block holds goes on over full blocks.
        if (open != nullptr && open->elementCount + elements.size() > kElementsPerGeometryJob)
            closeOpenJob();
        for (const Flare::FlareElement& element : elements)
        {
            if (open == nullptr)
                open = NewFlareGeometryJob(linear, swizzle);
            const uint32_t k = open->elementCount++;
            // Values are copied into the block so that the job need not read the flare asset or
            // the flare table.
            open->elements[k] = element;
            open->brightness[k] = brightness;
            open->colors[k] = entry.color;
            open->layouts[k] = flare->GetTextureLayout();
            open->positions[k] = position;
            open->halfTexels[k] = halfTexel;
            ++open->elementTotal;
            // Closing at once when full means that a block still open has room for at least one
            // more element.
            if (open->elementCount == kElementsPerGeometryJob)
                closeOpenJob();
        }
        // Counts the flare's elements as a whole, even if they were spread over several blocks,
        // since the draws below work on vertices and not on blocks.
        drawn.push_back(DrawnFlare{texture, uint32_t(elements.size())});
    }
    if (open != nullptr)
        closeOpenJob();
    if (instructions.empty())
        return;

    DynamicVBOChunkHandle chunk;
    // From here on the jobs own the blocks. The chunk handle names the vertex memory they fill,
    // which the draws below use.
    device.ScheduleDynamicVBOGeometryJobsInternal(reinterpret_cast<GeometryJobFunc>(&FlareManager::RenderGeometryJob),
                                                  instructions.data(), uint32_t(instructions.size()), kPrimitiveQuads, &chunk);
    device.PutGeometryJobFence(fenceID);

    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    // The vertices are in camera space already; the projection stays the camera's.
    device.SetViewMatrix(Matrix4x4f::identity);

    MeshVertexFormat* format = GetMeshVertexFormatManager().GetDefault(gFlareVertexFormat);
    VertexDeclaration* declaration = format != nullptr ? format->GetVertexDeclaration(gFlareVertexFormat, nullptr) : nullptr;
    DynamicVBO& vbo = device.GetDynamicVBO();
    const ChannelAssigns* channels = nullptr;
    // Running positions in the chunk, counted in vertices: where the next draw starts and how many
    // vertices are waiting for it.
    uint64_t firstVertex = 0, pending = 0;
    auto drawPending = [&]() {
        while (pending > 0 && channels != nullptr)
        {
            // 65536 divides by 4, so a long run is cut between quads. Such a draw has 65536 / 4 *
            // 6 = 98304 indices.
            const uint32_t count = uint32_t(std::min<uint64_t>(pending, kMaxFlareDrawVertices));
            DynamicVBO::DrawParams params;
            params.stride = kFlareVertexStride;
            params.firstVertex = uint32_t(firstVertex * kFlareVertexStride);
            params.vertexCount = count;
            params.indexCount = count / 4 * 6;
            vbo.DrawChunk(chunk, *channels, gFlareVertexFormat, declaration, &params);
            gpu_time_sample();
            firstVertex += count;
            pending -= count;
        }
        // If the pass could not be set the vertices are stepped over undrawn, so later flares
        // still start at their own vertices.
        firstVertex += pending;
        pending = 0;
    };
    const Texture* current = nullptr;
    for (const DrawnFlare& flare : drawn)
    {
        if (flare.texture != current)
        {
            // The waiting quads belong to the old texture and must be drawn before the pass is set
            // for the new one. On the first flare nothing is waiting and this does nothing.
            drawPending();
            current = flare.texture;
            g_SharedPassContext->properties.SetTexture(FlareTextureProperty(), flare.texture);
            channels = material->SetPassSlow(0, *g_SharedPassContext, subShader, true);
        }
        // Neighbours with the same texture join into one draw; the list is not sorted, so a
        // texture that returns later starts a new run.
        pending += uint64_t(flare.elementCount) * 4;
    }
    // The loop draws a run when the texture changes, so the last run is still waiting here.
    drawPending();

    // Later drawing expects the camera's own view, not the identity set above.
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}
