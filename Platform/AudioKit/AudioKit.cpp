// The kit's system object: configuration, start and close, the per-frame
// update that delivers channel ends, and the workers that open sounds in the
// background and feed streams.
#include "Platform/AudioKit/AudioKitInternal.h"
#include "Platform/POSIX/ThreadStartFailures.h"
#include <pthread.h>
#include <system_error>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <malloc.h>

namespace audiokit
{
namespace detail
{
namespace
{
// The largest index that fits the 8 bits a channel handle has for its system.
constexpr int kKitMaxSystems = 255;
std::mutex s_KitSystemsMutex;
// Indexed by systemIndex. Entry 0 stays empty, so index 0 can mean no system.
SystemImpl* s_KitSystems[kKitMaxSystems + 1] = {};
// Bounds both the channels given to initialise and the software channels.
constexpr int kKitMaxSlots = 4095;
} // namespace

// Gives null for an index out of range or an entry that is free. The lock covers the lookup alone
// and does not keep the system alive afterwards.
SystemImpl* SystemFromIndex(int index)
{
    std::lock_guard<std::mutex> lock(s_KitSystemsMutex);
    return index > 0 && index <= kKitMaxSystems ? s_KitSystems[index] : nullptr;
}

SystemImpl::SystemImpl() = default;
SystemImpl::~SystemImpl()
{
    DestroyMixPlan(mixPlan);
}

// The handle is a number in the shape of a pointer and must never be dereferenced. It holds the
// generation from bit 32, the system index from bit 24 and the slot plus one below that:
// generation 5, system 1, slot 2 gives 0x501000003. The plus one keeps a zero slot field free to
// mean no channel.
Channel* SystemImpl::makeHandle(int slot) const
{
    uint64_t token = uint64_t(slots[slot].generation) << 32 | uint64_t(systemIndex) << 24 | uint64_t(slot + 1);
    return reinterpret_cast<Channel*>(static_cast<uintptr_t>(token));
}

// Takes apart what makeHandle put together and returns null for a handle of another system, a free
// slot or an older generation. With slot 2 at generation 6, the handle 0x501000003 no longer
// matches, so an old handle cannot reach the sound that plays there now. A null handle gives slot
// -1 and fails too. index is written only on success.
ChannelSlot* SystemImpl::slotOf(const Channel* handle, int* index)
{
    uint64_t token = reinterpret_cast<uintptr_t>(handle);
    int sys = int((token >> 24) & 0xFF);
    int slot = int(token & 0xFFFFFF) - 1;
    uint32_t gen = uint32_t(token >> 32);
    if (sys != systemIndex || slot < 0 || slot >= int(slots.size()))
        return nullptr;
    ChannelSlot& s = slots[size_t(slot)];
    if (!s.inUse || s.generation != gen)
        return nullptr;
    if (index)
        *index = slot;
    return &s;
}

// Waits until no mix is in flight. Nothing here keeps the next mix from starting after the return.
void SystemImpl::waitMixIdle()
{
    // The mixer thread would be waiting for its own mix to end, forever.
    if (std::this_thread::get_id() == mixerThread.load())
        return;
    // The render takes no lock, so waiting with the lock held cannot stall it.
    while (mixInFlight.load())
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}

// Turns the exception of a refused thread start into false, after recording the name and the
// system's error code. The thread keeps the name as a pointer, so it has to outlive the start; a
// literal does. Linux takes at most 15 characters, and a longer name would not be set.
bool StartKitThread(std::thread& thread, const char* name, std::function<void()> body)
{
    try
    {
        thread = std::thread([name, body = std::move(body)] {
            pthread_setname_np(pthread_self(), name);
            body();
        });
        return true;
    }
    catch (const std::system_error& refused)
    {
        ThreadStartFailures::Record(name, refused.code().value());
        return false;
    }
}

// Starts both workers or neither.
bool SystemImpl::startWorkers()
{
    // Cleared here so that a system that was shut down can be initialised again; no worker runs
    // yet that could read it.
    workStop = false;
    // It decodes streamed clips as the output plays them: a profile or a
    // soak run tells its work, which follows the clock, from a frame's.
    if (StartKitThread(openThread, "AudioKitOpen", [this] { openWorkerLoop(); }) &&
        StartKitThread(streamThread, "AudioKitStream", [this] { streamWorkerLoop(); }))
        return true;
    // The first worker may be running although the second was refused, and it has to be joined.
    stopWorkers();
    return false;
}

// The flag changes under workMutex, so a worker that has just tested it and is about to wait
// cannot miss the wake-up. A thread that never started or was joined before is not joinable, so
// this can be called after a partial start.
void SystemImpl::stopWorkers()
{
    {
        std::lock_guard<std::mutex> lock(workMutex);
        workStop = true;
    }
    workCv.notify_all();
    if (openThread.joinable())
        openThread.join();
    if (streamThread.joinable())
        streamThread.join();
}

// Takes sounds from the queue one at a time and opens them without holding workMutex, so others
// can queue more meanwhile.
void SystemImpl::openWorkerLoop()
{
    for (;;)
    {
        SoundImpl* sound = nullptr;
        {
            std::unique_lock<std::mutex> lock(workMutex);
            workCv.wait(lock, [this] { return workStop || !openQueue.empty(); });
            // The queue is tested, not workStop: sounds queued before the stop are still opened,
            // and get their state and callback, before the thread ends.
            if (openQueue.empty())
                return; // stopping, nothing left
            sound = openQueue.front();
            openQueue.pop_front();
            // Set under the same lock as the removal, so whoever holds workMutex finds the sound
            // either in the queue or as the current one, never in neither place.
            currentOpen = sound;
            ++openInProgress;
        }
        Result r = openSound(sound, sound->name.c_str());
        // The result is stored before the state that announces it.
        sound->openResult = r;
        sound->openState = r == kOK ? kOpenStateReady : kOpenStateError;
        // Runs on this worker thread while the sound still counts as being opened. A callback that
        // waited for openInProgress to fall would never return.
        if (sound->exinfo.nonblockcallback)
            sound->exinfo.nonblockcallback(sound, r);
        {
            std::lock_guard<std::mutex> lock(workMutex);
            currentOpen = nullptr;
            --openInProgress;
        }
        // Wakes all waiters, since a change of currentOpen or openInProgress may be what one of
        // them waits for.
        workCv.notify_all();
    }
}

// Builds the slots and the fixed units, then starts the workers, then makes and starts the output.
// A failure once the workers run has to stop them again and leave initialised false, so that the
// call can be repeated.
Result SystemImpl::initialise(int maxchannels, void* extradriverdata)
{
    if (initialised)
        return kErrInitialized;
    if (maxchannels < 0 || maxchannels > kKitMaxSlots)
        return kErrInvalidParam;
    maxChannels = maxchannels;
    outputChannels = speakerModeChannels(speakerMode);
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        slots.assign(size_t(maxchannels), ChannelSlot());
        // These units and the master group outlive shutdown and go only with release, so a second
        // initialisation finds and keeps them.
        if (!outputUnit)
        {
            outputUnit = newUnit(UnitKind::kOutput);
            master = newGroup("FMOD master group");
            if (!outputUnit || !master)
                return kErrMemory;
            master->isMaster = true;
            std::strncpy(outputUnit->description.name, "Soundcard Unit", sizeof(outputUnit->description.name) - 1);
            connect(outputUnit, master->head);
            // Dry off: the unit adds only the reverberation to the mix.
            reverbUnit = newBuiltInUnit(kDSPTypeSFXReverb);
            // The reverberation is optional: without it the start goes on.
            if (reverbUnit)
            {
                // The value goes to the unit itself and into the kit's record of its parameters,
                // so the two agree.
                reverbUnit->description.setparameter(&reverbUnit->state, 0, -10000.0f);
                reverbUnit->parameters[0] = -10000.0f;
                connect(outputUnit, reverbUnit);
            }
        }
    }
    if (!startWorkers())
        return kErrMemory;

