/*
 * Picks lights out of the light manager's list and turns a light into plain values for the kit.
 * Both extraction forms share one visitor that settles which lights qualify, and the mask form
 * adds its own test in the callback. A caller passes a light's content hash to SetEnlightenLight,
 * which fills a record through the small getters and queues it under that hash. Nothing is cached
 * between calls, so results reflect the light as it is at that moment.
 */
#include "Runtime/GI/Enlighten/EnlightenLights.h"

#include "Platform/GIKit/EnlightenUpdateManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/GI/Enlighten/EnlightenConversion.h"
#include "Runtime/GI/GIHashUtils.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Profiler/Profiler.h"

#include <cmath>

namespace
{
    ProfilerInformation gExtractLights("ExtractLights", kGroupLighting);
    ProfilerInformation gUpdateLightsEnqueue("EnlightenRuntimeManager.UpdateLights.Enqueue", kGroupLighting);

    // An area light counts as 2 whatever value it stores, so a mask of 4 rejects it even when it
    // is marked realtime.
    int LightmappingValueForFilter(const Light& light)
    {
        return light.GetType() == kLightArea ? 2 : light.GetLightData().m_Lightmapping;
    }

    bool QualifiesForExtraction(const Light& light) { return !light.IsPersistent() && light.IsEnabledAndActive(); }

    // A light without a transform is taken as unrotated and, in WorldPosition, as standing at the
    // origin.
    Quaternionf WorldRotation(const Light& light)
    {
        const Transform* transform = light.GetTransformPtr();
        return transform != nullptr ? transform->GetRotation() : Quaternionf::identity();
    }

    Vector3f WorldPosition(const Light& light)
    {
        const Transform* transform = light.GetTransformPtr();
        return transform != nullptr ? transform->GetPosition() : Vector3f::zero;
    }

    // The w of 0 marks a direction, which a translation must not shift; positions carry w 1.
    Geo::v128 RotatedAxis(const Light& light, const Vector3f& axis)
    {
        if (light.GetType() == kLightPoint)
            return Vector3fToV128(Vector3f::zero, 0.0f);
        return Vector3fToV128(RotateVectorByQuaternion(WorldRotation(light), axis), 0.0f);
    }

    // The callback appends to the caller's array as it tests, so the qualification must come first
    // in the condition. Its return value says whether the light was taken, and only those are
    // counted.
    template<class Visit>
    int VisitQualifyingLights(Visit visit)
    {
        PROFILER_AUTO(gExtractLights);
        int appended = 0;
        for (ListNode<Light>& node : GetLightManager().GetAllLights())
        {
            Light& light = *node.GetData();
            if (QualifiesForExtraction(light) && visit(light))
                ++appended;
        }
        return appended;
    }
}

int ExtractLights(dynamic_array<Light*>& lights, LightmappingMask mask)
{
    return VisitQualifyingLights([&](Light& light) {
        // Each bit of the value must be in the mask. With mask 4, the values 4 and 0 pass, while 5
        // fails because 5 & 4 is 4. An unmarked light, value 0, passes whatever the mask.
        const int value = LightmappingValueForFilter(light);
        if ((value & mask) != value)
            return false;
        lights.push_back(&light);
        return true;
    });
}

int ExtractLights(dynamic_array<Light*>& lights)
{
    return VisitQualifyingLights([&](Light& light) {
        lights.push_back(&light);
        return true;
    });
}

