#pragma once
// The camera class's static script events ("OnPreCull", "OnPreRender",
// "OnPostRender"): the managed Camera's FireOn<event> with the camera, which
// raises its static delegate. Nothing happens without a script runtime or
// for another name.
class Camera;

void FireCameraScriptEvent(Camera& camera, const char* callback);
