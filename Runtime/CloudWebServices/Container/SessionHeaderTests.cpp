/*
 * Checks that a session header's text survives a trip through a file and that RestoreFromFile
 * refuses files outside its size bounds. The fixture gives each file test a fresh directory with
 * an already created file. Save writes through one SessionHeader, and the tests read the result
 * back as raw text or through a second object.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/CloudWebServices/CloudServiceTestFiles.h"
#include "Runtime/CloudWebServices/Container/SessionHeader.h"

namespace NorvoEngine
{
namespace CloudWebService
{
    namespace
    {
        struct SessionHeaderFixture
        {
            // path is built from directory, so directory has to stay declared first: members are
            // initialised in declaration order, not in the order of this list.
            SessionHeaderFixture() : directory(TestFiles::FreshSessionDirectory("sessionHeader")), path(directory + "/sessionFileName")
            {
                FileSystemEntry(path.c_str()).CreateAsFile();
            }

            // True only if opening, writing and closing all succeed; the chain stops at the first
            // failure, so a failed open never reaches SaveToFile.
            bool Save(const char* text)
            {
                SessionHeader header;
                header.SetHeaders(text);
                FileAccessor file;
                return file.Open(path.c_str(), kReadWritePermission) && header.SaveToFile(file) && file.Close();
            }

            std::string directory;
            std::string path;
        };
    }

    SUITE(SessionHeaderTests)
    {
        TEST(SessionHeader_SetAndReset)
        {
            SessionHeader header;
            header.SetHeaders("header");
            CHECK_EQUAL("header", header.GetHeaders().c_str());
            header.Reset();
            CHECK(header.GetHeaders().empty());
        }

        TEST_FIXTURE(SessionHeaderFixture, SessionHeader_SaveWritesExactlyTheTextAndRestoreReadsItBack)
        {
            CHECK(Save("header"));
            CHECK_EQUAL("header", TestFiles::ReadWholeFile(path));

            // A second object, so the text can only have come from the file.
            SessionHeader restored;
            FileAccessor file;
            REQUIRE CHECK(file.Open(path.c_str(), kReadPermission));
            CHECK(restored.RestoreFromFile(file));
            CHECK_EQUAL("header", restored.GetHeaders().c_str());
        }

        TEST_FIXTURE(SessionHeaderFixture, SessionHeader_EmptyOrOversizedFileIsNotReadAndKeepsTheText)
        {
            struct Case
            {
                const char* name;
                size_t size;
            };
            const Case cases[] = {
                {"empty", 0},
                {"one byte over the bound", size_t(SessionHeader::kMaxRestoreSize) + 1},
            };
            for (const Case& c : cases)
            {
                REQUIRE CHECK(TestFiles::WriteWholeFile(path, std::string(c.size, 'x')));
                SessionHeader header;
                // Text set beforehand tells a refusal that leaves the header alone from one that
                // clears it.
                header.SetHeaders("kept");
                FileAccessor file;
                REQUIRE CHECK(file.Open(path.c_str(), kReadPermission));
                const bool restored = header.RestoreFromFile(file);
                // The case name is part of both strings, so a failed check names the size that
                // broke.
                CHECK_EQUAL(std::string(c.name) + ": refused", std::string(c.name) + (restored ? ": read" : ": refused"));
                CHECK_EQUAL("kept", header.GetHeaders().c_str());
            }

            // At the bound it is still read.
            REQUIRE CHECK(TestFiles::WriteWholeFile(path, std::string(size_t(SessionHeader::kMaxRestoreSize), 'y')));
            SessionHeader header;
            FileAccessor file;
            REQUIRE CHECK(file.Open(path.c_str(), kReadPermission));
            CHECK(header.RestoreFromFile(file));
            CHECK_EQUAL(size_t(SessionHeader::kMaxRestoreSize), header.GetHeaders().size());
        }
    }
}
}
