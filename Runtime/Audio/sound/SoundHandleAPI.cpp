// The properties of a handle's sound and the copying of its samples to and
// from interleaved floats.
#include "Runtime/Audio/SampleClip.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/Audio/sound/SoundKit.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Audio/sound/SoundManagerWatchDog.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <cmath>
#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
    // Guard shared by the plain property getters below. A handle without an instance, one still
    // opening, one that failed and one with no kit sound all give null, and the getters then
    // return their zero default without calling the kit.
    SoundHandle::Instance* LoadedSoundInstance(const SoundHandle& handle)
    {
        SoundHandle::Instance* instance = handle.GetInstance();
        if (instance == nullptr || instance->m_LoadState != SoundHandleShared::kLoaded || instance->m_Sound == nullptr)
            return nullptr;
        return instance;
    }

    // This list has to match the cases of DecodeSoundSamples and EncodeSoundSamples. Their default
    // branches do nothing, so a format accepted here but missing there would leave the output
    // unwritten while GetData and SetData still return true.
    bool IsSampleFormatReadable(int format)
    {
        return format == audiokit::kSoundFormatPCM8 || format == audiokit::kSoundFormatPCM16 ||
               format == audiokit::kSoundFormatPCM24 || format == audiokit::kSoundFormatPCMFloat;
    }

    // Scaled, truncated toward zero and saturated: 1.0 stores the largest
    // value instead of wrapping to the smallest.
    std::int32_t SaturatedSampleFromFloat(float value, float scale, std::int32_t low, std::int32_t high)
    {
        // NaN would fail both limit tests below, and converting it to an integer is undefined, so
        // it becomes silence first.
        if (std::isnan(value))
            return 0;
        // With the 16-bit scale, 0.5 gives 16384, 1.0 gives 32768 and is held at 32767, and -1.0
        // gives exactly -32768. The limits are tested while the value is still a double, so huge
        // or infinite input never reaches the integer conversion.
        double scaled = std::trunc(double(value) * double(scale));
        if (scaled <= double(low))
            return low;
        if (scaled >= double(high))
            return high;
        return std::int32_t(scaled);
    }

    // Takes the source size in bytes and derives the sample count from it, dropping a partial
    // sample at the end. The destination needs room for bytes divided by the sample size. Integer
    // samples are divided by 128, 32768 or 8388608, so they land in the range from -1.0 up to just
    // below 1.0.
    void DecodeSoundSamples(int format, const void* source, std::size_t bytes, float* destination)
    {
        switch (format)
        {
            case audiokit::kSoundFormatPCM8:
            {
                const std::int8_t* in = static_cast<const std::int8_t*>(source);
                // The bytes are read as signed: -128 becomes -1.0 and 127 becomes 0.9921875.
                for (std::size_t i = 0; i < bytes; ++i)
                    destination[i] = float(in[i]) * 0.0078125f;
                break;
            }
            case audiokit::kSoundFormatPCM16:
            {
                const std::uint8_t* in = static_cast<const std::uint8_t*>(source);
                for (std::size_t i = 0; i < bytes / 2; ++i)
                {
                    // Built from single bytes, low byte first, so neither the alignment of the
                    // source nor the byte order of the machine matters. The bytes 00 80 form
                    // 0x8000, which is -32768 and decodes to -1.0.
                    std::int16_t value = std::int16_t(std::uint16_t(in[2 * i] | (in[2 * i + 1] << 8)));
                    destination[i] = float(value) * 0.000030517578f;
                }
                break;
            }
            case audiokit::kSoundFormatPCM24:
            {
                const std::uint8_t* in = static_cast<const std::uint8_t*>(source);
                for (std::size_t i = 0; i < bytes / 3; ++i)
                {
                    // The three bytes fill bits 0 to 23 only, so the value is never negative at
                    // this point; the sign is still in bit 23.
                    std::int32_t value = std::int32_t(in[3 * i] | (in[3 * i + 1] << 8) | (std::uint32_t(in[3 * i + 2]) << 16));
                    // Extends the sign from bit 23: FF FF FF reads as 16777215, and taking away
                    // 16777216 leaves -1.
                    if (value & 0x800000)
                        value -= 0x1000000;
                    destination[i] = float(value) * 1.1920929e-7f;
                }
                break;
            }
            case audiokit::kSoundFormatPCMFloat:
                // The size is rounded down to whole floats. Values are copied as they are, so they
                // may lie outside -1.0 to 1.0.
                std::memcpy(destination, source, bytes / sizeof(float) * sizeof(float));
                break;
            default:
                break;
        }
    }

    // The reverse of DecodeSoundSamples, but sized in samples, not bytes: the destination must
    // hold samples times the sample size. A sample counts one value of one channel. The scales are
    // the decoder's divisors, so an integer sample that was decoded and not changed encodes back
    // to the same value, as 100 does in 8 bits by way of 0.78125.
    void EncodeSoundSamples(int format, const float* source, std::size_t samples, void* destination)
    {
        std::uint8_t* out = static_cast<std::uint8_t*>(destination);
        switch (format)
        {
            case audiokit::kSoundFormatPCM8:
                // Signed samples are stored by their bit pattern, so -1.0 becomes -128 and is
                // written as 0x80.
                for (std::size_t i = 0; i < samples; ++i)
                    out[i] = std::uint8_t(std::int8_t(SaturatedSampleFromFloat(source[i], 128.0f, -128, 127)));
                break;
            case audiokit::kSoundFormatPCM16:
                for (std::size_t i = 0; i < samples; ++i)
                {
                    // Written low byte first to match the decoder: 0.5 becomes 16384, or 0x4000,
                    // stored as 00 40.
                    std::uint16_t value = std::uint16_t(std::int16_t(SaturatedSampleFromFloat(source[i], 32768.0f, -32768, 32767)));
                    out[2 * i] = std::uint8_t(value & 0xFF);
                    out[2 * i + 1] = std::uint8_t(value >> 8);
                }
                break;
            case audiokit::kSoundFormatPCM24:
                for (std::size_t i = 0; i < samples; ++i)
                {
                    // A negative value wraps to its 32-bit two's complement form, whose low three
                    // bytes are the 24-bit sample: -1 becomes FFFFFFFF and is stored as FF FF FF.
                    std::uint32_t value = std::uint32_t(SaturatedSampleFromFloat(source[i], 8388608.0f, -8388608, 8388607));
                    out[3 * i] = std::uint8_t(value & 0xFF);
                    out[3 * i + 1] = std::uint8_t((value >> 8) & 0xFF);
                    out[3 * i + 2] = std::uint8_t((value >> 16) & 0xFF);
                }
                break;
            case audiokit::kSoundFormatPCMFloat:
                // Floats are neither scaled nor saturated, so values beyond 1.0 and NaN reach the
                // sound unchanged.
                std::memcpy(destination, source, samples * sizeof(float));
                break;
            default:
                break;
        }
    }

    // An instance may have no parent clip, and the messages below still need a string for their
    // %s.
    const char* SoundClipNameOf(const SampleClip* clip)
    {
        return clip != nullptr ? clip->GetName() : "";
    }

    // The byte range [offset, offset + count) frames of the sound, in 64
    // bits; false (logged) when it starts past the sound or cannot be
    // addressed by the kit.
    bool SoundByteRange(const SoundHandle::Instance& instance, std::uint32_t frames, std::uint32_t offset,
                        std::uint32_t count, std::uint32_t frameBytes, unsigned int& offsetBytes, unsigned int& lengthBytes)
    {
        // Widened before the multiplication: 600000000 frames of 8 bytes are 4800000000 bytes,
        // which would wrap in 32 bits and pass the size test below.
        std::uint64_t start = std::uint64_t(offset) * frameBytes;
        std::uint64_t length = std::uint64_t(count) * frameBytes;
        // An offset equal to the frame count is refused as well, because the last frame is frames
        // - 1. A count of zero passes at any offset that fits. A range that starts inside the
        // sound and runs past its end also passes, since LockSoundRange deals with the rest.
        if (offset >= frames && count > 0)
        {
            ErrorStringObject(Format("Offset %u is past the end of the AudioClip: %s (%u sample frames)", offset,
                                     SoundClipNameOf(instance.m_ParentClip), frames),
                              instance.m_ParentClip);
            return false;
        }
        // The kit's lock takes both values as unsigned int, so larger ones would be cut to a
        // different range.
        if (start > std::numeric_limits<unsigned int>::max() || length > std::numeric_limits<unsigned int>::max())
        {
            ErrorStringObject(Format("Sample range too large for the AudioClip: %s", SoundClipNameOf(instance.m_ParentClip)),
                              instance.m_ParentClip);
            return false;
        }
        offsetBytes = (unsigned int)start;
        lengthBytes = (unsigned int)length;
        return true;
    }

    // The parts of the sound that are locked and how they were obtained. UnlockSoundRange needs
    // the same pointers and lengths, so a caller that wants to use less must limit its own copy
    // and leave these fields alone.
    struct SoundLockedRange
    {
        void* ptr1 = nullptr;
        void* ptr2 = nullptr;
        unsigned int len1 = 0;
        unsigned int len2 = 0;
        // The second part came from a lock of our own.
        bool ownSecondLock = false;
    };

    // The kit hands out a range that runs past the end of the data in one
    // part cut at the end; the rest, which continues at the start of the
    // sound, is locked here as the second part.
    int LockSoundRange(audiokit::Sound* sound, unsigned int offset, unsigned int length, SoundLockedRange& range)
    {
        int result = sound->lock(offset, length, &range.ptr1, &range.ptr2, &range.len1, &range.len2);
        if (result != audiokit::kOK)
            return result;
        // Take a sound of 1000 bytes locked at 800 for 500 bytes: the first part holds 200, and
        // the remaining 300 are locked from byte 0. Limiting the second lock to the offset keeps
        // it from overlapping the first part. At offset 0 the first part already starts at the
        // beginning, so nothing is left to add.
        if ((range.ptr2 == nullptr || range.len2 == 0) && range.len1 < length && offset > 0)
        {
            void* first = nullptr;
            void* unused = nullptr;
            unsigned int firstLength = 0, unusedLength = 0;
            // A failure here is not reported. The range then keeps its first part only, and
            // callers must go by the lengths in it, not by the length they asked for.
            if (sound->lock(0, std::min(length - range.len1, offset), &first, &unused, &firstLength, &unusedLength) ==
                audiokit::kOK)
            {
                range.ptr2 = first;
                range.len2 = firstLength;
                range.ownSecondLock = true;
            }
        }
        return audiokit::kOK;
    }

    // Two separate locks need two separate unlocks. The second runs even when the first fails, so
    // that neither part stays locked for that reason, and the first failure is the one returned.
    int UnlockSoundRange(audiokit::Sound* sound, const SoundLockedRange& range)
    {
        if (!range.ownSecondLock)
            return sound->unlock(range.ptr1, range.ptr2, range.len1, range.len2);
        int result = sound->unlock(range.ptr1, nullptr, range.len1, 0);
        int second = sound->unlock(range.ptr2, nullptr, range.len2, 0);
        return result != audiokit::kOK ? result : second;
    }

    // Filled in two steps, by ReadSoundSampleLayout and then ReadSoundFrameCount. sampleBytes is
    // the size of one sample of one channel, while frames counts one sample for every channel, so
    // a frame takes sampleBytes times channels bytes.
    struct SoundSampleLayout
    {
        int format = 0;
        int channels = 0;
        int bits = 0;
        std::uint32_t frames = 0;
        std::uint32_t sampleBytes = 0;
    };

    void ReadSoundSampleLayout(SoundHandle::Instance& instance, SoundSampleLayout& layout)
    {
        audiokit::SoundFormat format = audiokit::kSoundFormatNone;
        SOUND_KIT_CHECK(instance.m_Sound->getFormat(nullptr, &format, &layout.channels, &layout.bits),
                        "instance->m_Sound->getFormat(NULL, &format, &numChannels, &bitsPerSample)");
        layout.format = format;
        // 16 bits give 2 and 24 bits give 3. Fewer than 8 bits give 0, which GetData and SetData
        // refuse before they divide by this value.
        layout.sampleBytes = std::uint32_t(layout.bits > 0 ? layout.bits / 8 : 0);
    }

    // Called once the format has been accepted. It must run before the count is clamped and before
    // LockSoundFrames, since both rely on layout.frames, which is 0 until then.
    void ReadSoundFrameCount(SoundHandle::Instance& instance, SoundSampleLayout& layout)
    {
        unsigned int frames = 0;
        SOUND_KIT_CHECK(instance.m_Sound->getLength(&frames, audiokit::kTimeUnitPCM),
                        "instance->m_Sound->getLength(&clipSampleCount, FMOD_TIMEUNIT_PCM)");
        layout.frames = frames;
    }
    // Locks count frames from offset for sample access: false (logged) when
    // the range is refused or the kit's lock fails. lengthBytes is the range
    // asked for, which the locked parts may not fill.
    bool LockSoundFrames(SoundHandle::Instance& instance, const SoundSampleLayout& layout, std::uint32_t offset,
                         std::uint32_t count, SoundLockedRange& range, unsigned int& lengthBytes)
    {
        // For 16-bit stereo a frame is 2 times 2, or 4 bytes, so 50 frames from frame 100 lock 200
        // bytes from byte 400. Callers have already checked that channels is positive, which the
        // unsigned cast needs.
        std::uint32_t frameBytes = layout.sampleBytes * std::uint32_t(layout.channels);
        unsigned int offsetBytes = 0;
        lengthBytes = 0;
        if (!SoundByteRange(instance, layout.frames, offset, count, frameBytes, offsetBytes, lengthBytes))
            return false;
        int result = LockSoundRange(instance.m_Sound, offsetBytes, lengthBytes, range);
        if (result != audiokit::kOK)
        {
            // The main lock failed, so no part is held and callers return without an unlock.
            CheckAudioKitResult(result, __FILE__, __LINE__,
                                "result = instance->m_Sound->lock(offsetBytes, lengthBytes, &ptr1, &ptr2, &len1, &len2)");
            return false;
        }
        return true;
    }
}

