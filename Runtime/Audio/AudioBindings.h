#pragma once
// The audio module's internal calls of the settings, the listener, the
// source and the microphone.
void ExportAudioBindings();
// How many calls ExportAudioBindings registers.
int GetAudioBindingCount();
