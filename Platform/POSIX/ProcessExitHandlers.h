#pragma once
// The engine's own exit handlers. exit() runs them, also where a library the
// player calls ends the process itself: the script runtime's collector does
// when it finds no memory, with every other thread stopped where it stood,
// perhaps holding the lock a handler takes. So each handler registered here
// runs behind the end check the player installs, which ends such a process
// at once, and the handlers then never run.
namespace ProcessExitHandlers
{
    // Called with exit()'s status before each handler; returns to let it run.
    typedef void (*EndCheck)(int status);
    void SetEndCheck(EndCheck check);
    EndCheck GetEndCheck();

    // As atexit(handler), behind the end check; false when the C library has
    // no room left for it.
    bool Register(void (*handler)());
}
