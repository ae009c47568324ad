#pragma once
// The object model's steps of the engine's initialisation and clean-up, in
// the engine's order, for hosts that bring up the object model without the
// player (the native test host). The steps of layers above the object
// model (the asynchronous read manager, the modules) are skipped, each
// marked in its place.
void InitializeObjectModel();
// Destroys every object still in the table, then runs the class clean-ups.
void CleanupObjectModel();
