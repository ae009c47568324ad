/*
 * Turns the emitter's particle array into vertices of one dynamic chunk and submits them in a
 * single draw. UpdateParticleRenderer enters the renderer into the renderer update, UpdateRenderer
 * then shows or hides it by particle count and reports changed bounds, UpdateTransformInfo
 * computes those bounds, and Render builds the quads. Corners are written in camera space, where
 * depth is negative in front of the camera, so Render draws under an identity view matrix and puts
 * the former one back. The texture frames are shared state: the tile setters, loading and
 * SetUVFrames each replace them, and Render picks one per particle by its age.
 */
#include "Runtime/ParticlesLegacy/ParticleRenderer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/DynamicVBO.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/ParticlesLegacy/ParticleEmitter.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    ProfilerInformation gParticleRendererRender("ParticleRenderer.Render", kGroupParticles);
    ProfilerInformation gSubmitVBO("Mesh.SubmitVBO", kGroupRender);

    // Position, normal, colour, texture coordinate 0.
    const uint32_t kQuadChannels = 15;
    // The field order and the 36 bytes (12 + 12 + 4 + 8) must match the vertex declaration that
    // Render requests for kQuadChannels, because the chunk is filled through this struct but read
    // through that declaration.
    struct QuadVertex
    {
        Vector3f position;
        Vector3f normal;
        ColorRGBA32 color;
        float u, v;
    };
    static_assert(sizeof(QuadVertex) == 36, "the default layout of the four channels");

    // Depths of up to this many particles sort on the stack.
    const size_t kStackSortDepths = 496;
    // Far more frames than any texture grid needs: larger grids keep none
    // rather than asking for gigabytes.
    const int64_t kMaxUVFrames = int64_t(1) << 22;

    // Ascending depth, that is farthest first; the particles move with their depths.
    void GnomeSortByDepth(float* depths, Particle* particles, size_t count)
    {
        // Each swap steps back one pair to carry the smaller depth towards the front, and each
        // ordered pair steps forward. Depths -5, -1, -10 become -5, -10, -1 and then -10, -5, -1.
        // The cost is quadratic for shuffled input but close to linear for nearly sorted input.
        // Counts of 0 and 1 skip the loop.
        size_t i = 0;
        while (i + 1 < count)
        {
            if (depths[i] > depths[i + 1])
            {
                std::swap(depths[i], depths[i + 1]);
                std::swap(particles[i], particles[i + 1]);
                // At the first pair there is nothing further back to compare, and the swap has
                // just ordered it, so the walk goes on to pair 1.
                i = i == 0 ? 1 : i - 1;
            }
            else
                ++i;
        }
    }

    struct UVQuad
    {
        float u0, v0, u1, v1;
    };

    // Expects the corners as top left, top right, bottom right, bottom left in texture terms:
    // corner 0 gets (u0, v1) and corner 2 gets (u1, v0). Each case in Render must fill its corners
    // in this order or the texture is mirrored or twisted.
    void WriteQuad(QuadVertex* out, const Vector3f corners[4], ColorRGBA32 color, const UVQuad& uv)
    {
        const float us[4] = {uv.u0, uv.u1, uv.u1, uv.u0};
        const float vs[4] = {uv.v1, uv.v1, uv.v0, uv.v0};
        for (int c = 0; c < 4; ++c)
        {
            out[c].position = corners[c];
            out[c].normal = Vector3f(0, 0, 1);
            out[c].color = color;
            out[c].u = us[c];
            out[c].v = vs[c];
        }
    }
}

ParticleRenderer::ParticleRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(kRendererLegacyParticles, label, mode), m_UVFrames(kMemParticles)
{
    // Starts hidden; UpdateRenderer shows it once the emitter holds particles.
    SetVisible(false);
}

ParticleRenderer::~ParticleRenderer() = default;

void ParticleRenderer::RegisterClass()
{
    // The base class has to be registered before this class, and another subclass may have done so
    // already.
    if (Object::ClassIDToRTTI(Super::kClassID) == nullptr)
        Super::RegisterClass();
    RegisterObjectClass<ParticleRenderer>(kClassConcrete);
}

