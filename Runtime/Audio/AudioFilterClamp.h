#pragma once
// Shared by the filter components: registration under the filter base and
// the clamp their consistency checks use.
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/BaseClasses/ClassRegistry.h"

template<class T>
inline T AudioFilterClamp(T value, T low, T high)
{
    return value < low ? low : (value > high ? high : value);
}

// Registers the filter base first when it has no registration yet.
template<class TFilter>
inline void RegisterAudioFilterClass()
{
    if (Object::ClassIDToRTTI(AudioFilter::kClassID) == nullptr)
        AudioFilter::RegisterClass();
    RegisterObjectClass<TFilter>(kClassConcrete);
}
