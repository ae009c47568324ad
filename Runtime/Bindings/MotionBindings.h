#pragma once
// The internal calls of NorvoEngine.Motion, the base of animation clips; the
// animation module registers them with its own.
void ExportMotionBindings();
