// Outputs (SDL2 device, no-sound thread, stepped WAV writer) and recording
// drivers (SDL2 capture devices, or ramp generators installed by tests).
#include "Platform/AudioKit/AudioKitInternal.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <pthread.h>

namespace audiokit
{
namespace detail
{
namespace
{
// ---- SDL2 ---------------------------------------------------------------------
class SDLOutput : public OutputBackend
{
public:
    // Only stores the system. The device is opened in start(), so a failure to open can be
    // returned as a Result.
    explicit SDLOutput(SystemImpl* s) : m_System(s) {}
    ~SDLOutput() override { stop(); }
    Result start() override
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return kErrOutputInit;
        m_SubsystemUp = true;
        SDL_AudioSpec want{}, have{};
        want.freq = m_System->sampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = Uint8(m_System->outputChannels);
        // SDL counts samples in frames here. Blocks longer than 8192 frames are capped, and
        // Callback then serves one mixed block over several calls.
        want.samples = Uint16(std::min<unsigned>(m_System->blockLength, 8192));
        want.callback = &SDLOutput::Callback;
        want.userdata = this;
        char name[256] = {};
        const char* device = nullptr;
        // Driver 0, or an index that no longer names a device, leaves the pointer null, which SDL
        // takes as the default output.
        if (m_System->driver > 0 && SDLOutputDeviceName(m_System->driver, name, sizeof(name)))
            device = name;
        m_Block.assign(size_t(m_System->blockLength) * size_t(m_System->outputChannels), 0.0f);
        // Starting at the end marks the block as used up, so the first callback mixes before it
        // copies. Both members are set before the device opens because the callback reads them
        // from SDL's audio thread.
        m_Pos = m_Block.size();
        // With no allowed changes, SDL converts to the hardware's format itself, so the callback
        // gets the rate, channels and float samples asked for and the obtained spec need not be
        // read.
        m_Device = SDL_OpenAudioDevice(device, 0, &want, &have, 0);
        if (!m_Device)
        {
            // Gives back the subsystem reference taken above; the watch is not yet added and the
            // device is 0, so stop() skips both.
            stop();
            return kErrOutputInit;
        }
        SDL_PauseAudioDevice(m_Device, 0);
        SDL_AddEventWatch(&SDLOutput::DeviceEvent, m_System);
        m_Watching = true;
        return kOK;
    }
    // Can be called repeatedly, after a failed start() and from the destructor, since each step
    // checks and then resets its own flag or handle. The device closes before the subsystem
    // reference is dropped.
    void stop() override
    {
        // SDL finds a watch by its function and userdata together, so this pair must match the one
        // given in start().
        if (m_Watching)
            SDL_DelEventWatch(&SDLOutput::DeviceEvent, m_System);
        m_Watching = false;
        if (m_Device)
            SDL_CloseAudioDevice(m_Device); // waits for a running callback
        m_Device = 0;
        if (m_SubsystemUp)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_SubsystemUp = false;
    }
private:
    // Output devices came or went: the next update() tells the engine.
    static int SDLCALL DeviceEvent(void* userdata, SDL_Event* event)
    {
        // SDL sends the same events for capture devices; iscapture is 0 for outputs only.
        if ((event->type == SDL_AUDIODEVICEADDED || event->type == SDL_AUDIODEVICEREMOVED) && event->adevice.iscapture == 0)
            static_cast<SystemImpl*>(userdata)->outputDevicesChanged = true;
        return 1;
    }
    // Runs on SDL's audio thread. SDL's request need not match the block length: what is left of a
    // block stays in m_Block for the next call. With 1024 floats in a block and 1536 wanted, the
    // first call takes one whole block and half of the next, leaving m_Pos at 512.
    static void SDLCALL Callback(void* userdata, Uint8* stream, int len)
    {
        SDLOutput* self = static_cast<SDLOutput*>(userdata);
        float* out = reinterpret_cast<float*>(stream);
        size_t want = size_t(len) / sizeof(float);
        while (want)
        {
            if (self->m_Pos >= self->m_Block.size())
            {
                self->m_System->mixBlock(self->m_Block.data(), self->m_System->blockLength);
                self->m_Pos = 0;
            }
            size_t n = std::min(want, self->m_Block.size() - self->m_Pos);
            std::memcpy(out, self->m_Block.data() + self->m_Pos, n * sizeof(float));
            out += n;
            want -= n;
            self->m_Pos += n;
        }
    }
    SystemImpl* m_System;
    SDL_AudioDeviceID m_Device = 0;
    bool m_Watching = false;
    bool m_SubsystemUp = false;
    KitVector<float> m_Block;
    // Index in floats, not frames, of the next sample to hand out; equal to the block's size when
    // a new mix is due.
    size_t m_Pos = 0;
};

// ---- a float WAV file whose header follows what was written ----------------------
class KitWavFile
{
public:
    KitWavFile(int channels, int rate) : m_Channels(channels), m_Rate(rate) {}
    ~KitWavFile() { close(); }
    bool open(const char* path)
    {
        m_File = std::fopen(path, "wb");
        if (!m_File)
            return false;
        // Reserves the 44 header bytes so samples follow them; the sizes are rewritten by sync()
        // and close().
        writeHeader();
        return true;
    }
    bool write(const float* samples, size_t count)
    {
        // Without an open file this counts as success, so outputs given no path can mix and call
        // write() all the same.
        if (!m_File)
            return true;
        if (std::fwrite(samples, sizeof(float), count, m_File) != count)
            return false;
        // Only complete writes are counted, and the header takes its data size from this count.
        m_DataBytes += count * sizeof(float);
        return true;
    }
    // Keeps the file readable while it grows.
    void sync()
    {
        if (!m_File)
            return;
        writeHeader();
        // writeHeader() leaves the file position just after the header, so without this seek the
        // next write would overwrite the first samples.
        std::fseek(m_File, 0, SEEK_END);
        std::fflush(m_File);
    }
    void close()
    {
        if (!m_File)
            return;
        writeHeader();
        std::fclose(m_File);
        m_File = nullptr;
    }
private:
    // Stores the value lowest byte first, as WAV requires, whatever the machine's byte order:
    // 44100 (0xAC44) becomes 44 AC 00 00.
    static void put32(uint8_t* p, uint32_t v)
    {
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v >> 16);
        p[3] = uint8_t(v >> 24);
    }
    void writeHeader()
    {
        uint8_t h[44] = {};
        const uint32_t ch = uint32_t(m_Channels), rate = uint32_t(m_Rate);
        // Clamped so that 36 + data still fits in 32 bits. Past that size the header stays at the
        // largest value while m_DataBytes goes on counting in 64 bits.
        const uint32_t data = uint32_t(std::min<uint64_t>(m_DataBytes, 0xFFFFFFFFull - 36));
        std::memcpy(h, "RIFF", 4);
        // The RIFF size leaves out its own first 8 bytes, so the 44-byte header adds 36 to the
        // data.
        put32(h + 4, 36 + data);
        std::memcpy(h + 8, "WAVEfmt ", 8);
        put32(h + 16, 16);
        h[20] = 3; // IEEE float
        h[22] = uint8_t(ch);
        put32(h + 24, rate);
        // Bytes per second, with 4 bytes per float: 48000 Hz in stereo gives 384000.
        put32(h + 28, rate * ch * 4);
        h[32] = uint8_t(ch * 4);
        h[34] = 32;
        std::memcpy(h + 36, "data", 4);
        put32(h + 40, data);
        std::fseek(m_File, 0, SEEK_SET);
        std::fwrite(h, 1, sizeof(h), m_File);
    }
    int m_Channels, m_Rate;
    FILE* m_File = nullptr;
    uint64_t m_DataBytes = 0;
};

// ---- no sound: mixes in real time on its own thread, optionally into a WAV ------
const char* const kNoSoundMixerThreadName = "AudioKitMixer";

// start() launches a thread that mixes one block per period until stop() clears m_Run. An empty
// path means the mix is made and dropped.
class NoSoundOutput : public OutputBackend
{
public:
    NoSoundOutput(SystemImpl* s, const char* path)
        : m_System(s), m_Path(path ? path : ""), m_Wav(s->outputChannels, s->sampleRate) {}
    ~NoSoundOutput() override { stop(); }
    Result start() override
    {
        if (!m_Path.empty() && !m_Wav.open(m_Path.c_str()))
            return kErrOutputInit;
        // Set before the thread starts, or loop() could see false and return at once.
        m_Run = true;
        if (StartKitThread(m_Thread, kNoSoundMixerThreadName, [this] { loop(); }))
            return kOK;
        m_Run = false;
        return kErrMemory;
    }
    void stop() override
    {
        m_Run = false;
        // The thread must have ended before the file closes, because loop() writes to m_Wav
        // without a lock. The join can wait for the rest of the current period.
        if (m_Thread.joinable())
            m_Thread.join();
        m_Wav.close();
    }
private:
    void loop()
    {
        // Named as SDL names its own mixing thread, so a profile or a soak
        // run can tell the thread that follows the clock from a frame's work.
        pthread_setname_np(pthread_self(), kNoSoundMixerThreadName);
        KitVector<float> block(size_t(m_System->blockLength) * size_t(m_System->outputChannels));
        // The length of one block in real time: 1024 frames at 48000 Hz last 21333333 ns, with the
        // fraction cut off.
        const auto period = std::chrono::nanoseconds(int64_t(1e9 * m_System->blockLength / m_System->sampleRate));
        auto next = std::chrono::steady_clock::now();
        while (m_Run)
        {
            m_System->mixBlock(block.data(), m_System->blockLength);
            m_Wav.write(block.data(), block.size());
            m_Wav.sync();
            // Steps from the previous deadline, not from the current time, so the time spent
            // mixing does not add up as drift. After a delay of under a second, sleep_until
            // returns at once until the lost blocks are made up.
            next += period;
            auto now = std::chrono::steady_clock::now();
            if (next < now - std::chrono::seconds(1))
                next = now; // fell far behind (a stopped debugger): do not race to catch up
            std::this_thread::sleep_until(next);
        }
    }
    SystemImpl* m_System;
    std::string m_Path;
    KitWavFile m_Wav;
    std::atomic<bool> m_Run{false};
    std::thread m_Thread;
};

// ---- WAV writer: mixes only when stepped ----------------------------------------------
class WavWriterOutput : public OutputBackend
{
public:
    WavWriterOutput(SystemImpl* s, const char* path)
        : m_System(s), m_Path(path ? path : ""), m_Wav(s->outputChannels, s->sampleRate) {}
    ~WavWriterOutput() override { stop(); }
    Result start() override
    {
        if (!m_Path.empty() && !m_Wav.open(m_Path.c_str()))
            return kErrOutputInit;
        return kOK;
    }
    void stop() override { m_Wav.close(); }
    // Mixes on the caller's thread, so no time passes for the mixer between calls. A failed write
    // ends the step early, with the blocks before it already mixed and written.
    Result step(unsigned int blocks) override
    {
        KitVector<float> block(size_t(m_System->blockLength) * size_t(m_System->outputChannels));
        for (unsigned int b = 0; b < blocks; ++b)
        {
            m_System->fillStreamsNow();
            m_System->mixBlock(block.data(), m_System->blockLength);
            if (!m_Wav.write(block.data(), block.size()))
                return kErrOutputDriverCall;
        }
        // The header is brought up to date once per step, not once per block.
        m_Wav.sync();
        return kOK;
    }
private:
    SystemImpl* m_System;
    std::string m_Path;
    KitWavFile m_Wav;
};

// ---- recording -------------------------------------------------------------------------
std::mutex s_KitTestDriversMutex;
bool s_KitTestDriversOn = false;
// Goes up at each install or restore. A backend keeps the value it was built with, and stale()
// compares the two.
int s_KitTestDriversGeneration = 0;
std::vector<TestRecordDriver> s_KitTestDrivers;
std::vector<std::string> s_KitTestDriverNames;

// One recording source. The fields from sound onwards describe the current recording and are reset
// by start() or stop(); captured is shared with SDL's capture thread and needs capturedMutex.
struct RecordDevice
{
    std::string name;
    Caps caps = kCapsOutputFormatPCM16;
    int minFrequency = 8000, maxFrequency = 48000;
    bool ramp = false;
    int sdlIndex = -1;
    // while recording
    SoundImpl* sound = nullptr;
    bool loop = false;
    bool active = false;
    uint64_t position = 0;
    // The part of a frame left over between pumps, used by ramp devices only.
    double pending = 0.0;
    // Unlike position, this does not return to 0 when a looping recording wraps, so the ramp runs
    // on across the seam.
    uint64_t rampFrame = 0;
    SDL_AudioDeviceID device = 0;
    std::mutex capturedMutex;
    std::deque<float> captured;
};

// Runs on SDL's capture thread and only queues samples; pump() later converts them and writes them
// into the sound.
void SDLCALL RecordSDLCallback(void* userdata, Uint8* stream, int len)
{
    RecordDevice* d = static_cast<RecordDevice*>(userdata);
    const float* in = reinterpret_cast<const float*>(stream);
    size_t n = size_t(len) / sizeof(float);
    std::lock_guard<std::mutex> lock(d->capturedMutex);
    for (size_t i = 0; i < n; ++i)
        d->captured.push_back(in[i]);
    // Limits the queue if pump() stops being called. The oldest samples go first, and 1048576 mono
    // samples are about 21.8 seconds at 48000 Hz.
    while (d->captured.size() > 1u << 20)
        d->captured.pop_front();
}

class KitRecordBackend : public RecordBackend
{
public:
    KitRecordBackend()
    {
        // Held for the whole constructor, so the generation and the driver list copied below
        // belong together.
        std::lock_guard<std::mutex> lock(s_KitTestDriversMutex);
        m_Generation = s_KitTestDriversGeneration;
        if (s_KitTestDriversOn)
        {
            for (size_t i = 0; i < s_KitTestDrivers.size(); ++i)
            {
                std::unique_ptr<RecordDevice> d(new RecordDevice());
                d->name = s_KitTestDriverNames[i];
                d->caps = s_KitTestDrivers[i].caps;
                d->minFrequency = s_KitTestDrivers[i].minfrequency;
                d->maxFrequency = s_KitTestDrivers[i].maxfrequency;
                d->ramp = true;
                m_Devices.push_back(std::move(d));
            }
            // With test drivers installed SDL is left alone, even when the list is empty.
            return;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return;
        m_SubsystemUp = true;
        // The argument 1 asks for capture devices. A negative count, for a list SDL cannot give,
        // skips the loop and leaves no devices.
        int n = SDL_GetNumAudioDevices(1);
        for (int i = 0; i < n && i < 64; ++i)
        {
            const char* name = SDL_GetAudioDeviceName(i, 1);
            std::unique_ptr<RecordDevice> d(new RecordDevice());
            d->name = name ? name : "";
            d->caps = kCapsOutputFormatPCM16 | kCapsOutputFormatPCMFloat;
            d->sdlIndex = i;
            m_Devices.push_back(std::move(d));
        }
    }
    ~KitRecordBackend() override
    {
        // Devices are closed before the subsystem reference is released.
        for (size_t i = 0; i < m_Devices.size(); ++i)
            stop(int(i));
        if (m_SubsystemUp)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    int count() override { return int(m_Devices.size()); }
    bool info(int id, char* name, int namelen) override
    {
        if (id < 0 || id >= count())
            return false;
        CopyName(m_Devices[size_t(id)]->name.c_str(), name, namelen);
        return true;
    }
    bool caps(int id, Caps* caps, int* minfrequency, int* maxfrequency) override
    {
        if (id < 0 || id >= count())
            return false;
        RecordDevice& d = *m_Devices[size_t(id)];
        if (caps)
            *caps = d.caps;
        if (minfrequency)
            *minfrequency = d.minFrequency;
        if (maxfrequency)
            *maxfrequency = d.maxFrequency;
        return true;
    }
    // The id is used as an index without a check, so callers must pass one below count(). A
    // recording already running on the device is stopped first, even if the new sound is then
    // rejected.
    Result start(int id, SoundImpl* sound, bool loop) override
    {
        RecordDevice& d = *m_Devices[size_t(id)];
        stop(id);
        if (sound->lengthFrames == 0 || sound->channels < 1)
            return kErrInvalidParam;
        d.sound = sound;
        d.loop = loop;
        d.position = 0;
        d.pending = 0.0;
        d.rampFrame = 0;
        if (!d.ramp)
        {
            SDL_AudioSpec want{}, have{};
            // Capturing in mono at the sound's own rate makes each queued float exactly one frame
            // of the sound, so pump() needs no resampling.
            want.freq = int(sound->defaultFrequency);
            want.format = AUDIO_F32SYS;
            want.channels = 1;
            want.samples = 1024;
            want.callback = RecordSDLCallback;
            want.userdata = &d;
            d.device = SDL_OpenAudioDevice(d.name.c_str(), 1, &want, &have, 0);
            if (!d.device)
            {
                d.sound = nullptr;
                return kErrRecord;
            }
            SDL_PauseAudioDevice(d.device, 0);
        }
        d.active = true;
        return kOK;
    }
    Result stop(int id) override
    {
        RecordDevice& d = *m_Devices[size_t(id)];
        // Closing waits for a running callback, and that callback takes capturedMutex, so the lock
        // is taken only afterwards; holding it here could deadlock.
        if (d.device)
            SDL_CloseAudioDevice(d.device);
        d.device = 0;
        d.active = false;
        d.sound = nullptr;
        std::lock_guard<std::mutex> lock(d.capturedMutex);
        d.captured.clear();
        return kOK;
    }
    bool isRecording(int id) override { return m_Devices[size_t(id)]->active; }
    unsigned int position(int id) override
    {
        return unsigned(std::min<uint64_t>(m_Devices[size_t(id)]->position, UINT32_MAX));
    }
    // Moves new input into the sounds being recorded. Ramp devices make as many frames as the
    // output time covers, while SDL devices hand over whatever has been queued.
    void pump(unsigned int outputFrames, int outputRate) override
    {
        for (size_t i = 0; i < m_Devices.size(); ++i)
        {
            RecordDevice& d = *m_Devices[i];
            if (!d.active || !d.sound)
                continue;
            SoundImpl* snd = d.sound;
            KitVector<float> frames;
            if (d.ramp)
            {
                // Turns output frames into frames at the sound's rate and carries the fraction.
                // For 1024 frames at 48000 Hz into a 44100 Hz sound, 940.8 gives 940 now; the next
                // pump reaches 941.6 and gives 941.
                d.pending += double(outputFrames) * double(snd->defaultFrequency) / double(std::max(1, outputRate));
                uint64_t n = uint64_t(d.pending);
                d.pending -= double(n);
                frames.resize(size_t(n));
                for (uint64_t k = 0; k < n; ++k)
                    frames[size_t(k)] = rampRecordSample(d.rampFrame++);
            }
            else
            {
                // The lock covers only the copy and ends with this block. It must be free by the
                // time stop() below locks the same mutex.
                std::lock_guard<std::mutex> lock(d.capturedMutex);
                frames.assign(d.captured.begin(), d.captured.end());
                d.captured.clear();
            }
            const int ch = snd->channels;
            const int bps = bytesPerSample(snd->format);
            KitVector<float> one(static_cast<size_t>(ch), 0.0f);
            for (float f : frames)
            {
                // Tested before each write, so position may rest at lengthFrames. A recording that
                // does not loop ends when the first frame beyond the end arrives, and the
                // remaining frames are dropped.
                if (d.position >= snd->lengthFrames)
                {
                    if (!d.loop)
                    {
                        stop(int(i));
                        break;
                    }
                    d.position = 0;
                }
                // The single captured value is repeated in every channel of the sound.
                std::fill(one.begin(), one.end(), f);
                // The offset is in bytes: frame 10 of a stereo sound with 2 bytes per sample
                // starts at byte 40.
                FloatToPCM(snd->format, one.data(), snd->data.data() + d.position * uint64_t(ch) * uint64_t(bps),
                           uint64_t(ch));
                ++d.position;
            }
        }
    }
    // pump() writes through the stored pointer, so this must run before the sound is destroyed.
    void forget(SoundImpl* sound) override
    {
        for (size_t i = 0; i < m_Devices.size(); ++i)
            if (m_Devices[i]->sound == sound)
                stop(int(i));
    }
    bool stale() override
    {
        std::lock_guard<std::mutex> lock(s_KitTestDriversMutex);
        return m_Generation != s_KitTestDriversGeneration;
    }
    bool anyActive() const
    {
        for (const auto& d : m_Devices)
            if (d->active)
                return true;
        return false;
    }
private:
    std::vector<std::unique_ptr<RecordDevice>> m_Devices;
    bool m_SubsystemUp = false;
    int m_Generation = 0;
};
} // namespace

Result MakeSDLOutput(SystemImpl* system, std::unique_ptr<OutputBackend>* out)
{
    out->reset(new SDLOutput(system));
    return kOK;
}

Result MakeNoSoundOutput(SystemImpl* system, const char* path, std::unique_ptr<OutputBackend>* out)
{
    out->reset(new NoSoundOutput(system, path));
    return kOK;
}

Result MakeWavWriterOutput(SystemImpl* system, const char* path, std::unique_ptr<OutputBackend>* out)
{
    out->reset(new WavWriterOutput(system, path));
    return kOK;
}

// Returns -1 when audio cannot be initialised. SDL counts subsystem references, so this paired
// init and quit does not shut down an output that is already running.
int SDLOutputDeviceCount()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return -1;
    int n = SDL_GetNumAudioDevices(0);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return n < 0 ? 1 : n; // a driver that cannot list its devices still has its default
}

bool SDLOutputDeviceName(int index, char* name, int namelen)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    int n = SDL_GetNumAudioDevices(0);
    bool ok = false;
    // Matches SDLOutputDeviceCount(), which reports one device when SDL cannot list them, so index
    // 0 still gets a name.
    if (n <= 0 && index == 0)
    {
        CopyName("Default output", name, namelen);
        ok = true;
    }
    else if (index >= 0 && index < n)
    {
        const char* s = SDL_GetAudioDeviceName(index, 0);
        CopyName(s ? s : "", name, namelen);
        ok = true;
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return ok;
}

std::unique_ptr<RecordBackend> MakeRecordBackend()
{
    return std::unique_ptr<RecordBackend>(new KitRecordBackend());
}

// Builds the backend on first use and again after the test drivers change. A stale backend with a
// recording in progress is kept, since replacing it would cut that recording off. The cast relies
// on record coming from MakeRecordBackend().
RecordBackend* EnsureRecordBackend(SystemImpl* system)
{
    if (!system->record ||
        (system->record->stale() && !static_cast<KitRecordBackend*>(system->record.get())->anyActive()))
        system->record = MakeRecordBackend();
    return system->record.get();
}
} // namespace detail