void ParticleRenderer::Reset()
{
    Super::Reset();
    cameraVelocityScale = 0.0F;
    renderMode = kParticleBillboard;
    lengthScale = 2.0F;
    velocityScale = 0.0F;
    maxParticleSize = 0.25F;
    m_XTile = 1;
    m_YTile = 1;
    m_Cycles = 1.0F;
}

void ParticleRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // The negated comparison is also true for NaN, so a NaN size becomes 0 just as a negative one
    // does. The same holds for the cycles below.
    if (!(maxParticleSize > 0.0F))
        maxParticleSize = 0.0F;
    m_XTile = std::max(m_XTile, 1);
    m_YTile = std::max(m_YTile, 1);
    if (!(m_Cycles > 0.0F))
        m_Cycles = 0.0F;
}

void ParticleRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The frames are not part of the serialized data, so they are rebuilt from the tile counts
    // that were just read.
    GenerateUVFrames();
}

void ParticleRenderer::GenerateUVFrames()
{
    m_XTile = std::max(m_XTile, 1);
    m_YTile = std::max(m_YTile, 1);
    // The product is taken in 64 bits because two large int counts would overflow 32 bits before
    // the limit check could see them.
    const int64_t n = int64_t(m_XTile) * int64_t(m_YTile);
    m_UVFrames.clear_and_free();
    // A 1 by 1 grid keeps no frames, and Render then maps the whole texture onto each quad.
    if (n <= 1 || n > kMaxUVFrames)
        return;
    m_UVFrames.resize_uninitialized(size_t(n));
    const float width = 1.0F / float(m_XTile);
    const float height = 1.0F / float(m_YTile);
    for (int64_t i = 0; i < n; ++i)
    {
        Rectf& frame = m_UVFrames[size_t(i)];
        frame.x = float(i % m_XTile) * width;
        // Frames run left to right and then down, while v grows upwards, so the first row sits at
        // the top. With 4 by 2 tiles, frame 5 is column 1 of row 1: x = 0.25 and y = 1 - 0.5 - 0.5
        // = 0.
        frame.y = 1.0F - height - float(i / m_XTile) * height;
        frame.width = width;
        frame.height = height;
    }
}

void ParticleRenderer::SetUVAnimationXTile(int tiles)
{
    tiles = std::max(tiles, 1);
    // An unchanged count returns early, which keeps the current frames, including ones given
    // through SetUVFrames, and leaves pointers from GetUVFrames valid.
    if (tiles == m_XTile)
        return;
    m_XTile = tiles;
    GenerateUVFrames();
}

void ParticleRenderer::SetUVAnimationYTile(int tiles)
{
    tiles = std::max(tiles, 1);
    if (tiles == m_YTile)
        return;
    m_YTile = tiles;
    GenerateUVFrames();
}

void ParticleRenderer::SetUVAnimationCycles(float cycles)
{
    if (cycles < 0.0F)
        cycles = 0.0F;
    if (cycles != m_Cycles)
        m_Cycles = cycles;
}

void ParticleRenderer::SetUVFrames(const Rectf* frames, int count)
{
    // The old frames go first, so a rejected call leaves the renderer with no frames rather than
    // with the previous ones.
    m_UVFrames.clear_and_free();
    // The byte size must fit 32 bits (and a sane allocation).
    if (frames == nullptr || count <= 0 || int64_t(count) > kMaxUVFrames)
        return;
    m_UVFrames.assign(frames, frames + count);
}

ParticleEmitter* ParticleRenderer::FindEmitter() const
{
    const Norvo::GameObject* gameObject = GetGameObjectPtr();
    // Looks the component up by the base emitter class, so a derived emitter such as the ellipsoid
    // one is found too. Callers must handle null.
    return gameObject != nullptr ? static_cast<ParticleEmitter*>(gameObject->QueryComponentImplementation(ParticleEmitter::kClassID))
                                 : nullptr;
}

void ParticleRenderer::UpdateRenderer()
{
    if (const ParticleEmitter* emitter = FindEmitter())
    {
        const bool visible = emitter->GetParticleCount() > 0;
        // A false result from SetVisible ends the update here, before the bounds are touched and
        // before the base class update runs.
        if (!SetVisible(visible))
            return;
        // Particles move between updates even when the transform does not, so the bounds are
        // reported as changed whenever there is something to show.
        if (visible)
            BoundsChanged();
    }
    else
        UpdateManagerState(false);
    Super::UpdateRenderer();
}