    OutputType chosen = output;
    Result r = kOK;
    std::unique_ptr<OutputBackend> out;
    const char* wavFile = std::getenv("NORVO_AUDIOKIT_WAV_FILE");
    // The variable counts only while the output is left to autodetection; an output set by the
    // application wins. The system then reports the no-sound output, although that writes the
    // file.
    if (chosen == kOutputAutodetect && wavFile && *wavFile)
    {
        chosen = kOutputNoSound;
        r = MakeNoSoundOutput(this, wavFile, &out);
    }
    else if (chosen == kOutputAutodetect)
    {
        // Having no device is treated like a failed SDL output: both fall back to the output
        // without sound, so a machine without a sound card still starts.
        r = SDLOutputDeviceCount() > 0 ? MakeSDLOutput(this, &out) : kErrOutputInit;
        chosen = kOutputSDL2;
        if (r != kOK)
        {
            chosen = kOutputNoSound;
            r = MakeNoSoundOutput(this, nullptr, &out);
        }
    }
    else if (chosen == kOutputSDL2)
        r = MakeSDLOutput(this, &out);
    else if (chosen == kOutputNoSound)
        r = MakeNoSoundOutput(this, nullptr, &out);
    else if (chosen == kOutputWavWriter)
        r = MakeWavWriterOutput(this, static_cast<const char*>(extradriverdata), &out);
    else
        r = kErrOutputInit;
    // A recording backend can exist already, because the recording queries create one before
    // initialisation; it is dropped with the rest.
    if (r != kOK)
    {
        stopWorkers();
        record.reset();
        return r;
    }
    activeOutput = chosen;
    backend = std::move(out);
    // Set before the start, so whatever the backend calls while starting meets an initialised
    // system; a failed start takes it back.
    initialised = true;
    r = backend->start();
    if (r != kOK)
    {
        backend.reset();
        initialised = false;
        stopWorkers();
        record.reset();
        return r;
    }
    return kOK;
}

// The output goes first and the workers second, because both may still use channels and sounds;
// the slots are freed only then. Sounds, groups and units stay, and a new initialisation can
// follow.
void SystemImpl::shutdown()
{
    if (!initialised)
        return;
    if (backend)
        backend->stop();
    backend.reset();
    // Joined before the lock is taken: a worker that needed the lock to finish could otherwise
    // never be joined.
    stopWorkers();
    std::unique_lock<std::recursive_mutex> lock(mutex);
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].inUse)
            freeSlot(int(i));
    freeRetiredVoices();
    // Each device is stopped while its backend still exists.
    if (record)
    {
        for (int i = 0; i < record->count(); ++i)
            record->stop(i);
    }
    record.reset();
    initialised = false;
    // The trim needs nothing that the lock guards, so nobody has to wait for it.
    lock.unlock();
    trimHeapWhenDue(true);
}

