#pragma once
// The kit's own objects behind the public classes. Not for engine code.
#include "Platform/AudioKit/AudioKit.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace audiokit
{
namespace detail
{
// ---- threads ------------------------------------------------------------
// Starts body on a thread the kit names so; false, with the refusal recorded
// under that name, when the system gives no thread (no address space left
// for its stack). The kit then goes on without it or fails its call.
bool StartKitThread(std::thread& thread, const char* name, std::function<void()> body);

// ---- memory -------------------------------------------------------------
void* KitAlloc(size_t size, MemoryType type, const char* source);
void KitFree(void* ptr, MemoryType type, const char* source);

template<class T, class... Args>
T* KitNew(Args&&... args)
{
    void* p = KitAlloc(sizeof(T), kMemoryNormal, "object");
    if (!p)
        return nullptr;
    return new (p) T(std::forward<Args>(args)...);
}
template<class T>
void KitDelete(T* p)
{
    if (!p)
        return;
    p->~T();
    KitFree(p, kMemoryNormal, "object");
}

template<class T>
struct KitStdAllocator
{
    typedef T value_type;
    KitStdAllocator() = default;
    template<class U>
    KitStdAllocator(const KitStdAllocator<U>&) {}
    T* allocate(size_t n)
    {
        void* p = KitAlloc(n * sizeof(T), kMemoryNormal, "container");
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) { KitFree(p, kMemoryNormal, "container"); }
    template<class U>
    bool operator==(const KitStdAllocator<U>&) const { return true; }
    template<class U>
    bool operator!=(const KitStdAllocator<U>&) const { return false; }
};
template<class T>
using KitVector = std::vector<T, KitStdAllocator<T>>;
using KitString = std::basic_string<char, std::char_traits<char>, KitStdAllocator<char>>;

// A block of sample or stream memory under one memory type.
class KitBuffer
{
public:
    KitBuffer() = default;
    explicit KitBuffer(MemoryType type) : m_Type(type) {}
    ~KitBuffer() { reset(); }
    KitBuffer(const KitBuffer&) = delete;
    KitBuffer& operator=(const KitBuffer&) = delete;
    friend void swap(KitBuffer& a, KitBuffer& b)
    {
        std::swap(a.m_Data, b.m_Data);
        std::swap(a.m_Size, b.m_Size);
        std::swap(a.m_Type, b.m_Type);
    }
    bool allocate(uint64_t bytes);
    void reset();
    uint8_t* data() const { return m_Data; }
    uint64_t size() const { return m_Size; }
    void setType(MemoryType type) { m_Type = type; }
private:
    uint8_t* m_Data = nullptr;
    uint64_t m_Size = 0;
    MemoryType m_Type = kMemorySampleData;
};

// ---- bytes of a sound's file ---------------------------------------------
struct FileCallbacks
{
    FileOpenCallback open = nullptr;
    FileCloseCallback close = nullptr;
    FileReadCallback read = nullptr;
    FileSeekCallback seek = nullptr;
};

// A window [base, base + size) of a file or of memory, read at 64-bit
// positions; reads never leave the window.
class ByteSource
{
public:
    ~ByteSource();
    static Result OpenFile(const FileCallbacks& callbacks, const char* name, uint64_t offset, uint64_t length,
                           std::unique_ptr<ByteSource>* out);
    static Result OpenMemory(const void* data, uint64_t length, bool copy, std::unique_ptr<ByteSource>* out);
    uint64_t size() const { return m_Size; }
    // Reads up to `bytes` at `pos` of the window; the count read.
    uint64_t readAt(uint64_t pos, void* buffer, uint64_t bytes);
    // Whether a read since the last call stopped because the file callback
    // answered "not ready" (data still arriving); clears the flag.
    bool takeNotReady();
    // A sub-window; shares the file (the parent must outlive it).
    std::unique_ptr<ByteSource> window(uint64_t offset, uint64_t length);
    // The file the window lies in and the offset of its first byte there;
    // false for memory.
    bool fileWindow(KitString* name, uint64_t* offset) const;

private:
    ByteSource() = default;
    KitString m_FileName;
    FileCallbacks m_Callbacks;
    void* m_Handle = nullptr;
    void* m_UserData = nullptr;
    bool m_OwnsHandle = false;
    const uint8_t* m_Memory = nullptr;
    KitBuffer m_Copy{kMemoryStreamFile};
    ByteSource* m_Parent = nullptr;
    uint64_t m_Base = 0;
    uint64_t m_Size = 0;
    uint64_t m_FilePos = UINT64_MAX;
    bool m_NotReady = false;
    std::mutex m_Mutex;
};

// ---- codecs ---------------------------------------------------------------
// Decodes a sound to interleaved float frames.
class Decoder
{
public:
    virtual ~Decoder() = default;
    int channels = 0;
    int rate = 0;
    uint64_t lengthFrames = 0;
    SoundFormat format = kSoundFormatNone; // the sound's own sample format
    // Frames decoded into `out` (up to `frames`); 0 at the end, -1 on a damaged stream.
    // A 0 with notReady set means the data has not arrived yet: try again later.
    virtual int64_t read(float* out, uint64_t frames) = 0;
    bool notReady = false;
    virtual bool seek(uint64_t frame) = 0;
    // A decoder whose seek may take long lands on the frame over later
    // reads, each rendering and dropping at most the frames it is asked
    // for and answering notReady: while landing() holds.
    virtual bool landing() const { return false; }
    virtual bool seeksInBackground() const { return false; }
};

struct ParsedPCM
{
    SoundFormat format = kSoundFormatNone;
    int channels = 0;
    int rate = 0;
    uint64_t dataOffset = 0; // inside the source
    uint64_t dataBytes = 0;
    bool unsigned8 = false;  // WAV 8-bit samples are unsigned
};
Result ParseWav(ByteSource& source, ParsedPCM* out);
Result MakePCMDecoder(ByteSource& source, const ParsedPCM& pcm, std::unique_ptr<Decoder>* out);
Result MakeVorbisDecoder(ByteSource& source, std::unique_ptr<Decoder>* out);

// MPEG audio through libmpg123 (float frames, exact length).
Result MakeMpegDecoder(ByteSource& source, std::unique_ptr<Decoder>* out);
// An ID3 tag or a plausible MPEG audio frame header.
bool LooksLikeMpeg(const uint8_t* header, uint64_t bytes);

// Tracker music through libopenmpt, rendered as stereo at `rate`.
struct TrackerInfo
{
    SoundType type = kSoundTypeUnknown; // the module's own format
    int musicChannels = 0;              // the module's pattern channels
};
// A song whose length estimate passes a day is taken as damaged.
constexpr uint64_t kTrackerMaxStreamSeconds = 24 * 3600;
// Songs rendered whole into sample memory (a lock of the samples) are at most this long.
constexpr uint64_t kTrackerMaxSampleSeconds = 30 * 60;
// Modules are held whole (libopenmpt reads them from memory): bigger files are refused.
constexpr uint64_t kTrackerMaxModuleBytes = 64ull << 20;
// The whole module of `source` into `bytes` (kErrFileBad when empty or past the bound).
Result ReadTrackerModule(ByteSource& source, KitBuffer* bytes);
// A module's bytes kept for the sounds that render it per voice, checked
// by opening it once; sounds of one system opened from the same bytes of
// the same file share one.
struct TrackerModule
{
    KitBuffer bytes{kMemoryStreamFile};
    TrackerInfo info;
    uint64_t lengthFrames = 0;
    int rate = 0;
    KitString fileName; // empty: not from a file, never shared
    uint64_t fileOffset = 0;
};
class SystemImpl;
// The module of `source`: one a sound of the system already holds when its
// file window holds the same bytes, else one read now. info is set also
// when the module does not open.
Result ShareTrackerModule(SystemImpl* system, ByteSource& source, std::shared_ptr<const TrackerModule>* out,
                          TrackerInfo* info);
Result MakeTrackerDecoder(ByteSource& source, int rate, std::unique_ptr<Decoder>* out, TrackerInfo* info);
// The same over a module already in memory; the decoder keeps no pointer to it.
Result MakeTrackerDecoderFromBytes(const uint8_t* bytes, uint64_t size, int rate, std::unique_ptr<Decoder>* out,
                                   TrackerInfo* info);
bool IsTrackerType(SoundType type);
bool LooksLikeTracker(ByteSource& source);

struct BankRecord
{
    uint32_t type, format, channels, rate;
    uint64_t offset, size;
};
Result ParseBank(ByteSource& source, KitVector<BankRecord>* out);

// One stored sample, the index-th of `data`, as a float in [-1, 1).
inline float ReadPCMSample(SoundFormat format, const uint8_t* data, uint64_t index)
{
    switch (format)
    {
        case kSoundFormatPCM8: return static_cast<int8_t>(data[index]) * (1.0f / 128.0f);
        case kSoundFormatPCM16:
        {
            int16_t v;
            std::memcpy(&v, data + index * 2, 2);
            return v * (1.0f / 32768.0f);
        }
        case kSoundFormatPCM24:
        {
            const uint8_t* p = data + index * 3;
            int32_t v = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
            return v * (1.0f / 8388608.0f);
        }
        case kSoundFormatPCM32:
        {
            int32_t v;
            std::memcpy(&v, data + index * 4, 4);
            return float(v * (1.0 / 2147483648.0));
        }
        case kSoundFormatPCMFloat:
        {
            float v;
            std::memcpy(&v, data + index * 4, 4);
            return v;
        }
        default: return 0.0f;
    }
}

// Converts `frames` frames of PCM data into floats.
void PCMToFloat(SoundFormat format, const uint8_t* in, float* out, uint64_t samples);
void FloatToPCM(SoundFormat format, const float* in, uint8_t* out, uint64_t samples);

// ---- objects --------------------------------------------------------------
class SystemImpl;
class DSPImpl;
class ChannelGroupImpl;
class SoundImpl;

class ConnectionImpl : public DSPConnection
{
public:
    DSPImpl* input = nullptr;  // the unit that feeds
    DSPImpl* output = nullptr; // the unit fed
    float mix = 1.0f;
    void* userData = nullptr;
};

enum class UnitKind
{
    kOutput,  // the system's sound card unit
    kHead,    // a channel group's head
    kChannel, // a channel's source unit
    kMixer,   // built-in pass-through mixer
    kCustom,  // from a description
};

class DSPImpl : public DSP
{
public:
    SystemImpl* system = nullptr;
    UnitKind kind = UnitKind::kCustom;
    DSPType type = kDSPTypeCustom;
    DSPDescription description{};
    DSPState state{};
    KitVector<ConnectionImpl*> inputs;
    KitVector<ConnectionImpl*> outputs;
    KitVector<float> parameters;
    bool active = true;
    bool bypass = false;
    bool clampsParameters = false; // built-in effects clamp, custom units refuse
    void* userData = nullptr;
    ChannelGroupImpl* ownerGroup = nullptr; // head of this group
    ChannelGroupImpl* chainOf = nullptr;    // a unit added to this group's chain
    int chainOfChannel = -1;                // a unit added to this channel slot's chain
    int ownerChannel = -1;                  // source unit of this channel slot
    bool playingAsChannel = false;          // played through playDSP
    // plan building (under the system lock)
    int planNode = -1;
    uint64_t renderedBlock = UINT64_MAX;
};

constexpr size_t kWaveHistoryFrames = 16384;

class ChannelGroupImpl : public ChannelGroup
{
public:
    SystemImpl* system = nullptr;
    KitString name;
    ChannelGroupImpl* parent = nullptr;
    KitVector<ChannelGroupImpl*> children;
    KitVector<int> channels; // slot indices
    DSPImpl* head = nullptr;
    // The group's input: channels and child groups feed it, and the chain of
    // added units runs from it up to the head, so the first added unit has
    // the whole group's sum as its input.
    DSPImpl* feed = nullptr;
    float volume = 1.0f, pitch = 1.0f, audibility = 1.0f;
    bool mute = false, paused = false;
    void* userData = nullptr;
    bool isMaster = false;
    // the last mixed frames of the head, for getWaveData: a ring of
    // kWaveHistoryFrames frames, waveFrames ever written into it
    KitVector<float> waveHistory;
    int waveChannels = 0;
    uint64_t waveFrames = 0;
};

struct StreamRing;

class SoundImpl : public Sound
{
public:
    SystemImpl* system = nullptr;
    KitString name;
    Mode mode = 0;
    SoundType type = kSoundTypeUnknown;
    SoundFormat format = kSoundFormatNone; // stored format of `data`
    int channels = 0;
    int bits = 0;
    uint64_t lengthFrames = 0;
    uint64_t rawBytes = 0;
    float defaultFrequency = 48000.0f, defaultVolume = 1.0f, defaultPan = 0.0f;
    int defaultPriority = 128;
    int loopCount = -1;
    uint64_t loopStart = 0, loopEnd = 0; // frames, loopEnd inclusive
    KitBuffer data{kMemorySampleData};
    bool isStream = false;
    bool isUser = false;
    std::atomic<int> openState{kOpenStateLoading};
    Result openResult = kOK;
    void* userData = nullptr;
    SoundImpl* parent = nullptr;
    // A bank's entries: each is made and decoded from its record when first
    // asked for (getSubSound), null until then, so a sound of one entry of a
    // bank of many, as every channel's own instance of a tracker clip is,
    // holds that entry only. Set under the system lock; `bankRecords` runs
    // beside them.
    KitVector<SoundImpl*> subSounds;
    KitVector<BankRecord> bankRecords;
    std::mutex entryMutex; // a bank's: its entries' first asks
    BankRecord entry{};    // an entry's own record
    CreateSoundExInfo exinfo{};
    bool hasExinfo = false;
    std::unique_ptr<ByteSource> source;       // kept by streams and banks
    // Tracker music opened as a sample keeps its module, not its render:
    // every channel that plays it renders from a module instance of its own.
    std::shared_ptr<const TrackerModule> module;
    bool rendersPerVoice() const { return module != nullptr; }
    // The memory it and its sub-sounds hold: samples, module bytes, rings.
    uint64_t heldBytes() const;
    // What it holds of its own, without its sub-sounds.
    uint64_t ownHeldBytes() const;
    std::unique_ptr<Decoder> streamDecoder;   // streams
    StreamRing* ring = nullptr;               // streams
    int musicChannels = 0;                    // tracker music: the module's channels
    int playingChannels = 0;
    std::atomic<int> streamUsers{0};
    bool locked = false;
    bool released = false;
};

// A stream's decoded frames: written by the streaming thread, read by the mixer.
struct StreamRing
{
    KitBuffer frames{kMemoryStreamDecode};
    uint64_t capacityFrames = 0;
    int channels = 0;
    std::atomic<uint64_t> writeFrame{0}; // frames ever written
    std::atomic<uint64_t> readFrame{0};  // frames the mixer consumed
    std::atomic<bool> ended{false};      // decoder reached the end, not looping
    std::atomic<bool> failed{false};
    std::atomic<bool> loop{false};       // the playing channel loops
    std::atomic<bool> atStart{false};    // filled from frame 0 and nothing consumed yet
    uint64_t loopStart = 0;              // decoder frame a loop returns to
    std::mutex decodeMutex;              // held while the decoder runs
    // A seek the main thread asked for and the streaming thread carries out
    // (for decoders that seek in the background): while one is pending the
    // mixer reads nothing of the ring, so the voice is silent until it
    // lands. The frame and block are set under the system lock.
    std::atomic<uint32_t> seeksAsked{0};
    std::atomic<uint32_t> seeksDone{0};
    uint64_t seekFrame = 0;
    uint64_t seekAskedAtBlock = 0;
    bool seekPending() const { return seeksAsked.load() != seeksDone.load(); }
    // From a background seek carried out until the ring is full again (or
    // ended): it catches up, and waits for what plays on. Under decodeMutex.
    bool catchingUp = false;
};

// One channel's own render of a sound that renders as it plays: its
// decoder and the ring the streaming thread fills from it. The channel's
// slot owns it; once the slot is freed it waits in the system's retired
// list until neither the mixer nor the streaming thread can hold it.
struct VoiceStream
{
    std::unique_ptr<Decoder> decoder;
    StreamRing ring;
    std::atomic<int> users{0}; // streaming passes under way
};

struct ChannelSlot
{
    uint32_t generation = 1;
    bool inUse = false;
    SoundImpl* sound = nullptr;
    DSPImpl* playDSP = nullptr;  // playDSP source
    DSPImpl* unit = nullptr;     // the channel's own unit
    ChannelGroupImpl* group = nullptr;
    double position = 0.0;       // frames into the sound (streams: into the ring)
    uint32_t positionSerial = 0; // bumped by setPosition: a block's write-back then yields
    float frequency = 48000.0f, volume = 1.0f, pan = 0.0f;
    bool mute = false, paused = false;
    int priority = 128;
    Mode mode = 0;
    int loopCount = -1;
    ChannelCallback callback = nullptr;
    void* userData = nullptr;
    uint64_t delayStart = 0, delayEnd = 0, delayPause = 0;
    unsigned int delayEndMS = 0;
    bool ended = false;          // reached its end; the end callback is due
    bool stopping = false;       // its end callback is running
    bool isVirtual = false;
    uint64_t streamStartFrame = 0;
    VoiceStream* voice = nullptr; // a sound that renders per voice: this channel's render
    Vector pos3D{}, vel3D{}, cone{0, 0, 1};
    float minDistance = 1.0f, maxDistance = 10000.0f;
    float coneInside = 360.0f, coneOutside = 360.0f, coneOutsideVolume = 1.0f;
    float dopplerLevel = 1.0f, panLevel = 1.0f, spread = 0.0f;
    float distanceGain = 1.0f;   // the rolloff callback's last answer (3D only)
    ReverbChannelProperties reverb{};
};

class ReverbImpl : public Reverb
{
public:
    SystemImpl* system = nullptr;
    Vector position{};
    float minDistance = 0.0f, maxDistance = 0.0f;
    ReverbProperties properties{};
    bool active = true;
    void* userData = nullptr;
};

struct MixPlan;
void DestroyMixPlan(MixPlan* plan);

class OutputBackend
{
public:
    virtual ~OutputBackend() = default;
    virtual Result start() = 0;
    virtual void stop() = 0;
    // Only the stepped WAV writer mixes on request.
    virtual Result step(unsigned int) { return kErrUnsupported; }
};
Result MakeSDLOutput(SystemImpl* system, std::unique_ptr<OutputBackend>* out);
// `path`: a WAV file that receives the real-time mix too (null: none).
Result MakeNoSoundOutput(SystemImpl* system, const char* path, std::unique_ptr<OutputBackend>* out);
Result MakeWavWriterOutput(SystemImpl* system, const char* path, std::unique_ptr<OutputBackend>* out);
// SDL2's output devices; -1 when SDL2 audio cannot start.
int SDLOutputDeviceCount();
bool SDLOutputDeviceName(int index, char* name, int namelen);

// Recording: the capture devices (or the test drivers) of one system.
class RecordBackend
{
public:
    virtual ~RecordBackend() = default;
    virtual int count() = 0;
    virtual bool info(int id, char* name, int namelen) = 0;
    virtual bool caps(int id, Caps* caps, int* minfrequency, int* maxfrequency) = 0;
    virtual Result start(int id, SoundImpl* sound, bool loop) = 0;
    virtual Result stop(int id) = 0;
    virtual bool isRecording(int id) = 0;
    virtual unsigned int position(int id) = 0;
    // After every mixed block, under the system lock: moves captured frames into the sounds.
    virtual void pump(unsigned int outputFrames, int outputRate) = 0;
    // A sound is being released: recordings into it stop.
    virtual void forget(SoundImpl* sound) = 0;
    // The test drivers changed since this backend was made.
    virtual bool stale() = 0;
};
std::unique_ptr<RecordBackend> MakeRecordBackend();
// The system's recording backend, remade when the test drivers changed and nothing records.
RecordBackend* EnsureRecordBackend(SystemImpl* system);

class SystemImpl : public System
{
public:
    SystemImpl();
    ~SystemImpl();

    std::recursive_mutex mutex;
    // Set while a block renders outside the lock; objects the render may
    // touch (custom units, sound data) are freed only once it is clear.
    std::atomic<bool> mixInFlight{false};
    std::atomic<std::thread::id> mixerThread{};

    int systemIndex = 0;
    bool initialised = false;
    OutputType output = kOutputAutodetect;
    OutputType activeOutput = kOutputAutodetect;
    int driver = 0;
    int sampleRate = 48000;
    bool rateChosen = false;
    SoundFormat softwareFormat = kSoundFormatPCMFloat;
    int maxInputChannels = 8;
    ResampleMethod resampler = kResampleLinear;
    SpeakerMode speakerMode = kSpeakerModeStereo;
    int outputChannels = 2;
    unsigned int blockLength = 1024;
    int numBuffers = 4;
    int softwareChannels = 64;
    int maxChannels = 0;
    unsigned int streamBufferSize = 16384;
    TimeUnit streamBufferUnit = kTimeUnitRawBytes;
    FileCallbacks files;
    SystemCallback systemCallback = nullptr;
    // Set by SDL2's output device events (any thread); update() reports it.
    std::atomic<bool> outputDevicesChanged{false};
    Channel3DRolloffCallback rolloffCallback = nullptr;
    float dopplerScale = 1.0f, distanceFactor = 1.0f, rolloffScale = 1.0f;
    int numListeners = 1;
    struct ListenerState
    {
        Vector pos{}, vel{}, forward{0, 0, 1}, up{0, 1, 0};
    };
    ListenerState listeners[4]; // channels are placed against the first
    void* userData = nullptr;
    KitString wavPath;

    std::atomic<uint64_t> dspClock{0};
    uint64_t blockCounter = 0;
    ChannelGroupImpl* master = nullptr;
    DSPImpl* outputUnit = nullptr;
    // The one "SFX Reverb" every 3D reverb plays through; 3D channels send to
    // it by their Room, while the listener is inside a reverb's reach.
    DSPImpl* reverbUnit = nullptr;
    KitVector<ChannelGroupImpl*> groups;
    KitVector<DSPImpl*> units;
    KitVector<SoundImpl*> sounds;
    KitVector<ReverbImpl*> reverbs;
    KitVector<ChannelSlot> slots;
    MixPlan* mixPlan = nullptr;     // the mixer's working copy of the graph

    std::unique_ptr<OutputBackend> backend;
    std::unique_ptr<RecordBackend> record;

    // worker for non-blocking opens, and the streaming thread
    std::mutex workMutex;
    std::condition_variable workCv;
    std::deque<SoundImpl*> openQueue;
    bool workStop = false;
    std::thread openThread;
    std::thread streamThread;
    std::atomic<int> openInProgress{0};
    SoundImpl* currentOpen = nullptr; // under workMutex
    // The most seeks one round of the streaming thread carried out: what a
    // stream that plays on waits behind between two of its turns.
    std::atomic<uint32_t> mostSeeksInAStreamRound{0};
    // The most tracker frames one round rendered for rings that catch up
    // with a seek (the landing and the refill): what the round's catching-up
    // budget lets it spend beside what plays on.
    std::atomic<uint64_t> mostCatchUpFramesInAStreamRound{0};

    // lifecycle
    Result initialise(int maxchannels, void* extradriverdata);
    void shutdown();
    // False when a worker did not start; none is left running then.
    bool startWorkers();
    void stopWorkers();
    void openWorkerLoop();
    void streamWorkerLoop();
    // Tops up every playing stream now (the stepped output is not real time,
    // so it does not leave streams to the streaming thread's timing).
    void fillStreamsNow();

    // mixing (mixer thread or stepOutput)
    void mixBlock(float* out, unsigned int frames);
    void waitMixIdle();

    // Tracker modules the system's sounds hold, for sounds of the same bytes.
    std::mutex modulesMutex;
    KitVector<std::weak_ptr<const TrackerModule>> modules;

    // Set when tracker music let go of its module memory, or a large sound
    // (a bank, a long sample) of its own: the second update from then (after
    // the engine's frame upkeep has carried out frees made on other threads)
    // hands the freed heap back to the system.
    std::atomic<int> trimHeapInUpdates{0};
    void trimHeapSoon() { trimHeapInUpdates = 2; }
    // What the sounds released since the last trim was set held, each of
    // its own (under the lock): many small sounds, as the entries of one
    // bank each opened for a clip of its own, add up to a large one.
    uint64_t releasedBytesSinceTrim = 0;
    // Counts one update towards the trim; `closing` trims at once what is
    // due, since no update follows a close or a release.
    void trimHeapWhenDue(bool closing);

    // Voices of freed channels still in reach of the mixer or the streaming thread.
    KitVector<VoiceStream*> retiredVoices;
    // Frees a freed channel's voice now, or once nothing can hold it (under the lock).
    void retireVoice(VoiceStream* voice);
    void freeRetiredVoices();

    // channels
    Channel* makeHandle(int slot) const;
    ChannelSlot* slotOf(const Channel* handle, int* index = nullptr);
    void freeSlot(int index);
    void detachChannelFromGroup(int index);
    // The highest unit of a channel's chain: the one its group's feed takes.
    DSPImpl* channelChainTop(int index);
    Result startChannel(SoundImpl* sound, DSPImpl* dsp, bool paused, Channel** channel);
    void fireEnd(int index);

    // graph
    ConnectionImpl* connect(DSPImpl* output, DSPImpl* input);
    void disconnect(ConnectionImpl* connection);
    DSPImpl* newUnit(UnitKind kind);
    void destroyUnit(DSPImpl* unit);
    void attachGroup(ChannelGroupImpl* parent, ChannelGroupImpl* child);
    // A group with its head and input unit, listed, not attached anywhere.
    ChannelGroupImpl* newGroup(const char* name);
    // A unit of a built-in effect type with its state created; null on failure.
    DSPImpl* newBuiltInUnit(DSPType type);
    void detachGroup(ChannelGroupImpl* child);

    // sounds
    Result createSoundInternal(const char* name_or_data, Mode mode, CreateSoundExInfo* exinfo, Sound** sound);
    Result openSound(SoundImpl* sound, const char* name_or_data);
    void destroySound(SoundImpl* sound);
};

SystemImpl* SystemFromIndex(int index);

// ---- 3D ---------------------------------------------------------------------
bool ChannelIs3D(const ChannelSlot& slot);
// What distance leaves of a channel's level: its rolloff gain through its
// pan level for a 3D channel, 1 for a 2D one.
float ChannelDistanceLevel(const ChannelSlot& slot);
// World distance from the listener (callers hold the system lock).
float SpatialDistance(const SystemImpl* s, const ChannelSlot& slot);
// Equal-power speaker gains of a 3D channel from its azimuth and spread,
// before its pan level and volume (callers hold the system lock).
void SpatialPanGains(const SystemImpl* s, const ChannelSlot& slot, int outCh, float* gains);
// Pitch factor of the relative velocity along the line.
double SpatialDopplerFactor(const SystemImpl* s, const ChannelSlot& slot);
// Asks the rolloff callback for the distance gain of every playing 3D
// channel (only >= 0: that slot alone). Call without holding the lock.
void RefreshRolloffGains(SystemImpl* s, int only);

// ---- 3D reverb -------------------------------------------------------------
// How much of a reverb the first listener hears: 1 inside its minimum
// distance, 0 past its maximum, linear between; 0 while inactive.
float ReverbListenerWeight(const SystemImpl* s, const ReverbImpl& reverb);
// A channel's send level to the reverb unit, from its Room (mB).
float ReverbChannelSend(const ChannelSlot& slot);
// Sets the reverb unit to the blend of the reverbs the listener hears and
// returns their summed weight, at most 1 (callers hold the system lock).
float ReverbPrepareUnit(SystemImpl* s);

// Frames of decoder work (decoded, or rendered and dropped while a seek
// lands) one ring gets in a round of the streaming thread: every playing
// ring gets its turn each round, so no ring's catch-up holds the others up
// for longer than its slice.
constexpr uint64_t kStreamSliceFrames = 2048;
// Decodes into a stream's ring until it is full, the stream ends or
// `budget` frames of decoder work are spent; the caller holds the ring's
// decode mutex. Restarts the decoder at `frame` first when `restart` is set
// (the ring is emptied). Whether the ring wants more work right away (its
// budget ran out first).
void FillStreamRing(SoundImpl* sound, bool restart, uint64_t frame);
bool FillRing(StreamRing& ring, Decoder& decoder, bool restart, uint64_t frame, uint64_t budget = UINT64_MAX);
// Seeks of decoders that seek in the background carried out on a caller's
// own thread, neither the streaming thread nor a stepped fill: a count for
// tests that the main thread never lands one.
uint64_t SeeksLandedOutsideStreamingWork();
// The frames libopenmpt has rendered for every tracker decoder of the
// process: a count for tests of what an open or a seek renders.
uint64_t TrackerFramesRendered();
// The tracker frames one streaming round may render for rings catching up.
uint64_t CatchUpFramesPerStreamRound();
// Asks for a seek of a ring whose decoder seeks in the background (under
// the system lock).
void AskRingSeek(SystemImpl* system, StreamRing& ring, uint64_t frame);
// A channel's own voice of a sound that renders per voice, its ring filled
// from the start; null when the module does not open again or memory fails.
VoiceStream* MakeVoiceStream(SystemImpl* system, SoundImpl* sound);
// The ring a channel plays from: its own voice's or its stream sound's; null for samples.
StreamRing* ChannelRing(const ChannelSlot& slot);
// A sound that renders per voice holds its render from the start up to at
// least byte `end` of its samples (or all of them) in `data`; kErrMemory for
// a render longer than kTrackerMaxSampleSeconds.
Result RenderModulePrefix(SoundImpl* sound, uint64_t end);
bool AllocateStreamRing(StreamRing& ring, SystemImpl* system, const SoundImpl* sound);

inline SystemImpl* Impl(System* s) { return static_cast<SystemImpl*>(s); }
inline SoundImpl* Impl(Sound* s) { return static_cast<SoundImpl*>(s); }
inline DSPImpl* Impl(DSP* s) { return static_cast<DSPImpl*>(s); }
inline ChannelGroupImpl* Impl(ChannelGroup* s) { return static_cast<ChannelGroupImpl*>(s); }
inline ConnectionImpl* Impl(DSPConnection* s) { return static_cast<ConnectionImpl*>(s); }
inline ReverbImpl* Impl(Reverb* s) { return static_cast<ReverbImpl*>(s); }

// Resamples frames from a sound or ring into `out` (mixer thread).
void CopyName(const char* from, char* to, int len);
// The description of a built-in effect type; false for other types.
bool BuiltInEffectDescription(DSPType type, DSPDescription* description);
// Frames a built-in effect type delays its input by, for its parameter values.
unsigned int BuiltInEffectLatency(DSPType type, const float* parameters, size_t count);
} // namespace detail
} // namespace audiokit
