#pragma once
// The player's side of the remote screen: attached to the host's segment
// for a client number, it adopts the size the host asks for, takes the
// host's mouse and keys and copies the rendered screen into the segment.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Math/Vector2.h"
#include <string>

class NScreenSharedMem;

class NScreenBridge : public Object
{
    DECLARE_OBJECT_CLASS(NScreenBridge, Object, 280)
public:
    NScreenBridge(MemLabelId label, ObjectCreationMode mode);
    ~NScreenBridge() override;

    void ThreadedCleanup() {}

    // False (and inactive) when the segment cannot be attached.
    bool InitClient(int clientNumber);
    void Update();
    void UpdateClient();
    void Shutdown();

    int GetClientNumber() const { return m_ClientNumber; }
    NScreenSharedMem* GetSharedMem() { return m_SharedMem; }

private:
    int m_ClientNumber = -1;
    NScreenSharedMem* m_SharedMem = nullptr;
    Vector2f m_PreviousMousePosition;
};

void RegisterClass_NScreenBridge();
// The process's bridge; null without "nscreenid".
NScreenBridge* GetNScreenBridge();
// The segment name of a client number.
std::string NScreenSegmentName(int clientNumber);