// trimHeapInUpdates counts down by one per update, and the update that finds 1 trims: from 3, the
// third one does. Zero means nothing is pending, and the test before the subtraction keeps it from
// going below. When closing, a pending trim is done at once and the count cleared.
void SystemImpl::trimHeapWhenDue(bool closing)
{
    // Tracker music frees blocks of a module's size; the C library keeps
    // such freed blocks in its heap, where the next module may not fit: they
    // go back to the system once the frees have landed.
    const bool due = closing ? trimHeapInUpdates.exchange(0) > 0
                             : trimHeapInUpdates.load() > 0 && trimHeapInUpdates.fetch_sub(1) == 1;
    if (due)
        malloc_trim(0);
}
} // namespace detail

using namespace detail;

// Makes a system and gives it the lowest free index, which its channel handles then carry. After
// the first check, *system is null on every failure.
Result systemCreate(System** system)
{
    if (!system)
        return kErrInvalidParam;
    *system = nullptr;
    SystemImpl* s = KitNew<SystemImpl>();
    if (!s)
        return kErrMemory;
    {
        // Finding and taking the entry happen under one lock, so two threads cannot get the same
        // index.
        std::lock_guard<std::mutex> lock(s_KitSystemsMutex);
        for (int i = 1; i <= kKitMaxSystems; ++i)
            if (!s_KitSystems[i])
            {
                s_KitSystems[i] = s;
                s->systemIndex = i;
                break;
            }
    }
    // Still 0 when all 255 entries are taken.
    if (!s->systemIndex)
    {
        KitDelete(s);
        return kErrMemory;
    }
    *system = s;
    return kOK;
}

