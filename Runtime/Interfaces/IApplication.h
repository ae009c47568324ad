#pragma once
// The interface through which the engine core reaches a hosting application; nothing installs one in the player.
// Null while the module is absent; callers skip it then.
class IApplication
{
public:
    virtual ~IApplication() = default;
    // The host draws its views again soon (new GI output, for one).
    virtual void RequestRepaint() {}
};

IApplication* GetIApplication();
void SetIApplication(IApplication* instance);
