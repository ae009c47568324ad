#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Foundation/MainBundle.h"
#include "Platform/POSIX/ProcessExitHandlers.h"
#include <cstdlib>

UserDefaults::UserDefaults(PreferencesStore store) : m_Store(std::move(store))
{
}

UserDefaults::~UserDefaults()
{
    Synchronize();
}

std::string UserDefaults::ApplicationDefaultsDomain()
{
    const std::string identifier = MainBundle::Get().GetIdentifier();
    if (!identifier.empty())
        return identifier;
    const std::string& path = MainBundle::Get().GetPath();
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace
{
    UserDefaults* gStandard = nullptr;

    void SynchronizeStandardAtExit()
    {
        gStandard->Synchronize();
    }
}

UserDefaults& UserDefaults::Standard()
{
    // Never destroyed: code running from other exit handlers may still use it.
    static UserDefaults* standard = [] {
        gStandard = new UserDefaults(PreferencesStore(ApplicationDefaultsDomain()));
        ProcessExitHandlers::Register(SynchronizeStandardAtExit);
        return gStandard;
    }();
    return *standard;
}

void UserDefaults::LoadIfNeeded()
{
    if (m_Loaded)
        return;
    m_Store.ReadAll(m_Application);
    m_Loaded = true;
}

bool UserDefaults::Get(const std::string& key, PreferenceValue& value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    LoadIfNeeded();
    for (const PreferenceDictionary* domain : {&m_Application, &m_Registration})
    {
        PreferenceDictionary::const_iterator found = domain->find(key);
        if (found != domain->end())
        {
            value = found->second;
            return true;
        }
    }
    return false;
}

void UserDefaults::Set(const std::string& key, const PreferenceValue& value)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    LoadIfNeeded();
    m_Application[key] = value;
    m_Changes[key] = value;
}

void UserDefaults::Remove(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    LoadIfNeeded();
    if (m_Application.erase(key) != 0)
        m_Changes[key] = std::nullopt;
}

void UserDefaults::RegisterDefaults(const PreferenceDictionary& defaults)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const auto& entry : defaults)
        m_Registration[entry.first] = entry.second;
}

std::vector<std::string> UserDefaults::AllKeys()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    LoadIfNeeded();
    PreferenceDictionary visible = m_Registration;
    for (const auto& entry : m_Application)
        visible[entry.first] = entry.second;
    std::vector<std::string> keys;
    keys.reserve(visible.size());
    for (const auto& entry : visible)
        keys.push_back(entry.first);
    return keys;
}

bool UserDefaults::Synchronize()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Changes.empty())
        return true;
    PreferenceDictionary merged;
    std::string failure;
    if (!m_Store.Merge(m_Changes, &merged, &failure))
    {
        if (!m_SaveFailureReported && m_Report != nullptr)
            m_Report(failure);
        m_SaveFailureReported = true;
        return false;
    }
    m_Application.swap(merged);
    m_Changes.clear();
    return true;
}

void UserDefaults::SetProblemReport(PreferencesStore::ProblemReport report)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Report = report;
    m_Store.SetProblemReport(report);
}