// The hash serves as the light's key in the kit, so a property that reaches the kit record but is
// not folded here could change without giving a new key.
Hash128 ComputeHashForLight(const Light& light)
{
    const SharedLightData& data = light.GetLightData();
    Hash128 hash;
    hash.Reset();
    FoldValueIntoHash(hash, data.m_Type);

    Matrix4x4f worldToLocal = Matrix4x4f::identity;
    if (const Transform* transform = light.GetTransformPtr())
        transform->GetWorldToLocalMatrixNoScale(worldToLocal);
    // The last column of the world-to-local matrix holds the translation. Clearing it lets a
    // directional light move without a new hash, as its position has no effect on its light.
    if (light.GetType() == kLightDirectional)
    {
        worldToLocal.Get(0, 3) = 0.0f;
        worldToLocal.Get(1, 3) = 0.0f;
        worldToLocal.Get(2, 3) = 0.0f;
        worldToLocal.Get(3, 3) = 1.0f;
    }
    // Quantising first absorbs tiny moves: 0.0002 away from the origin keeps the hash, 0.002 does
    // not.
    FoldValueIntoHash(hash, QuantisedMatrixHash(worldToLocal).hashData.bytes);

    FoldValueIntoHash(hash, data.m_Range);
    FoldValueIntoHash(hash, data.m_SpotAngle);
    const float colour[4] = {data.m_Color.r, data.m_Color.g, data.m_Color.b, data.m_Color.a};
    FoldValueIntoHash(hash, colour);
    FoldValueIntoHash(hash, data.m_Intensity);
    FoldValueIntoHash(hash, light.GetBounceIntensity());
    FoldValueIntoHash(hash, data.m_Shadows.m_Type);
    // These zeros are the same for each light and so can't tell two lights apart.
    const uint32_t zeroWord = 0;
    const uint64_t zeroLong = 0;
    FoldValueIntoHash(hash, zeroWord);
    FoldValueIntoHash(hash, zeroWord);
    FoldValueIntoHash(hash, zeroLong);
    return hash;
}

int GetEnlightenLightKind(const Light& light)
{
    // SetEnlightenLight casts these numbers straight to the kit's InputLightKind, so they must
    // follow that enum's values.
    switch (light.GetType())
    {
        case kLightSpot: return 0;
        case kLightPoint: return 1;
        case kLightDirectional: return 2;
        default: return -1;
    }
}

ColorRGBAf GetEnlightenLightColour(const Light& light)
{
    const ColorRGBAf& c = light.GetColor();
    // Scaling comes before the gamma curve, so the result grows faster than the intensity: white
    // at intensity 2 and bounce 1 gives 4.595, not 2.
    const float scale = light.GetIntensity() * light.GetBounceIntensity();
    return ColorRGBAf(GammaToLinearSpace(c.r * scale), GammaToLinearSpace(c.g * scale), GammaToLinearSpace(c.b * scale),
                      c.a * scale);
}

EnlightenSpotAngles GetEnlightenSpotAngles(float spotAngleDegrees)
{
    EnlightenSpotAngles angles;
    angles.cone = spotAngleDegrees / 360.0f * 2.0f * kPI;
    const float halfRadians = spotAngleDegrees * 0.5f / 360.0f * 2.0f * kPI;
    // The tangent of the half angle is scaled, not the angle. For 90 degrees the tangent is 1,
    // atan(0.71875) is 0.6232 and the result 1.2464; scaling the angle would give 1.129.
    angles.inner = float(2.0 * std::atan(0.71875 * std::tan(double(halfRadians))));
    return angles;
}

int GetEnlightenLightUsage(const Light& light)
{
    // The baked bits are tested before the realtime one, so a value of 5 counts as baked.
    const int lightmapping = light.GetLightData().m_Lightmapping;
    if (light.GetType() == kLightArea || (lightmapping & 3) != 0)
        return 0;
    return (lightmapping & 4) != 0 ? 1 : -1;
}

const char* GetEnlightenLightUsageString(int usage)
{
    switch (usage)
    {
        case 0: return "baked";
        case 1: return "dynamic";
        default: return "invalid";
    }
}

Geo::v128 GetEnlightenLightPosition(const Light& light) { return Vector3fToV128(WorldPosition(light), 1.0f); }
Geo::v128 GetEnlightenLightDirection(const Light& light) { return RotatedAxis(light, Vector3f(0.0f, 0.0f, 1.0f)); }
Geo::v128 GetEnlightenLightUp(const Light& light) { return RotatedAxis(light, Vector3f(0.0f, 1.0f, 0.0f)); }

