#pragma once
// The audio kit: a float software mixer with sounds, channels, a tree of
// channel groups, effect units, a 64-bit sample clock and recording.
//
// Usage:
//   audiokit::memoryInitialize(nullptr, 0, myAlloc, myRealloc, myFree, audiokit::kMemoryAll);
//   audiokit::System* system = nullptr;
//   audiokit::systemCreate(&system);
//   system->setFileSystem(myOpen, myClose, myRead, mySeek, nullptr, nullptr, -1);
//   system->setOutput(audiokit::kOutputWavWriter);       // or leave autodetect (SDL2, else no-sound)
//   system->init(512, audiokit::kInitNormal, (void*)"out.wav"); // the WAV writer's file; null: no file
//   audiokit::Sound* sound = nullptr;
//   system->createSound("clip.wav", audiokit::kModeSoftware | audiokit::kModeCreateSample, nullptr, &sound);
//   audiokit::Channel* channel = nullptr;
//   system->playSound(audiokit::kChannelFree, sound, true, &channel); // starts paused
//   channel->setPaused(false);
//   system->stepOutput(10);  // WAV writer only: mixes 10 blocks of getDSPBufferSize frames
//   system->update();        // once per frame on the main thread: delivers channel end callbacks
//   sound->release(); system->release();
//
// Threads: every call comes from the main thread (createSound also from a
// loading thread). Unit read callbacks run on the mixer thread only; channel
// end callbacks run on the thread of update() and inside Channel::stop before
// it returns. release() of a sound, unit or group returns once the mixer no
// longer uses it. Non-blocking opens run on the kit's open worker; poll
// Sound::getOpenState. Streams decode on the streaming thread (the stepped WAV
// writer tops them up itself before each block).
//
// Output: autodetect takes SDL2 when it has an output device, else no-sound.
// With NORVO_AUDIOKIT_WAV_FILE set, autodetect mixes in real time with the
// no-sound output into that float WAV file instead (player runs in tests).
//
// Channel pointers are handles: a stopped or ended channel's handle answers
// kErrInvalidHandle and never reaches a later channel in the same slot.
#include "Platform/AudioKit/AudioKitTypes.h"

namespace audiokit
{
Result memoryInitialize(void* poolmem, int poollen, MemoryAllocCallback alloc, MemoryReallocCallback realloc,
                        MemoryFreeCallback free, MemoryType memtypeflags);
// Whether memoryInitialize left callbacks in place of the C library.
bool memoryHasCallbacks();
Result systemCreate(System** system);
Result debugSetLevel(int level);
int debugGetLevel();

class System
{
public:
    Result release();

    // Before init.
    Result setOutput(OutputType output);
    Result getOutput(OutputType* output);
    Result getNumDrivers(int* numdrivers);
    Result setDriver(int driver);
    Result getDriver(int* driver);
    Result getDriverCaps(int id, Caps* caps, int* controlpaneloutputrate, SpeakerMode* controlpanelspeakermode);
    Result setSoftwareChannels(int numsoftwarechannels);
    // 8000..192000 Hz, else kErrInvalidParam; at most 8 input channels.
    Result setSoftwareFormat(int samplerate, SoundFormat format, int numoutputchannels, int maxinputchannels,
                             ResampleMethod resamplemethod);
    Result getSoftwareFormat(int* samplerate, SoundFormat* format, int* numoutputchannels, int* maxinputchannels,
                             ResampleMethod* resamplemethod, int* bits);
    // Block length 64..16384 frames, 2..16 blocks.
    Result setDSPBufferSize(unsigned int bufferlength, int numbuffers);
    Result getDSPBufferSize(unsigned int* bufferlength, int* numbuffers);
    Result setFileSystem(FileOpenCallback useropen, FileCloseCallback userclose, FileReadCallback userread,
                         FileSeekCallback userseek, void* userasyncread, void* userasynccancel, int blockalign);
    Result setSpeakerMode(SpeakerMode speakermode);
    Result getSpeakerMode(SpeakerMode* speakermode);
    Result setStreamBufferSize(unsigned int filebuffersize, TimeUnit filebuffersizetype);
    Result setCallback(SystemCallback callback);

    // extradriverdata: the WAV writer's file name (const char*), else unused.
    Result init(int maxchannels, InitFlags flags, void* extradriverdata);
    Result close();
    Result update();