namespace SoundHandleAPI
{
    // Reads the stored state without advancing it; that is left to SoundManager::Update and the
    // manager's waiting methods. It does not use LoadedSoundInstance, because callers need to see
    // the loading and failed states too.
    SoundHandleShared::LoadState GetLoadState(const SoundHandle& handle)
    {
        AUDIO_MAINTHREAD_CHECK();
        SoundHandle::Instance* instance = handle.GetInstance();
        return instance != nullptr ? instance->m_LoadState : SoundHandleShared::kUnloaded;
    }

    // The length is in frames, so the number of channels does not change it. A result of 0 also
    // stands for a sound that is not loaded.
    std::uint32_t GetLengthPCM(const SoundHandle& handle)
    {
        AUDIO_MAINTHREAD_CHECK();
        SoundHandle::Instance* instance = LoadedSoundInstance(handle);
        unsigned int length = 0;
        if (instance != nullptr)
            SOUND_KIT_CHECK(instance->m_Sound->getLength(&length, audiokit::kTimeUnitPCM),
                            "instance->m_Sound->getLength(&length, FMOD_TIMEUNIT_PCM)");
        return length;
    }

    // The kit gives whole milliseconds. A float holds each of them exactly up to 16777216, about
    // 4.6 hours, and rounds beyond that.
    float GetLengthMS(const SoundHandle& handle)
    {
        AUDIO_MAINTHREAD_CHECK();
        SoundHandle::Instance* instance = LoadedSoundInstance(handle);
        unsigned int length = 0;
        if (instance != nullptr)
            SOUND_KIT_CHECK(instance->m_Sound->getLength(&length, audiokit::kTimeUnitMS),
                            "instance->m_Sound->getLength(&length, FMOD_TIMEUNIT_MS)");
        return float(length);
    }

