#pragma once
// Whether the current device can render shadows at all, from its
// capabilities alone; quality settings decide the rest.
bool CheckPlatformSupportsShadows();