// Shuts down first, so neither output nor workers run while the objects are destroyed. The inner
// scope lets go of the mutex before the system that contains it is deleted. The pointer is invalid
// afterwards.
Result System::release()
{
    SystemImpl* s = Impl(this);
    s->shutdown();
    {
        std::lock_guard<std::recursive_mutex> lock(s->mutex);
        // Taken from the back until the list is empty, because destroySound changes the list and
        // an iterator would not survive that.
        while (!s->sounds.empty())
            s->destroySound(s->sounds.back());
        for (ReverbImpl* r : s->reverbs)
            KitDelete(r);
        s->reverbs.clear();
        for (ChannelGroupImpl* g : s->groups)
            KitDelete(g);
        s->groups.clear();
        if (s->reverbUnit && s->reverbUnit->description.release)
            s->reverbUnit->description.release(&s->reverbUnit->state);
        s->reverbUnit = nullptr;
        while (!s->units.empty())
            s->destroyUnit(s->units.back());
    }
    {
        std::lock_guard<std::mutex> lock(s_KitSystemsMutex);
        // Cleared before the delete, so SystemFromIndex cannot hand out a deleted system.
        s_KitSystems[s->systemIndex] = nullptr;
    }
    // The sounds were destroyed after the trim in shutdown, and shutdown does nothing for a system
    // that was never initialised, so a trim may be pending here.
    s->trimHeapWhenDue(true);
    KitDelete(s);
    return kOK;
}

Result System::setOutput(OutputType output)
{
    SystemImpl* s = Impl(this);
    if (s->initialised)
        return kErrInitialized;
    // The range test relies on the order of the enumerators; kOutputUnknown lies among them and is
    // refused by name.
    if (output < kOutputAutodetect || output > kOutputSDL2 || output == kOutputUnknown)
        return kErrInvalidParam;
    s->output = output;
    return kOK;
}

// Once initialised this is the output really in use: after autodetection without a device it says
// kOutputNoSound, not kOutputAutodetect.
Result System::getOutput(OutputType* output)
{
    if (!output)
        return kErrInvalidParam;
    SystemImpl* s = Impl(this);
    *output = s->initialised ? s->activeOutput : s->output;
    return kOK;
}

// The outputs that need no device count as one driver. SDL may answer with a negative number when
// it cannot tell, which becomes 0.
Result System::getNumDrivers(int* numdrivers)
{
    if (!numdrivers)
        return kErrInvalidParam;
    SystemImpl* s = Impl(this);
    if (s->output == kOutputNoSound || s->output == kOutputWavWriter)
        *numdrivers = 1;
    else
        *numdrivers = std::max(0, SDLOutputDeviceCount());
    return kOK;
}

namespace
{
// Shared by the whole process, not kept per system: the first update or setDriver call to come
// along takes the flag and clears it.
std::atomic<bool> s_TestDeviceChange{false};
std::atomic<bool> s_TestFailDriverSwitch{false};
} // namespace

// The failure is set first, so an update that sees the change already finds the switch prepared to
// fail.
void simulateOutputDeviceChange(bool failSwitch)
{
    s_TestFailDriverSwitch = failSwitch;
    s_TestDeviceChange = true;
}

Result System::setDriver(int driver)
{
    SystemImpl* s = Impl(this);
    // Fails one call only, since the exchange clears the flag.
    if (s_TestFailDriverSwitch.exchange(false))
        return kErrOutputInit;
    // A running system stays on its device: asking for that one succeeds.
    if (s->initialised)
        return driver < 0 || driver == s->driver ? kOK : kErrInitialized;
    // Before initialisation -1 stands for the first driver and is stored as 0.
    if (driver < -1)
        return kErrInvalidParam;
    s->driver = driver < 0 ? 0 : driver;
    return kOK;
}

Result System::getDriver(int* driver)
{
    if (!driver)
        return kErrInvalidParam;
    *driver = Impl(this)->driver;
    return kOK;
}

