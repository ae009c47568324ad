#pragma once
// Latest tracked pose of each headset node, and the pose each driven camera
// transform had before tracking started, so tracking applies on top of that
// pose and can be undone.
#include <functional>
#include <map>
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/VR/VRNode.h"

class Transform;

class VRInput
{
public:
    struct ReferenceTransform
    {
        Vector3f position;
        Quaternionf rotation;
        // Inverse of T(position)·R(rotation).
        Matrix4x4f inversePose;
    };

    VRInput();
    // Virtual so an owner may destroy a device's input through this base.
    virtual ~VRInput() = default;
    VRInput(const VRInput&) = delete;
    VRInput& operator=(const VRInput&) = delete;

    // Refreshes the node poses for the frame (the device's own input).
    virtual void Update(unsigned frame) = 0;

    // Puts every recorded transform that still exists back to its recorded
    // pose, forgets them all and resets the node poses.
    void ResetAllReferenceTransforms();
    // Records the transform's current local pose unless it is already known.
    void InsertReferenceTransformIfNecessary(PPtr<Transform> transform);
    // The identity reference when the transform has no entry.
    const ReferenceTransform& GetReferenceTransform(PPtr<Transform> transform) const;

    // A value that is not a node gives (0, 0, 0) and the identity rotation.
    Vector3f GetLocalPosition(int node, PPtr<Transform> transform = PPtr<Transform>()) const;
    Quaternionf GetLocalRotation(int node, PPtr<Transform> transform = PPtr<Transform>()) const;
    // Inverse of parent × reference × node pose, looking down negative z.
    Matrix4x4f GetWorldToCameraMatrix(int node, PPtr<Transform> transform = PPtr<Transform>()) const;
    // Distance between the eyes along their own x axes.
    float GetEyeSeparation() const;

protected:
    void ResetNodePoses();

    Vector3f m_LocalPosition[kVRNodeCount];
    Quaternionf m_LocalRotation[kVRNodeCount];

private:
    using ReferenceMap = std::map<PPtr<Transform>, ReferenceTransform, std::less<PPtr<Transform> >,
                                  stl_allocator<std::pair<const PPtr<Transform>, ReferenceTransform>, kMemVRId, 16> >;
    ReferenceMap m_References;
};
