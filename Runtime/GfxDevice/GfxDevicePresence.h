#pragma once
// Whether a graphics device has been created. Device creation and
// destruction set it; code that runs before graphics exist asks it.
bool IsGfxDevice();
void SetGfxDevicePresent(bool present);
