#pragma once
// Sounds an open made that no sound manager has taken into its lists yet:
// the loading thread's opens wait there for their clip's awake on the main
// thread. Releasing the kit system frees their kit sounds, so before it does
// the instances forget them, and the clip that adopts one later finds it
// empty instead of pointing into freed memory.
#include "Runtime/Audio/sound/SoundHandle.h"

// Called by the open, while it still holds its pass through the kit gate.
void HoldUnadoptedSound(SoundHandle::Instance& instance);
// The instance was taken into a manager's lists, or is being destroyed.
void ForgetUnadoptedSound(SoundHandle::Instance& instance);
// Just before the kit system is released: every held instance lets go of
// its kit sounds, which the release frees.
void DetachUnadoptedSounds();
