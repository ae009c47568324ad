/*
 * Builds the list of lights to render with, in stages that must run in order. FindActiveLights
 * splits the scene's lights into directional ones and local ones with bounding spheres, and
 * AddDirectionalLights puts the former into the result. CullLocalLights tests the spheres in
 * parallel jobs that leave visible and off-screen index lists, fades and screen rectangles; once
 * its fence has completed, AddActiveLocalLights appends the local lights from them. Spheres,
 * shadow flags and screen rectangles share the local light's index, while fades follow the slots
 * of the off-screen list.
 */
#include "Runtime/Camera/ActiveLightCulling.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/PerObjectLightCulling.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Geometry/BoundingUtils.h"
#include "Runtime/Geometry/PlaneCulling.h"
#include "Runtime/Interfaces/IUmbra.h"
#include "Runtime/Jobs/BlockRangeJob.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Umbra/UmbraCullingRecords.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    ProfilerInformation gFindActiveLights("FindActiveLights", kGroupRender);
    ProfilerInformation gAddDirectionalLights("AddDirectionalLights", kGroupRender);
    ProfilerInformation gCullLocalLights("FrustumAndOcculusionCullLocalLights", kGroupRender);
    ProfilerInformation gCullLightFrustumLocal("CullLightFrustumLocal", kGroupRender);
    ProfilerInformation gOcclusionCullLight("OcclusionAndConnectivityCullLight", kGroupRender);
    ProfilerInformation gCullLocalLightsCombine("FrustumAndOcculusionCullLocalLightsCombine", kGroupRender);
    ProfilerInformation gAddActiveLocalLights("AddActiveLocalLights", kGroupRender);
    ProfilerInformation gFindBrightestDirectionalLight("FindBrightestDirectionalLight", kGroupRender);

    // Passed as the minimum range size when CullLocalLights splits the spheres, so a handful of
    // lights is not spread over many jobs.
    const int kMinLightsPerCullingJob = 16;
    // In units of the whole screen, where 1 is its full width or height. AddActiveLocalLights
    // drops a light whose rectangle is this thin in either direction.
    const float kMinScreenRectSize = 1e-5f;

    // The weights add up to 1, so a white light's luminance equals its intensity. Colour (1, 0.5,
    // 0) at intensity 2 gives (0.3 + 0.295) * 2 = 1.19.
    float LightLuminance(const SharedLightData& light)
    {
        const ColorRGBAf& c = light.m_Color;
        return (0.3f * c.r + 0.59f * c.g + 0.11f * c.b) * light.m_Intensity;
    }

    bool HasShadows(const SharedLightData& light) { return light.m_Shadows.m_Type != 0; }

    // 0 is a light that is not lightmapped, 1 a lightmapped one whose mode is realtime only, and 2
    // an area light or any other lightmapped one. FindActiveLights drops the lights of state 2, so
    // those it passes on are 0 or 1, and SetupActiveLocalLight treats 1 specially.
    int BakedStateOf(const SharedLightData& light)
    {
        if (light.m_Type == kLightArea)
            return 2;
        if (!light.m_ActuallyLightmapped)
            return 0;
        return light.m_Lightmapping == kLightmappingRealtimeOnly ? 1 : 2;
    }

    // Fully baked lights never light anything at run time.
    bool IsBakedAway(const SharedLightData& light)
    {
        return light.m_ActuallyLightmapped && light.m_Lightmapping != kLightmappingRealtimeOnly;
    }

    // The tests every active light passes apart from the camera's mask.
    bool CanBeActive(const Light& light)
    {
        const SharedLightData& data = light.GetLightData();
        return data.m_Type != kLightArea && !IsBakedAway(data) && data.m_Intensity >= 0.001f &&
               IsLightValidToRender(light);
    }

    // Shared by directional and local lights. It leaves bounds, screen rectangle, fade and shadow
    // range alone, so each caller must set those itself.
    void FillCommonFields(const Light& owner, ActiveLight& out)
    {
        out.lightData = owner.AcquireSharedLightData();
        const SharedLightData& light = *out.lightData;
        out.shadowedLight = nullptr;
        out.bakedState = BakedStateOf(light);
        out.cullingMask = light.m_CullingMask;
        out.hasCookie = light.m_HasCookie;
        out.renderMode = light.m_RenderMode;
        out.lightType = light.m_Type;
        out.luminance = LightLuminance(light);
    }

    void SetupDirectionalLight(const Light& light, ActiveLight& out)
    {
        FillCommonFields(light, out);
        const float inf = std::numeric_limits<float>::infinity();
        // Set whether or not the light casts shadows; a directional light has no position whose
        // distance could rule them out.
        out.insideShadowRange = true;
        out.onScreen = true;
        // Infinite extents make the bounds reach everywhere, and the full rectangle below covers
        // the whole screen, so a directional light is never limited by place.
        out.bounds = AABB(Vector3f::zero, Vector3f(inf, inf, inf));
        out.screenRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
        out.offScreen = false;
        out.fade = 1.0f;
    }

    // Index of the brightest light that is not "not important", -1 for none.
    int FindMainLight(const Light* const* lights, unsigned long count)
    {
        // The index doubles as the "none yet" mark, so the first eligible light is taken even with
        // a score of 0. The comparison is strict, so of two equal scores the earlier light wins.
        int best = -1;
        float bestScore = 0.0f;
        for (unsigned long i = 0; i < count; ++i)
        {
            const SharedLightData& data = lights[i]->GetLightData();
            if (data.m_RenderMode == kLightRenderModeNotImportant)
                continue;
            const float score = LightBrightnessScore(data);
            if (best < 0 || score > bestScore)
            {
                best = int(i);
                bestScore = score;
            }
        }
        return best;
    }

    // Signed distance from the plane. With an eye at z = 5 looking along +z, a point at z = 12
    // gives 12 - 5 = 7, and points behind the eye give negative values.
    float DepthAlong(const Plane& plane, const Vector3f& point) { return Dot(plane.normal, point) + plane.distance; }

    // The old and new places can overlap, for instance when 16 entries move from 16 to 15, so this
    // needs memmove and not memcpy.
    void MoveDown(int* indices, int to, int from, int count)
    {
        if (to != from && count > 0)
            std::memmove(indices + to, indices + from, sizeof(int) * size_t(count));
    }
}