    int GetNumChannels(const SoundHandle& handle)
    {
        AUDIO_MAINTHREAD_CHECK();
        SoundHandle::Instance* instance = LoadedSoundInstance(handle);
        int channels = 0;
        if (instance != nullptr)
            SOUND_KIT_CHECK(instance->m_Sound->getFormat(nullptr, nullptr, &channels, nullptr),
                            "instance->m_Sound->getFormat(NULL, NULL, &channels, NULL)");
        return channels;
    }

    // The sample width as the kit reports it, in bits; ReadSoundSampleLayout turns the same figure
    // into bytes.
    int GetBitsPerSample(const SoundHandle& handle)
    {
        AUDIO_MAINTHREAD_CHECK();
        SoundHandle::Instance* instance = LoadedSoundInstance(handle);
        int bits = 0;
        if (instance != nullptr)
            SOUND_KIT_CHECK(instance->m_Sound->getFormat(nullptr, nullptr, nullptr, &bits),
                            "instance->m_Sound->getFormat(NULL, NULL, NULL, &bits)");
        return bits;
    }

    // This is the sound's default rate, not the rate of a channel that is playing it.
    float GetFrequency(const SoundHandle& handle)
    {
        AUDIO_MAINTHREAD_CHECK();
        SoundHandle::Instance* instance = LoadedSoundInstance(handle);
        float frequency = 0.0f;
        if (instance != nullptr)
            SOUND_KIT_CHECK(instance->m_Sound->getDefaults(&frequency, nullptr, nullptr, nullptr),
                            "instance->m_Sound->getDefaults(&frequency, NULL, NULL, NULL)");
        return frequency;
    }

