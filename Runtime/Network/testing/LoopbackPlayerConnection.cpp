#include "Runtime/Network/testing/LoopbackPlayerConnection.h"
#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace testhost
{
    // Process 12345 gets 30000 + 2345 = 32345; the result stays within 30000 to 39999.
    unsigned short LoopbackAnnouncePort() { return static_cast<unsigned short>(30000 + getpid() % 10000); }

    void UseLoopbackPlayerConnection(int listenPort, unsigned short hostPort)
    {
        PlayerConnection::Ports ports;
        ports.listenPort = listenPort;
        ports.hostPort = hostPort;
        ports.listenAddress = "127.0.0.1";
        ports.announcePort = LoopbackAnnouncePort();
        ports.announceAddress = "127.0.0.1";
        PlayerConnection::SetPortsForTests(ports);
    }

    DevelopmentDataFolder::DevelopmentDataFolder(const char* config)
    {
        UseLoopbackPlayerConnection();
        WriteConfig(config);
    }

    void DevelopmentDataFolder::WriteConfig(const char* config)
    {
        const std::string path = m_Folder / "PlayerConnectionConfigFile";
        // Removed first, so a null config leaves no file even after an earlier call wrote one.
        std::remove(path.c_str());
        if (config != nullptr)
            std::ofstream(path) << config;
    }
}
