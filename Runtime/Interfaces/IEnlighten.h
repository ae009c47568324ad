#pragma once
// The interface through which the engine core reaches realtime global illumination.
// Null while the module is absent; callers skip it then.
class IEnlighten
{
public:
    virtual ~IEnlighten() = default;
    // The module declares its operations when it lands.
};

IEnlighten* GetIEnlighten();
void SetIEnlighten(IEnlighten* instance);
