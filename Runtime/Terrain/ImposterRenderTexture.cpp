/*
 * Draws a picture of each tree prototype side by side into one strip texture, seen from the
 * viewer's direction, for use on billboards. The constructor fixes the layout, the texture and a
 * disabled camera; UpdateImposters then redraws the strip when the viewer's pitch or yaw has
 * changed enough, calling UpdateImposter for each area. The last drawn angles are the shared
 * state: they decide whether to redraw and feed the billboard factors, so those factors match the
 * pictures in the texture rather than the viewer's present angle.
 */
#include "Runtime/Terrain/ImposterRenderTexture.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/PassSelection.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Terrain/TerrainTextures.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    const float kTwoPi = 6.28318530718f;
    const float kTurnThreshold = 0.0017453292f; // 0.1 degree

    int NextPowerOfTwo(int value)
    {
        int power = 1;
        // Values of one or less give 1. The bound stops the doubling at 1 << 30, since one more
        // shift would overflow int.
        while (power < value && power < (1 << 30))
            power <<= 1;
        return power;
    }

    // d wrapped into (-pi, pi].
    float WrappedDifference(float d)
    {
        // The floor brings the difference into one turn from zero, for negative input too: -0.1
        // becomes about 6.18, and the next line takes it back to -0.1.
        d -= kTwoPi * std::floor(d / kTwoPi);
        return d > float(M_PI) ? d - kTwoPi : d;
    }

    Transform* TransformOf(const Camera& camera)
    {
        Norvo::GameObject* gameObject = camera.GetGameObjectPtr();
        return gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    }
}

namespace
{
    // A prefab whose mesh has no size has the aspect 0 / 0: it takes no
    // share instead of making the whole strip NaN.
    float PictureAspect(float aspect)
    {
        // Pictures wider than they are high are held to a square, so one takes at most
        // kPictureHeight texels plus its spare one.
        return std::isnan(aspect) ? 0.0f : std::min(aspect, 1.0f);
    }
}

// Areas are fractions of the strip, so they stay in proportion when the width moves to a power of
// two. With no prototypes the total is 0, the width returned is 0 and nothing is divided by the
// total.
int ImposterRenderTexture::ComputeLayout(const float* aspects, size_t count, Rectf* areas)
{
    float total = 0.0f;
    for (size_t i = 0; i < count; ++i)
        total += PictureAspect(aspects[i]) * float(kPictureHeight) + 1.0f;
    // The nearer power of two, ties going up, then at most the limit.
    const int w0 = int(std::min(total, float(1 << 30)) + 0.5f);
    const int p = NextPowerOfTwo(w0);
    // A w0 of 300 lies 44 above 256 and 212 below 512, so it gives 256; 384 is equally far from
    // both and gives 512.
    const int width = std::min(w0 - p / 2 < p - w0 ? p / 2 : p, int(kMaxWidth));
    const float texel = 1.0f / float(std::max(width, 1));
    float offset = 0.0f;
    for (size_t i = 0; i < count; ++i)
    {
        const float share = PictureAspect(aspects[i]) * float(kPictureHeight) / total;
        // One texel is left free on either side so that filtering does not pick up the
        // neighbouring picture. A share of two texels or less ends up with no positive width,
        // which UpdateImposter tests for.
        areas[i] = Rectf(offset + texel, 0.0f, share - 2.0f * texel, 1.0f);
        offset += share;
    }
    return width;
}

bool ImposterRenderTexture::HasTurned(float lastPitch, float lastYaw, float pitch, float yaw)
{
    // Infinite angles mean that nothing has been drawn yet.
    if (!std::isfinite(lastPitch) || !std::isfinite(lastYaw))
        return true;
    // Written as a negated "less than" so that a NaN angle, which fails the comparison, counts as
    // a turn. The wrapping makes 359.98 and 0.02 degrees only 0.04 apart.
    return !(std::abs(WrappedDifference(pitch - lastPitch)) < kTurnThreshold &&
             std::abs(WrappedDifference(yaw - lastYaw)) < kTurnThreshold);
}

void ImposterRenderTexture::ComputeBillboardParams(float pitch, float& angleFactor, float& fadeFactor)
{
    float degrees = pitch * 0.5f / float(M_PI) * 360.0f;
    // A slight upward tilt may arrive as nearly a full turn: 350 degrees becomes -10.
    if (degrees > 90.0f)
        degrees -= 360.0f;
    angleFactor = 1.0f - std::cos(degrees * kTwoPi / 360.0f);
    float fade = 0.0f;
    if (std::abs(degrees) >= 40.0f)
    {
        // A smooth step from 40 to 90 degrees: at 65, t is 0.5 and so is the fade. Below about 50
        // degrees the curve is under 0.1 and the floor applies.
        const float t = std::clamp((std::abs(degrees) - 40.0f) / 50.0f, 0.0f, 1.0f);
        fade = 3.0f * t * t - 2.0f * t * t * t;
    }
    fadeFactor = fade > 0.1f ? fade : 0.1f;
}