    // WAV writer output: mixes `blocks` blocks now, on the calling thread.
    Result stepOutput(unsigned int blocks);

    // 3D: a channel whose mode has kMode3D is panned from its azimuth in the
    // listener's frame (equal power between the two nearest speakers, widened
    // by its spread, blended with its 2D pan by its pan level; one with no
    // direction, at the listener or straight above, is not panned), pitched by
    // Doppler from the relative velocity along the line (speed of sound
    // 340 x distancefactor per second, scaled by dopplerscale and the
    // channel's Doppler level), and attenuated only by the rolloff callback:
    // update() calls it on its own thread for every playing 3D channel with
    // the channel's distance, as does every 3D setter of that channel, and
    // the mixer uses the last value (1 without a callback). The pan level
    // blends the whole 3D path, distance gain included: at 0 a 3D channel
    // plays as a 2D one.
    // 3D reverb: the system's one "SFX Reverb" unit (an input of the sound
    // card unit until the engine moves it) plays the blend of the active
    // reverbs by the first listener's distance to each (1 inside its minimum
    // distance, 0 past its maximum, linear between; their summed weight, at
    // most 1, scales every send). Each 3D channel sends its source signal to
    // it at 10^(Room / 2000) of its reverb properties (-10000 mB: none),
    // through its groups' volumes and mutes.
    Result set3DSettings(float dopplerscale, float distancefactor, float rolloffscale);
    Result set3DNumListeners(int numlisteners);
    Result set3DListenerAttributes(int listener, const Vector* pos, const Vector* vel, const Vector* forward,
                                   const Vector* up);
    Result get3DListenerAttributes(int listener, Vector* pos, Vector* vel, Vector* forward, Vector* up);
    Result set3DRolloffCallback(Channel3DRolloffCallback callback);

    Result createSound(const char* name_or_data, Mode mode, CreateSoundExInfo* exinfo, Sound** sound);
    // A custom unit: description->userdata is the unit's user data before
    // create runs; a failed create returns its result and gets no release.
    Result createDSP(const DSPDescription* description, DSP** dsp);
    // A built-in unit: every DSPType but 13, 14 and the custom one, with the
    // parameters listed beside DSPType; kErrUnsupported for other numbers.
    Result createDSPByType(DSPType type, DSP** dsp);
    Result createChannelGroup(const char* name, ChannelGroup** channelgroup);
    Result createReverb(Reverb** reverb);

    Result playSound(int channelid, Sound* sound, bool paused, Channel** channel);
    Result playDSP(int channelid, DSP* dsp, bool paused, Channel** channel);
    Result getChannel(int channelid, Channel** channel);
    Result getMasterChannelGroup(ChannelGroup** channelgroup);

    // Frames mixed since init (64-bit: high and low words).
    Result getDSPClock(unsigned int* hi, unsigned int* lo);
    Result getChannelsPlaying(int* channels);
    Result getCPUUsage(float* dsp, float* stream, float* geometry, float* update, float* total);
    Result getMemoryInfo(unsigned int memorybits, unsigned int event_memorybits, unsigned int* memoryused,
                         MemoryUsageDetails* memoryused_details);

    // Recording: SDL2 capture devices, or the test drivers (setTestRecordDrivers).
    Result getRecordNumDrivers(int* numdrivers);
    Result getRecordDriverInfo(int id, char* name, int namelen, Guid* guid);
    Result getRecordDriverCaps(int id, Caps* caps, int* minfrequency, int* maxfrequency);
    Result getRecordPosition(int id, unsigned int* position);
    Result recordStart(int id, Sound* sound, bool loop);
    Result recordStop(int id);
    Result isRecording(int id, bool* recording);

    Result setUserData(void* userdata);
    Result getUserData(void** userdata);

protected:
    System() = default;
    ~System() = default;
};

class Sound
{
public:
    Result release();

    // Sample data of a sample sound (not a stream); 64-bit byte range.
    Result lock(unsigned int offset, unsigned int length, void** ptr1, void** ptr2, unsigned int* len1,
                unsigned int* len2);
    Result unlock(void* ptr1, void* ptr2, unsigned int len1, unsigned int len2);

