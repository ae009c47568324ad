#include "Runtime/Network/PlayerConnection.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace
{
    PlayerConnection* s_Instance = nullptr;
}

PlayerConnection::PlayerConnection(const std::string& dataFolder, bool enableDebugging)
{
    m_AllowDebugging = enableDebugging;
    m_LocalGuid = uint32_t(getpid()) * 2654435761u ^ uint32_t(time(nullptr));
    std::string config;
    if (!ReadStringFromFile(&config, AppendPathName(dataFolder, "PlayerConnectionConfigFile")))
        return;
    unsigned guid = 0;
    int debugging = 0;
    int waitOnStartup = 0;
    if (sscanf(config.c_str(), "listen %u %d %d", &guid, &debugging, &waitOnStartup) != 3)
        return;
    m_LocalGuid = guid;
    m_AllowDebugging = debugging != 0;
    m_WaitOnStartup = waitOnStartup != 0;
}

void PlayerConnection::Initialize(const std::string& dataFolder, bool enableDebugging)
{
    if (s_Instance == nullptr)
        s_Instance = NORVO_NEW(PlayerConnection, kMemNetwork)(dataFolder, enableDebugging);
}

void PlayerConnection::Cleanup()
{
    NORVO_DELETE(s_Instance, kMemNetwork);
}

bool PlayerConnection::IsInitialized() { return s_Instance != nullptr; }
PlayerConnection& PlayerConnection::Get() { return *s_Instance; }
