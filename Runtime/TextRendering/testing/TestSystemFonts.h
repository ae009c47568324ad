#pragma once
// Test support: the machine's own fonts out of a test's sight. HOME and the
// system font folders point at empty temporary folders, and fontconfig
// reads a configuration of the test's own folders (by default the system
// font folder under the temporary root), with its cache there too. What was
// scanned or read is forgotten on the way in and out.
#include "Runtime/TextRendering/DynamicFontData.h"
#include "Runtime/TextRendering/GetFontsManager.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

class TestSystemFonts
{
public:
    explicit TestSystemFonts(std::vector<std::string> fontconfigFolders = {})
    {
        Save("HOME", hadHome, previousHome);
        Save("FONTCONFIG_FILE", hadConfig, previousConfig);
        setenv("HOME", homeFolder.Path().c_str(), 1);
        if (fontconfigFolders.empty())
        {
            fontconfigFolders.push_back(systemRoot.Path() + "/usr/share/fonts");
            std::filesystem::create_directories(fontconfigFolders.back());
        }
        std::string config =
            "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n";
        for (const std::string& folder : fontconfigFolders)
            config += "  <dir>" + folder + "</dir>\n";
        config += "  <cachedir>" + configFolder.Path() + "/cache</cachedir>\n</fontconfig>\n";
        const std::string configPath = configFolder / "fonts.conf";
        logtest::WriteText(configPath, config.c_str());
        setenv("FONTCONFIG_FILE", configPath.c_str(), 1);
        TextRenderingPrivate::GetFontsManager::SetSystemFontRootForTests(systemRoot.Path());
        TextRenderingPrivate::ResetDynamicFontStateForTests();
    }
    ~TestSystemFonts()
    {
        TextRenderingPrivate::ResetDynamicFontStateForTests();
        TextRenderingPrivate::GetFontsManager::SetSystemFontRootForTests("");
        Restore("HOME", hadHome, previousHome);
        Restore("FONTCONFIG_FILE", hadConfig, previousConfig);
    }
    TestSystemFonts(const TestSystemFonts&) = delete;
    TestSystemFonts& operator=(const TestSystemFonts&) = delete;

    logtest::TemporaryFolder homeFolder;
    logtest::TemporaryFolder systemRoot;
    logtest::TemporaryFolder configFolder;

private:
    static void Save(const char* name, bool& had, std::string& previous)
    {
        const char* value = std::getenv(name);
        had = value != nullptr;
        previous = had ? value : "";
    }
    static void Restore(const char* name, bool had, const std::string& previous)
    {
        if (had)
            setenv(name, previous.c_str(), 1);
        else
            unsetenv(name);
    }

    bool hadHome = false;
    std::string previousHome;
    bool hadConfig = false;
    std::string previousConfig;
};
