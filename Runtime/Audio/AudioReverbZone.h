/*
 * Declares a behaviour that owns one kit reverb together with the values to be sent to it. The
 * reverb pointer is the state its methods share: Init fills it, Cleanup releases and clears it,
 * and pushes do nothing while it is null. Setters of the reverb values end in Changed, whereas the
 * preset setter refills the fields from the table before pushing. What the getters return may
 * differ from what is heard, because a preset's table row takes precedence over the fields.
 */
#pragma once
// A 3D reverb of the kit at its game object's position: full inside the
// minimum distance, fading out at the maximum. While enabled and active the
// audio manager lists it and refreshes its position every audio update.
#include "Platform/AudioKit/AudioKitTypes.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Utilities/LinkedList.h"

class AudioReverbZone : public Behaviour
{
    DECLARE_OBJECT_CLASS(AudioReverbZone, Behaviour, 167)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioReverbZone(MemLabelId label, ObjectCreationMode mode);
    ~AudioReverbZone() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Has to run before SetFMODValues whenever a field was written from outside, since the push
    // checks no ranges.
    void VerifyValues();
    // Changes fields only; a caller that wants the result heard must call SetFMODValues
    // afterwards.
    void ChangeProperties();
    // The kit record for a preset number, the zone's fields for the user preset.
    audiokit::ReverbProperties GetReverbProperty(int preset) const;
    void SetFMODValues();
    void Init();
    void Cleanup();
    // Null before a successful Init and after Cleanup. The zone stays the owner, so a caller must
    // not release it.
    audiokit::Reverb* GetKitReverb() const { return m_FMODReverb; }

    float GetMinDistance() const { return m_MinDistance; }
    float GetMaxDistance() const { return m_MaxDistance; }
    int GetReverbPreset() const { return m_ReverbPreset; }
    void SetMinDistance(float value);
    void SetMaxDistance(float value);
    void SetReverbPreset(int preset);

    // The reverb fields, as scripts reach them: each set clamps and pushes.
    int GetRoom() const { return m_Room; }
    int GetRoomHF() const { return m_RoomHF; }
    int GetRoomLF() const { return m_RoomLF; }
    float GetDecayTime() const { return m_DecayTime; }
    float GetDecayHFRatio() const { return m_DecayHFRatio; }
    int GetReflections() const { return m_Reflections; }
    float GetReflectionsDelay() const { return m_ReflectionsDelay; }
    int GetReverb() const { return m_Reverb; }
    float GetReverbDelay() const { return m_ReverbDelay; }
    float GetHFReference() const { return m_HFReference; }
    float GetLFReference() const { return m_LFReference; }
    float GetRoomRolloffFactor() const { return m_RoomRolloffFactor; }
    float GetDiffusion() const { return m_Diffusion; }
    float GetDensity() const { return m_Density; }
    // SetRoom(500) leaves 0 in the field, the top of its range, and GetRoom then returns 0.
    void SetRoom(int value) { m_Room = value; Changed(); }
    void SetRoomHF(int value) { m_RoomHF = value; Changed(); }
    void SetRoomLF(int value) { m_RoomLF = value; Changed(); }
    void SetDecayTime(float value) { m_DecayTime = value; Changed(); }
    void SetDecayHFRatio(float value) { m_DecayHFRatio = value; Changed(); }
    void SetReflections(int value) { m_Reflections = value; Changed(); }
    void SetReflectionsDelay(float value) { m_ReflectionsDelay = value; Changed(); }
    void SetReverb(int value) { m_Reverb = value; Changed(); }
    void SetReverbDelay(float value) { m_ReverbDelay = value; Changed(); }
    void SetHFReference(float value) { m_HFReference = value; Changed(); }
    void SetLFReference(float value) { m_LFReference = value; Changed(); }
    void SetRoomRolloffFactor(float value) { m_RoomRolloffFactor = value; Changed(); }
    void SetDiffusion(float value) { m_Diffusion = value; Changed(); }
    void SetDensity(float value) { m_Density = value; Changed(); }

    // Links the zone into a list without a separate allocation. MainThreadCleanup unlinks it, so
    // that no list is left pointing at a destroyed zone.
    ListNode<AudioReverbZone> m_Node;

private:
    // Clamping comes first so that the kit never gets the raw value from a setter.
    void Changed()
    {
        VerifyValues();
        SetFMODValues();
    }

    // VerifyValues keeps 0 <= minimum <= maximum; when the two conflict, the maximum gives way.
    float m_MinDistance;
    float m_MaxDistance;
    int m_ReverbPreset;
    int m_Room;
    int m_RoomHF;
    float m_DecayTime;
    float m_DecayHFRatio;
    int m_Reflections;
    float m_ReflectionsDelay;
    int m_Reverb;
    float m_ReverbDelay;
    float m_HFReference;
    float m_RoomRolloffFactor;
    float m_Diffusion;
    float m_Density;
    float m_LFReference;
    int m_RoomLF;
    // Initialised here and not in Reset, so resetting a live zone does not lose the reverb it
    // still has to release.
    audiokit::Reverb* m_FMODReverb = nullptr;
};

void RegisterClass_AudioReverbZone();
