#pragma once
// Tracked nodes of a headset; any other value is not a node.
enum VRNode : int
{
    kVRNodeLeftEye = 0,
    kVRNodeRightEye = 1,
    kVRNodeCenterEye = 2,
    kVRNodeHead = 3,
    kVRNodeCount = 4
};

inline bool IsValidVRNode(int node) { return node >= 0 && node < kVRNodeCount; }
