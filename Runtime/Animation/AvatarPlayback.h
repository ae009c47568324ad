#pragma once
// The animator's recorder: frames of its avatar and controller memories, each
// kept as a self-contained block so that restoring one is a plain copy. A
// frame budget makes it a ring that drops the oldest frames.
#include "Runtime/kinetra/memory/KinetraAllocator.h"

#include <vector>

namespace kinetra
{
namespace animation
{
struct AvatarMemory;
struct ControllerMemory;
} // namespace animation
} // namespace kinetra

struct AvatarFrame
{
    kinetra::animation::AvatarMemory* m_AvatarMemory = nullptr;
    // Null when the animator recorded without a controller.
    kinetra::animation::ControllerMemory* m_ControllerMemory = nullptr;
    float m_Time = 0.0f;
};

class AvatarPlayback
{
public:
    static const int kMaxFrameCount = 10000;

    explicit AvatarPlayback(const MemLabelId& label);
    ~AvatarPlayback();
    AvatarPlayback(const AvatarPlayback&) = delete;
    AvatarPlayback& operator=(const AvatarPlayback&) = delete;

    // A budget of 0 or less records without limit; more than the cap warns
    // and keeps the cap.
    void Init(int frameCount);
    // Frees every frame; the indices stay.
    void Clear();
    // Warns and drops the frame before Init.
    void RecordFrame(float deltaTime, const kinetra::animation::AvatarMemory* avatarMemory,
                     const kinetra::animation::ControllerMemory* controllerMemory);
    // The last frame at or before time (the first one when all are later),
    // which becomes the cursor; answers its time, or 0 with the outputs
    // untouched when nothing was recorded.
    float PlayFrame(float time, kinetra::animation::AvatarMemory*& avatarMemory, kinetra::animation::ControllerMemory*& controllerMemory);

    // -1 until something was recorded or played.
    float CursorTime() const;
    float StartTime() const;
    float StopTime() const;
    int NextIndex(int index) const;

    int GetFrameCount() const { return m_FrameCount; }
    int GetStartIndex() const { return m_StartIndex; }
    int GetStopIndex() const { return m_StopIndex; }
    int GetCursorIndex() const { return m_CursorIndex; }
    const std::vector<AvatarFrame>& GetFrames() const { return m_Frames; }

private:
    float TimeAt(int index) const;
    void FreeFrame(AvatarFrame& frame);

    std::vector<AvatarFrame> m_Frames;
    int m_FrameCount;
    int m_StartIndex;
    int m_StopIndex;
    int m_CursorIndex;
    kinetra::memory::KinetraAllocator m_Allocator;
};
