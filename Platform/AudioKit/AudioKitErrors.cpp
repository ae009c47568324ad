// Result texts and small value tables of the kit.
#include "Platform/AudioKit/AudioKitTypes.h"

namespace audiokit
{
namespace
{
// The result code is the index, so a text's place in the list is its meaning and the numbers
// beside the texts must stay in step with it. A text put in the middle would shift each later one
// onto the wrong code. The array is sized by kErrorStringCount: more texts than that do not
// compile, while fewer leave null pointers at the end, which errorString would hand out.
const char* const kKitErrorTexts[kErrorStringCount] = {
    /* 0 */ "No errors.",
    /* 1 */ "The sample data is already locked.",
    /* 2 */ "This command is not allowed on this object.",
    /* 3 */ "Disc drivers could not be loaded.",
    /* 4 */ "The disc drive could not be initialised.",
    /* 5 */ "The disc device given is not valid.",
    /* 6 */ "The disc has no audio tracks.",
    /* 7 */ "No disc drives were found.",
    /* 8 */ "There is no disc in the drive.",
    /* 9 */ "A disc read failed.",
    /* 10 */ "No free channel: every channel is in use and none could be taken over.",
    /* 11 */ "The channel was taken over by a channel of higher priority.",
    /* 12 */ "A system component failed.",
    /* 13 */ "A DMA transfer failed.",
    /* 14 */ "The units could not be connected: the connection would make a loop or is not allowed.",
    /* 15 */ "The unit cannot take data in this format.",
    /* 16 */ "The unit was not found.",
    /* 17 */ "The unit is running and cannot be changed now.",
    /* 18 */ "The unit has too many inputs or outputs.",
    /* 19 */ "The file is damaged or could not be read.",
    /* 20 */ "The file could not be seeked.",
    /* 21 */ "The disc was removed while it was being read.",
    /* 22 */ "The end of the file was reached before all the data it promises.",
    /* 23 */ "The file was not found.",
    /* 24 */ "The file is larger than the kit reads.",
    /* 25 */ "The sound is in a format this kit does not read.",
    /* 26 */ "An HTTP error occurred.",
    /* 27 */ "The HTTP server refused access.",
    /* 28 */ "The proxy needs authentication.",
    /* 29 */ "The HTTP server answered with an error.",
    /* 30 */ "The HTTP request timed out.",
    /* 31 */ "The kit was not set up before this call.",
    /* 32 */ "The kit is already set up; close it first.",
    /* 33 */ "An internal error of the kit occurred.",
    /* 34 */ "An address is not valid.",
    /* 35 */ "A value is not a finite number.",
    /* 36 */ "The handle is not valid: the object was released or the channel has ended.",
    /* 37 */ "An invalid parameter was passed to this function. ",
    /* 38 */ "The position is outside the sound.",
    /* 39 */ "The speaker is not available in this speaker mode.",
    /* 40 */ "The sync point does not belong to this sound.",
    /* 41 */ "The vectors are not of unit length or not perpendicular.",
    /* 42 */ "Too many sounds are audible at once.",
    /* 43 */ "Not enough memory.",
    /* 44 */ "Memory cannot be used in place here.",
    /* 45 */ "Not enough secondary memory.",
    /* 46 */ "This needs a 2D sound.",
    /* 47 */ "This needs a 3D sound.",
    /* 48 */ "This needs a hardware sound.",
    /* 49 */ "This needs a software sound.",
    /* 50 */ "The network connection failed.",
    /* 51 */ "A network socket error occurred.",
    /* 52 */ "The address is not a valid URL.",
    /* 53 */ "The network operation would block.",
    /* 54 */ "The operation cannot run yet: the sound or stream is not ready.",
    /* 55 */ "The output device is in use by another program.",
    /* 56 */ "The output buffer could not be created.",
    /* 57 */ "A call to the output driver failed.",
    /* 58 */ "The output devices could not be listed.",
    /* 59 */ "The output device does not take this format.",
    /* 60 */ "The output device could not be opened.",
    /* 61 */ "The output device has no hardware voices.",
    /* 62 */ "The output device has no software mixing.",
    /* 63 */ "The panning value is out of range.",
    /* 64 */ "A plug-in failed.",
    /* 65 */ "Too many instances of the plug-in.",
    /* 66 */ "A plug-in is missing.",
    /* 67 */ "A resource of the plug-in is missing.",
    /* 68 */ "The sound is preloaded and cannot be used this way.",
    /* 69 */ "The sound is a programmer sound.",
    /* 70 */ "Recording failed.",
    /* 71 */ "The reverb instance is not valid.",
    /* 72 */ "The sub-sound is already in use by another parent.",
    /* 73 */ "The sub-sound cannot be moved.",
    /* 74 */ "The sub-sound's mode does not match its parent's.",
    /* 75 */ "The sound has no such sub-sound.",
    /* 76 */ "The tag was not found.",
    /* 77 */ "Too many channels were asked for.",
    /* 78 */ "The data was cut short.",
    /* 79 */ "The kit was used before it was set up.",
    /* 80 */ "The operation is not supported.",
    /* 81 */ "The version does not match.",
    /* 82 */ "An event failed.",
    /* 83 */ "An event callback failed.",
    /* 84 */ "The event is already loaded.",
    /* 85 */ "The event's resource is not valid.",
    /* 86 */ "The event's data is not valid.",
    /* 87 */ "The event has too many instances.",
    /* 88 */ "The event was not found.",
    /* 89 */ "The event needs a simple sound.",
    /* 90 */ "The event's guide is not valid.",
    /* 91 */ "The music bank is not valid.",
    /* 92 */ "The music entity was not found.",
    /* 93 */ "The music has no callback.",
    /* 94 */ "The cache is full.",
    /* 95 */ "The sound was loaded without the flag this operation needs.",
};
} // namespace

// Checks the range, then looks the code up in the table. The text is a string literal that lives
// as long as the program, so the caller may keep the pointer and must not free it.
const char* errorString(int result)
{
    // The parameter is a plain int, so a value that is no result code can arrive here and must not
    // index the table. Code 23 gives the text for a file not found; -1 and kErrorStringCount
    // itself both give the fallback.
    if (result < 0 || result >= kErrorStringCount)
        return "Unknown error.";
    return kKitErrorTexts[result];
}

// Gives the size of one sample of one channel, not of a whole frame. A stereo frame in
// kSoundFormatPCM16 therefore takes 2 x 2 = 4 bytes.
int bytesPerSample(SoundFormat format)
{
    switch (format)
    {
        case kSoundFormatPCM8: return 1;
        case kSoundFormatPCM16: return 2;
        // Counted as three packed bytes with no padding to four, so 100 mono samples take 300
        // bytes.
        case kSoundFormatPCM24: return 3;
        case kSoundFormatPCM32: return 4;
        // Same size as kSoundFormatPCM32, so the size alone cannot tell the two formats apart.
        case kSoundFormatPCMFloat: return 4;
        // Zero stands for a format with no sample size listed here. A caller that divides by the
        // result has to rule it out first.
        default: return 0;
    }
}

// Gives the channel count of a mode. It is at least 1 for every input, so it can serve as a
// divisor without a check.
int speakerModeChannels(SpeakerMode mode)
{
    switch (mode)
    {
        case kSpeakerModeMono: return 1;
        case kSpeakerModeStereo: return 2;
        case kSpeakerModeQuad: return 4;
        case kSpeakerModeSurround: return 5;
        // The low-frequency channel counts as a full one: 5 + 1 = 6 here and 7 + 1 = 8 below.
        case kSpeakerMode5Point1: return 6;
        case kSpeakerMode7Point1: return 8;
        // Two channels in spite of the 5.1 in the name, because a matrix mix carries its surround
        // inside a stereo pair.
        case kSpeakerModeMatrix5Point1: return 2;
        // An unknown mode is treated as stereo, unlike bytesPerSample, which answers an unknown
        // format with 0.
        default: return 2;
    }
}
} // namespace audiokit
