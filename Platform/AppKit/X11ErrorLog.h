#pragma once
// Xlib answers an X error it has no handler for by ending the process (exit
// code 1, the engine's threads still running). The application logs each
// error instead and lets the call that caused it fail: a driver that did not
// load on a tight address space falls back to requests the server refuses,
// and the context it cannot make then ends the start through the engine's
// own path, which says why.
namespace X11ErrorLog
{
    // Once SDL's video runs on X11; later calls do nothing.
    void Install();
}
