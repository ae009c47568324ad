/*
 * Draws the shape a light covers on screen, as a mesh or as a quad, and picks the cookie texture
 * for its material. InitLightMeshes has to run first, because the meshes are found through IDs it
 * stores; without it the point and spot shapes are not drawn. Meshes and the default cookie are
 * looked up on each use, so no pointer outlives an unloaded object.
 */
#include "Runtime/Camera/RenderLoops/LightGeometry.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"

namespace
{
    enum LightMesh { kIcosahedron, kIcosphere, kPyramid, kLightMeshCount };
    const char* const kLightMeshNames[kLightMeshCount] = {"icosahedron.fbx", "icosphere.fbx", "pyramid.fbx"};
    // Zero means that no mesh has been found yet.
    int s_LightMeshIDs[kLightMeshCount] = {};

    // A point light covering more than this much of the viewport's height
    // gets the finer sphere.
    const float kIcosphereScreenHeight = 0.25F;

    // Tries the objects in memory first and reads from the persistent manager only if the object
    // is not there, so an unloaded mesh can come back under the same ID.
    Object* ResolveInstanceID(int instanceID)
    {
        if (instanceID == 0)
            return nullptr;
        Object* object = Object::IDToPointer(instanceID);
        return object != nullptr ? object : ReadObjectFromPersistentManager(instanceID);
    }

    Mesh* GetLightMesh(LightMesh which)
    {
        return static_cast<Mesh*>(ResolveInstanceID(s_LightMeshIDs[which]));
    }

    // Asked for on every use: a kept pointer would dangle once the render
    // settings' cookie is unloaded.
    Texture2D* DefaultSpotCookie()
    {
        RenderSettings* settings = GetRenderSettingsPtr();
        return settings != nullptr ? settings->GetDefaultSpotCookie() : nullptr;
    }
}

// Can be called again: a mesh that still resolves is kept, and one that was not found is asked for
// once more.
void InitLightMeshes()
{
    for (int which = 0; which < kLightMeshCount; ++which)
    {
        if (ResolveInstanceID(s_LightMeshIDs[which]) != nullptr)
            continue;
        Object* mesh = GetBuiltinResourceManager().GetResource(Mesh::kClassID, kLightMeshNames[which]);
        s_LightMeshIDs[which] = mesh != nullptr ? mesh->GetInstanceID() : 0;
    }
}

// Takes the corners in viewport coordinates. The depth z shapes only the rays, while the quad
// itself is drawn at depth 0.
void RenderFullScreenQuad(const RenderLoopContext& context, const ChannelAssigns* channels, float x0, float x1, float y0,
                          float y1, float z)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    // Restores the device's view and projection on return, as the orthographic matrix below
    // replaces them.
    DeviceViewProjMatricesState savedMatrices(*device);
    const Camera& camera = *context.m_Camera;
    // Goes around the rectangle; a row by row order would make the quad cross itself.
    const float corners[4][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    Vector3f rays[4];
    for (int i = 0; i < 4; ++i)
        rays[i] = camera.ViewportToCameraPoint(Vector3f(corners[i][0], corners[i][1], z));
    LoadFullScreenOrthoMatrix(0.0F, camera.GetFar(), true, *device);
    device->ImmediateBegin(kPrimitiveQuads, channels);
    for (int i = 0; i < 4; ++i)
    {
        // The normal carries the camera-space ray of the corner, so it is interpolated across the
        // quad. It has to be set before its vertex.
        device->ImmediateNormal(rays[i].x, rays[i].y, rays[i].z);
        device->ImmediateVertex(corners[i][0], corners[i][1], 0.0F);
    }
    device->ImmediateEnd();
}

// Needs a camera and shared light data. The position serves point lights, localToWorld serves
// spots, and the channels serve the quad alone, which is also used for light types other than
// these two.
void RenderLightGeom(const RenderLoopContext& context, const ActiveLight& light, const Vector3f& position,
                     const Matrix4x4f& localToWorld, bool asQuad, const ChannelAssigns* channels)
{
    const SharedLightData& data = *light.lightData;
    const float range = data.m_Range;
    const float nearPlane = context.m_Camera->GetProjectionNear();
    ChannelAssigns meshChannels;
    const bool numbered = GetGraphicsCaps().usesHighVertexComponents;
    meshChannels.Bind(kShaderChannelVertex, numbered ? kVertexCompAttrib0 : kVertexCompVertex);
    meshChannels.Bind(kShaderChannelNormal, numbered ? VertexComponent(kVertexCompAttrib0 + 1) : kVertexCompNormal);

    Matrix4x4f matrix;
    Mesh* mesh = nullptr;
    if (!asQuad && data.m_Type == kLightPoint)
    {
        matrix.SetTranslate(position);
        matrix.Scale(Vector3f(range, range, range));
        mesh = GetLightMesh(light.screenRect.height > kIcosphereScreenHeight ? kIcosphere : kIcosahedron);
    }
    else if (!asQuad && data.m_Type == kLightSpot)
    {
        // Dividing by the cotangent widens the pyramid with the angle: a range of 10 and a
        // cotangent of 2 give a side scale of 5.
        const float side = range / data.m_SpotCotangent;
        matrix = localToWorld;
        matrix.Scale(Vector3f(side, side, range));
        mesh = GetLightMesh(kPyramid);
    }
    else
    {
        const Rectf& rect = light.screenRect;
        // The rays end slightly beyond the near plane, at 1.001 times its distance.
        RenderFullScreenQuad(context, channels, rect.x, rect.x + rect.width, rect.y, rect.y + rect.height,
                             nearPlane * 1.001F);
        return;
    }
    if (mesh != nullptr)
        DrawUtil::DrawMesh(meshChannels, *mesh, matrix, -1);
}

// Returns the texture even without a material to set it on. The result is null if the light has no
// cookie and there are no render settings to give a default.
Texture* AssignCookieToMaterial(const SharedLightData& light, Norvo::Material* material)
{
    // Initialised once, on the first call, and shared by later ones.
    static const Prismal::FastPropertyName cookieName = [] {
        Prismal::FastPropertyName name;
        name.Init("_LightTexture0");
        return name;
    }();
    Texture* texture = light.m_Cookie;
    if (texture == nullptr)
        texture = DefaultSpotCookie();
    if (material != nullptr)
        material->SetTexture(cookieName, texture);
    return texture;
}