void setTestRecordDrivers(const TestRecordDriver* drivers, int count)
{
    std::lock_guard<std::mutex> lock(detail::s_KitTestDriversMutex);
    detail::s_KitTestDriversOn = true;
    ++detail::s_KitTestDriversGeneration;
    detail::s_KitTestDrivers.clear();
    detail::s_KitTestDriverNames.clear();
    // A null list installs no drivers but still turns test mode on, which leaves no recording
    // devices.
    for (int i = 0; i < count && drivers; ++i)
    {
        detail::s_KitTestDrivers.push_back(drivers[i]);
        // The name is copied into a string of its own at the same index, because the pointer
        // inside the copied driver still belongs to the caller.
        detail::s_KitTestDriverNames.push_back(drivers[i].name ? drivers[i].name : "");
    }
}

void restoreRecordDrivers()
{
    std::lock_guard<std::mutex> lock(detail::s_KitTestDriversMutex);
    detail::s_KitTestDriversOn = false;
    // Makes existing backends stale, so the next idle one is rebuilt from SDL's devices.
    ++detail::s_KitTestDriversGeneration;
    detail::s_KitTestDrivers.clear();
    detail::s_KitTestDriverNames.clear();
}

// A sawtooth from 0 to 0.999 that repeats every 1000 frames: frame 250 gives 0.25 and frame 1000
// gives 0 again. The value depends on the frame number alone, so recorded data can be checked
// against it.
float rampRecordSample(uint64_t frame)
{
    return float(frame % 1000) / 1000.0f;
}
} // namespace audiokit
