#pragma once
// What the machine the player runs on is: system version, processor, memory,
// identity and language, read from the kernel's files (/proc, /sys), uname
// and sysconf. Failures give neutral values ("Unknown", 0, 42, empty text).
// Values asked once per run are read on the first call and kept.
#include <string>

namespace systeminfo
{
    // "Linux %i.%i.%i" from the kernel release numbers.
    std::string GetOperatingSystem();
    // major * 100 + minor * 10 + patch of the same numbers.
    int GetOperatingSystemNumeric();
    std::string GetDeviceSystemName();
    std::string GetDeviceSystemVersion();

    // The processor's "model name" with white-space runs reduced to one.
    std::string GetProcessorType();
    int GetProcessorFrequencyMHz();
    // Logical processors online.
    int GetProcessorCount();
    int GetPhysicalMemoryMB();

    std::string GetDeviceUniqueIdentifier();
    std::string GetDeviceName();
    std::string GetDeviceModel();
    // The default route's interface as "xx:xx:xx:xx:xx:xx"; empty without one.
    std::string GetMacAddress();

    // The language number of the user's locale (first of LANGUAGE, LC_ALL,
    // LC_MESSAGES, LANG); 42 when none is known. Kept after the first call.
    int GetSystemLanguage();
    void ResetSystemLanguageForTests();

    // The system version the graphics drivers' workarounds compare with, in
    // the 0xMMmp form of the system it was written for. Linux answers 0x109F,
    // above every threshold those checks use. Tests set it and put it back.
    unsigned GetSystemVersionSysv();
    // Returns the value it replaces; 0 restores the default.
    unsigned SetSystemVersionSysvForTests(unsigned sysv);

    // Pieces of the above, on text already read.
    struct SystemVersion
    {
        int major, minor, patch;
    };
    // The kernel's "6.1.0-18-amd64" gives 6.1.0; missing numbers are 0.
    SystemVersion ParseReleaseVersion(const std::string& release);
    // A binary-coded-decimal version code such as 0x1038 (10.3.8).
    SystemVersion DecodeVersionCode(unsigned code);
    int MakeNumericVersion(const SystemVersion& version);
    std::string FormatVersion(const char* systemName, const SystemVersion& version);
    // Drops each white-space character whose successor is white space too.
    std::string CollapseWhiteSpaceRuns(const std::string& text);
    // 42 for a name no prefix of the table begins.
    int LanguageForLocaleName(const std::string& name);
    // The value of the first "name : value" line of /proc/cpuinfo text.
    std::string FindCpuInfoValue(const std::string& cpuInfo, const std::string& name);
    // The interface of the first default route in /proc/net/route text.
    std::string FindDefaultRouteInterface(const std::string& routeTable);
    // Six hex bytes joined by colons, lower case; empty when the text is not one.
    std::string NormalizeMacAddress(const std::string& text);
}