Result System::getDriverCaps(int id, Caps* caps, int* controlpaneloutputrate, SpeakerMode* controlpanelspeakermode)
{
    SystemImpl* s = Impl(this);
    int count = 0;
    getNumDrivers(&count);
    // Driver 0 is accepted even with no device present, which fits the fallback to an output
    // without sound: with a count of 0, id 0 passes and id 1 does not.
    if (id < 0 || id >= std::max(count, 1))
        return kErrInvalidParam;
    if (caps)
        *caps = kCapsOutputMultichannel | kCapsOutputFormatPCM16 | kCapsOutputFormatPCMFloat;
    if (controlpaneloutputrate)
        *controlpaneloutputrate = s->sampleRate;
    if (controlpanelspeakermode)
        *controlpanelspeakermode = kSpeakerModeStereo;
    return kOK;
}

Result System::setSoftwareChannels(int numsoftwarechannels)
{
    SystemImpl* s = Impl(this);
    if (s->initialised)
        return kErrInitialized;
    if (numsoftwarechannels < 0 || numsoftwarechannels > kKitMaxSlots)
        return kErrInvalidParam;
    s->softwareChannels = numsoftwarechannels;
    return kOK;
}

// Accepted only before initialisation. kSoundFormatNone and an output channel count of 0 leave the
// present setting alone, while 0 input channels means the maximum of 8.
Result System::setSoftwareFormat(int samplerate, SoundFormat format, int numoutputchannels, int maxinputchannels,
                                 ResampleMethod resamplemethod)
{
    SystemImpl* s = Impl(this);
    if (s->initialised)
        return kErrInitialized;
    if (samplerate < 8000 || samplerate > 192000)
        return kErrInvalidParam;
    if (numoutputchannels < 0 || numoutputchannels > 8 || maxinputchannels < 0 || maxinputchannels > 8)
        return kErrInvalidParam;
    if (resamplemethod < kResampleNoInterp || resamplemethod > kResampleSpline)
        return kErrInvalidParam;
    if (format != kSoundFormatNone && bytesPerSample(format) == 0)
        return kErrInvalidParam;
    s->sampleRate = samplerate;
    // Marks the rate as the caller's own choice rather than the default.
    s->rateChosen = true;
    if (format != kSoundFormatNone)
        s->softwareFormat = format;
    s->maxInputChannels = maxinputchannels ? maxinputchannels : 8;
    s->resampler = resamplemethod;
    if (numoutputchannels > 0)
    {
        // Indexed by channel count, 0 to 8. Counts without a mode of their own hold a neighbour's:
        // 3 finds stereo, whose 2 channels do not match, so the test below refuses it.
        static const SpeakerMode kModes[9] = {kSpeakerModeStereo, kSpeakerModeMono, kSpeakerModeStereo,
                                              kSpeakerModeStereo, kSpeakerModeQuad, kSpeakerModeSurround,
                                              kSpeakerMode5Point1, kSpeakerMode5Point1, kSpeakerMode7Point1};
        if (speakerModeChannels(kModes[numoutputchannels]) != numoutputchannels)
            return kErrInvalidParam;
        s->speakerMode = kModes[numoutputchannels];
    }
    return kOK;
}

// Each pointer may be null when its value is not wanted. The bits follow from the sample format: 2
// bytes give 16.
Result System::getSoftwareFormat(int* samplerate, SoundFormat* format, int* numoutputchannels, int* maxinputchannels,
                                 ResampleMethod* resamplemethod, int* bits)
{
    SystemImpl* s = Impl(this);
    if (samplerate)
        *samplerate = s->sampleRate;
    if (format)
        *format = s->softwareFormat;
    if (numoutputchannels)
        *numoutputchannels = speakerModeChannels(s->speakerMode);
    if (maxinputchannels)
        *maxinputchannels = s->maxInputChannels;
    if (resamplemethod)
        *resamplemethod = s->resampler;
    if (bits)
        *bits = bytesPerSample(s->softwareFormat) * 8;
    return kOK;
}

Result System::setDSPBufferSize(unsigned int bufferlength, int numbuffers)
{
    SystemImpl* s = Impl(this);
    if (s->initialised)
        return kErrInitialized;
    // The limits keep at least two buffers, so one can play while the next is filled.
    if (bufferlength < 64 || bufferlength > 16384 || numbuffers < 2 || numbuffers > 16)
        return kErrInvalidParam;
    s->blockLength = bufferlength;
    s->numBuffers = numbuffers;
    return kOK;
}

