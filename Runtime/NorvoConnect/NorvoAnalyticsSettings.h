#pragma once
// The analytics group of the connect settings: whether the service is on,
// starts with the game, runs in test mode, and the endpoints test mode uses.
// Embedded in its owner's data; no endpoint is built in.
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/NorvoStr.h"

class Object;

class NorvoAnalyticsSettings
{
public:
    explicit NorvoAnalyticsSettings(Object* owner) : m_Owner(owner) { InitializeDefaults(); }

    static void InitializeClass() {}
    static void CleanupClass() {}
    void ThreadedCleanup() {}

    // The flags only: the endpoints stay.
    void InitializeDefaults()
    {
        m_Enabled = false;
        m_InitializeOnStartup = true;
        m_TestMode = false;
    }
    void Reset() { InitializeDefaults(); }
    void ResetSettings() { InitializeDefaults(); }
    void SetDirty() {}

    bool IsEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool GetInitializeOnStartup() const { return m_InitializeOnStartup; }
    void SetInitializeOnStartup(bool initialize) { m_InitializeOnStartup = initialize; }
    bool GetTestMode() const { return m_TestMode; }
    void SetTestMode(bool testMode) { m_TestMode = testMode; }
    const NorvoStr& GetTestEventUrl() const { return m_TestEventUrl; }
    void SetTestEventUrl(const NorvoStr& url) { m_TestEventUrl = url; }
    const NorvoStr& GetTestConfigUrl() const { return m_TestConfigUrl; }
    void SetTestConfigUrl(const NorvoStr& url) { m_TestConfigUrl = url; }
    Object* GetOwner() const { return m_Owner; }

    DECLARE_SERIALIZE_NO_PPTR(NorvoAnalyticsSettings)

private:
    Object* m_Owner;
    bool m_Enabled;
    bool m_InitializeOnStartup;
    bool m_TestMode;
    NorvoStr m_TestEventUrl;
    NorvoStr m_TestConfigUrl;
};

template<class TransferFunction>
void NorvoAnalyticsSettings::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Enabled);
    TRANSFER(m_InitializeOnStartup);
    TRANSFER(m_TestMode);
    transfer.Align();
    TRANSFER(m_TestEventUrl);
    transfer.Align();
    TRANSFER(m_TestConfigUrl);
    transfer.Align();
    transfer.Align();
}