float LightBrightnessScore(const SharedLightData& light)
{
    const float score = LightLuminance(light);
    // Strongly favours shadow casters as the main light: a white one of intensity 1 scores 16, so
    // an unshadowed white light must exceed intensity 16 to beat it.
    return HasShadows(light) ? score * 16.0f : score;
}

bool IsLightValidToRender(const Light& light)
{
    const SharedLightData& data = light.GetLightData();
    switch (data.m_Type)
    {
        case kLightPoint:
            // Written as "at least" rather than "not below", so a NaN range is refused as well.
            return data.m_Range >= 1e-8f;
        case kLightSpot:
            return data.m_Range >= 0.001f && data.m_SpotAngle >= 0.001f;
        default:
            return true;
    }
}

void FindActiveLights(dynamic_array<const Light*>& dirLights, dynamic_array<const Light*>& localLights,
                      dynamic_array<Vector4f>& spheres, dynamic_array<uint32_t>& shadowFlags,
                      const ShadowCullData& cullData)
{
    PROFILER_AUTO(gFindActiveLights);
    // Without a camera every mask bit is set, yet a light whose own mask is 0 is still skipped,
    // since the AND stays 0.
    const uint32_t cameraMask = cullData.camera != nullptr ? cullData.camera->GetCullingMask() : ~0u;
    for (const ListNode<Light>& node : GetLightManager().GetAllLights())
    {
        const Light* light = node.GetData();
        const SharedLightData& data = light->GetLightData();
        if (data.m_Type == kLightArea || IsBakedAway(data) || (data.m_CullingMask & cameraMask) == 0 ||
            data.m_Intensity < 0.001f || !IsLightValidToRender(*light))
            continue;
        switch (data.m_Type)
        {
            case kLightDirectional:
                dirLights.push_back(light);
                break;
            case kLightSpot:
            case kLightPoint:
            {
                // A spot's far corners lie further away than its range, so the sphere around its
                // apex is widened: range 10 with an inverse cosine of 1.25 gives radius 12.5.
                const float radius = data.m_Type == kLightPoint ? data.m_Range : data.m_Range * data.m_SpotInverseCosine;
                // The three arrays grow together, so one index means the same light in all of
                // them; a push left out here would shift all later lights.
                localLights.push_back(light);
                spheres.push_back(Vector4f(data.m_LocalToWorld.GetPosition(), radius));
                shadowFlags.push_back(HasShadows(data) ? 1u : 0u);
                break;
            }
            default:
                // Area lights were skipped above, so only a type unknown to this switch gets here.
                // It is reported and added to neither list.
                ErrorStringObject("Unsupported light type", light);
                break;
        }
    }
}

