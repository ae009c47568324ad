#pragma once
// The interface through which the engine core reaches the immediate-mode GUI module.
// Null while the module is absent; callers skip it then.
class IIMGUI
{
public:
    virtual ~IIMGUI() = default;
    // The module declares its operations when it lands.
};

IIMGUI* GetIIMGUI();
void SetIIMGUI(IIMGUI* instance);