    Result getDefaults(float* frequency, float* volume, float* pan, int* priority);
    Result getName(char* name, int namelen);
    Result getLength(unsigned int* length, TimeUnit lengthtype);
    Result getFormat(SoundType* type, SoundFormat* format, int* channels, int* bits);
    Result getNumSubSounds(int* numsubsounds);
    Result getSubSound(int index, Sound** subsound);
    Result getOpenState(OpenState* openstate, unsigned int* percentbuffered, bool* starving);
    Result setMode(Mode mode);
    Result getMode(Mode* mode);
    Result setLoopPoints(unsigned int loopstart, TimeUnit loopstarttype, unsigned int loopend, TimeUnit loopendtype);
    Result getMusicNumChannels(int* numchannels);
    Result getMemoryInfo(unsigned int memorybits, unsigned int event_memorybits, unsigned int* memoryused,
                         MemoryUsageDetails* memoryused_details);

    Result setUserData(void* userdata);
    Result getUserData(void** userdata);

protected:
    Sound() = default;
    ~Sound() = default;
};

class Channel
{
public:
    Result getSystemObject(System** system);
    Result stop();
    Result setPaused(bool paused);
    Result getPaused(bool* paused);
    Result setVolume(float volume);
    Result getVolume(float* volume);
    Result setFrequency(float frequency);
    Result getFrequency(float* frequency);
    Result setPan(float pan);
    Result setMute(bool mute);
    Result getMute(bool* mute);
    Result setPriority(int priority);
    Result getPriority(int* priority);
    // Clock-based delays count in the system's DSP clock and act on their
    // exact frame inside a mixed block (start: first frame heard; end: first
    // frame silent, then the channel ends).
    Result setDelay(DelayType delaytype, unsigned int delayhi, unsigned int delaylo);
    Result getDelay(DelayType delaytype, unsigned int* delayhi, unsigned int* delaylo);
    Result setPosition(unsigned int position, TimeUnit postype);
    Result getPosition(unsigned int* position, TimeUnit postype);
    Result setMode(Mode mode);
    Result getMode(Mode* mode);
    Result setChannelGroup(ChannelGroup* channelgroup);
    Result setCallback(ChannelCallback callback);
    Result isPlaying(bool* isplaying);
    Result isVirtual(bool* isvirtual);
    Result getAudibility(float* audibility);
    Result getCurrentSound(Sound** sound);
    Result getIndex(int* index);
    Result getDSPHead(DSP** dsp);
    // Inserts `dsp` right after the channel's source; the channel's units
    // follow it to another group and leave the graph when it ends.
    Result addDSP(DSP* dsp, DSPConnection** connection);

    Result set3DAttributes(const Vector* pos, const Vector* vel);
    Result get3DAttributes(Vector* pos, Vector* vel);
    Result set3DMinMaxDistance(float mindistance, float maxdistance);
    Result get3DMinMaxDistance(float* mindistance, float* maxdistance);
    Result set3DConeSettings(float insideconeangle, float outsideconeangle, float outsidevolume);
    Result set3DConeOrientation(Vector* orientation);
    Result get3DConeOrientation(Vector* orientation);
    Result set3DDopplerLevel(float level);
    Result get3DDopplerLevel(float* level);
    Result set3DPanLevel(float level);
    Result get3DPanLevel(float* level);
    Result set3DSpread(float angle);
    Result get3DSpread(float* angle);
    Result setReverbProperties(const ReverbChannelProperties* prop);
    Result getReverbProperties(ReverbChannelProperties* prop);

    Result setUserData(void* userdata);
    Result getUserData(void** userdata);

protected:
    Channel() = default;
    ~Channel() = default;
};

class ChannelGroup
{
public:
    Result release();
    Result getSystemObject(System** system);
    Result getName(char* name, int namelen);

    // Moves `group` (and its subtree) under this group.
    Result addGroup(ChannelGroup* group);
    Result getNumGroups(int* numgroups);
    Result getGroup(int index, ChannelGroup** group);
    Result getParentGroup(ChannelGroup** group);
    Result getNumChannels(int* numchannels);
    Result getChannel(int index, Channel** channel);

    // Inserts `dsp` directly before the group's head: units run in the order
    // added, the first fed by the group's input unit (its channels and child
    // groups summed).
    Result addDSP(DSP* dsp, DSPConnection** connection);
    Result getDSPHead(DSP** dsp);

