#pragma once
// The application's user defaults: the application domain, kept in a
// preferences store file, searched first, then the registration domain,
// which lives in memory only. The application domain is read on first use;
// Synchronize merges the keys changed since into the file as it is then (so
// other processes' keys stay, and a removed key stays removed) and reads the
// whole domain back. The process-wide store also writes itself at exit, so
// no change is lost and the file is never left half-written. All operations
// are safe from any thread.
#include "Platform/Foundation/PreferenceValue.h"
#include "Platform/Foundation/PreferencesStore.h"
#include <mutex>
#include <string>
#include <vector>

class UserDefaults
{
public:
    // The application domain kept in the store's file.
    explicit UserDefaults(PreferencesStore store);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The process's own, for the domain of ApplicationDefaultsDomain().
    static UserDefaults& Standard();
    // The main bundle's identifier, else the last component of its path.
    static std::string ApplicationDefaultsDomain();

    // False when neither domain holds the key.
    bool Get(const std::string& key, PreferenceValue& value);
    void Set(const std::string& key, const PreferenceValue& value);
    // Only from the application domain.
    void Remove(const std::string& key);
    // Added to the registration domain, replacing same-named entries.
    void RegisterDefaults(const PreferenceDictionary& defaults);
    // Every visible key, each once, sorted.
    std::vector<std::string> AllKeys();

    // Merges the changed keys into the file; true when nothing is left
    // unwritten. A change that cannot be written stays pending, and only the
    // first failure is reported.
    bool Synchronize();

    // Receives the store's lines (a damaged file kept aside) and the first
    // failed save; null reports nothing.
    void SetProblemReport(PreferencesStore::ProblemReport report);

    const PreferencesStore& GetStore() const { return m_Store; }

private:
    void LoadIfNeeded();

    std::mutex m_Mutex;
    PreferencesStore m_Store;
    PreferenceDictionary m_Application;
    PreferenceDictionary m_Registration;
    PreferenceChanges m_Changes;
    PreferencesStore::ProblemReport m_Report = nullptr;
    bool m_Loaded = false;
    bool m_SaveFailureReported = false;
};
