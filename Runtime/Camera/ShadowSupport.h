#pragma once
// Whether shadows may be rendered at all: the current device's capabilities
// and the switches the game was built with; quality settings decide the
// rest. Without build settings (before they load) the build allows all.
bool CheckPlatformSupportsShadows();
// Lights that are not directional cast shadows only when the build allows
// shadows of local lights.
bool BuildAllowsLightShadows(bool directional);
// Soft shadows need the build's soft shadows as well as its shadows.
bool BuildAllowsSoftShadows();
