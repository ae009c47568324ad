#pragma once
// The in-app purchasing group of the connect settings: whether the service
// is on and whether it runs in test mode. Embedded in its owner's data.
#include "Runtime/Serialize/SerializeUtility.h"

class Object;

class NorvoPurchasingSettings
{
public:
    explicit NorvoPurchasingSettings(Object* owner) : m_Owner(owner) { InitializeDefaults(); }

    static void InitializeClass() {}
    static void CleanupClass() {}

    void InitializeDefaults()
    {
        m_Enabled = false;
        m_TestMode = false;
    }
    void Reset() { InitializeDefaults(); }
    void ResetSettings() { InitializeDefaults(); }
    void SetDirty() {}

    bool IsEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool GetTestMode() const { return m_TestMode; }
    void SetTestMode(bool testMode) { m_TestMode = testMode; }
    Object* GetOwner() const { return m_Owner; }

    DECLARE_SERIALIZE_NO_PPTR(NorvoPurchasingSettings)

private:
    Object* m_Owner;
    bool m_Enabled;
    bool m_TestMode;
};

template<class TransferFunction>
void NorvoPurchasingSettings::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Enabled);
    TRANSFER(m_TestMode);
    transfer.Align();
}