    // Needs a kit sound but not the loaded state. The result is tested directly instead of through
    // SOUND_KIT_CHECK, so a sound for which the kit refuses the question simply has 0 music
    // channels.
    int GetMusicChannelCount(const SoundHandle& handle)
    {
        AUDIO_MAINTHREAD_CHECK();
        SoundHandle::Instance* instance = handle.GetInstance();
        int count = 0;
        if (instance == nullptr || instance->m_Sound == nullptr || instance->m_Sound->getMusicNumChannels(&count) != 0)
            return 0;
        return count;
    }

    // With wholeRing the sizes of the instance and of its siblings are added up; otherwise only
    // the instance's own size is returned.
    std::size_t GetMemoryInfo(const SoundHandle& handle, bool wholeRing)
    {
        AUDIO_MAINTHREAD_CHECK();
        SoundHandle::Instance* instance = handle.GetInstance();
        if (instance == nullptr)
            return 0;
        if (!wholeRing)
            return instance->GetMemoryInfoInternal();
        SoundManagerWatchDog watchDog;
        std::size_t total = 0;
        SoundHandle::Instance* current = instance;
        // The siblings form a ring, and an instance without siblings is its own previous one.
        // Testing after the step counts the starting instance exactly once, in a ring of one as
        // well.
        do
        {
            watchDog.Update(__FILE__, __LINE__);
            total += current->GetMemoryInfoInternal();
            current = current->GetPreviousSibling();
        } while (current != instance);
        return total;
    }

