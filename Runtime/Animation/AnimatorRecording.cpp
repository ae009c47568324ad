// The animator's recorder modes: recording its avatar and controller
// memories frame by frame and restoring a recorded frame for playback.
#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Animation/LiveMemoryBlob.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/animation/AvatarTransfer.h"
#include "Runtime/kinetra/animation/Controller.h"

#include <algorithm>
#include <cstring>

namespace
{
// Blocks that receive a written blob are allocated with this same alignment.
const std::uintptr_t kBlobAlignment = livememoryblob::kAlignment;
} // namespace

// Memories are put into their copyable form before the first frame is recorded. Calling this
// during playback leaves the mode and the recorded frames alone.
void Animator::StartRecording(int frameCount)
{
    if (!m_AvatarDataSet.m_IsInitialized)
        return;
    PrepareForPlayback();
    if (m_RecorderMode == kRecorderPlayback)
        return;
    m_AvatarPlayback.Init(frameCount);
    m_RecorderMode = kRecorderRecord;
}

// The recorded frames stay in m_AvatarPlayback, ready for StartPlayback.
void Animator::StopRecording()
{
    m_RecorderMode = kRecorderOffline;
}

// Ignored while recording, so StopRecording has to come first. The controller memory, if there is
// one, carries its own playback flag, which StopPlayback clears.
void Animator::StartPlayback()
{
    if (m_RecorderMode == kRecorderRecord)
        return;
    m_RecorderMode = kRecorderPlayback;
    if (kinetra::animation::ControllerMemory* memory = GetControllerMemory())
        memory->m_InPlayback = true;
}

void Animator::StopPlayback()
{
    m_RecorderMode = kRecorderOffline;
    // A rewinding speed does not outlast playback: -1.5 becomes 0, while 2 stays 2.
    m_Speed = std::max(m_Speed, 0.0f);
    if (kinetra::animation::ControllerMemory* memory = GetControllerMemory())
        memory->m_InPlayback = false;
}

// Outside playback the answer is -1, whatever time was last set.
float Animator::GetPlaybackTime() const
{
    return m_RecorderMode == kRecorderPlayback ? m_PlaybackTime : -1.0f;
}

void Animator::SetPlaybackTime(float time)
{
    if (m_RecorderMode == kRecorderPlayback)
        SetPlaybackTimeInternal(time);
}

void Animator::Record(float deltaTime)
{
    if (!HasAnimatorController() || m_RecorderMode != kRecorderRecord || m_Speed < 0.0f || !m_AvatarDataSet.m_IsInitialized)
        return;
    // Frames are stored in scaled time: a delta of 0.02 at speed 0.5 is recorded as 0.01. A speed
    // of 0 still records, with no time passing.
    m_AvatarPlayback.RecordFrame(deltaTime * m_Speed, m_AvatarDataSet.m_AvatarMemory, m_ControllerPlayable->GetRecorderData());
}

// Reading clears the value, so a remainder is applied once; a second call gives 0 until the
// playback time is set again.
float Animator::TakePlaybackTimeRemainder()
{
    const float remainder = m_PlaybackTimeRemainder;
    m_PlaybackTimeRemainder = 0.0f;
    return remainder;
}

void Animator::PrepareForPlayback()
{
    if (!HasAnimatorController())
        return;
    AvatarDataSet& set = m_AvatarDataSet;
    // Size 0 marks avatar memory that is not yet a single block. Once converted the size is set,
    // so further calls skip this step.
    if (set.m_AvatarMemory != nullptr && set.m_AvatarMemorySize == 0)
    {
        BlobBytes blob(kMemTempAlloc);
        livememoryblob::Write(*set.m_AvatarMemory, blob);
        void* block = set.m_Allocator.Allocate(blob.size(), kBlobAlignment);
        if (block == nullptr)
        {
            ErrorString("Could not allocate the Animator's playback memory.");
            return;
        }
        std::memcpy(block, blob.data(), blob.size());
        // Destroyed only after the copy is made; a failed allocation returns above with the old
        // memory intact.
        kinetra::animation::DestroyAvatarMemory(set.m_AvatarMemory, set.m_Allocator);
        set.m_AvatarMemory = static_cast<kinetra::animation::AvatarMemory*>(block);
        set.m_AvatarMemorySize = std::uint32_t(blob.size());
    }
    m_ControllerPlayable->PrepareForPlayback(m_Allocator);
}

void Animator::SetPlaybackTimeInternal(float time)
{
    kinetra::animation::AvatarMemory* recordedAvatar = nullptr;
    kinetra::animation::ControllerMemory* recordedController = nullptr;
    const float frameTime = m_AvatarPlayback.PlayFrame(time, recordedAvatar, recordedController);
    // No recorded frame to show: both times go back to 0 and the live memories are left as they
    // are.
    if (recordedAvatar == nullptr)
    {
        m_PlaybackTimeRemainder = 0.0f;
        m_PlaybackTime = 0.0f;
        return;
    }
    PrepareForPlayback();
    m_PlaybackTime = time;

    AvatarDataSet& set = m_AvatarDataSet;
    if (set.m_IsInitialized && set.m_AvatarMemory != nullptr)
    {
        BlobBytes blob(kMemTempAlloc);
        livememoryblob::Write(*recordedAvatar, blob);
        const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(set.m_AvatarMemory);
        // Rounds up to the alignment: with 16, a start of 100 gives 112 and 96 stays 96. The blob
        // is written in place only if it still ends inside the block.
        const std::uintptr_t aligned = (start + kBlobAlignment - 1) / kBlobAlignment * kBlobAlignment;
        if (set.m_AvatarMemorySize != 0 && aligned + blob.size() <= start + set.m_AvatarMemorySize)
            std::memcpy(reinterpret_cast<void*>(aligned), blob.data(), blob.size());
        else if (void* block = set.m_Allocator.Allocate(blob.size(), kBlobAlignment))
        {
            // The size tells how the old memory was made, and so how to release it: one block, or
            // an avatar memory with its separate parts.
            if (set.m_AvatarMemorySize != 0)
                set.m_Allocator.Deallocate(set.m_AvatarMemory);
            else
                kinetra::animation::DestroyAvatarMemory(set.m_AvatarMemory, set.m_Allocator);
            std::memcpy(block, blob.data(), blob.size());
            set.m_AvatarMemory = static_cast<kinetra::animation::AvatarMemory*>(block);
        }
        else
        {
            ErrorString("Could not allocate the Animator's playback memory.");
            return;
        }
        set.m_AvatarMemorySize = std::uint32_t(blob.size());
    }
    // The part of the requested time past the frame found: asking for 1.00 and getting the frame
    // at 0.96 leaves 0.04 for TakePlaybackTimeRemainder.
    m_PlaybackTimeRemainder = time - frameTime;
    if (m_ControllerPlayable != nullptr)
        m_ControllerPlayable->SetRecorderData(recordedController, m_Allocator);
}
