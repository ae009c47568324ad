#pragma once
// The application's user defaults: the application domain, kept in a
// preferences store file, searched first, then the registration domain,
// which lives in memory only. The application domain is read on first use
// and written back by Synchronize; the process-wide store also writes itself
// at exit, so no change is lost and the file is never left half-written.
// All operations are safe from any thread.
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

    // Writes the application domain when it changed; true when nothing is
    // left unwritten.
    bool Synchronize();

    const PreferencesStore& GetStore() const { return m_Store; }

private:
    void LoadIfNeeded();

    std::mutex m_Mutex;
    PreferencesStore m_Store;
    PreferenceDictionary m_Application;
    PreferenceDictionary m_Registration;
    bool m_Loaded = false;
    bool m_Dirty = false;
};
