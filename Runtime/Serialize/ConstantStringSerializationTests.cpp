#include <UnitTest++/UnitTest++.h>
#include "Runtime/Serialize/ConstantStringSerialization.h"
#include <string>

namespace
{
    // Reads "FromFile" when the data has the field, nothing otherwise.
    struct FakeReader
    {
        bool IsReading() const { return true; }
        bool DidReadLastProperty() const { return hasField; }
        void Transfer(NorvoStr& text, const char*, TransferMetaFlags)
        {
            if (hasField)
                text = "FromFile";
        }
        bool hasField;
    };

    struct FakeWriter
    {
        bool IsReading() const { return false; }
        bool DidReadLastProperty() const { return true; }
        void Transfer(NorvoStr& text, const char* name, TransferMetaFlags flags)
        {
            written = text.c_str();
            writtenName = name;
            writtenFlags = flags;
        }
        std::string written;
        std::string writtenName;
        TransferMetaFlags writtenFlags = kNoTransferFlags;
    };
}

SUITE(ConstantStringSerializationTests)
{
    TEST(Readers_AssignOnlyWhatTheDataHolds)
    {
        for (bool hasField : {true, false})
        {
            ConstantString name("Before", kMemString);
            FakeReader reader{hasField};
            TransferConstantString(name, "m_Name", kMetaHidden, kMemString, reader);
            CHECK_EQUAL(hasField ? "FromFile" : "Before", name.c_str());
        }
    }

    TEST(Writers_SeeTheCurrentTextUnderTheFieldName)
    {
        ConstantString name("Player", kMemString);
        FakeWriter writer;
        TransferConstantString(name, "m_Name", kMetaHidden, kMemString, writer);
        CHECK_EQUAL("Player", writer.written);
        CHECK_EQUAL("m_Name", writer.writtenName);
        CHECK_EQUAL(kMetaHidden, writer.writtenFlags);
        CHECK_EQUAL("Player", name.c_str());
    }
}