// After the exchange the second column is the light's forward axis and the third its up axis.
// Swapping two columns makes the determinant -1, so the upper part is no longer a pure rotation
// and can't be turned back into a quaternion as it stands. A point light keeps the identity there.
Matrix4x4f GetLightTransformationMatrix(const Light& light)
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    if (light.GetType() != kLightPoint)
    {
        QuaternionToMatrix(WorldRotation(light), matrix);
        for (int row = 0; row < 3; ++row)
        {
            const float second = matrix.Get(row, 1);
            matrix.Get(row, 1) = matrix.Get(row, 2);
            matrix.Get(row, 2) = second;
        }
    }
    const Vector3f position = WorldPosition(light);
    matrix.Get(0, 3) = position.x;
    matrix.Get(1, 3) = position.y;
    matrix.Get(2, 3) = position.z;
    return matrix;
}

// Trades the roles of up and forward much as GetLightTransformationMatrix does, but yields a
// quaternion. The return value is false for a null out, else whatever LookRotationToQuaternion
// reports.
bool GetRectangleLightRotation(const Light& light, Quaternionf* out)
{
    if (out == nullptr)
        return false;
    const Quaternionf rotation = WorldRotation(light);
    const Vector3f up = RotateVectorByQuaternion(rotation, Vector3f(0.0f, 1.0f, 0.0f));
    const Vector3f forward = RotateVectorByQuaternion(rotation, Vector3f(0.0f, 0.0f, 1.0f));
    return LookRotationToQuaternion(up, forward, out);
}

float GetNear(const Light&) { return 0.001f; }
float GetFar(const Light& light)
{
    return light.GetRange();
}
float GetShadowBias(const Light& light)
{
    return light.GetLightData().m_Shadows.m_Bias;
}
bool GetShadows(const Light& light)
{
    return light.GetLightData().m_Shadows.m_Type != 0;
}

bool IsValidLightForBaking(const Light& light)
{
    // The bounce matters only to a light whose value is exactly 4; one with 1, 2 or 5 passes with
    // no bounce as long as its intensity is above 0.
    if (light.GetType() != kLightArea && light.GetLightData().m_Lightmapping == 4 && light.GetBounceIntensity() <= 0.0f)
        return false;
    return light.GetIntensity() > 0.0f;
}

bool SetEnlightenLight(const Hash128& hash, const Light& light, Enlighten::MultithreadCpuUpdateManager* updateManager)
{
    if (updateManager == nullptr)
        return false;
    const int kind = GetEnlightenLightKind(light);
    // The kind must be checked before the cast below, as -1 is not a kit kind.
    if (kind < 0 || light.GetBounceIntensity() == 0.0f)
        return false;
    Enlighten::InputLight record;
    record.m_Kind = Enlighten::InputLightKind(kind);
    const ColorRGBAf colour = GetEnlightenLightColour(light);
    record.m_Colour = {colour.r, colour.g, colour.b, colour.a};
    // Fields that don't apply to the kind keep the record's defaults: a point light gets no
    // direction, a directional light no position or range.
    if (kind != Enlighten::kPointLight)
        record.m_Direction = GetEnlightenLightDirection(light);
    if (kind != Enlighten::kDirectionalLight)
    {
        record.m_Position = GetEnlightenLightPosition(light);
        record.m_Range = light.GetRange();
    }
    if (kind == Enlighten::kSpotLight)
    {
        const EnlightenSpotAngles angles = GetEnlightenSpotAngles(light.GetSpotAngle());
        record.m_ConeAngle = angles.cone;
        record.m_InnerAngle = angles.inner;
    }
    // Started this late, the marker times the enqueue and not the building of the record.
    PROFILER_AUTO(gUpdateLightsEnqueue);
    // A changed light has a new hash and so a new GUID; nothing here removes a record sent under
    // the old one.
    updateManager->EnqueueUpdateLight(Hash128ToGuid(hash), record);
    return true;
}
