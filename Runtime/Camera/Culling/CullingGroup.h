#pragma once
// The native side of a script culling group: the script's array of bounding
// spheres, distance thresholds and a reference point. Every camera cull
// classifies each sphere into a state byte (bit 7 visible, bits 0-6 the
// distance band) in worker jobs; the target camera's cull then reports the
// changed spheres to the script in two batches.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstddef>
#include <cstdint>

class Camera;
class Transform;

// Read by script code: the layout is fixed.
struct CullingGroupEvent
{
    int32_t index;
    uint8_t previousState;
    uint8_t currentState;
    uint8_t padding[2];
};
static_assert(sizeof(CullingGroupEvent) == 8, "script code reads 8-byte culling group events");

class CullingGroup
{
public:
    enum QueryOptions
    {
        kQueryNormal = 0,
        kQueryIgnoreVisibility = 1,
        kQueryIgnoreDistance = 2
    };
    enum UpdateType
    {
        kUpdateVisibility = 1,
        kUpdateDistance = 2
    };
    enum
    {
        kVisibleBit = 0x80,
        kDistanceMask = 0x7F,
        kMaximumBoundingDistances = 127
    };

    // Enabled: the group adds itself to the manager.
    CullingGroup();
    ~CullingGroup();
    CullingGroup(const CullingGroup&) = delete;
    CullingGroup& operator=(const CullingGroup&) = delete;
    void Init();

    void SetScriptingObject(MonoObject* object);
    MonoObject* GetScriptingObject() const;
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_ManagerIndex != -1; }
    int GetManagerIndex() const { return m_ManagerIndex; }
    void SetManagerIndex(int index) { m_ManagerIndex = index; }

    void SetTargetCamera(PPtr<Camera> camera) { m_TargetCamera = camera; }
    PPtr<Camera> GetTargetCamera() const { return m_TargetCamera; }

    // Points into the script's array of 16-byte spheres, kept pinned while
    // the group uses it; null for none.
    void SetBoundingSpheres(MonoArray* spheres);
    // Native memory the caller keeps alive, no handle taken.
    void SetBoundingSpheres(Vector4f* spheres, unsigned capacity);
    void SetBoundingSphereCount(unsigned count);
    void EraseSwapBack(unsigned index);
    unsigned GetBoundingSphereCount() const { return m_SphereCount; }
    const Vector4f* GetBoundingSpheres() const { return m_Spheres; }

    size_t QueryIndices(bool visible, int distanceIndex, QueryOptions options, unsigned int* result, unsigned int firstIndex,
                        unsigned long capacity) const;
    bool IsVisible(unsigned index) const { return (m_ReportedStates[index] & kVisibleBit) != 0; }
    int GetDistance(unsigned index) const { return m_CurrentStates[index] & kDistanceMask; }

    void SetDistanceReferencePoint(const Vector3f& point);
    void SetDistanceReferenceTransform(const Transform* transform);
    Vector3f GetEffectiveDistanceReferencePoint() const;
    void SetBoundingDistances(const float* distances, unsigned long count);
    const dynamic_array<Vector4f, 16>& GetSquaredBoundingDistances() const { return m_SquaredDistances; }
    bool IsLastDistanceInfinite() const { return m_LastDistanceInfinite; }
    int GetUpdateType() const { return m_SquaredDistances.empty() ? kUpdateVisibility : kUpdateVisibility | kUpdateDistance; }

    uint8_t* GetCurrentStates() { return m_CurrentStates.data(); }
    const uint8_t* GetReportedStates() const { return m_ReportedStates.data(); }

    // Hands the events to the script's "SendEvents".
    void SendEvents(const CullingGroupEvent* events, unsigned long count);
    // The changed visible spheres, then the other changed ones; each sends
    // one batch, also an empty one.
    void NotifyVisible();
    void NotifyInvisible();

private:
    void Notify(bool visibleOnly);
    void FreeSphereHandle();

    ScriptingGCHandle m_ScriptObject = 0;
    int m_ManagerIndex = -1;
    PPtr<Camera> m_TargetCamera;
    Vector4f* m_Spheres = nullptr;
    unsigned m_SphereCapacity = 0;
    unsigned m_SphereCount = 0;
    dynamic_array<uint8_t> m_CurrentStates;
    dynamic_array<uint8_t> m_ReportedStates;
    Vector3f m_ReferencePoint = Vector3f(0, 0, 0);
    PPtr<Transform> m_ReferenceTransform;
    dynamic_array<Vector4f, 16> m_SquaredDistances;
    bool m_LastDistanceInfinite = false;
    ScriptingGCHandle m_SphereArrayHandle = 0;
};

// Where the event batches go. The script class "CullingGroup" by default;
// tests point it at their own recorder.
void SetCullingGroupSendEventsMethod(const ScriptingMethodMono* method);
