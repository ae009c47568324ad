#pragma once
// One per-user preferences domain, kept as a flat JSON object of typed values
// (strings, integers, floats, booleans) in
//   ${XDG_CONFIG_HOME:-$HOME/.config}/norvo/<domain>/prefs.json
// Nothing is cached: every read loads the file and every change rewrites it
// through a temporary file and a rename, so readers in other processes only
// ever see whole files. A value of one type is invisible to the getters of
// the others.
#include "Platform/Foundation/PreferenceValue.h"
#include <string>

class PreferencesStore
{
public:
    explicit PreferencesStore(std::string domain) : m_Domain(std::move(domain)) {}
    // A store kept in a file of the caller's choosing.
    PreferencesStore(std::string domain, std::string filePath)
        : m_Domain(std::move(domain)), m_FilePath(std::move(filePath)), m_HasFilePath(true) {}

    const std::string& GetDomain() const { return m_Domain; }
    // Empty when neither XDG_CONFIG_HOME nor HOME names a folder.
    std::string GetFilePath() const;
    static std::string FilePathForDomain(const std::string& domain);

    bool HasKey(const std::string& key) const;
    // False (value untouched) when the key is absent or holds another type.
    bool GetString(const std::string& key, std::string& value) const;
    bool GetInteger(const std::string& key, long long& value) const;
    bool GetFloat(const std::string& key, double& value) const;
    bool GetBoolean(const std::string& key, bool& value) const;

    // Each change is on disk when it returns true. A file that is not a JSON
    // object reads as empty and is replaced by the next change.
    bool SetString(const std::string& key, const std::string& value);
    bool SetInteger(const std::string& key, long long value);
    bool SetFloat(const std::string& key, double value);
    bool SetBoolean(const std::string& key, bool value);
    bool DeleteKey(const std::string& key);

    // The whole domain at once, each value with its type code. Integers read
    // back as 'i' when they fit 32 bits, else 'q'; floats as 'd'. Values of
    // other JSON types are left out.
    void ReadAll(PreferenceDictionary& values) const;
    // Replaces the file with exactly these values.
    bool WriteAll(const PreferenceDictionary& values);

private:
    std::string m_Domain;
    std::string m_FilePath;
    bool m_HasFilePath = false;
};
