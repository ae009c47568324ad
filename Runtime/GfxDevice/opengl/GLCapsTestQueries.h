/*
 * Lets a test describe a driver by filling public members, which the overridden queries then read
 * back without any GL context. ScopedEnvironmentVariable does the same for settings taken from the
 * process environment, for the length of a scope.
 */
#pragma once
// Table-fed answers for the capability fill: a driver described by its
// strings, limits and compressed formats. A limit left out fails its query.
#include "Runtime/GfxDevice/opengl/GLCapsQueries.h"
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

class GLCapsTestQueries : public GLCapsQueries
{
public:
    std::map<unsigned, std::string> strings;
    std::map<unsigned, int> integers;
    std::vector<int> compressedFormats;
    bool compressedFormatsFail = false;
    int timerBits = -1; // negative: the query fails
    bool stereo = false;
    int vendorID = 0;
    int deviceID = 0;
    int videoMemoryMB = 0;

    const char* GetString(unsigned name) const override
    {
        auto found = strings.find(name);
        // The pointer belongs to the map entry and holds only until that string is changed or
        // erased.
        return found != strings.end() ? found->second.c_str() : nullptr;
    }
    bool GetInteger(unsigned name, int& value) const override
    {
        auto found = integers.find(name);
        if (found == integers.end())
            return false;
        value = found->second;
        return true;
    }
    bool GetIntegers(unsigned, int* values, int count) const override
    {
        // The name is ignored: every list query reads compressedFormats. Asking for more than it
        // holds fails and leaves values untouched, so three formats and a count of 4 give false.
        if (compressedFormatsFail || count > static_cast<int>(compressedFormats.size()))
            return false;
        for (int i = 0; i < count; ++i)
            values[i] = compressedFormats[i];
        return true;
    }
    bool GetQueryCounterBits(unsigned, int& bits) const override
    {
        // A failing query still writes the negative value, so callers must go by the result.
        bits = timerBits;
        return timerBits >= 0;
    }
    bool GetBoolean(unsigned) const override { return stereo; }
    void GetDisplayPCIIDs(int& vendor, int& device) const override
    {
        vendor = vendorID;
        device = deviceID;
    }
    int GetVideoMemoryMB() const override { return videoMemoryMB; }
};

// Sets an environment variable (null: removes it) and puts the old value back.
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable(const char* name, const char* value) : m_Name(name)
    {
        const char* old = getenv(name);
        // Remembers unset apart from empty, so that the destructor can remove the variable again.
        m_HadValue = old != nullptr;
        // The text is copied because setenv and unsetenv may invalidate the pointer from getenv.
        if (m_HadValue)
            m_OldValue = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironmentVariable()
    {
        if (m_HadValue)
            setenv(m_Name.c_str(), m_OldValue.c_str(), 1);
        else
            unsetenv(m_Name.c_str());
    }
    // A copy would put the old value back a second time, at the end of its own scope.
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    std::string m_Name;
    std::string m_OldValue;
    bool m_HadValue = false;
};