ImposterRenderTexture::ImposterRenderTexture(const TreeDatabase& trees)
    : m_Trees(trees), m_Areas(kMemTerrain), m_LastPitch(std::numeric_limits<float>::infinity()),
      m_LastYaw(std::numeric_limits<float>::infinity()), m_CameraMatrix(Matrix4x4f::CreateIdentity())
{
    if (!GetGraphicsCaps().supportsRenderTextures)
        return;
    m_Supported = true;
    const dynamic_array<TreeDatabase::Prototype>& prototypes = trees.GetPrototypes();
    dynamic_array<float> aspects(kMemTempAlloc);
    for (const TreeDatabase::Prototype& prototype : prototypes)
        aspects.push_back(prototype.widthToHeight);
    // One entry for each prototype, in the same order, so an index serves both arrays.
    m_Areas.resize_initialized(prototypes.size(), Rectf(0.0f, 0.0f, 0.0f, 0.0f));
    const int width = ComputeLayout(aspects.data(), aspects.size(), m_Areas.data());

    m_Texture = CreateObjectFromCode<RenderTexture>(kAwakeCreatedByCode, kMemBaseObject, [&](RenderTexture& texture) {
        texture.SetHideFlags(TerrainTextures::kHideAndDontSave);
        texture.SetName("Tree Imposter Texture");
        // An empty strip (no prototypes) still gets a valid texture.
        texture.SetWidth(std::max(width, 1));
        texture.SetHeight(kPictureHeight);
        texture.SetColorFormat(kRTFormatARGB32);
        texture.SetDepthFormat(kDepthFormat16);
        texture.SetMipMap(true);
        texture.SetMipMapBias(-1.0f);
        texture.SetSRGBReadWrite(false);
    });
    m_TextureID = m_Texture->GetInstanceID();

    Norvo::GameObject& gameObject =
        CreateGameObjectWithHideFlags("Imposter Camera", true, TerrainTextures::kHideAndDontSave, "Transform", "Camera", nullptr);
    // Stored before the camera component is checked, so the destructor finds the object even if
    // the constructor returns early.
    m_CameraObjectID = gameObject.GetInstanceID();
    m_Camera = static_cast<Camera*>(gameObject.QueryComponentImplementation(Camera::kClassID));
    if (m_Camera == nullptr)
        return;
    m_Camera->SetTargetTexture(m_Texture);
    m_Camera->SetClearFlags(Camera::kSolidColor);
    // Zero alpha leaves the area around a tree transparent.
    m_Camera->SetBackgroundColor(ColorRGBAf(0.2f, 0.2f, 0.2f, 0.0f));
    m_Camera->SetOrthographic(true);
    // It draws only what is drawn explicitly, and never by itself.
    m_Camera->SetCullingMask(0);
    m_Camera->SetEnabled(false);
}

ImposterRenderTexture::~ImposterRenderTexture()
{
    // The objects are looked up by instance ID because they may have been destroyed already. The
    // camera goes before the texture it renders into.
    if (Object* gameObject = Object::IDToPointer(m_CameraObjectID))
        DestroyObjectHighLevel(gameObject);
    if (m_SecondTarget != nullptr)
        DestroySingleObject(m_SecondTarget);
    if (Object* texture = Object::IDToPointer(m_TextureID))
        DestroySingleObject(texture);
}

void ImposterRenderTexture::GetBillboardParams(float& angleFactor, float& fadeFactor) const
{
    // Before the first drawing the pitch is infinite; level view is used instead, giving factors
    // of 0 and 0.1.
    ComputeBillboardParams(std::isfinite(m_LastPitch) ? m_LastPitch : 0.0f, angleFactor, fadeFactor);
}

