// The standard converters between the basic number types. Each reads the
// stored value at the current field's position and stores it converted:
// narrowing keeps the low-order bits, widening extends by the stored type's
// sign, anything non-zero is true.
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace
{
    template<class Stored>
    struct StoredRepresentation
    {
        typedef Stored type;
    };
    // Read as its byte: a bool in memory may hold nothing but 0 or 1.
    template<>
    struct StoredRepresentation<bool>
    {
        typedef std::uint8_t type;
    };

    template<class Requested, class Stored>
    Requested ConvertValue(Stored value)
    {
        if constexpr (std::is_same_v<Requested, bool>)
        {
            return value != 0;
        }
        else if constexpr (std::is_same_v<Requested, float> && std::is_same_v<Stored, double>)
        {
            // Beyond float's range the conversion is undefined: give infinity.
            if (std::isfinite(value) && std::fabs(value) > double(FLT_MAX))
                return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
            return float(value);
        }
        else
        {
            return static_cast<Requested>(value);
        }
    }

    template<class Stored, class Requested>
    bool ConvertBasicValue(void* data, SafeBinaryRead& reader)
    {
        typename StoredRepresentation<Stored>::type stored;
        reader.ReadStoredValue(stored);
        const Requested converted = ConvertValue<Requested>(stored);
        // The field may be declared through another type of the same size.
        std::memcpy(data, &converted, sizeof(converted));
        return true;
    }

    template<class Stored>
    void RegisterIntegerTargets(const char* storedType)
    {
        SafeBinaryRead::RegisterConverter(storedType, "UInt64", &ConvertBasicValue<Stored, std::uint64_t>);
        SafeBinaryRead::RegisterConverter(storedType, "SInt64", &ConvertBasicValue<Stored, std::int64_t>);
        SafeBinaryRead::RegisterConverter(storedType, "int", &ConvertBasicValue<Stored, std::int32_t>);
        SafeBinaryRead::RegisterConverter(storedType, "unsigned int", &ConvertBasicValue<Stored, std::uint32_t>);
        SafeBinaryRead::RegisterConverter(storedType, "UInt16", &ConvertBasicValue<Stored, std::uint16_t>);
        SafeBinaryRead::RegisterConverter(storedType, "SInt16", &ConvertBasicValue<Stored, std::int16_t>);
        SafeBinaryRead::RegisterConverter(storedType, "UInt8", &ConvertBasicValue<Stored, std::uint8_t>);
        SafeBinaryRead::RegisterConverter(storedType, "SInt8", &ConvertBasicValue<Stored, std::int8_t>);
        SafeBinaryRead::RegisterConverter(storedType, "bool", &ConvertBasicValue<Stored, bool>);
    }
}

void InitializeStdConverters()
{
    SafeBinaryRead::RegisterConverter("float", "double", &ConvertBasicValue<float, double>);
    SafeBinaryRead::RegisterConverter("double", "float", &ConvertBasicValue<double, float>);
    SafeBinaryRead::RegisterConverter("int", "float", &ConvertBasicValue<std::int32_t, float>);

    RegisterIntegerTargets<std::uint64_t>("UInt64");
    RegisterIntegerTargets<std::int32_t>("int");
    RegisterIntegerTargets<std::uint32_t>("unsigned int");
    RegisterIntegerTargets<std::uint16_t>("UInt16");
    RegisterIntegerTargets<std::int16_t>("SInt16");
    RegisterIntegerTargets<std::uint8_t>("UInt8");
    RegisterIntegerTargets<std::int8_t>("SInt8");
    RegisterIntegerTargets<bool>("bool");
}

void CleanupStdConverters()
{
    SafeBinaryRead::CleanupConverterTable();
}
