// The game's preferences are its own: their domain comes from the game, as
// its persistent data folder's name does (its company and product names,
// else the bundle identifier its settings hold), so two games run by one
// player never share a file, nor a key such as "best".
#include "PlatformDependent/OSX/PlayerPrefs.h"
#include "Platform/Foundation/MainBundle.h"
#include "Runtime/File/ApplicationSpecificPersistentDataPath.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    // A folder's name: no separator, never "." or "..".
    std::string AsDomainName(std::string name)
    {
        for (char& c : name)
            if (c == '/')
                c = '_';
        return name == "." || name == ".." ? std::string() : name;
    }

    std::string GamePreferencesDomain()
    {
        // Inside a bundle its identifier names the executable's own domain.
        if (!MainBundle::Get().GetIdentifier().empty())
            return std::string();
        const PlayerSettings* settings = GetPlayerSettingsPtr();
        if (settings == nullptr)
            return std::string();
        const std::string company = ReplaceNonFolderCharacters(settings->companyName.c_str());
        const std::string product = ReplaceNonFolderCharacters(settings->productName.c_str());
        if (!company.empty() && !product.empty())
            return AsDomainName(company + "." + product);
        return AsDomainName(std::string(settings->bundleIdentifier.c_str(), settings->bundleIdentifier.size()));
    }

    void InstallGamePreferencesDomain(void*) { gPlayerPrefsDomainHook.Install(&GamePreferencesDomain); }
    void RemoveGamePreferencesDomain(void*) { gPlayerPrefsDomainHook.Install(nullptr); }

    RegisterRuntimeInitializeAndCleanup gGamePreferencesDomain(InstallGamePreferencesDomain, RemoveGamePreferencesDomain);
}
