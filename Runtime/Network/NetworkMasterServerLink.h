#pragma once
// What the network manager needs of the master-server client, which lives
// above it: packets from the master server's address go to its handler, and
// the manager's disconnect unregisters the host and leaves the master server.
namespace legacynet { struct SystemAddress; struct Packet; }

class NetworkMasterServerLink
{
public:
    virtual ~NetworkMasterServerLink() = default;
    virtual bool IsMasterServerAddress(const legacynet::SystemAddress& address) const = 0;
    virtual void ProcessMasterServerPacket(const legacynet::Packet& packet) = 0;
    // UnregisterHost, then Disconnect.
    virtual void OnNetworkDisconnect() = 0;
};