Result System::getDSPBufferSize(unsigned int* bufferlength, int* numbuffers)
{
    SystemImpl* s = Impl(this);
    if (bufferlength)
        *bufferlength = s->blockLength;
    if (numbuffers)
        *numbuffers = s->numBuffers;
    return kOK;
}

Result System::setFileSystem(FileOpenCallback useropen, FileCloseCallback userclose, FileReadCallback userread,
                             FileSeekCallback userseek, void*, void*, int)
{
    SystemImpl* s = Impl(this);
    // Open, read and seek come together or not at all; close alone may be missing.
    if ((useropen != nullptr) != (userread != nullptr) || (useropen != nullptr) != (userseek != nullptr))
        return kErrInvalidParam;
    s->files = FileCallbacks{useropen, userclose, userread, userseek};
    return kOK;
}

Result System::setSpeakerMode(SpeakerMode speakermode)
{
    SystemImpl* s = Impl(this);
    if (s->initialised)
        return kErrInitialized;
    if (speakermode < kSpeakerModeRaw || speakermode > kSpeakerModeMatrix5Point1)
        return kErrInvalidParam;
    s->speakerMode = speakermode;
    return kOK;
}

Result System::getSpeakerMode(SpeakerMode* speakermode)
{
    if (!speakermode)
        return kErrInvalidParam;
    *speakermode = Impl(this)->speakerMode;
    return kOK;
}

// Unlike the format and the block size, this may change while the system runs.
Result System::setStreamBufferSize(unsigned int filebuffersize, TimeUnit filebuffersizetype)
{
    if (filebuffersize == 0 || (filebuffersizetype != kTimeUnitMS && filebuffersizetype != kTimeUnitPCM &&
                                filebuffersizetype != kTimeUnitPCMBytes && filebuffersizetype != kTimeUnitRawBytes))
        return kErrInvalidParam;
    SystemImpl* s = Impl(this);
    s->streamBufferSize = filebuffersize;
    s->streamBufferUnit = filebuffersizetype;
    return kOK;
}

Result System::setCallback(SystemCallback callback)
{
    Impl(this)->systemCallback = callback;
    return kOK;
}

Result System::init(int maxchannels, InitFlags, void* extradriverdata)
{
    return Impl(this)->initialise(maxchannels, extradriverdata);
}

Result System::close()
{
    SystemImpl* s = Impl(this);
    if (!s->initialised)
        return kOK;
    s->shutdown();
    return kOK;
}

// Meant to be called regularly from the application's own thread, since the callbacks run inside
// it: first device changes, then distance gains, then channel ends, and last one step towards a
// pending heap trim.
Result System::update()
{
    SystemImpl* s = Impl(this);
    if (!s->initialised)
        return kErrUninitialized;
    // Device list changes reach the engine here, on the caller's thread.
    const bool devicesChanged = s->outputDevicesChanged.exchange(false);
    // Both flags are cleared whether or not a callback is set, so a change that nobody listened
    // for is not reported later.
    if ((s_TestDeviceChange.exchange(false) || devicesChanged) && s->systemCallback)
        s->systemCallback(this, kSystemCallbackDeviceListChanged, nullptr, nullptr);
    // Distance gains come from the engine's callback here, on the caller's
    // thread, so it may read the scene.
    RefreshRolloffGains(s, -1);
    // Channel ends are delivered here, on the caller's thread, without the
    // kit's lock: a callback may stop, start or release anything.
    KitVector<int> ended;
    {
        std::lock_guard<std::recursive_mutex> lock(s->mutex);
        // Slots already being stopped are passed over. Indexes are collected rather than pointers,
        // and the callbacks follow once the lock is released.
        for (size_t i = 0; i < s->slots.size(); ++i)
            if (s->slots[i].inUse && s->slots[i].ended && !s->slots[i].stopping)
                ended.push_back(int(i));
    }
    for (int i : ended)
        s->fireEnd(i);
    s->trimHeapWhenDue(false);
    return kOK;
}

