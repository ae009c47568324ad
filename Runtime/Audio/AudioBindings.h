#pragma once
// The audio module's internal calls: settings, clips, the listener, the
// source, reverb zones and filters, and the microphone, registered as one
// table in that order of classes.
#include "Runtime/Bindings/ICallEntry.h"
#include <vector>

void ExportAudioBindings();
// How many calls ExportAudioBindings registers.
int GetAudioBindingCount();
// The rows in registration order.
std::vector<bindings::ICallEntry> GetAudioBindingTable();

struct AudioCallRange
{
    const bindings::ICallEntry* rows;
    int count;
};
// The clip's rows (AudioClipBindings.cpp).
AudioCallRange GetAudioClipCalls();
// The reverb zone's and the filters' rows (AudioFilterBindings.cpp).
AudioCallRange GetAudioFilterCalls();