void AddDirectionalLights(const Light* const* lights, unsigned long count, ActiveLights& activeLights)
{
    PROFILER_AUTO(gAddDirectionalLights);
    activeLights.hasShadowedDirLight = false;
    // The main light goes first in the list and the others follow in their input order. With only
    // "not important" lights there is no main light, but they are all still added.
    const int main = FindMainLight(lights, count);
    activeLights.hasMainLight = main >= 0;
    if (main >= 0)
    {
        activeLights.lights.push_back(ActiveLight());
        SetupDirectionalLight(*lights[main], activeLights.lights.back());
    }
    for (unsigned long i = 0; i < count; ++i)
    {
        const SharedLightData& data = lights[i]->GetLightData();
        // Tested before the main light is skipped, so that its shadows count too.
        if (HasShadows(data))
            activeLights.hasShadowedDirLight = true;
        if (int(i) == main)
            continue;
        activeLights.lights.push_back(ActiveLight());
        SetupDirectionalLight(*lights[i], activeLights.lights.back());
    }
    // Takes the size of the whole list, so it equals the number of directional lights only if the
    // list was empty on entry. It also marks where the local lights will start.
    activeLights.dirLightCount = int(activeLights.lights.size());
}

void CullLocalLights(JobFence& fence, const JobFence& dependsOn, const SceneCullingParameters& parameters,
                     const dynamic_array<Vector4f>& spheres, const dynamic_array<uint32_t>& shadowFlags,
                     IndexList& visible, IndexList& offScreen, dynamic_array<float>& fades,
                     dynamic_array<LightScreenInfo>& screenInfos, const Light* const* localLights,
                     const ShadowCullData& cullData)
{
    // With no spheres nothing is scheduled: the fence and both index lists stay as the caller
    // passed them, so their sizes must already be right for that case.
    if (spheres.empty())
        return;
    // The job data holds pointers to the caller's arrays and parameters, not copies. They must
    // stay alive and must not be resized until the fence has completed. The index lists, fades and
    // screen infos need room for one entry per sphere, as the jobs write by light index.
    LocalLightCullJobData* data = NORVO_NEW_ALIGNED(LocalLightCullJobData, kMemTempJobAlloc, 16)();
    data->cullingParameters = &parameters;
    data->lightSpheres = spheres.data();
    data->lightCount = int(spheres.size());
    data->shadowFlags = shadowFlags.data();
    data->localLights = localLights;
    data->shadowCullData = &cullData;
    data->visibleLights = &visible;
    data->offScreenLights = &offScreen;
    data->offScreenFades = fades.data();
    data->screenInfos = screenInfos.data();
    // Each range is a separate slice of the light indices, and a job writes its results only
    // inside its own slice, which lets the jobs share the output arrays without locking.
    data->rangeCount = ConfigureBlockRangesWithMinIndicesPerJob(data->ranges, data->lightCount, kMinLightsPerCullingJob);
    // The combine function runs after all ranges are done. It also frees the job data, so nothing
    // may touch that afterwards.
    ScheduleJobForEachDependsInternal(
        fence, [](void* d, unsigned r) { FrustumAndOcculusionCullLocalLightsJob(static_cast<LocalLightCullJobData*>(d), r); },
        data, data->rangeCount, dependsOn,
        [](void* d) { FrustumAndOcculusionCullLocalLightsCombineJob(static_cast<LocalLightCullJobData*>(d)); });
}

