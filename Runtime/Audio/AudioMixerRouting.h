#pragma once
// How sources reach the mixer run time: the mixer's class registration
// installs these. Without them no output group resolves and sources play
// into the audio manager's groups.
#include "Platform/AudioKit/AudioKitTypes.h"

struct AudioMixerRouting
{
    // The kit group of a mixer group, by the group's instance ID; null when
    // the group, its mixer or its kit group does not resolve.
    audiokit::ChannelGroup* (*getGroup)(int mixerGroupInstanceID);
    // Wakes the group's mixer before a source plays into it.
    void (*resumeProcessing)(int mixerGroupInstanceID);
};

// The table is used in place and must outlive its installation; null removes it.
void SetAudioMixerRouting(const AudioMixerRouting* routing);
const AudioMixerRouting* GetAudioMixerRouting();
