#pragma once
// The Metal side of the player window. This host has no Metal framework and
// no Metal device, so the Metal renderer is never created: the two exports
// the Metal device asks first answer null, and nothing else is built.
extern "C"
{
    void* NorvoGetMetalBundle();
    void* NorvoGetMetalDevice();
}
