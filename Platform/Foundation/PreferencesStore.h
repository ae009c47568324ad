#pragma once
// One per-user preferences domain, kept as a flat JSON object of typed values
// (strings, integers, floats, booleans) in
//   ${XDG_CONFIG_HOME:-$HOME/.config}/norvo/<domain>/prefs.json
// Nothing is cached: every read loads the file. Every change is a merge made
// under an exclusive lock of the file's folder (flock): the file is read
// again, the changed keys alone are set or removed, and the result replaces
// the file through a temporary file and a rename. So several processes of one
// domain keep each other's keys, and readers only ever see whole files.
// A value of one type is invisible to the getters of the others.
//
// A file that is not a JSON object (empty, not JSON, another JSON value,
// nested too deep, larger than kMaxFileBytes) is damaged: it is renamed
// beside itself ("prefs.json.damaged", then "prefs.json.damaged-2", ...),
// reported once, and reads as empty. A file that exists but cannot be read
// (a folder, no permission) reads as empty and refuses every change, so a
// save never replaces what it could not read.
#include "Platform/Foundation/PreferenceValue.h"
#include <string>

class PreferencesStore
{
public:
    // Receives one line (no newline) about the file: a damaged file kept aside.
    typedef void (*ProblemReport)(const std::string& line);
    static constexpr unsigned long long kMaxFileBytes = 64ull << 20;

    explicit PreferencesStore(std::string domain) : m_Domain(std::move(domain)) {}
    // A store kept in a file of the caller's choosing.
    PreferencesStore(std::string domain, std::string filePath)
        : m_Domain(std::move(domain)), m_FilePath(std::move(filePath)), m_HasFilePath(true) {}

    const std::string& GetDomain() const { return m_Domain; }
    // Empty when neither XDG_CONFIG_HOME nor HOME names a folder.
    std::string GetFilePath() const;
    static std::string FilePathForDomain(const std::string& domain);

    // Null (the default) reports nothing.
    void SetProblemReport(ProblemReport report) { m_Report = report; }

    bool HasKey(const std::string& key) const;
    // False (value untouched) when the key is absent or holds another type.
    bool GetString(const std::string& key, std::string& value) const;
    bool GetInteger(const std::string& key, long long& value) const;
    bool GetFloat(const std::string& key, double& value) const;
    bool GetBoolean(const std::string& key, bool& value) const;

    // Each change is on disk when it returns true.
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
    // Sets and removes the changed keys in the file as it is now, leaving
    // every other key as another process left it; on success `merged` (when
    // given) holds the whole domain as written. On failure `failure` (when
    // given) says why, naming the file.
    bool Merge(const PreferenceChanges& changes, PreferenceDictionary* merged = nullptr,
               std::string* failure = nullptr);

private:
    std::string m_Domain;
    std::string m_FilePath;
    bool m_HasFilePath = false;
    ProblemReport m_Report = nullptr;
};
