#include <UnitTest++/UnitTest++.h>
#include "Runtime/Serialize/ConstantStringSerialization.h"
#include <string>
#include <vector>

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
        void Transfer(std::vector<NorvoStr>& texts, const char*)
        {
            if (hasField)
                texts = {NorvoStr("First"), NorvoStr("Second")};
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
        void Transfer(std::vector<NorvoStr>& texts, const char* name)
        {
            for (const NorvoStr& text : texts)
                written += std::string(text.c_str()) + ";";
            writtenName = name;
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

    TEST(Lists_AreReplacedOnlyByWhatTheDataHolds_AndWrittenInOrder)
    {
        for (bool hasField : {true, false})
        {
            std::vector<ConstantString> names = {ConstantString("Before", kMemString)};
            FakeReader reader{hasField};
            TransferConstantStrings(names, "m_Dependencies", kMemString, reader);
            CHECK_EQUAL(hasField ? 2u : 1u, names.size());
            CHECK_EQUAL(hasField ? "First" : "Before", names[0].c_str());
            if (hasField && names.size() == 2)
                CHECK_EQUAL("Second", names[1].c_str());
        }

        std::vector<ConstantString> names = {ConstantString("a", kMemString), ConstantString("b", kMemString)};
        FakeWriter writer;
        TransferConstantStrings(names, "m_Dependencies", kMemString, writer);
        CHECK_EQUAL("a;b;", writer.written);
        CHECK_EQUAL("m_Dependencies", writer.writtenName);
        CHECK_EQUAL(2u, names.size());
    }
}
