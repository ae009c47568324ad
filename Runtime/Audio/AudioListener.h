#pragma once
// The ears of the scene: while enabled it is registered with the audio
// manager, gives the kit's listener 0 its position, velocity and orientation,
// and keeps them for the sources. The filters of its game object process
// everything routed through "FX_IgnoreVol".
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LinkedList.h"

class AudioListener : public AudioBehaviour
{
    DECLARE_OBJECT_CLASS(AudioListener, AudioBehaviour, 81)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioListener(MemLabelId label, ObjectCreationMode mode);
    ~AudioListener() override;

    static void InitializeClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void ApplyFilters();
    void Cleanup();

    const Vector3f& GetPosition() const { return m_LastPosition; }
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLocal; }
    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    void SetVelocityUpdateMode(int mode) { m_VelocityUpdateMode = mode; }

    ListNode<AudioListener> m_Node;

private:
    void DoUpdate();
    void ResolveVelocityUpdateMode();

    Vector3f m_LastPosition;
    int m_VelocityUpdateMode;
    Matrix4x4f m_WorldToLocal;
};

void RegisterClass_AudioListener();
