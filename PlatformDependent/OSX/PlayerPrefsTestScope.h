#pragma once
// Player preferences of a domain of the test's own, in a fresh configuration
// folder; the default domain and the user's folder come back afterwards.
#include "PlatformDependent/OSX/PlayerPrefs.h"
#include "Runtime/Utilities/LogTestHelpers.h"

class PlayerPrefsTestScope
{
public:
    explicit PlayerPrefsTestScope(const char* domain) { PlayerPrefs::SetDomainForTests(domain); }
    ~PlayerPrefsTestScope() { PlayerPrefs::SetDomainForTests(""); }
    PlayerPrefsTestScope(const PlayerPrefsTestScope&) = delete;
    PlayerPrefsTestScope& operator=(const PlayerPrefsTestScope&) = delete;

    const logtest::TemporaryFolder& Folder() const { return m_ConfigHome.Folder(); }

private:
    logtest::ScopedConfigHome m_ConfigHome;
};
