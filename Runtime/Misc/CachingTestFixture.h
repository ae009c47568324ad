#pragma once
// HOME pointed at a fresh folder for one test, with the caching manager
// reset over it; put back afterwards with the manager's caches closed, so
// no test sees or touches the user's caches.
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cstdlib>
#include <string>

namespace cachetest
{
    class ScopedCacheHome
    {
    public:
        ScopedCacheHome()
        {
            const char* previous = std::getenv("HOME");
            m_HadPrevious = previous != nullptr;
            m_Previous = m_HadPrevious ? previous : "";
            setenv("HOME", m_Folder.Path().c_str(), 1);
            GetCachingManager().Reset();
        }
        ~ScopedCacheHome()
        {
            GetCachingManager().Dispose();
            if (m_HadPrevious)
                setenv("HOME", m_Previous.c_str(), 1);
            else
                unsetenv("HOME");
        }
        ScopedCacheHome(const ScopedCacheHome&) = delete;
        ScopedCacheHome& operator=(const ScopedCacheHome&) = delete;

        // The caching base.
        std::string Base() const { return m_Folder / "Library/Caches"; }

    private:
        logtest::TemporaryFolder m_Folder;
        bool m_HadPrevious;
        std::string m_Previous;
    };
}
