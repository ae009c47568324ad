#pragma once
// The kit system that sound opens may use, from any thread. The audio
// manager's restart closes the gate before it tears the kit down: no open
// starts while it is closed, and closing waits for the opens in flight, so
// no thread is inside the kit while it closes. The next sound manager opens
// it again with the restarted kit.
namespace audiokit
{
    class System;
}

class SoundKitOpenGate
{
public:
    // Lets opens through to `system` (null keeps the gate closed).
    static void Open(audiokit::System* system);
    // Refuses new opens, then returns once every open in flight has left.
    static void CloseAndDrain();
    static bool IsOpen();
};

// One open through the gate: holds the kit system, or null when the gate
// was closed, until it goes out of scope.
class SoundKitOpenPass
{
public:
    SoundKitOpenPass();
    ~SoundKitOpenPass();
    SoundKitOpenPass(const SoundKitOpenPass&) = delete;
    SoundKitOpenPass& operator=(const SoundKitOpenPass&) = delete;

    audiokit::System* GetSystem() const { return m_System; }

private:
    audiokit::System* m_System;
};
