#pragma once
// The player's connection to tools, as far as the script runtime's start-up
// needs it: whether script debugging is allowed and the connection's GUID.
// There is no profiler connection.
#include <cstdint>
#include <string>

class PlayerConnection
{
public:
    // Once per process: reads "PlayerConnectionConfigFile" in the data
    // folder ("listen <guid> <debugging> <waitonstartup>"); without a
    // well-formed file, debugging is allowed when enableDebugging is true.
    static void Initialize(const std::string& dataFolder, bool enableDebugging);
    static void Cleanup();
    static bool IsInitialized();
    static PlayerConnection& Get();

    // The connection to the authoring tools is not built yet: no messages,
    // no hosts to tell, no request to run in the background.
    static void Poll() {}
    static void SendQuitAndDisconnectAll() {}
    static bool GetRunInBackground() { return false; }

    bool AllowDebugging() const { return m_AllowDebugging; }
    bool WaitOnStartup() const { return m_WaitOnStartup; }
    uint32_t GetLocalGuid() const { return m_LocalGuid; }

private:
    PlayerConnection(const std::string& dataFolder, bool enableDebugging);

    bool m_AllowDebugging = false;
    bool m_WaitOnStartup = false;
    uint32_t m_LocalGuid = 0;
};
