#pragma once
// A bundle folder: <path>/Contents/Info.plist describes it, and its
// executable lies in <path>/Contents/MacOS/. Only the few string keys the
// player asks for are read from the property list.
#include <map>
#include <string>

class Bundle
{
public:
    // Reads the description at once; a folder without one is still a bundle.
    explicit Bundle(std::string path);

    const std::string& GetPath() const { return m_Path; }
    // The string value of a top-level key of Info.plist; empty when absent.
    std::string GetInfoValue(const std::string& key) const;
    std::string GetIdentifier() const { return GetInfoValue("CFBundleIdentifier"); }
    // <path>/Contents/MacOS/<CFBundleExecutable> when that file exists;
    // empty otherwise.
    std::string GetExecutablePath() const;

    // True for an existing folder.
    static bool CanOpen(const std::string& path);

private:
    std::string m_Path;
    std::map<std::string, std::string> m_Info;
};

// The string values of the top-level dictionary of an XML property list;
// entries of other types, and everything nested, are left out.
std::map<std::string, std::string> ReadPropertyListStrings(const std::string& text);
