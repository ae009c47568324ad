/*
 * Keeps copied animator states in a vector of slots and finds them again by time. Init picks the
 * mode that the rest follows through m_FrameCount: -1 refuses recording, 0 grows the vector, and a
 * positive count makes it a ring. Start and stop bound the valid frames, while the cursor is the
 * frame last recorded or played. RecordFrame continues from the cursor in both slot and time, so a
 * PlayFrame call decides where the next recording goes.
 */
#include "Runtime/Animation/AvatarPlayback.h"

#include "Runtime/Serialize/Blobification/BlobWrite.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/kinetra/animation/AvatarTransfer.h"
#include "Runtime/kinetra/animation/Controller.h"

#include <cstring>

namespace
{
// The running program's own layout, read in place.
const BuildTargetPlatform kLiveBlobTarget = BuildTargetPlatform(-2);

// Serializes into a temporary blob, then copies it into one block from the given allocator, so a
// single Deallocate releases the whole frame memory. Failure is logged and returns null.
template<class T>
T* CopyAsBlob(const T& memory, kinetra::memory::Allocator& allocator)
{
    BlobBytes blob(kMemTempAlloc);
    BlobWrite write(blob, kNoTransferInstructionFlags, kLiveBlobTarget);
    write.Transfer(const_cast<T&>(memory), "Base");
    void* block = allocator.Allocate(blob.size(), 16);
    if (block == nullptr)
    {
        ErrorString("Could not allocate an Animator recording frame.");
        return nullptr;
    }
    std::memcpy(block, blob.data(), blob.size());
    return static_cast<T*>(block);
}
} // namespace

AvatarPlayback::AvatarPlayback(const MemLabelId& label)
    : m_FrameCount(-1), m_StartIndex(-1), m_StopIndex(-1), m_CursorIndex(-1), m_Allocator(label)
{
}

AvatarPlayback::~AvatarPlayback()
{
    // AvatarFrame holds raw pointers and has no destructor, so the blocks must be freed here while
    // m_Allocator still exists.
    Clear();
}

void AvatarPlayback::FreeFrame(AvatarFrame& frame)
{
    m_Allocator.Deallocate(frame.m_AvatarMemory);
    m_Allocator.Deallocate(frame.m_ControllerMemory);
    frame = AvatarFrame();
}

void AvatarPlayback::Clear()
{
    for (AvatarFrame& frame : m_Frames)
        FreeFrame(frame);
    m_Frames.clear();
}

void AvatarPlayback::Init(int frameCount)
{
    Clear();
    if (frameCount <= 0)
        m_FrameCount = 0;
    else
    {
        if (frameCount > kMaxFrameCount)
            WarningString("Could not allocate requested frameCount for Animator Recording. 10000 frames where allocated.");
        m_FrameCount = frameCount < kMaxFrameCount ? frameCount : kMaxFrameCount;
        // Ring slots exist from the start and are overwritten in place; without a limit the vector
        // stays empty until frames are pushed.
        m_Frames.resize(std::size_t(m_FrameCount));
    }
    m_StartIndex = -1;
    m_StopIndex = -1;
    m_CursorIndex = -1;
}

int AvatarPlayback::NextIndex(int index) const
{
    // With 3 slots, 2 wraps to 0, and the unset index -1 also leads to 0.
    return m_FrameCount > 0 ? (index + 1) % m_FrameCount : index + 1;
}

void AvatarPlayback::RecordFrame(float deltaTime, const kinetra::animation::AvatarMemory* avatarMemory,
                                 const kinetra::animation::ControllerMemory* controllerMemory)
{
    if (m_FrameCount == -1)
    {
        WarningString("Could not record Animator. Frame allocation has failed.");
        return;
    }
    if (avatarMemory == nullptr)
        return;
    AvatarFrame frame;
    // The first frame is at time 0 whatever its delta. Later ones add to the cursor's time, not
    // the stop time.
    frame.m_Time = m_StartIndex == -1 ? 0.0f : CursorTime() + deltaTime;
    // Both copies are made before any index moves, so a failed allocation leaves the recording as
    // it was.
    frame.m_AvatarMemory = CopyAsBlob(*avatarMemory, m_Allocator);
    if (frame.m_AvatarMemory == nullptr)
        return;
    if (controllerMemory != nullptr)
    {
        frame.m_ControllerMemory = CopyAsBlob(*controllerMemory, m_Allocator);
        if (frame.m_ControllerMemory == nullptr)
        {
            FreeFrame(frame);
            return;
        }
    }

    m_CursorIndex = NextIndex(m_CursorIndex);
    // In a full ring of 3, the fourth frame moves the cursor onto start slot 0, so start moves to
    // 1 and the oldest frame is given up. The very first frame takes start from -1 to 0.
    if (m_CursorIndex == m_StartIndex || m_StartIndex == -1)
        m_StartIndex = NextIndex(m_StartIndex);
    m_StopIndex = m_CursorIndex;
    if (m_FrameCount == 0)
    {
        // Recording on from a played-back frame replaces what followed it,
        // so the new frame sits at the cursor and times keep growing.
        while (m_Frames.size() > std::size_t(m_CursorIndex))
        {
            FreeFrame(m_Frames.back());
            m_Frames.pop_back();
        }
        m_Frames.push_back(frame);
    }
    else
    {
        // The slot may still own an older frame's blocks, which would leak if simply overwritten.
        FreeFrame(m_Frames[std::size_t(m_CursorIndex)]);
        m_Frames[std::size_t(m_CursorIndex)] = frame;
    }
}

// The pointers handed out are the recorder's own blocks, valid until that frame is overwritten,
// dropped or cleared.
float AvatarPlayback::PlayFrame(float time, kinetra::animation::AvatarMemory*& avatarMemory,
                                kinetra::animation::ControllerMemory*& controllerMemory)
{
    if (m_StartIndex == -1)
        return 0.0f;
    int chosen = m_StartIndex;
    // Walks from oldest to newest through NextIndex, so it relies on times that do not decrease.
    // Among equal times the later frame wins.
    for (int index = m_StartIndex; index != m_StopIndex;)
    {
        const int next = NextIndex(index);
        if (m_Frames[std::size_t(next)].m_Time > time)
            break;
        chosen = next;
        index = next;
    }
    m_CursorIndex = chosen;
    const AvatarFrame& frame = m_Frames[std::size_t(chosen)];
    avatarMemory = frame.m_AvatarMemory;
    controllerMemory = frame.m_ControllerMemory;
    return frame.m_Time;
}

float AvatarPlayback::TimeAt(int index) const
{
    // The range check also covers the time after Clear, when the indices remain but there are no
    // frames to read.
    return m_CursorIndex == -1 || index < 0 || std::size_t(index) >= m_Frames.size() ? -1.0f : m_Frames[std::size_t(index)].m_Time;
}

float AvatarPlayback::CursorTime() const
{
    return TimeAt(m_CursorIndex);
}

float AvatarPlayback::StartTime() const
{
    return TimeAt(m_StartIndex);
}

float AvatarPlayback::StopTime() const
{
    return TimeAt(m_StopIndex);
}
