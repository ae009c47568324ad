/*
 * Copies the plugin's two eye poses into the node tables each frame and derives the centre eye and
 * head from them. The tables carry over between frames, so a rejected eye pose still feeds the
 * average through its last stored value. Without a usable plugin nothing is touched.
 */
#include "Runtime/VR/HMD/VRInputOculus.h"
#include <cmath>
#include "Runtime/VR/HMD/OVRPlugin.h"

namespace
{
bool IsFinitePose(const ovrpPosef& pose)
{
    const float values[] = {pose.qx, pose.qy, pose.qz, pose.qw, pose.px, pose.py, pose.pz};
    for (float value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

// A zero or damaged rotation counts as none.
Quaternionf NormalizedOrIdentity(const Quaternionf& q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Written as a negated test so that a NaN length also lands here.
    if (!(length > 1e-6F) || !std::isfinite(length))
        return Quaternionf::identity();
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}
}

void VRInputOculus::Update(unsigned frame)
{
    if (m_Plugin == nullptr || m_Plugin->ovrp_Update == nullptr || m_Plugin->ovrp_GetEyePose == nullptr)
        return;
    m_Plugin->ovrp_Update(frame);
    for (int eye = 0; eye < 2; ++eye)
    {
        const ovrpPosef pose = m_Plugin->ovrp_GetEyePose(eye);
        // A pose the run time could not compute keeps the last good one.
        if (!IsFinitePose(pose))
            continue;
        // The run time's space is right-handed: mirror z.
        m_LocalPosition[eye] = Vector3f(pose.px, pose.py, -pose.pz);
        // Mirroring z reverses turns about x and y but not those about z, hence the two negated
        // components.
        m_LocalRotation[eye] = NormalizedOrIdentity(Quaternionf(-pose.qx, -pose.qy, pose.qz, pose.qw));
    }
    const Quaternionf& left = m_LocalRotation[kVRNodeLeftEye];
    Quaternionf right = m_LocalRotation[kVRNodeRightEye];
    // The shorter way between the two.
    if (Dot(left, right) < 0.0F)
        right = right * -1.0F;
    // Averaging shortens the quaternion: two unit rotations with dot 0 give length 0.707, so it is
    // normalised before it is stored.
    const Quaternionf middle = (left + right) * 0.5F;
    const Vector3f centre = (m_LocalPosition[kVRNodeLeftEye] + m_LocalPosition[kVRNodeRightEye]) * 0.5F;
    const Quaternionf rotation = NormalizedOrIdentity(middle);
    for (int node : {int(kVRNodeCenterEye), int(kVRNodeHead)})
    {
        m_LocalPosition[node] = centre;
        m_LocalRotation[node] = rotation;
    }
}
