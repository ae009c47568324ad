#pragma once
// Tests only: a kit server on bare ENet at a free port of 127.0.0.1. It
// answers a connect with the kit's plain offer and a hello with its welcome,
// and lets a test see when its close notice to the peer it welcomed last
// falls due for a repeat, as it does when the far side reads the peer's
// acknowledgement late.
#include "Platform/LegacyNetKit/SystemAddress.h"
#include <cstdint>

struct _ENetHost;
struct _ENetPeer;

namespace legacynet
{
class BareKitServer
{
public:
    BareKitServer();
    ~BareKitServer();
    BareKitServer(const BareKitServer&) = delete;
    BareKitServer& operator=(const BareKitServer&) = delete;

    bool IsRunning() const { return m_Host != nullptr; }
    SystemAddress Address() const;
    // Answers what arrived.
    void Service();
    int WelcomeCount() const { return m_Welcomes; }
    // The peer welcomed last has acknowledged all we sent it.
    bool AllAcknowledged() const;
    // Sends the close notice to the peer welcomed last.
    void Close();
    // The close notice is still unacknowledged and its repeat is due at the
    // next service.
    bool CloseNoticeRepeatIsDue() const;

private:
    _ENetHost* m_Host = nullptr;
    _ENetPeer* m_Welcomed = nullptr;
    uint16_t m_Port = 0;
    int m_Welcomes = 0;
};
}