    // Count and offset are in frames, so the destination needs count times channels floats. The
    // result is true even when fewer frames than requested were copied; false means that the sound
    // was refused or could not be locked.
    bool GetData(const SoundHandle& handle, float* destination, std::uint32_t count, std::uint32_t offset)
    {
        AUDIO_MAINTHREAD_CHECK();
        SoundHandle::Instance* instance = handle.GetInstance();
        if (instance == nullptr || instance->m_Sound == nullptr || destination == nullptr)
            return false;
        SampleClip* clip = instance->m_ParentClip;
        // Tested before the format, since a stream that decodes to PCM could pass the format test.
        if ((instance->m_Mode & audiokit::kModeCreateStream) != 0)
        {
            ErrorStringObject("Cannot get data from streamed samples. If the AudioClip was created via AudioClip.Create and "
                              "no PCM read callback was provided, the 'stream' argument must be false. For a disk-based "
                              "AudioClip changing the load type to DecompressOnLoad on the AudioClip will allow "
                              "modification of the data.",
                              clip);
            return false;
        }
        SoundSampleLayout layout;
        ReadSoundSampleLayout(*instance, layout);
        // The zero tests matter as much as the format: sampleBytes is a divisor further down, and
        // channels is cast to unsigned in LockSoundFrames.
        if (!IsSampleFormatReadable(layout.format) || layout.sampleBytes == 0 || layout.channels <= 0)
        {
            ErrorStringObject("Cannot get data on compressed samples. Changing the load type to DecompressOnLoad on the "
                              "AudioClip will fix this.",
                              clip);
            return false;
        }
        ReadSoundFrameCount(*instance, layout);
        // The count is limited to the whole sound, not to what follows the offset. With 1000
        // frames, 300 frames from 900 stay 300: the last 100 and then the first 200, read through
        // the second locked part.
        if (layout.frames < count)
        {
            WarningString(Format("Data longer than the AudioClip: %s. %i sample(s) copied", SoundClipNameOf(clip),
                                 int(layout.frames)));
            count = layout.frames;
        }
        SoundLockedRange range;
        unsigned int lengthBytes = 0;
        if (!LockSoundFrames(*instance, layout, offset, count, range, lengthBytes))
            return false;
        void* ptr1 = range.ptr1;
        void* ptr2 = range.ptr2;
        unsigned int len1 = range.len1, len2 = range.len2;
        // With a single part, the copy is limited to both the locked and the requested size. If
        // the lock is shorter, the rest of the destination keeps its old contents.
        if (ptr2 == nullptr || len2 == 0)
        {
            DecodeSoundSamples(layout.format, ptr1, std::min<std::size_t>(len1, lengthBytes), destination);
        }
        else if (std::uint64_t(len1) + len2 > lengthBytes)
        {
            WarningString(Format("Array can not hold the number of samples (%d)", int(std::uint64_t(len1) + len2 - lengthBytes)));
        }
        else
        {
            DecodeSoundSamples(layout.format, ptr1, len1, destination);
            // The second part continues right after the floats of the first: 400 bytes of 16-bit
            // samples fill 200 floats, so it starts at index 200.
            DecodeSoundSamples(layout.format, ptr2, len2, destination + len1 / layout.sampleBytes);
        }
        // All three branches above come here, so the lock is released even when nothing was
        // decoded. ptr1 and ptr2 must not be used after this.
        SOUND_KIT_CHECK(UnlockSoundRange(instance->m_Sound, range), "instance->m_Sound->unlock(ptr1, ptr2, len1, len2)");
        return true;
    }

