#pragma once
// The component that marks a box or upright capsule agents keep away from.
// It keeps the shape, watches its transform, decides when it counts as
// moving or resting, and hands the manager its world geometry; the manager
// makes it a crowd obstacle or (later) carves it. Main thread only.
#include "Runtime/AI/Internal/Obstacles/NavMeshCarveData.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

enum NavMeshObstacleShape
{
    kNavMeshObstacleCapsule = 0,
    kNavMeshObstacleBox = 1
};

class NavMeshObstacle : public Behaviour
{
    DECLARE_OBJECT_CLASS(NavMeshObstacle, Behaviour, 208)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum ChangeFlags
    {
        kPositionChanged = 1,
        kRotationChanged = 2,
        kScaleChanged = 4,
        kSettingsChanged = 8
    };

    static const Vector3f s_DefaultCylinderExtents;
    static const Vector3f s_DefaultBoxExtents;

    NavMeshObstacle(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void SmartReset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    int CalculateSupportedMessages() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void ThreadedCleanup() {}
    void OnNavMeshCleanup() {}
    void OnNavMeshInitialize() {}

    void OnTransformChanged(int mask);
    void OnVelocityChanged(const Vector3f& velocity) { m_Velocity = velocity; }

    int GetShape() const { return m_Shape; }
    void SetShape(int shape);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetExtents() const { return m_Extents; }
    void SetExtents(const Vector3f& extents);
    void SetRadius(float radius);
    void SetHeight(float height);
    bool GetCarving() const { return m_Carve; }
    void SetCarving(bool carve);
    bool GetCarveOnlyStationary() const { return m_CarveOnlyStationary; }
    void SetCarveOnlyStationary(bool only);
    float GetMoveThreshold() const { return m_MoveThreshold; }
    void SetMoveThreshold(float threshold);
    float GetTimeToStationary() const { return m_TimeToStationary; }
    void SetTimeToStationary(float seconds);
    const Vector3f& GetVelocity() const { return m_Velocity; }
    void SetVelocity(const Vector3f& velocity) { m_Velocity = velocity; }

    // Rounds the shape to the renderer's local bounds (or the defaults).
    void FitExtents();

    // Once a frame, with the frame's delta time.
    void UpdateState(float deltaTime);
    bool IsMoving() const { return m_Moving != 0; }
    int GetCarveVersion() const { return m_CarveVersion; }
    int GetChangeFlags() const { return m_ChangeFlags; }
    int& GetManagerIndex() { return m_ManagerIndex; }
    int GetManagerIndex() const { return m_ManagerIndex; }

    Vector3f GetWorldExtents() const;
    void GetWorldCenterAndAxes(Vector3f& center, Vector3f axes[3]) const;
    void GetCarveData(NavMeshCarveData& data) const;

private:
    void SnapshotTransform();
    bool HasMoved(float threshold) const;

    int m_ManagerIndex;
    int m_Shape;
    Vector3f m_Center;
    Vector3f m_Extents;
    bool m_Carve;
    bool m_CarveOnlyStationary;
    float m_MoveThreshold;
    float m_TimeToStationary;
    Vector3f m_Velocity;
    Vector3f m_SnapshotPosition;
    Quaternionf m_SnapshotRotation;
    Vector3f m_SnapshotScale;
    float m_SnapshotSize;
    int m_ChangeFlags;
    int m_Moving;
    float m_RestingTime;
    int m_CarveVersion;
};

void RegisterClass_NavMeshObstacle();
