#pragma once
// Plain values of the audio kit: result codes, mode bits, sound types and
// formats, speaker modes, callbacks and the records passed to the kit. The
// numbers are the ones the engine's audio code stores and compares, so they
// never change.
#include <cstddef>
#include <cstdint>

namespace audiokit
{
class System;
class Sound;
class Channel;
class ChannelGroup;
class DSP;
class DSPConnection;
class Reverb;

enum Result : int
{
    kOK = 0,
    kErrAlreadyLocked = 1,
    kErrBadCommand = 2,
    kErrChannelAlloc = 10,
    kErrChannelStolen = 11,
    kErrDSPConnection = 14,
    kErrDSPFormat = 15,
    kErrDSPNotFound = 16,
    kErrDSPRunning = 17,
    kErrDSPTooManyConnections = 18,
    kErrFileBad = 19,
    kErrFileCouldNotSeek = 20,
    kErrFileEOF = 22,
    kErrFileNotFound = 23,
    // The kit's own use of the slot its table calls "unwanted": a file larger
    // than the kit reads (a tracker module over 64 MB).
    kErrFileTooLarge = 24,
    kErrFormat = 25,
    kErrInitialization = 31,
    kErrInitialized = 32,
    kErrInternal = 33,
    kErrInvalidFloat = 35,
    kErrInvalidHandle = 36,
    kErrInvalidParam = 37,
    kErrInvalidPosition = 38,
    kErrInvalidSpeaker = 39,
    kErrMemory = 43,
    kErrNeeds3D = 47,
    kErrNotReady = 54,
    kErrOutputAllocated = 55,
    kErrOutputCreateBuffer = 56,
    kErrOutputDriverCall = 57,
    kErrOutputEnumeration = 58,
    kErrOutputFormat = 59,
    kErrOutputInit = 60,
    kErrPlugin = 64,
    kErrRecord = 70,
    kErrReverbInstance = 71,
    kErrSubsounds = 75,
    kErrTooManyChannels = 77,
    kErrTruncated = 78,
    kErrUninitialized = 79,
    kErrUnsupported = 80,
};

// The kit's text for a result; "Unknown error." outside 0..95.
const char* errorString(int result);
constexpr int kErrorStringCount = 96;

typedef unsigned int Mode;
constexpr Mode kModeDefault = 0x0;
constexpr Mode kModeLoopOff = 0x1;
constexpr Mode kModeLoopNormal = 0x2;
constexpr Mode kModeLoopBidi = 0x4;
constexpr Mode kMode2D = 0x8;
constexpr Mode kMode3D = 0x10;
constexpr Mode kModeHardware = 0x20;
constexpr Mode kModeSoftware = 0x40;
constexpr Mode kModeCreateStream = 0x80;
constexpr Mode kModeCreateSample = 0x100;
constexpr Mode kModeCreateCompressedSample = 0x200;
constexpr Mode kModeOpenUser = 0x400;
constexpr Mode kModeOpenMemory = 0x800;
constexpr Mode kModeOpenRaw = 0x1000;
constexpr Mode kModeOpenOnly = 0x2000;
constexpr Mode kModeAccurateTime = 0x4000;
constexpr Mode kModeMpegSearch = 0x8000;
constexpr Mode kModeNonBlocking = 0x10000;
constexpr Mode kModeUnique = 0x20000;
constexpr Mode kMode3DHeadRelative = 0x40000;
constexpr Mode kMode3DWorldRelative = 0x80000;
constexpr Mode kMode3DLogRolloff = 0x100000;
constexpr Mode kMode3DLinearRolloff = 0x200000;
constexpr Mode kModeIgnoreTags = 0x2000000;
constexpr Mode kMode3DCustomRolloff = 0x4000000;
constexpr Mode kModeOpenMemoryPoint = 0x10000000;

typedef unsigned int TimeUnit;
constexpr TimeUnit kTimeUnitMS = 0x1;
constexpr TimeUnit kTimeUnitPCM = 0x2;
constexpr TimeUnit kTimeUnitPCMBytes = 0x4;
constexpr TimeUnit kTimeUnitRawBytes = 0x8;

enum SoundType : int
{
    kSoundTypeUnknown = 0,
    kSoundTypeAAC = 1,
    kSoundTypeAIFF = 2,
    kSoundTypeASF = 3,
    kSoundTypeAT3 = 4,
    kSoundTypeCDDA = 5,
    kSoundTypeDLS = 6,
    kSoundTypeFLAC = 7,
    kSoundTypeBank = 8, // our own "NSB1" container
    kSoundTypeGCADPCM = 9,
    kSoundTypeIT = 10,
    kSoundTypeMIDI = 11,
    kSoundTypeMOD = 12,
    kSoundTypeMPEG = 13,
    kSoundTypeOggVorbis = 14,
    kSoundTypePlaylist = 15,
    kSoundTypeRaw = 16,
    kSoundTypeS3M = 17,
    kSoundTypeSF2 = 18,
    kSoundTypeUser = 19,
    kSoundTypeWAV = 20,
    kSoundTypeXM = 21,
};

enum SoundFormat : int
{
    kSoundFormatNone = 0,
    kSoundFormatPCM8 = 1,
    kSoundFormatPCM16 = 2,
    kSoundFormatPCM24 = 3,
    kSoundFormatPCM32 = 4,
    kSoundFormatPCMFloat = 5,
    kSoundFormatVorbis = 15, // compressed in memory, decoded while playing
};

// Bytes of one sample of a PCM format; 0 for compressed or unknown formats.
int bytesPerSample(SoundFormat format);

enum SpeakerMode : int
{
    kSpeakerModeRaw = 0,
    kSpeakerModeMono = 1,
    kSpeakerModeStereo = 2,
    kSpeakerModeQuad = 3,
    kSpeakerModeSurround = 4,
    kSpeakerMode5Point1 = 5,
    kSpeakerMode7Point1 = 6,
    kSpeakerModeMatrix5Point1 = 7,
};

// Output channels a speaker mode drives (raw: 2).
int speakerModeChannels(SpeakerMode mode);

enum OutputType : int
{
    kOutputAutodetect = 0, // SDL2 when a device opens, else no-sound
    kOutputUnknown = 1,
    kOutputNoSound = 2,    // mixes in real time on its own thread, plays nothing
    kOutputWavWriter = 3,  // mixes only when stepped (System::stepOutput), writes a float WAV
    kOutputSDL2 = 4,
};

enum OpenState : int
{
    kOpenStateReady = 0,
    kOpenStateLoading = 1,
    kOpenStateError = 2,
    kOpenStateConnecting = 3,
    kOpenStateBuffering = 4,
    kOpenStateSeeking = 5,
    kOpenStatePlaying = 6,
    kOpenStateSetPosition = 7,
};

enum ResampleMethod : int
{
    kResampleNoInterp = 0,
    kResampleLinear = 1, // the one this kit runs; the others are accepted and run linear
    kResampleCubic = 2,
    kResampleSpline = 3,
};

typedef unsigned int Caps;
constexpr Caps kCapsNone = 0x0;
constexpr Caps kCapsHardware = 0x1;
constexpr Caps kCapsHardwareEmulated = 0x2;
constexpr Caps kCapsOutputMultichannel = 0x4;
constexpr Caps kCapsOutputFormatPCM8 = 0x8;
constexpr Caps kCapsOutputFormatPCM16 = 0x10;
constexpr Caps kCapsOutputFormatPCM24 = 0x20;
constexpr Caps kCapsOutputFormatPCM32 = 0x40;
constexpr Caps kCapsOutputFormatPCMFloat = 0x80;

// The built-in effect types (createDSPByType) and their parameters, by index:
// name [min..max] default, unit. Every type is made but 13 and 14, the kit's
// plug-in hosts, which this kit leaves out. Values outside a range are clamped.
//  1 Mixer "Mixer": none; passes its inputs' sum.
//  2 Oscillator "Oscillator", replaces its input with a wave at full scale:
//    0 Type [0..5] 0 (sine, square, saw up, saw down, triangle, noise); 1 Rate [1..22000] 220 Hz.
//  3 LowPass "FMOD Lowpass": 0 Cutoff freq [10..22000] 5000 Hz; 1 Resonance [1..10] 1 (Q).
//  4 ITLowPass "IT Lowpass", a tracker's resonant two-pole low-pass:
//    0 Cutoff freq [1..22000] 5000 Hz; 1 Resonance [0..127] 1 (24 dB of damping over the range).
//  5 HighPass "FMOD Highpass": 0 Cutoff freq [10..22000] 5000 Hz; 1 Resonance [1..10] 1 (Q).
//  6 Echo "FMOD Echo": 0 Delay [10..5000] 500 ms; 1 Decay [0..1] 0.5; 2 Max channels [0..16] 0;
//    3 Drymix [0..1] 1; 4 Wetmix [0..1] 1.
//  7 Flange "Flange", a delay swept from 0 to 10 ms by Depth, no feedback:
//    0 Drymix [0..1] 0.45; 1 Wetmix [0..1] 0.55; 2 Depth [0.01..1] 1; 3 Rate [0..20] 0.1 Hz.
//  8 Distortion "FMOD Distortion": 0 Level [0..1] 0.5.
//  9 Normalize "Normalize", gains the peak to full scale (1.0); the remembered
//    peak falls by full scale over the fade time and rises at once:
//    0 Fade in time [0..20000] 5000 ms; 1 Lowest volume [0..1] 0.1 (peaks below get no more gain);
//    2 Maximum amp [1..100000] 20 (the largest gain).
// 10 ParamEQ "ParamEQ", a peaking filter: 0 Center freq [20..22000] 8000 Hz;
//    1 Octave range [0.2..5] 1 (bandwidth); 2 Frequency gain [0.05..3] 1 (linear gain at the centre).
// 11 PitchShift "Pitch Shifter", a phase vocoder that keeps the input's length and
//    lags it by one window, FFT size frames (DSP::getLatency; 1024 at the defaults):
//    0 Pitch [0.5..2] 1 (factor); 1 FFT size [256..4096] 1024 (rounded down to a power of two);
//    2 Overlap [1..32] 4 (rounded down to a power of two, at least 4);
//    3 Max channels [0..16] 0 (channels shifted, 0 = all, at most 8; the rest pass unchanged).
// 12 Chorus "FMOD Chorus": 0 Dry mix [0..1] 0.5; 1-3 Wet mix tap 1-3 [0..1] 0.5;
//    4 Delay [0.1..100] 40 ms; 5 Mod rate [0..20] 0.8 Hz; 6 Mod depth [0..1] 0.03; 7 Feedback [0..1] 0.
// 15 ITEcho "IT Echo": 0 WetDryMix [0..100] 50 %; 1 Feedback [0..100] 50 %;
//    2 LeftDelay [1..2000] 500 ms (even channels); 3 RightDelay [1..2000] 500 ms (odd channels);
//    4 PanDelay [0..1] 0 (from 0.5 on, each repeat feeds the other side of the pair).
// 16 Compressor "Compressor", one power detector for all channels, hard knee:
//    0 Threshold [-60..0] 0 dB; 1 Ratio [1..50] 2.5 (input dB above the threshold per output dB);
//    2 Attack [0.1..500] 50 ms; 3 Release [10..5000] 100 ms; 4 Make up gain [0..30] 0 dB.
// 17 SFXReverb "SFX Reverb": the 14 I3DL2 properties, Dry Level to LF Reference.
// 18 LowPassSimple "Lowpass Simple", a one-pole low-pass: 0 Cutoff freq [10..22000] 5000 Hz.
enum DSPType : int
{
    kDSPTypeUnknown = 0,
    kDSPTypeMixer = 1,
    kDSPTypeOscillator = 2,
    kDSPTypeLowPass = 3,
    kDSPTypeITLowPass = 4,
    kDSPTypeHighPass = 5,
    kDSPTypeEcho = 6,
    kDSPTypeFlange = 7,
    kDSPTypeDistortion = 8,
    kDSPTypeNormalize = 9,
    kDSPTypeParamEQ = 10,
    kDSPTypePitchShift = 11,
    kDSPTypeChorus = 12,
    kDSPTypeITEcho = 15,
    kDSPTypeCompressor = 16,
    kDSPTypeSFXReverb = 17,
    kDSPTypeLowPassSimple = 18,
    kDSPTypeCustom = 1000, // made from a description
};

enum DelayType : int
{
    kDelayTypeEndMS = 0,
    kDelayTypeDSPClockStart = 1,
    kDelayTypeDSPClockEnd = 2,
    kDelayTypeDSPClockPause = 3,
};

enum ChannelCallbackType : int
{
    kChannelCallbackEnd = 0,
    kChannelCallbackVirtualVoice = 1,
    kChannelCallbackSyncPoint = 2,
    kChannelCallbackOcclusion = 3,
};

enum SystemCallbackType : int
{
    kSystemCallbackDeviceListChanged = 0,
    kSystemCallbackDeviceLost = 1,
    kSystemCallbackMemoryAllocationFailed = 2,
    kSystemCallbackThreadCreated = 3,
    kSystemCallbackBadDSPConnection = 4,
    kSystemCallbackBadDSPLevel = 5,
};

enum DSPFFTWindow : int
{
    kFFTWindowRect = 0,
    kFFTWindowTriangle = 1,
    kFFTWindowHamming = 2,
    kFFTWindowHanning = 3,
    kFFTWindowBlackman = 4,
    kFFTWindowBlackmanHarris = 5,
};

typedef unsigned int MemoryType;
constexpr MemoryType kMemoryNormal = 0x0;
constexpr MemoryType kMemoryStreamFile = 0x1;
constexpr MemoryType kMemoryStreamDecode = 0x2;
constexpr MemoryType kMemorySampleData = 0x4;
constexpr MemoryType kMemoryDSPOutputBuffer = 0x8;
constexpr MemoryType kMemoryAll = 0xFFFFFFFF;

// Channel indices for playSound / playDSP.
constexpr int kChannelFree = -1;
constexpr int kChannelReuse = -2;

typedef unsigned int InitFlags;
constexpr InitFlags kInitNormal = 0x0;

struct Vector
{
    float x, y, z;
};

// Memory callbacks; every allocation of the kit goes through them, 16-byte aligned.
typedef void* (*MemoryAllocCallback)(unsigned int size, MemoryType type, const char* source);
typedef void* (*MemoryReallocCallback)(void* ptr, unsigned int size, MemoryType type, const char* source);
typedef void (*MemoryFreeCallback)(void* ptr, MemoryType type, const char* source);

// File callbacks; sizes and positions are 64-bit.
typedef Result (*FileOpenCallback)(const char* name, int unicode, uint64_t* filesize, void** handle, void** userdata);
typedef Result (*FileCloseCallback)(void* handle, void* userdata);
typedef Result (*FileReadCallback)(void* handle, void* buffer, unsigned int sizebytes, unsigned int* bytesread, void* userdata);
typedef Result (*FileSeekCallback)(void* handle, uint64_t pos, void* userdata);

typedef Result (*SoundPCMReadCallback)(Sound* sound, void* data, unsigned int datalen);
typedef Result (*SoundPCMSetPosCallback)(Sound* sound, int subsound, unsigned int position, TimeUnit postype);
typedef Result (*SoundNonBlockCallback)(Sound* sound, Result result);

typedef Result (*ChannelCallback)(Channel* channel, ChannelCallbackType type, void* commanddata1, void* commanddata2);
typedef Result (*SystemCallback)(System* system, SystemCallbackType type, void* commanddata1, void* commanddata2);
typedef float (*Channel3DRolloffCallback)(Channel* channel, float distance);

// Extra information for createSound. The engine sets cbsize to
// kCreateSoundExInfoSize and zeroes the rest.
constexpr int kCreateSoundExInfoSize = 136;
struct CreateSoundExInfo
{
    int cbsize;
    uint64_t length;           // bytes of data to read (0: to the end of the file)
    uint64_t fileoffset;       // where the data starts in the file
    int numchannels;           // raw and user sounds
    int defaultfrequency;      // raw and user sounds
    SoundFormat format;        // raw and user sounds
    unsigned int decodebuffersize; // PCM frames a stream decodes at a time (0: default)
    int initialsubsound;
    int numsubsounds;
    SoundPCMReadCallback pcmreadcallback;
    SoundPCMSetPosCallback pcmsetposcallback;
    SoundNonBlockCallback nonblockcallback;
    void* userdata;
    SoundType suggestedsoundtype;
    FileOpenCallback useropen; // per-sound file callbacks, over the system's
    FileCloseCallback userclose;
    FileReadCallback userread;
    FileSeekCallback userseek;
    unsigned int initialseekposition;
    TimeUnit initialseekpostype;
};

// Custom units.
struct DSPState
{
    DSP* instance;
    void* plugindata;
};

typedef Result (*DSPCreateCallback)(DSPState* state);
typedef Result (*DSPReleaseCallback)(DSPState* state);
typedef Result (*DSPResetCallback)(DSPState* state);
typedef Result (*DSPReadCallback)(DSPState* state, float* inbuffer, float* outbuffer, unsigned int length, int inchannels, int outchannels);
typedef Result (*DSPSetPositionCallback)(DSPState* state, unsigned int position);
typedef Result (*DSPSetParamCallback)(DSPState* state, int index, float value);
typedef Result (*DSPGetParamCallback)(DSPState* state, int index, float* value, char* valuestr);

struct DSPParameterDesc
{
    float min;
    float max;
    float defaultval;
    char name[16];
    char label[16];
    const char* description;
};

struct DSPDescription
{
    char name[32];
    unsigned int version;
    int channels; // 0: the channels of its input
    DSPCreateCallback create;
    DSPReleaseCallback release;
    DSPResetCallback reset;
    DSPReadCallback read;
    DSPSetPositionCallback setposition;
    int numparameters;
    DSPParameterDesc* paramdesc;
    DSPSetParamCallback setparameter;
    DSPGetParamCallback getparameter;
    void* userdata; // set on the unit before create runs
};

// Reverb records; stored, applied by a later reverb unit.
struct ReverbProperties
{
    int Instance;
    int Environment;
    float EnvDiffusion;
    int Room;
    int RoomHF;
    int RoomLF;
    float DecayTime;
    float DecayHFRatio;
    float DecayLFRatio;
    int Reflections;
    float ReflectionsDelay;
    int Reverb;
    float ReverbDelay;
    float ModulationTime;
    float ModulationDepth;
    float HFReference;
    float LFReference;
    float Diffusion;
    float Density;
    unsigned int Flags;
};

struct ReverbChannelProperties
{
    int Direct;
    int Room;
    unsigned int Flags;
    DSP* ConnectionPoint;
};

// Per-kind memory figures of getMemoryInfo (bytes).
struct MemoryUsageDetails
{
    unsigned int other;
    unsigned int string;
    unsigned int system;
    unsigned int plugins;
    unsigned int output;
    unsigned int channel;
    unsigned int channelGroup;
    unsigned int codec;
    unsigned int file;
    unsigned int sound;
    unsigned int secondaryRAM;
    unsigned int soundGroup;
    unsigned int streamBuffer;
    unsigned int dspConnection;
    unsigned int dsp;
    unsigned int dspCodec;
    unsigned int profile;
    unsigned int recordBuffer;
    unsigned int reverb;
    unsigned int reverbChannelProps;
    unsigned int geometry;
    unsigned int syncPoint;
};

struct Guid
{
    unsigned int data1;
    unsigned short data2;
    unsigned short data3;
    unsigned char data4[8];
};
} // namespace audiokit
