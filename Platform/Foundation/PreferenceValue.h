#pragma once
// One stored preference: a string, or a number with the one-character type
// code of the type it was stored as ('i' int, 'q' 64-bit, 'c' boolean,
// 'f' float, 'd' double).
#include <map>
#include <optional>
#include <string>

class PreferenceValue
{
public:
    PreferenceValue() = default;
    static PreferenceValue Int(int value) { return Number('i', value, value); }
    static PreferenceValue LongLong(long long value) { return Number('q', value, double(value)); }
    static PreferenceValue Boolean(bool value) { return Number('c', value ? 1 : 0, value ? 1.0 : 0.0); }
    static PreferenceValue Float(float value) { return Number('f', 0, value); }
    static PreferenceValue Double(double value) { return Number('d', 0, value); }
    static PreferenceValue String(std::string value)
    {
        PreferenceValue result;
        result.m_Text = std::move(value);
        return result;
    }

    bool IsString() const { return m_TypeCode == 0; }
    // 0 for a string.
    char GetTypeCode() const { return m_TypeCode; }
    // Stored by one of the integer setters (the boolean one included).
    bool IsInteger() const { return m_TypeCode == 'i' || m_TypeCode == 'q' || m_TypeCode == 'c'; }
    bool IsFloatingPoint() const { return m_TypeCode == 'f' || m_TypeCode == 'd'; }
    long long GetInteger() const { return m_Integer; }
    double GetDouble() const { return m_Double; }
    const std::string& GetString() const { return m_Text; }

private:
    static PreferenceValue Number(char code, long long integer, double number)
    {
        PreferenceValue result;
        result.m_TypeCode = code;
        result.m_Integer = integer;
        result.m_Double = number;
        return result;
    }

    char m_TypeCode = 0;
    long long m_Integer = 0;
    double m_Double = 0;
    std::string m_Text;
};

typedef std::map<std::string, PreferenceValue> PreferenceDictionary;
// Keys to set (a value) or to remove (none).
typedef std::map<std::string, std::optional<PreferenceValue>> PreferenceChanges;