Result System::stepOutput(unsigned int blocks)
{
    SystemImpl* s = Impl(this);
    if (!s->initialised)
        return kErrUninitialized;
    if (!s->backend)
        return kErrInternal;
    return s->backend->step(blocks);
}

// Doppler and rolloff may be 0, the distance factor may not. All three change under one lock, so a
// reader that holds it never sees a mix of old and new.
Result System::set3DSettings(float dopplerscale, float distancefactor, float rolloffscale)
{
    if (dopplerscale < 0 || distancefactor <= 0 || rolloffscale < 0)
        return kErrInvalidParam;
    SystemImpl* s = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(s->mutex);
    s->dopplerScale = dopplerscale;
    s->distanceFactor = distancefactor;
    s->rolloffScale = rolloffscale;
    return kOK;
}

Result System::set3DNumListeners(int numlisteners)
{
    if (numlisteners < 1 || numlisteners > 4)
        return kErrInvalidParam;
    Impl(this)->numListeners = numlisteners;
    return kOK;
}

// A null vector leaves that part as it was. The index must be below the number of listeners, so
// set3DNumListeners(2) has to come before listener 1 is placed.
Result System::set3DListenerAttributes(int listener, const Vector* pos, const Vector* vel, const Vector* forward,
                                       const Vector* up)
{
    SystemImpl* s = Impl(this);
    if (listener < 0 || listener >= s->numListeners)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(s->mutex);
    if (pos)
        s->listeners[listener].pos = *pos;
    if (vel)
        s->listeners[listener].vel = *vel;
    if (forward)
        s->listeners[listener].forward = *forward;
    if (up)
        s->listeners[listener].up = *up;
    return kOK;
}

Result System::get3DListenerAttributes(int listener, Vector* pos, Vector* vel, Vector* forward, Vector* up)
{
    SystemImpl* s = Impl(this);
    if (listener < 0 || listener >= s->numListeners)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(s->mutex);
    if (pos)
        *pos = s->listeners[listener].pos;
    if (vel)
        *vel = s->listeners[listener].vel;
    if (forward)
        *forward = s->listeners[listener].forward;
    if (up)
        *up = s->listeners[listener].up;
    return kOK;
}

Result System::set3DRolloffCallback(Channel3DRolloffCallback callback)
{
    SystemImpl* s = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(s->mutex);
    s->rolloffCallback = callback;
    return kOK;
}

// Before the first initialisation there is no master group: the caller gets null together with the
// error.
Result System::getMasterChannelGroup(ChannelGroup** channelgroup)
{
    if (!channelgroup)
        return kErrInvalidParam;
    SystemImpl* s = Impl(this);
    *channelgroup = s->master;
    return s->master ? kOK : kErrUninitialized;
}

// The clock is loaded once, so both halves belong to the same moment: 0x100000005 gives hi 1 and
// lo 5.
Result System::getDSPClock(unsigned int* hi, unsigned int* lo)
{
    uint64_t clock = Impl(this)->dspClock.load();
    if (hi)
        *hi = static_cast<unsigned int>(clock >> 32);
    if (lo)
        *lo = static_cast<unsigned int>(clock);
    return kOK;
}

Result System::getChannelsPlaying(int* channels)
{
    if (!channels)
        return kErrInvalidParam;
    SystemImpl* s = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(s->mutex);
    int n = 0;
    // A channel that has ended but waits for update to deliver its end still holds its slot, yet
    // no longer counts as playing.
    for (const ChannelSlot& slot : s->slots)
        if (slot.inUse && !slot.ended)
            ++n;
    *channels = n;
    return kOK;
}

// Nothing is measured: every figure asked for is 0.
Result System::getCPUUsage(float* dsp, float* stream, float* geometry, float* update, float* total)
{
    for (float* p : {dsp, stream, geometry, update, total})
        if (p)
            *p = 0.0f;
    return kOK;
}

