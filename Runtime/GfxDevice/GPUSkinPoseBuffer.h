#pragma once
// Bone poses of one skinned mesh held by the device for GPU skinning. Each
// back end that skins on the GPU derives its own; the bone count is the
// capacity the back end sized its storage for.
class GPUSkinPoseBuffer
{
public:
    virtual int GetBoneCount() const { return m_BoneCount; }
    virtual ~GPUSkinPoseBuffer() = default;

protected:
    int m_BoneCount = 0;
};
