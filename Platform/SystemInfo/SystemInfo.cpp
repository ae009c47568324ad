/*
 * Answers questions about the machine from /proc, /sys, uname, sysconf and the environment. The
 * public queries do the reading and hand the text to small parsers, so the parsers can be run on
 * fixed strings. Processor name, machine identifier, host name and model are read once through
 * Kept, while frequency, processor count, memory and network address are read anew on each call.
 * The language has its own kept value, which a test can clear. A source that can't be read ends in
 * a neutral value, not in an error.
 */
#include "Platform/SystemInfo/SystemInfo.h"
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sched.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace
{
    // Streams to the end without asking for the size first, since files under /proc report a size
    // of zero. A file that can't be opened reads as empty text.
    std::string ReadWholeFile(const char* path)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return std::string();
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The casts matter: isspace is undefined for negative values, which a plain char can hold for
    // bytes above 127. Text of nothing but white space gives an empty string.
    std::string Trim(const std::string& text)
    {
        size_t begin = 0, end = text.size();
        while (begin < end && isspace((unsigned char)text[begin]))
            ++begin;
        while (end > begin && isspace((unsigned char)text[end - 1]))
            --end;
        return text.substr(begin, end - begin);
    }

    // Without a newline, find gives npos and substr takes the whole text, so a one-line file needs
    // no line end.
    std::string ReadFirstLine(const char* path)
    {
        const std::string text = ReadWholeFile(path);
        return Trim(text.substr(0, text.find('\n')));
    }

    systeminfo::SystemVersion KernelVersion()
    {
        utsname names;
        if (uname(&names) != 0)
            return systeminfo::SystemVersion{0, 0, 0};
        return systeminfo::ParseReleaseVersion(names.release);
    }

    // Read once, kept for the run; the first caller fills it.
    template<typename Fill>
    const std::string& Kept(std::once_flag& once, std::string& value, Fill fill)
    {
        // Callers that arrive during the first fill wait for it. An empty result counts as filled
        // too, so a file that failed to read is not tried again.
        std::call_once(once, [&] { value = fill(); });
        return value;
    }

    // The prefix must be two letters long, because LanguageForLocaleName compares just the first
    // two characters of the name.
    struct LanguagePrefix
    {
        const char* prefix;
        int language;
    };

    // Tested in order; the first prefix the name begins with wins.
    const LanguagePrefix kLanguagePrefixes[] = {
        {"af", 0}, {"ar", 1}, {"eu", 2}, {"be", 3}, {"bg", 4}, {"ca", 5}, {"zh", 6}, {"hr", 31}, {"cs", 7},
        {"da", 8}, {"nl", 9}, {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15},
        {"el", 16}, {"he", 17}, {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21},
        {"ja", 22}, {"ko", 23}, {"lv", 24}, {"lt", 25}, {"no", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29},
        {"ru", 30}, {"sr", 31}, {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35}, {"th", 36}, {"tr", 37},
        {"uk", 38}, {"vi", 39}};
    const int kUnknownLanguage = 42;

    // -1 means not worked out yet. It can't clash with a result, since the table's numbers and
    // kUnknownLanguage are not negative.
    std::atomic<int> gSystemLanguage{-1};

    // A variable that is set but empty is passed over like an unset one. For "fr:en" the result is
    // "fr"; a name without a colon is returned whole.
    std::string PreferredLocaleName()
    {
        const char* const variables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
        for (const char* variable : variables)
        {
            const char* value = getenv(variable);
            if (value == nullptr || value[0] == '\0')
                continue;
            // LANGUAGE lists several in order of preference.
            const std::string name(value);
            return name.substr(0, name.find(':'));
        }
        return std::string();
    }
}

namespace systeminfo
{
    SystemVersion ParseReleaseVersion(const std::string& release)
    {
        SystemVersion version{0, 0, 0};
        int* const parts[] = {&version.major, &version.minor, &version.patch};
        const char* cursor = release.c_str();
        for (int* part : parts)
        {
            // strtol alone would also accept leading blanks and a sign, so "-18" could give a
            // negative part.
            if (!isdigit((unsigned char)*cursor))
                break;
            // strtol moves the cursor past the digits. On overflow it returns the largest long,
            // which the limit on the next line turns into 9999, so parsing still goes on at the
            // following dot.
            long value = strtol(cursor, const_cast<char**>(&cursor), 10);
            *part = value > 9999 ? 9999 : int(value);
            if (*cursor != '.')
                break;
            ++cursor;
        }
        return version;
    }

