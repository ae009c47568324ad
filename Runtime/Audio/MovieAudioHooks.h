#pragma once
#include "Runtime/Core/Hook.h"
// What a clip needs of the movie whose sound it plays. The movie decoder
// lives above the audio library and installs these; until then a movie
// clip has no format (0 channels, rate 0).
class AudioClip;
class MoviePlayback;
class SoundChannel;

struct MovieAudioHooks
{
    int (*getAudioRate)(const MoviePlayback* movie);
    int (*getAudioChannelCount)(const MoviePlayback* movie);
    // Seconds; negative when unknown.
    double (*getDuration)(const MoviePlayback* movie);
    // The clip goes away: the movie must stop queueing into it.
    void (*forgetAudioClip)(MoviePlayback* movie, AudioClip* clip);
    // A source started playing the movie's clip on this channel; the
    // movie's clock follows it from now. May be null.
    void (*setAudioChannel)(MoviePlayback* movie, const SoundChannel& channel);
};

// Null uninstalls. The record must outlive its use.
extern HookSlot<const MovieAudioHooks*> gMovieAudioHooks;
