#pragma once
// A development game's data folder for tests: its connection config file
// turns the player connection on, and the connection stays on this machine,
// listening on 127.0.0.1 at a port the system picks and announcing to
// 127.0.0.1 at a port of this process (parallel runs never meet).
#include "Runtime/Network/PlayerCommunicator/PlayerConnection.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <string>

namespace testhost
{
    unsigned short LoopbackAnnouncePort();
    // Puts the loopback ports in place; any later test may move them again.
    // A listen port of 0 is one the system picks.
    void UseLoopbackPlayerConnection(int listenPort = 0, unsigned short hostPort = PlayerConnection::kHostPort);

    class DevelopmentDataFolder
    {
    public:
        // Null writes no config file: a release game's folder.
        explicit DevelopmentDataFolder(const char* config = "listen 0 0 0");
        void WriteConfig(const char* config);
        const std::string& Path() const { return m_Folder.Path(); }
        std::string operator/(const std::string& name) const { return m_Folder / name; }

    private:
        logtest::TemporaryFolder m_Folder;
    };
}