void FrustumAndOcculusionCullLocalLightsJob(LocalLightCullJobData* data, unsigned rangeIndex)
{
    PROFILER_AUTO(gCullLocalLights);
    BlockRange& range = data->ranges[rangeIndex];
    const SceneCullingParameters& parameters = *data->cullingParameters;
    int visibleCount = 0, offScreenCount = 0;
    {
        PROFILER_AUTO(gCullLightFrustumLocal);
        const int start = int(range.startIndex);
        for (int i = start; i < start + int(range.rangeSize); ++i)
        {
            LightScreenInfo& info = data->screenInfos[i];
            // Cleared for each light first, so one that fails the frustum test or gets no bounds
            // does not keep an old result. The rectangle means something only when this is true.
            info.valid = false;
            const Vector4f& sphere = data->lightSpheres[i];
            const float d = PointDistanceToFrustum(sphere, parameters.cullingPlanes, parameters.cullingPlaneCount);
            const float radius = sphere.w;
            if (radius > d)
            {
                // Results are packed at the start of the range's own slice. visibleCount never
                // exceeds the number of lights already looked at, so the write stays within the
                // slice.
                data->visibleLights->indices[start + visibleCount++] = i;
                const Light& light = *data->localLights[i];
                const int type = light.GetLightData().m_Type;
                if (type == kLightSpot || type == kLightPoint)
                    info.valid = CalculateLightScreenBounds(*data->shadowCullData, light,
                                                            light.GetLightData().m_LocalToWorld, info.rect);
            }
            else if (2.0f * radius > d)
            {
                data->offScreenLights->indices[start + offScreenCount] = i;
                // Fades from 1 at the edge of the sphere to 0 at twice the radius: radius 10 at
                // distance 15 gives 1 - 5 / 10 = 0.5. This branch needs radius <= d < 2 * radius,
                // which only a positive radius can meet, so the division is never by zero.
                data->offScreenFades[start + offScreenCount] = 1.0f - (d - radius) / radius;
                ++offScreenCount;
            }
        }
    }
    // From here on rangeSize is the number of visible lights and no longer the number of lights to
    // test. Both the occlusion culling and the combine job take it in that sense, so it must be
    // stored before either runs.
    range.rangeSize = unsigned(visibleCount);
    data->offScreenCounts[rangeIndex] = offScreenCount;

    PROFILER_AUTO(gOcclusionCullLight);
    if (IUmbra* umbra = GetIUmbra())
        umbra->OcclusionCullLocalLights(*data, range);
}

void FrustumAndOcculusionCullLocalLightsCombineJob(LocalLightCullJobData* data)
{
    PROFILER_AUTO(gCullLocalLightsCombine);
    IndexList& visible = *data->visibleLights;
    IndexList& offScreen = *data->offScreenLights;
    int visibleTotal = 0, offScreenTotal = 0;
    // Closes the gaps between the slices. If ranges starting at 0 and 16 hold 5 and 3 visible
    // lights, the second group moves from 16 to 5 and the total becomes 8. Ranges must be taken in
    // rising order, so that a group never lands on entries that have yet to move.
    for (int r = 0; r < data->rangeCount; ++r)
    {
        const int start = int(data->ranges[r].startIndex);
        const int visibleCount = int(data->ranges[r].rangeSize);
        const int offScreenCount = data->offScreenCounts[r];
        MoveDown(visible.indices, visibleTotal, start, visibleCount);
        MoveDown(offScreen.indices, offScreenTotal, start, offScreenCount);
        // Fades belong to slots of the off-screen list, so they move exactly as its indices do.
        if (offScreenTotal != start && offScreenCount > 0)
            std::memmove(data->offScreenFades + offScreenTotal, data->offScreenFades + start,
                         sizeof(float) * size_t(offScreenCount));
        visibleTotal += visibleCount;
        offScreenTotal += offScreenCount;
    }
    visible.size = visibleTotal;
    offScreen.size = offScreenTotal;
    NORVO_DELETE(data, kMemTempJobAlloc);
}

