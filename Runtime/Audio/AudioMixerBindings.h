#pragma once
// The internal calls of the audio mixer, its snapshots and its groups.
void ExportAudioMixerBindings();
void ExportAudioMixerSnapshotBindings();
void ExportAudioMixerGroupBindings();