    // The two upper digits form the major number, the others are one digit each: 0x1038 gives 1 *
    // 10 + 0, 3 and 8. Bits above the lowest sixteen are ignored.
    SystemVersion DecodeVersionCode(unsigned code)
    {
        return SystemVersion{int(((code >> 12) & 0xF) * 10 + ((code >> 8) & 0xF)), int((code >> 4) & 0xF), int(code & 0xF)};
    }

    // Parts above 9 carry into the place before them: 10.10.3 gives 1000 + 100 + 3 = 1103.
    int MakeNumericVersion(const SystemVersion& version)
    {
        return version.major * 100 + version.minor * 10 + version.patch;
    }

    // A long system name is cut so that the text fits 63 characters and its terminator.
    std::string FormatVersion(const char* systemName, const SystemVersion& version)
    {
        char text[64];
        snprintf(text, sizeof(text), "%s %i.%i.%i", systemName, version.major, version.minor, version.patch);
        return text;
    }

    std::string GetOperatingSystem()
    {
        return FormatVersion("Linux", KernelVersion());
    }
    int GetOperatingSystemNumeric()
    {
        return MakeNumericVersion(KernelVersion());
    }
    std::string GetDeviceSystemName() { return "Linux"; }
    std::string GetDeviceSystemVersion() { return GetOperatingSystem(); }

