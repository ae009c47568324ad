#pragma once
// Runs one render-thread step. Where the window system collects temporary
// objects in autorelease pools, each step gets its own pool; Linux has
// none, so the step is a plain call.
class ThreadedStreamBuffer;

template<typename Object>
inline void GfxDeviceWorkerAutoreleasePoolProxy(Object* object, void (Object::*member)(ThreadedStreamBuffer&), ThreadedStreamBuffer& stream)
{
    (object->*member)(stream);
}
