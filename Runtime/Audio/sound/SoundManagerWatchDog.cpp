#include "Runtime/Audio/sound/SoundManagerWatchDog.h"

#include "PlatformDependent/OSX/TimeSinceStartup.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <cstdlib>

SoundManagerWatchDog::SoundManagerWatchDog() : m_StartTime(GetTimeSinceStartup()) {}

void SoundManagerWatchDog::Update(const char* file, int line)
{
    if (GetTimeSinceStartup() - m_StartTime <= kTimeoutSeconds)
        return;
    printf_console("Stuck in loop at %s line %d", file, line);
    ErrorString(Format("Stuck in loop at %s line %d", file, line));
    std::exit(1);
}
