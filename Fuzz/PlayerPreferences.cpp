// A player preferences file as the store and the user defaults read it:
// the whole domain with its types, each key through the getters, then a
// change, which merges into what was read (a damaged file is kept aside).
#include "Fuzz/FuzzTarget.h"
#include "Platform/Foundation/PreferencesStore.h"
#include "Platform/Foundation/UserDefaults.h"
#include <cstdio>
#include <string>
#include <unistd.h>

namespace
{
    std::string PreferencesPath()
    {
        static const std::string path = "/tmp/norvo-fuzz-prefs-" + std::to_string(getpid()) + ".json";
        return path;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::StartRuntime();
    const std::string path = PreferencesPath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    {
        PreferencesStore store("fuzz", path);
        PreferenceDictionary values;
        store.ReadAll(values);
        for (const auto& entry : values)
        {
            std::string text;
            long long integer;
            double real;
            bool boolean;
            store.GetString(entry.first, text);
            store.GetInteger(entry.first, integer);
            store.GetFloat(entry.first, real);
            store.GetBoolean(entry.first, boolean);
        }
        UserDefaults defaults(store);
        for (const std::string& key : defaults.AllKeys())
        {
            PreferenceValue value;
            defaults.Get(key, value);
        }
        // A change rewrites the whole file from what was read.
        store.SetInteger("fuzz.written", 1);
        store.DeleteKey("fuzz.written");
    }
    std::remove(path.c_str());
    // A damaged input is kept aside under this name.
    std::remove((path + ".damaged").c_str());
    return 0;
}