    // Mirrors GetData, with the source holding count times channels floats. It also refuses
    // shareable sounds, and a source that is too long is shortened, not rejected.
    bool SetData(const SoundHandle& handle, const float* source, std::uint32_t count, std::uint32_t offset)
    {
        AUDIO_MAINTHREAD_CHECK();
        SoundHandle::Instance* instance = handle.GetInstance();
        if (instance == nullptr || instance->m_Sound == nullptr || source == nullptr)
            return false;
        SampleClip* clip = instance->m_ParentClip;
        if ((instance->m_Mode & audiokit::kModeCreateStream) != 0)
        {
            ErrorStringObject("Cannot set data on streamed samples. If the AudioClip was created via AudioClip.Create and "
                              "no PCM read callback was provided, the 'stream' argument must be false. For a disk-based "
                              "AudioClip changing the load type to DecompressOnLoad on the AudioClip will allow "
                              "modification of the data.",
                              clip);
            return false;
        }
        // SoundManager::GetHandle gives one shareable instance to every matching request, so
        // writing to it would change the samples of its other users.
        if ((instance->m_Flags & kSoundShareable) != 0)
        {
            ErrorStringObject("Cannot set data on shared sample", clip);
            return false;
        }
        SoundSampleLayout layout;
        ReadSoundSampleLayout(*instance, layout);
        if (!IsSampleFormatReadable(layout.format) || layout.sampleBytes == 0 || layout.channels <= 0)
        {
            ErrorStringObject("Cannot set data on compressed samples. Changing the load type to DecompressOnLoad on the "
                              "AudioClip will fix this.",
                              clip);
            return false;
        }
        ReadSoundFrameCount(*instance, layout);
        if (layout.frames < count)
        {
            WarningString(Format("Data too long to fit the audioclip: %s. %i sample(s) discarded", SoundClipNameOf(clip),
                                 int(count - layout.frames)));
            // As in GetData, the offset plays no part here, so a range that passes the end
            // continues at the start of the sound and overwrites its first frames.
            count = layout.frames;
        }
        SoundLockedRange range;
        unsigned int lengthBytes = 0;
        if (!LockSoundFrames(*instance, layout, offset, count, range, lengthBytes))
            return false;
        void* ptr1 = range.ptr1;
        void* ptr2 = range.ptr2;
        unsigned int len1 = range.len1, len2 = range.len2;
        // Limited to the requested length, so that a larger lock cannot make the encoder read past
        // the end of the source.
        std::size_t firstSamples = std::min<std::size_t>(len1, lengthBytes) / layout.sampleBytes;
        EncodeSoundSamples(layout.format, source, firstSamples, ptr1);
        if (ptr2 != nullptr && len2 > 0)
        {
            std::size_t total = std::size_t(lengthBytes) / layout.sampleBytes;
            // Only what the first part left over is written. With 300 mono 16-bit frames, total is
            // 300; if the first part took 100, the second takes at most 200. The inner min keeps
            // the unsigned subtraction from wrapping below zero.
            std::size_t secondSamples = std::min<std::size_t>(len2 / layout.sampleBytes, total - std::min(total, firstSamples));
            EncodeSoundSamples(layout.format, source + firstSamples, secondSamples, ptr2);
        }
        SOUND_KIT_CHECK(UnlockSoundRange(instance->m_Sound, range), "instance->m_Sound->unlock(ptr1, ptr2, len1, len2)");
        return true;
    }
}