    Result setVolume(float volume);
    Result getVolume(float* volume);
    Result setPitch(float pitch);
    Result getPitch(float* pitch);
    Result setMute(bool mute);
    Result getMute(bool* mute);
    Result setPaused(bool paused);
    Result getPaused(bool* paused);
    // Ranks the group's channels for real voices; the signal is not scaled.
    Result setAudibilityFactor(float factor);
    Result getAudibilityFactor(float* factor);
    Result stop();

    // The last `numvalues` (1..16384) output samples of one channel of the
    // group's head; a refused call leaves the array untouched.
    Result getWaveData(float* wavearray, int numvalues, int channeloffset);
    // Magnitudes of `numvalues` bins (a power of two, 64..8192) over the last
    // 2 x numvalues samples, windowed (kFFTWindowRect..kFFTWindowBlackmanHarris);
    // otherwise kErrInvalidParam and the array untouched.
    Result getSpectrum(float* spectrumarray, int numvalues, int channeloffset, DSPFFTWindow windowtype);

    Result setUserData(void* userdata);
    Result getUserData(void** userdata);

protected:
    ChannelGroup() = default;
    ~ChannelGroup() = default;
};

class DSP
{
public:
    // Returns once the mixer thread is out of the unit's read callback; the
    // release callback runs after that, on the caller's thread. A unit in a
    // group's or channel's chain leaves it joined up, as remove() does.
    Result release();
    Result getSystemObject(System** system);

    Result addInput(DSP* target, DSPConnection** connection);
    Result disconnectAll(bool inputs, bool outputs);
    // Takes the unit out of the graph, joining its inputs to its outputs.
    Result remove();
    Result getNumInputs(int* numinputs);
    Result getNumOutputs(int* numoutputs);
    Result getInput(int index, DSP** input, DSPConnection** inputconnection);
    Result getOutput(int index, DSP** output, DSPConnection** outputconnection);

    Result setActive(bool active);
    Result getActive(bool* active);
    Result setBypass(bool bypass);
    Result getBypass(bool* bypass);
    Result reset();

    Result setParameter(int index, float value);
    Result getParameter(int index, float* value, char* valuestr, int valuestrlen);
    Result getNumParameters(int* numparams);
    Result getParameterInfo(int index, char* name, char* label, char* description, int descriptionlen, float* min,
                            float* max);
    Result getInfo(char* name, unsigned int* version, int* channels, int* configwidth, int* configheight);
    Result getType(DSPType* type);
    // Frames the unit delays what passes through it: the pitch shifter's
    // window, 0 for every other unit.
    Result getLatency(unsigned int* frames);
    Result getCPUUsage(float* usage);

    Result setUserData(void* userdata);
    Result getUserData(void** userdata);

protected:
    DSP() = default;
    ~DSP() = default;
};

class DSPConnection
{
public:
    Result getInput(DSP** input);
    Result getOutput(DSP** output);
    Result setMix(float volume);
    Result getMix(float* volume);
    Result setUserData(void* userdata);
    Result getUserData(void** userdata);

protected:
    DSPConnection() = default;
    ~DSPConnection() = default;
};

class Reverb
{
public:
    Result release();
    Result set3DAttributes(const Vector* position, float mindistance, float maxdistance);
    Result get3DAttributes(Vector* position, float* mindistance, float* maxdistance);
    Result setProperties(const ReverbProperties* properties);
    Result getProperties(ReverbProperties* properties);
    Result setActive(bool active);
    Result getActive(bool* active);
    Result setUserData(void* userdata);
    Result getUserData(void** userdata);

protected:
    Reverb() = default;
    ~Reverb() = default;
};

// Test hook: recording drivers that generate a ramp instead of SDL2's capture
// devices, for every system (count 0 gives no devices; restoreRecordDrivers
// brings SDL2 back). Frame k of a recording has the value rampRecordSample(k),
// written in the sound's format; recorded frames advance with the mixed blocks.
struct TestRecordDriver
{
    const char* name;
    Caps caps;
    int minfrequency;
    int maxfrequency;
};
void setTestRecordDrivers(const TestRecordDriver* drivers, int count);
void restoreRecordDrivers();

// Test hook: the next update() of a system reports a changed list of output
// devices (system callback type 0), as SDL2's device events do; with
// failSwitch the next setDriver fails with kErrOutputInit, as for a device
// the kit cannot open.
void simulateOutputDeviceChange(bool failSwitch);
float rampRecordSample(uint64_t frame);
} // namespace audiokit