bool CalculateLightScreenBounds(const ShadowCullData& cullData, const Light& light, const Matrix4x4f& lightToWorld,
                                Rectf& outRect)
{
    const SharedLightData& data = light.GetLightData();
    // Room for the larger case, the six quads of a point light's cube. A spot uses 16 points: one
    // quad and four triangles.
    Vector3f points[24];
    uint8_t counts[6];
    uint8_t faceCount = 0;
    if (data.m_Type == kLightSpot)
    {
        SpotLightBounds spot;
        CalculateSpotLightBounds(data.m_Range, data.m_SpotCotangent, lightToWorld, spot);
        // The far quad, then one triangle from the apex per side.
        int n = 0;
        for (int k = 1; k <= 4; ++k)
            points[n++] = spot.points[k];
        counts[faceCount++] = 4;
        for (int k = 1; k <= 4; ++k)
        {
            points[n++] = spot.points[0];
            points[n++] = spot.points[k];
            // Wraps from the last corner to the first: k = 4 gives 4 % 4 + 1 = 1, which closes the
            // pyramid.
            points[n++] = spot.points[k % 4 + 1];
            counts[faceCount++] = 3;
        }
    }
    else if (data.m_Type == kLightPoint)
    {
        const Vector3f c = lightToWorld.GetPosition();
        const float r = data.m_Range;
        // Bits 4, 2 and 1 of a corner number choose the positive side in x, y and z, so corner 5
        // is +x, -y, +z. Each face lists its corners so that neighbours differ in one bit, which
        // walks around its edge; in numeric order the outline would cross itself.
        static const int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        Vector3f corners[8];
        for (int k = 0; k < 8; ++k)
            corners[k] = c + Vector3f((k & 4) ? r : -r, (k & 2) ? r : -r, (k & 1) ? r : -r);
        int n = 0;
        for (const auto& face : kFaces)
        {
            for (int corner : face)
                points[n++] = corners[corner];
            counts[faceCount++] = 4;
        }
    }
    // Other light types have no hull to project, so they leave outRect untouched.
    if (faceCount == 0)
        return false;

    const Vector3f n = cullData.viewDir;
    const float c = Dot(cullData.eyePos + n * cullData.projectionNear, n);
    // Lies slightly beyond the camera's near plane, by a margin that grows with the coordinates
    // and the range so that it is not lost in rounding. With c = 10 and range 40 the margin is
    // 0.0001 * 50 = 0.005, so the plane sits at depth 10.005.
    const Plane clip(n, -c - 0.0001f * (std::fabs(c) + data.m_Range));
    MinMaxAABB bounds;
    CalcHullBounds(points, counts, faceCount, clip, cullData.cameraWorldToClip, bounds);
    const Vector3f& lo = bounds.m_Min;
    const Vector3f& hi = bounds.m_Max;
    // Maps clip coordinates from -1..1 to 0..1: x from -0.5 to 0.5 becomes a start of 0.25 and a
    // width of 0.5.
    outRect = Rectf((lo.x + 1.0f) * 0.5f, (lo.y + 1.0f) * 0.5f, (hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f);
    // One direction with extent is enough to succeed. A rectangle that is flat in the other is
    // dropped later by the minimum size test in AddActiveLocalLights.
    return hi.x > lo.x || hi.y > lo.y;
}

void AddActiveLocalLights(const ShadowCullData& cullData, const Light* const* localLights, const Vector4f* spheres,
                          const IndexList& visible, float* fades, IndexList& offScreen, ActiveLights& activeLights,
                          LightScreenInfo* screenInfos)
{
    PROFILER_AUTO(gAddActiveLocalLights);
    LocalLightCullingParameters parameters;
    // Passes through the eye facing along the view, so DepthAlong on it gives the depth in front
    // of the eye.
    parameters.eyePlane = Plane(cullData.viewDir, -Dot(cullData.viewDir, cullData.eyePos));
    // Without a camera these three fields keep the values LocalLightCullingParameters starts out
    // with.
    if (cullData.camera != nullptr)
    {
        parameters.farClip = cullData.camera->GetFar();
        parameters.shadowsPossible = cullData.shadowDistance > cullData.camera->GetNear();
        parameters.cullingMask = cullData.camera->GetCullingMask();
    }
    AddActiveLocalLights(parameters, cullData, spheres, localLights, visible, fades, offScreen, activeLights, screenInfos);
}

void AddActiveLocalLights(const LocalLightCullingParameters& parameters, const ShadowCullData& cullData,
                          const Vector4f* spheres, const Light* const* localLights, const IndexList& visible,
                          float* fades, IndexList& offScreen, ActiveLights& activeLights, LightScreenInfo* screenInfos)
{
    PROFILER_AUTO(gAddActiveLocalLights);
    // The result is ordered as on-screen spots, on-screen points, off-screen spots, off-screen
    // points. The four counts stored below mark where each group ends, so the loops must keep this
    // order.
    const int kinds[2] = {kLightSpot, kLightPoint};
    int offScreenCount = offScreen.size;
    int onScreenCounts[2] = {0, 0};
    for (int k = 0; k < 2; ++k)
        for (int v = 0; v < visible.size; ++v)
        {
            const int i = visible.indices[v];
            const Light& light = *localLights[i];
            if (light.GetLightData().m_Type != kinds[k])
                continue;
            const LightScreenInfo& info = screenInfos[i];
            if (!info.valid)
            {
                // Its screen bounds are unknown: handled as just off screen.
                offScreen.indices[offScreenCount] = i;
                fades[offScreenCount] = 1.0f;
                ++offScreenCount;
                continue;
            }
            // Too small to matter on screen, so the light is left out altogether and not moved to
            // the off-screen list.
            if (info.rect.width <= kMinScreenRectSize || info.rect.height <= kMinScreenRectSize)
                continue;
            activeLights.lights.push_back(ActiveLight());
            SetupActiveLocalLight(parameters, cullData, light, light.GetLightData().m_LocalToWorld, spheres[i], info.rect,
                                  true, 1.0f, i, activeLights.lights.back());
            ++onScreenCounts[k];
        }
    // Stored before the second pass, so the caller's list also includes the lights moved over from
    // the visible one.
    offScreen.size = offScreenCount;
    activeLights.onScreenSpotCount = onScreenCounts[0];
    activeLights.onScreenPointCount = onScreenCounts[1];

    int offScreenCounts[2] = {0, 0};
    for (int k = 0; k < 2; ++k)
        for (int slot = 0; slot < offScreenCount; ++slot)
        {
            const int i = offScreen.indices[slot];
            const Light& light = *localLights[i];
            if (light.GetLightData().m_Type != kinds[k])
                continue;
            activeLights.lights.push_back(ActiveLight());
            SetupActiveLocalLight(parameters, cullData, light, light.GetLightData().m_LocalToWorld, spheres[i],
                                  Rectf(0.0f, 0.0f, 0.0f, 0.0f), false, fades[slot], i, activeLights.lights.back());
            ++offScreenCounts[k];
        }
    activeLights.offScreenSpotCount = offScreenCounts[0];
    activeLights.offScreenPointCount = offScreenCounts[1];
}

void SetupActiveLocalLight(const LocalLightCullingParameters& parameters, const ShadowCullData& cullData,
                           const Light& light, const Matrix4x4f& lightToWorld, const Vector4f& sphere, Rectf screenRect,
                           bool visible, float fade, int localLightIndex, ActiveLight& out)
{
    FillCommonFields(light, out);
    const SharedLightData& data = light.GetLightData();
    out.onScreen = visible;
    out.screenRect = screenRect;
    out.fade = fade;
    out.localLightIndex = localLightIndex;
    out.position = data.m_LocalToWorld.GetPosition();
    out.range = data.m_Range;
    // Follows the visible argument and is not changed again, whereas onScreen can still be cleared
    // further down.
    out.offScreen = !visible;

    const Vector3f center(sphere.x, sphere.y, sphere.z);
    const float e = DepthAlong(parameters.eyePlane, center);
    const float radius = sphere.w;
    const float nearClip = cullData.camera != nullptr ? cullData.camera->GetNear() : cullData.projectionNear;
    const float farClip = cullData.camera != nullptr ? cullData.camera->GetFar() : cullData.projectionFar;
    float nearest = e - radius;
    if (data.m_Type != kLightSpot)
    {
        out.bounds = AABB(center, Vector3f(radius, radius, radius));
        // Widens the sphere before comparing. With near 0.3, depth 12 and radius 10, the left side
        // is about 0.3 and the right side 12 - 12.7 = -0.7, so the light counts as touching the
        // near plane although its sphere starts at depth 2.
        out.intersectsNear = nearClip * 1.001f >= e - 1.27f * radius;
        out.intersectsFar = e + 1.27f * radius >= farClip * 0.999f;
    }
    else
    {
        SpotLightBounds spot;
        CalculateSpotLightBounds(data.m_Range, data.m_SpotCotangent, lightToWorld, spot);
        // Starts from an empty interval, so the first of the spot's points sets both ends.
        float minDepth = std::numeric_limits<float>::infinity(), maxDepth = -minDepth;
        MinMaxAABB box;
        for (const Vector3f& p : spot.points)
        {
            const float depth = DepthAlong(parameters.eyePlane, p);
            minDepth = std::min(minDepth, depth);
            maxDepth = std::max(maxDepth, depth);
            box.Encapsulate(p);
        }
        out.intersectsNear = nearClip * 1.001f >= minDepth;
        out.intersectsFar = maxDepth >= farClip * 0.999f;
        // The sphere also reaches behind the apex, where the spot itself has nothing, so the
        // larger and tighter of the two depths is used. For an apex at depth 0 facing forward with
        // radius 12, the sphere gives -12 but the points give 0.
        nearest = std::max(e - radius, minDepth);
        if (nearest > parameters.farClip)
        {
            out.onScreen = false;
            out.screenRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
        }
        out.bounds = AABB(box.GetCenter(), box.GetExtent());
    }

    if (nearest < cullData.shadowDistance)
    {
        out.insideShadowRange = parameters.shadowsPossible;
        if (out.insideShadowRange && cullData.useSphereCulling)
        {
            // The two spheres touch when their centres are no further apart than the sum of the
            // radii: radius 10 and cull radius 50 give reach 60, compared as 3600 against the
            // squared distance. Only lights that pass this need the finer test on their bounds.
            const float reach = radius + cullData.shadowCullRadius;
            if (SqrMagnitude(center - cullData.shadowCullCenter) > reach * reach ||
                !IsObjectWithinShadowRange(cullData, out.bounds))
                out.insideShadowRange = false;
        }
    }
    else
        out.insideShadowRange = false;

    // Baked into lightmaps where it cannot shadow: only objects still need it.
    if (out.bakedState == 1 && !out.insideShadowRange)
    {
        // Only the on-screen state is taken back: the light stays in the list and in the group
        // AddActiveLocalLights counts it in.
        out.onScreen = false;
        out.screenRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    }
}

// Returns null when no candidate is left, which can happen even with directional lights in the
// scene, since FindMainLight passes over those marked "not important".
Light* FindBrightestDirectionalLight(bool onlyRenderable)
{
    PROFILER_AUTO(gFindBrightestDirectionalLight);
    dynamic_array<Light*> candidates(kMemTempAlloc);
    candidates.reserve(8);
    for (const ListNode<Light>& node : GetLightManager().GetAllLights())
    {
        Light* light = node.GetData();
        const SharedLightData& data = light->GetLightData();
        if (data.m_Type != kLightDirectional)
            continue;
        // No camera is involved, so the mask test only drops lights that affect no layer at all.
        // With onlyRenderable false, fully baked and very dim lights compete as well.
        if (onlyRenderable && (!CanBeActive(*light) || data.m_CullingMask == 0))
            continue;
        candidates.push_back(light);
    }
    const int best = FindMainLight(candidates.data(), candidates.size());
    return best >= 0 ? candidates[best] : nullptr;
}