// An estimate from the sounds' sample data and the sizes of the kit's main structures, not a count
// of allocations. It is summed in 64 bits and capped, so 5 GB of samples report 4294967295 instead
// of wrapping around.
Result System::getMemoryInfo(unsigned int, unsigned int, unsigned int* memoryused, MemoryUsageDetails* details)
{
    SystemImpl* s = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(s->mutex);
    uint64_t sampleBytes = 0;
    for (SoundImpl* snd : s->sounds)
        sampleBytes += snd->data.size();
    uint64_t total = sampleBytes + sizeof(SystemImpl) + s->slots.size() * sizeof(ChannelSlot) +
                     s->units.size() * sizeof(DSPImpl) + s->groups.size() * sizeof(ChannelGroupImpl);
    if (memoryused)
        *memoryused = static_cast<unsigned int>(std::min<uint64_t>(total, UINT32_MAX));
    if (details)
    {
        std::memset(details, 0, sizeof(*details));
        details->system = sizeof(SystemImpl);
        details->channel = static_cast<unsigned int>(s->slots.size() * sizeof(ChannelSlot));
        details->channelGroup = static_cast<unsigned int>(s->groups.size() * sizeof(ChannelGroupImpl));
        details->dsp = static_cast<unsigned int>(s->units.size() * sizeof(DSPImpl));
        details->sound = static_cast<unsigned int>(std::min<uint64_t>(sampleBytes, UINT32_MAX));
    }
    return kOK;
}

// Creates the recording backend on first use, which may be before the system is initialised.
Result System::getRecordNumDrivers(int* numdrivers)
{
    if (!numdrivers)
        return kErrInvalidParam;
    SystemImpl* s = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(s->mutex);
    *numdrivers = EnsureRecordBackend(s)->count();
    return kOK;
}

Result System::getRecordDriverInfo(int id, char* name, int namelen, Guid* guid)
{
    SystemImpl* s = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(s->mutex);
    // The identifier is always zero, so devices can be told apart only by id and name.
    if (guid)
        std::memset(guid, 0, sizeof(Guid));
    return EnsureRecordBackend(s)->info(id, name, namelen) ? kOK : kErrInvalidParam;
}

Result System::getRecordDriverCaps(int id, Caps* caps, int* minfrequency, int* maxfrequency)
{
    SystemImpl* s = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(s->mutex);
    return EnsureRecordBackend(s)->caps(id, caps, minfrequency, maxfrequency) ? kOK : kErrInvalidParam;
}

Result System::getRecordPosition(int id, unsigned int* position)
{
    if (!position)
        return kErrInvalidParam;
    SystemImpl* s = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(s->mutex);
    // The backend is not created here: without one no recording can have been started, so there is
    // no position to give.
    if (!s->record || id < 0 || id >= s->record->count())
        return kErrInvalidParam;
    *position = s->record->position(id);
    return kOK;
}

Result System::recordStart(int id, Sound* sound, bool loop)
{
    SystemImpl* s = Impl(this);
    if (!s->initialised)
        return kErrUninitialized;
    if (!sound)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(s->mutex);
    // Has to come before the id is checked, because the device count comes from the backend.
    EnsureRecordBackend(s);
    if (id < 0 || id >= s->record->count())
        return kErrInvalidParam;
    SoundImpl* snd = Impl(sound);
    // Recording needs a sound with sample memory of its own: a stream, a sound without data or one
    // still being opened is refused.
    if (snd->isStream || !snd->data.data() || snd->openState != kOpenStateReady)
        return kErrFormat;
    return s->record->start(id, snd, loop);
}

// With no backend yet, every id is refused, as in getRecordPosition.
Result System::recordStop(int id)
{
    SystemImpl* s = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(s->mutex);
    if (!s->record || id < 0 || id >= s->record->count())
        return kErrInvalidParam;
    return s->record->stop(id);
}

Result System::isRecording(int id, bool* recording)
{
    if (!recording)
        return kErrInvalidParam;
    SystemImpl* s = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(s->mutex);
    if (!s->record || id < 0 || id >= s->record->count())
        return kErrInvalidParam;
    *recording = s->record->isRecording(id);
    return kOK;
}

Result System::setUserData(void* userdata)
{
    Impl(this)->userData = userdata;
    return kOK;
}

Result System::getUserData(void** userdata)
{
    if (!userdata)
        return kErrInvalidParam;
    *userdata = Impl(this)->userData;
    return kOK;
}
} // namespace audiokit