void ParticleRenderer::UpdateParticleRenderer() { UpdateManagerState(true); }

// Extends the box to the tail of each moving particle, using the length formula of the stretch
// mode in Render. With lengthScale 2, size 1, velocityScale 0 and velocity (1, 0, 0), the tail
// lies 2 units behind along x.
void ParticleRenderer::AdjustBoundsForStretch(const ParticleEmitter& emitter, MinMaxAABB& box) const
{
    for (const Particle& p : emitter.GetParticles())
    {
        const float speed2 = SqrMagnitude(p.velocity);
        // A particle at rest has no tail, and skipping it avoids a division by zero speed.
        if (!(speed2 > Vector3f::epsilon))
            continue;
        const float speed = sqrtf(speed2);
        box.Encapsulate(p.position - p.velocity * (lengthScale * p.size / speed + velocityScale));
    }
}

void ParticleRenderer::UpdateTransformInfo()
{
    if (m_TransformDirty)
    {
        const int type = GetTransform().CalculateTransformMatrix(m_TransformInfo.worldMatrix);
        m_TransformInfo.transformType = TransformType(type);
    }
    // The matrix above and the bounds below have separate dirty flags, so a clean box skips the
    // walk over the particles.
    if (!m_BoundsDirty)
        return;
    const ParticleEmitter* emitter = FindEmitter();
    if (emitter == nullptr || emitter->GetParticleCount() == 0)
    {
        m_TransformInfo.worldAABB = AABB::zero;
        m_TransformInfo.localAABB = AABB::zero;
        return;
    }
    const PrivateParticleInfo& info = emitter->GetPrivateInfo();
    MinMaxAABB box = info.aabb;
    if (renderMode == kParticleStretch)
        AdjustBoundsForStretch(*emitter, box);
    AABB bounds(box);
    // A square of side s that may turn by any angle reaches s * 0.7071 from its centre, its half
    // diagonal. Adding this to the extent grows the box on both sides of each axis.
    bounds.GetExtent() += Vector3f::one * (info.maxParticleSize * 0.70710677F);
    Vector3f position;
    Quaternionf rotation;
    // Only position and rotation are used. This agrees with Render, which places local particles
    // with the matrix that has no scale.
    GetTransform().GetPositionAndRotation(position, rotation);
    // The emitter's box is in the simulation space. That space decides which of the two boxes is
    // taken directly and which is derived from it.
    if (info.useWorldSpace)
    {
        m_TransformInfo.worldAABB = bounds;
        InverseTransformAABB(bounds, position, rotation, m_TransformInfo.localAABB);
    }
    else
    {
        m_TransformInfo.localAABB = bounds;
        TransformAABB(bounds, position, rotation, m_TransformInfo.worldAABB);
    }
}