    std::string CollapseWhiteSpaceRuns(const std::string& text)
    {
        std::string result;
        result.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i)
        {
            // The last character has no successor to look at and is kept. Of a run, the final
            // character survives, whichever kind it is: "a\t \nb" becomes "a\nb".
            const bool last = i + 1 == text.size();
            if (!last && isspace((unsigned char)text[i]) && isspace((unsigned char)text[i + 1]))
                continue;
            result += text[i];
        }
        return result;
    }

    // The trimmed key must match in full, so "model" does not find "model name". Trimming also
    // removes the tabs that pad keys before the colon. With several processors listed, the first
    // one's line wins.
    std::string FindCpuInfoValue(const std::string& cpuInfo, const std::string& name)
    {
        std::istringstream lines(cpuInfo);
        std::string line;
        while (std::getline(lines, line))
        {
            const size_t colon = line.find(':');
            if (colon == std::string::npos || Trim(line.substr(0, colon)) != name)
                continue;
            // Only the separator's blank goes: the value's own spacing is kept.
            size_t start = colon + 1;
            if (start < line.size() && line[start] == ' ')
                ++start;
            return line.substr(start);
        }
        return std::string();
    }

    std::string GetProcessorType()
    {
        static std::once_flag once;
        static std::string brand;
        return Kept(once, brand, [] {
            const std::string name = FindCpuInfoValue(ReadWholeFile("/proc/cpuinfo"), "model name");
            return name.empty() ? std::string("Unknown") : CollapseWhiteSpaceRuns(name);
        });
    }

    // The cpufreq file holds kHz, hence the division. Without it the "cpu MHz" line serves, cut to
    // a whole number: "2450.000" gives 2450. With neither, the result is 0.
    int GetProcessorFrequencyMHz()
    {
        const std::string maxKHz = ReadFirstLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
        if (!maxKHz.empty() && isdigit((unsigned char)maxKHz[0]))
            return int(strtoll(maxKHz.c_str(), nullptr, 10) / 1000);
        const std::string mhz = FindCpuInfoValue(ReadWholeFile("/proc/cpuinfo"), "cpu MHz");
        return mhz.empty() ? 0 : int(strtod(mhz.c_str(), nullptr));
    }

    int GetProcessorCount()
    {
        // The processors the game's threads may run on: under an affinity
        // mask (a container's cpuset, taskset) the machine's own count
        // names processors they never get, and the script runtime's own
        // count is the mask's.
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        // Process id 0 means the calling thread. The call fails when the kernel's mask is larger
        // than cpu_set_t; the count of online processors then stands in, and at least 1 is
        // returned.
        if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0 && CPU_COUNT(&allowed) > 0)
            return CPU_COUNT(&allowed);
        const long count = sysconf(_SC_NPROCESSORS_ONLN);
        return count > 0 ? int(count) : 1;
    }

    int GetPhysicalMemoryMB()
    {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        if (pages <= 0 || pageSize <= 0)
            return 0;
        // Multiplied in 64 bits, since the byte count would overflow a 32-bit long. 4194304 pages
        // of 4096 bytes give 16384.
        return int((unsigned long long)pages * (unsigned long long)pageSize / (1024ull * 1024ull));
    }

    std::string GetDeviceUniqueIdentifier()
    {
        static std::once_flag once;
        static std::string identifier;
        return Kept(once, identifier, [] { return ReadFirstLine("/etc/machine-id"); });
    }

    std::string GetDeviceName()
    {
        static std::once_flag once;
        static std::string name;
        return Kept(once, name, [] {
            // gethostname need not terminate a name it cuts short. The zeroed buffer with its last
            // byte held back guarantees the terminator.
            char text[256] = {};
            return gethostname(text, sizeof(text) - 1) == 0 ? std::string(text) : std::string();
        });
    }

    std::string GetDeviceModel()
    {
        static std::once_flag once;
        static std::string model;
        return Kept(once, model, [] { return ReadFirstLine("/sys/class/dmi/id/product_name"); });
    }

    // Destinations in this table are hexadecimal, and eight zeros mark the default route. The
    // title line is dropped first; lines with fewer than two fields are skipped.
    std::string FindDefaultRouteInterface(const std::string& routeTable)
    {
        std::istringstream lines(routeTable);
        std::string line;
        std::getline(lines, line); // column titles
        while (std::getline(lines, line))
        {
            std::istringstream fields(line);
            std::string interfaceName, destination;
            if (fields >> interfaceName >> destination && destination == "00000000")
                return interfaceName;
        }
        return std::string();
    }

    std::string NormalizeMacAddress(const std::string& text)
    {
        unsigned bytes[6];
        char tail = 0;
        const std::string trimmed = Trim(text);
        // Exactly six conversions are wanted: a seventh means text follows the address, fewer mean
        // it is incomplete. "%2x" also takes single digits, which the formatting below pads, so
        // "2:42:ac:11:0:2" becomes "02:42:ac:11:00:02".
        if (sscanf(trimmed.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%c", &bytes[0], &bytes[1], &bytes[2], &bytes[3], &bytes[4],
                   &bytes[5], &tail) != 6)
            return std::string();
        char formatted[18];
        snprintf(formatted, sizeof(formatted), "%02x:%02x:%02x:%02x:%02x:%02x", bytes[0], bytes[1], bytes[2], bytes[3],
                 bytes[4], bytes[5]);
        return formatted;
    }

    // Not kept, so the answer follows a change of the default route.
    std::string GetMacAddress()
    {
        const std::string interfaceName = FindDefaultRouteInterface(ReadWholeFile("/proc/net/route"));
        // A name from the table must not walk out of the interface folder.
        if (interfaceName.empty() || interfaceName.find('/') != std::string::npos || interfaceName[0] == '.')
            return std::string();
        return NormalizeMacAddress(ReadFirstLine(("/sys/class/net/" + interfaceName + "/address").c_str()));
    }

    // A name shorter than two characters matches nothing, and compare accepts an empty one because
    // position 0 is still valid. The test is case-sensitive.
    int LanguageForLocaleName(const std::string& name)
    {
        for (const LanguagePrefix& entry : kLanguagePrefixes)
            if (name.compare(0, 2, entry.prefix) == 0)
                return entry.language;
        return kUnknownLanguage;
    }

    // Threads that race on the first call may each work the number out and store it; no lock is
    // held. Later changes to the environment go unseen until the reset.
    int GetSystemLanguage()
    {
        int language = gSystemLanguage.load();
        if (language != -1)
            return language;
        language = LanguageForLocaleName(PreferredLocaleName());
        gSystemLanguage = language;
        return language;
    }

    namespace
    {
        const unsigned kLinuxSystemVersionSysv = 0x109F;
        // 0 stands for no override, so 0 itself can't be set as a version.
        unsigned gSystemVersionSysvOverride = 0;
    }

    unsigned GetSystemVersionSysv()
    {
        return gSystemVersionSysvOverride != 0 ? gSystemVersionSysvOverride : kLinuxSystemVersionSysv;
    }

    // A test passes the returned value back when done. If no override was set before, that value
    // is 0, which brings the default back.
    unsigned SetSystemVersionSysvForTests(unsigned sysv)
    {
        const unsigned previous = gSystemVersionSysvOverride;
        gSystemVersionSysvOverride = sysv;
        return previous;
    }

    void ResetSystemLanguageForTests()
    {
        gSystemLanguage = -1;
    }
}
