/*
 * Turns kit results into true or false so that callers can carry on after a failure. The two
 * checks differ in where they report it: one logs an error with the call's text, the other prints
 * to the console with the result's number.
 */
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/mixer/AudioMixerKitCheck.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

const char* GetAudioKitErrorText(int result)
{
    return audiokit::errorString(result);
}

bool CheckAudioKitResult(int result, const char* file, int line, const char* callText)
{
    if (result == audiokit::kOK)
        return true;
    ErrorString(Format("%s(%d) : Error executing %s (%s)", file, line, callText, GetAudioKitErrorText(result)));
    return false;
}

bool audio::mixer::CheckMixerKitResult(int result, const char* file, int line)
{
    if (result == audiokit::kOK)
        return true;
    printf_console("FMOD error in %s line %d: code=%s (%d)\n", file, line, GetAudioKitErrorText(result), result);
    return false;
}