void ParticleRenderer::Render(int, const ChannelAssigns& channels)
{
    ParticleEmitter* emitter = FindEmitter();
    if (emitter == nullptr)
        return;
    PROFILER_AUTO_OBJECT(gParticleRendererRender, this);
    GfxDevice& device = *GetGfxDevice();
    // Ends the device's profile event in its destructor, so each early return below still closes
    // it.
    struct ProfileEvent
    {
        GfxDevice& device;
        explicit ProfileEvent(GfxDevice& d) : device(d) { device.BeginProfileEvent("ParticleRenderer.Render"); }
        ~ProfileEvent() { device.EndProfileEvent(); }
    } profileEvent(device);

    // Not const, because the sorted mode reorders the emitter's own array.
    ParticleArray& particles = emitter->GetParticles();
    const size_t count = particles.size();
    // The mode has to be checked here: the switch below handles the stretch modes in its default
    // case, so an unknown mode would otherwise be drawn as a stretched one.
    if (count == 0 || renderMode < kParticleBillboard || renderMode > kParticleVerticalBillboard)
        return;
    Camera* camera = GetRenderManager().GetCurrentCameraPtr();
    if (camera == nullptr)
        return;
    const PrivateParticleInfo& info = emitter->GetPrivateInfo();
    const Transform& transform = GetTransform();

    // These two axes span the horizontal quad, which lies in the x-z plane. The vertical mode
    // replaces both.
    Vector3f axisX(1, 0, 0), axisY(0, 0, 1);
    if (renderMode == kParticleVerticalBillboard)
    {
        const Transform* cameraTransform = camera->GetGameObjectPtr() != nullptr ? camera->GetGameObjectPtr()->GetTransformPtr() : nullptr;
        const Vector3f forward = cameraTransform != nullptr ? RotateVectorByQuaternion(cameraTransform->GetRotation(), Vector3f(0, 0, 1))
                                                            : Vector3f(0, 0, 1);
        // The up axis crossed with the camera's forward gives a horizontal width axis; forward (0,
        // 0, 1) gives (1, 0, 0). Looking straight up or down leaves no such axis, so it becomes
        // zero instead of being divided by a length near zero.
        axisX = Cross(Vector3f(0, 1, 0), forward);
        const float length = Magnitude(axisX);
        axisX = length > Vector3f::epsilon ? axisX / length : Vector3f(0, 0, 0);
        axisY = Vector3f(0, 1, 0);
    }

    // Kept both for building the corners and for restoring the device after the draw.
    const Matrix4x4f view = device.GetViewMatrix();
    Matrix4x4f toCamera = view;
    Vector3f cameraVelocity = camera->GetVelocity();
    if (!info.useWorldSpace)
    {
        Matrix4x4f localToWorld;
        transform.GetLocalToWorldMatrixNoScale(localToWorld);
        toCamera = view * localToWorld;
        // Particle velocities are in local space here, so the camera's velocity must be brought
        // there before the two are subtracted.
        cameraVelocity = transform.InverseTransformDirection(cameraVelocity);
    }

    const float sizeLimit = camera->CalculateFarPlaneWorldSpaceLength() * maxParticleSize;
    const bool orthographic = camera->GetOrthographic();
    // Scales the far plane limit down to a particle's depth; the minus sign cancels the negative
    // depth. With a limit of 50 at far distance 100 the factor is -0.5, so a particle at depth -10
    // is held to a size of 5 and a half size of 2.5. An orthographic view uses the same limit at
    // each depth.
    const float perspectiveFactor = -sizeLimit / camera->GetFar();
    auto halfSize = [&](float depth, float size) {
        const float limit = orthographic ? sizeLimit : depth * perspectiveFactor;
        return std::min(limit, size) * 0.5F;
    };

    if (renderMode == kParticleSortedBillboard)
    {
        float stackDepths[kStackSortDepths];
        // Declared beside the stack array so that the storage outlives the sort whichever of the
        // two depths points at.
        dynamic_array<float> heapDepths(kMemTempAlloc);
        float* depths = stackDepths;
        if (count > kStackSortDepths)
        {
            heapDepths.resize_uninitialized(count);
            depths = heapDepths.data();
        }
        // The depth row without its translation: that term is the same for each particle and
        // cannot change the order.
        const Vector3f row(toCamera.Get(2, 0), toCamera.Get(2, 1), toCamera.Get(2, 2));
        for (size_t i = 0; i < count; ++i)
            depths[i] = Dot(particles[i].position, row);
        // Sorting comes before the vertex loop because quads are written in array order. The
        // emitter keeps the new order, so the next sort often starts from a nearly sorted array.
        GnomeSortByDepth(depths, particles.data(), count);
    }

    // The number of frames shown over one life, cut to a whole number: 8 frames at 1.3 cycles give
    // 10. The range check comes before the cast because converting NaN or a value too large for
    // int is undefined; such totals give 0, which holds the first frame.
    const float frameTotal = [&] {
        const double total = double(m_UVFrames.size()) * double(m_Cycles);
        return total > 0.0 && total < 2147483647.0 ? float(int(total)) : 0.0F;
    }();
    const bool swapColors = GetGraphicsCaps().swizzleVertexColors;
    const uint32_t vertexCount = uint32_t(count * 4);

    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (!vbo.GetChunk(sizeof(QuadVertex), vertexCount, 0, kPrimitiveQuads, &chunk))
        return;
    // The chunk was granted but has no memory to write to, so it is given back with zero counts.
    if (chunk.vbPtr == nullptr)
    {
        vbo.ReleaseChunk(chunk, 0, 0);
        return;
    }
    QuadVertex* out = static_cast<QuadVertex*>(chunk.vbPtr);
    for (size_t i = 0; i < count; ++i, out += 4)
    {
        const Particle& particle = particles[i];
        const Vector3f& p = particle.position;
        // The particle's centre in camera space, shared by all the modes.
        const Vector3f P = toCamera.MultiplyPoint3(p);
        const float s = sinf(particle.rotation), k = cosf(particle.rotation);
        Vector3f corners[4];
        switch (renderMode)
        {
            case kParticleBillboard:
            case kParticleSortedBillboard:
            {
                const float h = halfSize(P.z, particle.size);
                const float offsets[4][2] = {{-h, h}, {h, h}, {h, -h}, {-h, -h}};
                for (int c = 0; c < 4; ++c)
                {
                    const float a = offsets[c][0], b = offsets[c][1];
                    // Turns the corner clockwise on screen by the rotation in radians: at a
                    // quarter turn, corner (-h, h) moves to (h, h). All four keep the centre's
                    // depth, so the quad stays parallel to the view plane.
                    corners[c] = Vector3f(P.x + a * k + b * s, P.y - a * s + b * k, P.z);
                }
                break;
            }
            case kParticleHorizontalBillboard:
            case kParticleVerticalBillboard:
            {
                // This quad can tilt away from the viewer, so the size limit is taken half a
                // diagonal farther out than the centre. A particle of size 2 at depth -10 is
                // limited as if it were at about -11.41.
                const float h = halfSize(P.z - 0.70710677F * particle.size, particle.size);
                const Vector3f x = (axisX * k + axisY * s) * h;
                const Vector3f y = (axisY * k - axisX * s) * h;
                corners[0] = toCamera.MultiplyPoint3(p - x + y);
                corners[1] = toCamera.MultiplyPoint3(p + x + y);
                corners[2] = toCamera.MultiplyPoint3(p + x - y);
                corners[3] = toCamera.MultiplyPoint3(p - x - y);
                break;
            }
            default:
            {
                // Both stretch modes work from the velocity relative to a share of the camera's
                // own. The particle's rotation has no effect in them.
                const Vector3f u = particle.velocity - cameraVelocity * cameraVelocityScale;
                const float u2 = SqrMagnitude(u);
                // The length of d is speed * velocityScale + lengthScale * size. Speed 4, scales
                // 0.5 and 2 and size 1 give 4 * (0.5 + 2 / 4) = 4. A particle with almost no speed
                // gets no length.
                const Vector3f d = u2 > Vector3f::epsilon ? u * (velocityScale + lengthScale * particle.size / sqrtf(u2))
                                                          : Vector3f(0, 0, 0);
                Vector3f e;
                Vector3f Q;
                if (renderMode == kParticleForwardStretch)
                {
                    Q = toCamera.MultiplyPoint3(p + d);
                    const float h = halfSize(Q.z, particle.size);
                    float dx = Q.x - P.x, dy = Q.y - P.y;
                    // Movement along the view ray has no direction on screen, so x is taken as the
                    // direction and the width then runs along y.
                    if (dx * dx + dy * dy < Vector3f::epsilon)
                    {
                        dx = 1.0F;
                        dy = 0.0F;
                    }
                    const float length = sqrtf(dx * dx + dy * dy);
                    e = Vector3f(-dy * h / length, dx * h / length, 0.0F);
                }
                else
                {
                    Q = toCamera.MultiplyPoint3(p - d);
                    const float h = halfSize(Q.z, particle.size);
                    // The camera sits at the origin, so this normal of the plane through the
                    // camera and both ends is perpendicular to the streak and to the line of
                    // sight. P = (0, 0, -10) and Q = (-2, 0, -10) give (0, -20, 0), a width along
                    // y. A zero normal collapses the quad.
                    const Vector3f n = Cross(P, P - Q);
                    const float length = sqrtf(n.x * n.x + n.y * n.y);
                    e = length > 0.0F ? Vector3f(n.x * h / length, n.y * h / length, 0.0F) : Vector3f(0, 0, 0);
                }
                // Corners 0 and 3 lie at the particle and 1 and 2 at the far end of the streak, so
                // u runs along the streak and v across it.
                corners[0] = Vector3f(P.x + e.x, P.y + e.y, P.z);
                corners[1] = Vector3f(Q.x + e.x, Q.y + e.y, Q.z);
                corners[2] = Vector3f(Q.x - e.x, Q.y - e.y, Q.z);
                corners[3] = Vector3f(P.x - e.x, P.y - e.y, P.z);
                break;
            }
        }

        UVQuad uv = {0.0F, 0.0F, 1.0F, 1.0F};
        if (!m_UVFrames.empty())
        {
            float t = particle.energy / particle.startEnergy;
            // The share of life left, held to 0 to 1. NaN, as from 0 / 0, fails both comparisons
            // and becomes 1, the start of life.
            t = t >= 0.0F ? std::min(t, 1.0F) : (t < 0.0F ? 0.0F : 1.0F);
            const int64_t index = int64_t((1.0F - t) * frameTotal);
            // The modulo repeats the frames for more than one cycle. It also wraps the end of
            // life, where the index equals the total: index 8 of 8 frames is frame 0 again.
            const Rectf& frame = m_UVFrames[uint32_t(index) % uint32_t(m_UVFrames.size())];
            uv = {frame.x, frame.y, frame.x + frame.width, frame.y + frame.height};
        }
        ColorRGBA32 color = particle.color;
        if (swapColors)
            std::swap(color.r, color.b);
        WriteQuad(out, corners, color, uv);
    }
    // Writing ends here: the chunk is released with its vertex count before DrawChunk uses it.
    vbo.ReleaseChunk(chunk, vertexCount, 0);

    // The corners are already in camera space, so the view transform must not be applied to them a
    // second time.
    device.SetViewMatrix(Matrix4x4f::identity);
    if (const ShaderPropertySheet* properties = GetCustomProperties())
        device.SetShaderPropertiesShared(*properties);
    {
        PROFILER_AUTO(gSubmitVBO);
        // Looked up per draw: the manager may release its formats between frames.
        MeshVertexFormat* format = GetMeshVertexFormatManager().GetDefault(kQuadChannels);
        vbo.DrawChunk(chunk, channels, kQuadChannels, format != nullptr ? format->GetVertexDeclaration(kQuadChannels, nullptr) : nullptr,
                      nullptr);
        gpu_time_sample();
    }
    device.SetViewMatrix(view);
}

