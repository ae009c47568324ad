#pragma once
// What the player loop's suites share: every slot filled with a recorder,
// a recording graphics device and a time manager whose frames land on set
// times. Each piece puts back what it replaced.
#include "Runtime/Application/PlayerLoop.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Input/TimeManager.h"
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace playerlooptest
{
    inline std::vector<int>& Slots()
    {
        static std::vector<int> slots;
        return slots;
    }

    // Events of the frame in order, one letter each.
    inline std::string& Events()
    {
        static std::string events;
        return events;
    }

    template<size_t kSlot>
    void RecordSlot()
    {
        Slots().push_back(int(kSlot));
    }

    template<size_t kSlot>
    void RecordDisplaySlot(int)
    {
        Slots().push_back(int(kSlot));
    }

    // Saves the table and clears it; restores it at the end.
    class ScopedPlayerLoopCallbacks
    {
    public:
        ScopedPlayerLoopCallbacks() : m_Saved(gPlayerLoopCallbacks)
        {
            gPlayerLoopCallbacks = PlayerLookCallbacks();
            Slots().clear();
            Events().clear();
            ResetPlayerLoopStateForTests();
        }
        ~ScopedPlayerLoopCallbacks()
        {
            gPlayerLoopCallbacks = m_Saved;
            ResetPlayerLoopStateForTests();
        }
        ScopedPlayerLoopCallbacks(const ScopedPlayerLoopCallbacks&) = delete;
        ScopedPlayerLoopCallbacks& operator=(const ScopedPlayerLoopCallbacks&) = delete;

        // Every slot records its position.
        void FillAllWithRecorders() { Fill(std::make_index_sequence<kPlayerLoopCallbackCount>()); }

    private:
        template<size_t... kSlots>
        void Fill(std::index_sequence<kSlots...>)
        {
            void* recorders[] = {(kSlots == 13 || kSlots == 43) ? reinterpret_cast<void*>(&RecordDisplaySlot<kSlots>)
                                                                 : reinterpret_cast<void*>(&RecordSlot<kSlots>)...};
            static_assert(sizeof(recorders) == sizeof(PlayerLookCallbacks), "one recorder per slot");
            memcpy(static_cast<void*>(&gPlayerLoopCallbacks), recorders, sizeof(recorders));
        }

        PlayerLookCallbacks m_Saved;
    };

    class RecordingGfxDevice : public GfxDeviceNull
    {
    public:
        RecordingGfxDevice() : m_Previous(GetGfxDevicePtr()) { SetGfxDeviceForTests(this); }
        ~RecordingGfxDevice() override { SetGfxDeviceForTests(m_Previous); }

        PresentMode GetPresentMode() override { return presentMode; }
        bool IsValidState() override { return valid; }
        bool HandleInvalidState() override { return false; }
        void BeginFrame() override
        {
            ++beginFrames;
            GfxDeviceNull::BeginFrame();
        }
        // A present with blit channels reaches the one below through the base.
        using GfxDeviceNull::PresentFrame;
        void PresentFrame() override
        {
            ++presents;
            Events() += 'P';
        }
        bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* pixels) override
        {
            captures.push_back({x, y});
            if (!canCapture)
                return false;
            // Every pixel of the n-th read holds n, then its column and row.
            for (int row = 0; row < height; ++row)
                for (int column = 0; column < width; ++column)
                {
                    uint8_t* pixel = pixels + (size_t(row) * size_t(width) + size_t(column)) * 4;
                    pixel[0] = uint8_t(captures.size() - 1);
                    pixel[1] = uint8_t(column);
                    pixel[2] = uint8_t(row);
                    pixel[3] = 255;
                }
            return true;
        }

        PresentMode presentMode = kPresentAfterDraw;
        bool valid = true;
        bool canCapture = true;
        int presents = 0;
        int beginFrames = 0;
        std::vector<std::pair<int, int>> captures;

    private:
        GfxDevice* m_Previous;
    };

    // Each frame's time update moves game time to nextFrameTime.
    class SteppedTimeManager : public TimeManager
    {
    public:
        SteppedTimeManager(MemLabelId label, ObjectCreationMode mode) : TimeManager(label, mode) {}
        void Update() override
        {
            ++updates;
            SetTime(nextFrameTime);
        }
        double nextFrameTime = 0.0;
        int updates = 0;
    };

    // Installs a time manager in its context slot for the scope.
    class ScopedTimeManager
    {
    public:
        explicit ScopedTimeManager(TimeManager* time) : m_Saved(GetManagerPtrFromContext(ManagerContext::kTimeManager))
        {
            SetManagerPtrInContext(ManagerContext::kTimeManager, time);
        }
        ~ScopedTimeManager() { SetManagerPtrInContext(ManagerContext::kTimeManager, m_Saved); }
        ScopedTimeManager(const ScopedTimeManager&) = delete;
        ScopedTimeManager& operator=(const ScopedTimeManager&) = delete;

    private:
        Object* m_Saved;
    };
}
