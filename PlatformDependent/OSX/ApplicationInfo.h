#pragma once
// The application's identity as its bundle declares it, for the script API's
// application properties. Texts are read from the bundle on first request
// and kept; main thread only.
#include <string>

class Bundle;

class ApplicationInfo
{
public:
    enum SandboxType { kSandboxUnknown = 0, kSandboxNone = 1, kSandboxConfined = 2 };

    // Over the main bundle unless given another.
    explicit ApplicationInfo(const Bundle* bundle = nullptr) : m_Bundle(bundle) {}

    std::string GetBundleIdentifier();
    // CFBundleVersion, else CFBundleShortVersionString.
    std::string GetVersion();
    void SetBundleIdentifier(const std::string& identifier) { m_BundleIdentifier = identifier; }
    void SetVersion(const std::string& version) { m_Version = version; }
    int GetSandboxType();
    int GetInstallMode() const { return 0; }

private:
    const Bundle& GetBundle() const;

    const Bundle* m_Bundle;
    std::string m_BundleIdentifier;
    std::string m_Version;
    int m_SandboxType = kSandboxUnknown;
};

ApplicationInfo& GetApplicationInfo();
