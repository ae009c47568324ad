#pragma once
// The remote screen's shared-memory segment: a header the host writes (the
// screen size it wants, mouse and keys), a process-shared lock and the
// player's screen image. Either side may own it; the owner creates, sizes,
// initialises the lock and removes it at the end.
#include <cstddef>
#include <cstdint>
#include <string>

namespace nscreen
{
    // Byte offsets of the header fields, 32-bit integers each.
    const size_t kRequestedWidth = 0;
    const size_t kRequestedHeight = 4;
    const size_t kResetInput = 12;
    const size_t kMouseX = 16;
    const size_t kMouseY = 20;
    const size_t kMouseButton = 24;
    const size_t kMouseButtonState = 28;
    const size_t kKeyEventCount = 32;
    const size_t kKeyCodes = 36;
    const size_t kKeyEventTypes = 164;
    const size_t kLock = 292;
    const size_t kLockSize = 44;
    const size_t kImage = 336;
    const int kMaxKeyEvents = 32;
    // 921,600 texels of 4 bytes.
    const int kImageTexels = 921600;
    const int kImageBytes = kImageTexels * 4;
}

class NScreenSharedMem
{
public:
    NScreenSharedMem(int payloadSize, bool owner, const std::string& name);
    ~NScreenSharedMem();
    NScreenSharedMem(const NScreenSharedMem&) = delete;
    NScreenSharedMem& operator=(const NScreenSharedMem&) = delete;

    // Opens (the owner also sizes) and maps the segment; false, printing
    // why, when that fails.
    bool Init();
    // The owner's lock is robust, so a holder that dies hands it over.
    void InitializeMutex();
    void ShutdownMutex();
    enum LockResult
    {
        kLocked,
        // Locked, from a holder that died holding it: the header may be half written.
        kHolderDied,
        kTimedOut,
    };
    // Waits at most the given seconds: the other side may hang or die with
    // the lock held, and a lock of its making need not be robust.
    LockResult Lock(double timeoutSeconds);
    void Unlock();

    bool IsMapped() const { return m_Base != nullptr; }
    const std::string& GetName() const { return m_Name; }
    int GetLength() const { return m_Length; }
    std::uint8_t* GetPayload() { return m_Payload; }

    // Header fields, read and written whole (the header is not aligned).
    std::int32_t ReadInt(size_t offset) const;
    void WriteInt(size_t offset, std::int32_t value);

private:
    int m_Descriptor = 0;
    int m_Length;
    std::string m_Name;
    bool m_Owner;
    std::uint8_t* m_Base = nullptr;
    std::uint8_t* m_Payload = nullptr;
};
