/*
 * Declares a reverb filter whose settings are plain fields, read by getters and written by setters
 * that push at once. A setter stores its value and calls Update, which resends the full set and
 * not just the value that changed. Because Update applies the preset first, a value set on a
 * preset-driven field lasts only while the chosen preset has no table row. The dry level, the room
 * rolloff and the reflections delay lie outside the presets and keep what they are given.
 */
#pragma once
// Runs its game object's sound through the kit's SFX reverb. Presets 0 to 26
// overwrite the room, decay, reflection and reverb fields from the preset
// table at every push; the user preset (27 and every other number) keeps them.
#include "Runtime/Audio/AudioFilter.h"

class AudioReverbFilter : public AudioFilter
{
    DECLARE_OBJECT_CLASS(AudioReverbFilter, AudioFilter, 164)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioReverbFilter(MemLabelId label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Reset() override;
    void Update() override;
    void AddToManager() override;

    // The preset into the fields; pushes nothing.
    void ChangeProperties();
    int GetReverbPreset() const { return m_ReverbPreset; }
    // Refreshes the fields as well as the DSP, so a getter called right after it returns the new
    // preset's values.
    void SetReverbPreset(int preset);

    float GetDryLevel() const { return m_DryLevel; }
    float GetRoom() const { return m_Room; }
    float GetRoomHF() const { return m_RoomHF; }
    float GetRoomRolloff() const { return m_RoomRolloff; }
    float GetDecayTime() const { return m_DecayTime; }
    float GetDecayHFRatio() const { return m_DecayHFRatio; }
    float GetReflectionsLevel() const { return m_ReflectionsLevel; }
    float GetReflectionsDelay() const { return m_ReflectionsDelay; }
    float GetReverbLevel() const { return m_ReverbLevel; }
    float GetReverbDelay() const { return m_ReverbDelay; }
    float GetDiffusion() const { return m_Diffusion; }
    float GetDensity() const { return m_Density; }
    float GetHFReference() const { return m_HFReference; }
    float GetRoomLF() const { return m_RoomLF; }
    float GetLFReference() const { return m_LFReference; }

    void SetDryLevel(float value) { m_DryLevel = value; Update(); }
    // With preset 3 chosen, SetRoom(-500) stores -500, but Update puts the table's room back
    // before anything is sent. Choose the user preset first to make such a value stick.
    void SetRoom(float value) { m_Room = value; Update(); }
    void SetRoomHF(float value) { m_RoomHF = value; Update(); }
    void SetRoomRolloff(float value) { m_RoomRolloff = value; Update(); }
    void SetDecayTime(float value) { m_DecayTime = value; Update(); }
    void SetDecayHFRatio(float value) { m_DecayHFRatio = value; Update(); }
    void SetReflectionsLevel(float value) { m_ReflectionsLevel = value; Update(); }
    void SetReflectionsDelay(float value) { m_ReflectionsDelay = value; Update(); }
    void SetReverbLevel(float value) { m_ReverbLevel = value; Update(); }
    void SetReverbDelay(float value) { m_ReverbDelay = value; Update(); }
    void SetDiffusion(float value) { m_Diffusion = value; Update(); }
    void SetDensity(float value) { m_Density = value; Update(); }
    void SetHFReference(float value) { m_HFReference = value; Update(); }
    void SetRoomLF(float value) { m_RoomLF = value; Update(); }
    void SetLFReference(float value) { m_LFReference = value; Update(); }

private:
    float m_DryLevel;
    float m_Room;
    float m_RoomHF;
    float m_RoomRolloff;
    float m_DecayTime;
    float m_DecayHFRatio;
    float m_ReflectionsLevel;
    float m_ReflectionsDelay;
    float m_ReverbLevel;
    float m_ReverbDelay;
    float m_Diffusion;
    float m_Density;
    float m_HFReference;
    float m_RoomLF;
    float m_LFReference;
    // Stored along with the fields it fills. If the two disagree after a load, the preset wins at
    // the next Update.
    int m_ReverbPreset;
};

void RegisterClass_AudioReverbFilter();