namespace
{
    // The stored grid of texture frames.
    struct StoredUVAnimation
    {
        // References to the renderer's own members, so reading through this temporary object fills
        // the renderer directly.
        int& xTile;
        int& yTile;
        float& cycles;
        static const char* GetTypeString() { return "UVAnimation"; }
        static bool MightContainPPtr() { return false; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            const TransferMetaFlags shown = TransferMetaFlags(2048);
            transfer.Transfer(xTile, "x Tile", shown);
            transfer.Transfer(yTile, "y Tile", shown);
            transfer.Transfer(cycles, "cycles", shown);
        }
    };
}

template<class TransferFunction>
void ParticleRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    const TransferMetaFlags shown = TransferMetaFlags(2048);
    transfer.Transfer(cameraVelocityScale, "m_CameraVelocityScale");
    // The stored names are what existing data is matched by, so this one has to stay although the
    // field holds the whole render mode.
    transfer.Transfer(renderMode, "m_StretchParticles", shown);
    transfer.Transfer(lengthScale, "m_LengthScale", shown);
    transfer.Transfer(velocityScale, "m_VelocityScale");
    transfer.Transfer(maxParticleSize, "m_MaxParticleSize");
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        // Older data had a single row of frames.
        int frames = m_XTile;
        transfer.Transfer(frames, "m_AnimatedTextureCount");
        // The single row becomes the x tiles; the y tiles and cycles keep the values they had
        // before the read.
        m_XTile = frames;
    }
    else
    {
        StoredUVAnimation animation{m_XTile, m_YTile, m_Cycles};
        transfer.Transfer(animation, "UV Animation");
    }
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleRenderer)

NORVO_DEFINE_CLASS_REGISTRATION(ParticleRenderer)