bool ImposterRenderTexture::UpdateImposters(const Camera& camera)
{
    Transform* viewer = TransformOf(camera);
    Transform* own = m_Camera != nullptr ? TransformOf(*m_Camera) : nullptr;
    if (!m_Supported || viewer == nullptr || own == nullptr || m_Texture == nullptr)
        return false;
    const Vector3f euler = QuaternionToEuler(viewer->GetRotation(), math::kRotationOrderZXY);
    const float pitch = euler.x, yaw = euler.y;
    // A texture that lost its device surfaces is drawn again whatever the turn.
    if (m_Texture->IsCreated() && !HasTurned(m_LastPitch, m_LastYaw, pitch, yaw))
    {
        ++m_QuietFrames;
        return false;
    }

    if (GfxDevice* device = GetGfxDevicePtr())
        if (!device->IsInsideFrame())
            device->BeginFrame();
    m_LastPitch = pitch;
    m_LastYaw = yaw;
    // The angles are in radians and the setter takes degrees. Roll is left at zero, so the trees
    // stay upright in their pictures when the viewer tilts sideways.
    own->SetLocalEulerAngles(Vector3f(pitch * 57.295776f, yaw * 57.295776f, 0.0f), math::kRotationOrderZXY);
    // Taken before UpdateImposter moves the camera for each prototype; the rotation is the one
    // shared by all pictures.
    m_CameraMatrix = m_Camera->GetCameraToWorldMatrix();

    RenderManager& renderManager = GetRenderManager();
    Camera* previous = renderManager.GetCurrentCameraPtr();
    RenderTexture* previousTarget = RenderTexture::GetActive();
    // The last picture of an earlier update left the camera with its own small area and clearing
    // turned off. Without this reset the clear below would not wipe the whole strip.
    m_Camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    m_Camera->SetClearFlags(Camera::kSolidColor);
    renderManager.SetCurrentCamera(m_Camera);
    ShaderPassContext& context = *g_SharedPassContext;
    m_Camera->SetupRender(context, 2);
    m_Camera->ClearNoSkybox(false);
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetupAmbient();
    // The areas date from construction while the prototypes are read anew, so the smaller count
    // keeps the index valid in both.
    const size_t count = std::min(m_Areas.size(), m_Trees.GetPrototypes().size());
    for (size_t i = 0; i < count; ++i)
        UpdateImposter(m_Areas[i], i);
    renderManager.SetCurrentCamera(previous);
    // Without a camera to set up again, the target drawn to before stays
    // active rather than the strip, which may be released under it.
    RenderTexture::SetActive(previousTarget);
    if (previous != nullptr)
        previous->StandaloneSetup(context);
    return false;
}

void ImposterRenderTexture::UpdateImposter(const Rectf& area, size_t prototypeIndex)
{
    const TreeDatabase::Prototype& prototype = m_Trees.GetPrototypes()[prototypeIndex];
    Mesh* mesh = prototype.mesh;
    Transform* own = TransformOf(*m_Camera);
    // A prototype without size has no share of the strip and nothing to
    // picture; its 0 / 0 aspect would leave the camera's projection NaN.
    if (prototype.billboardMaterials.empty() || mesh == nullptr || own == nullptr || !(area.width > 0.0f))
        return;
    const float height = prototype.boundsHeight, width = prototype.billboardWidth;
    // Looking at the mesh's centre from the drawing camera's direction.
    own->SetPosition(Vector3f(0.0f, prototype.topHeight - height * 0.5f, 0.0f));
    const Vector3f forward = own->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f));
    // With a height of 10 and a width of 6 the camera backs off 32 units. The projection is
    // orthographic, so the distance does not affect the picture's size; it only keeps the mesh in
    // front of the camera.
    own->SetPosition(own->GetPosition() - forward * (2.0f * (height + width)));
    // The whole texture was cleared once; each picture keeps the others.
    m_Camera->SetClearFlags(Camera::kDontClear);
    m_Camera->SetNormalizedViewportRect(area);
    m_Camera->SetAspect(PictureAspect(prototype.widthToHeight));
    // Half the larger dimension, to go with the limited aspect: a tree 12 wide and 8 high gets a
    // square view of 12 by 12 and is not cut off at the sides.
    m_Camera->SetOrthographicSize(std::max(width, height) * 0.5f);
    ShaderPassContext& context = *g_SharedPassContext;
    // Set up again for each picture, after the position, area and projection above have been
    // changed, so that the drawing uses them.
    m_Camera->SetupRender(context, 2);
    for (size_t k = 0; k < prototype.billboardMaterials.size(); ++k)
    {
        Norvo::Material* material = prototype.billboardMaterials[k];
        // Skipped in place, because k is also the index handed to DrawMesh and has to stay in step
        // with the material.
        if (material == nullptr)
            continue;
        const int passes = material->GetPassCount();
        for (int p = 0; p < passes; ++p)
        {
            if (!CheckShouldRenderPass(p, *material))
                continue;
            if (const ChannelAssigns* channels = material->SetPassSlow(p, context, 0, false))
                DrawUtil::DrawMesh(*channels, *mesh, Vector3f(0.0f, 0.0f, 0.0f), Quaternionf::identity(), int(k));
        }
    }
}
