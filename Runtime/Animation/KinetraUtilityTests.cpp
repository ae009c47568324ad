/*
 * Checks the animation name helpers against fixed inputs: recording names by hash and finding them
 * again, building transition names, and splitting asset paths. The first test grows one table step
 * by step, so its size checks depend on the order of the calls before them.
 */
#include "Runtime/Animation/KinetraUtility.h"

#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/kinetra/generic/Crc32.h"

#include <UnitTest++/UnitTest++.h>

#include <string>

SUITE(KinetraUtilityTests)
{
    TEST(ProccessString_KeepsTheFirstNameOfAnID)
    {
        TableOfStrings table;
        // The empty name hashes to 0 and is recorded like other names, which is why the table
        // holds two entries once "Idle" is in.
        CHECK_EQUAL(0u, ProccessString(table, NorvoStr("")));
        CHECK_EQUAL(kinetra::processCRC32("Idle"), ProccessString(table, NorvoStr("Idle")));
        ProccessString(table, NorvoStr("Idle"));
        CHECK_EQUAL(2u, table.size());
        // A name is hashed up to its first zero byte, so this one collides with "Idle".
        const std::string embedded("Idle\0Run", 8);
        // All eight bytes are passed in, yet the ID equals that of "Idle" and the table stays at
        // two entries.
        CHECK_EQUAL(kinetra::processCRC32("Idle"), ProccessString(table, NorvoStr(embedded.c_str(), embedded.size())));
        CHECK_EQUAL(2u, table.size());
        CHECK_EQUAL(std::string("Idle"), std::string(FindString(table, kinetra::processCRC32("Idle")).c_str()));
        CHECK(FindString(table, 1234u).empty());
        CHECK(FindString(TableOfStrings(), 0u).empty());
    }

    TEST(BuildTransitionName_NamesTheEntryAndExitPoints)
    {
        struct Case
        {
            const char* source;
            const char* destination;
            const char* name;
        };
        // Each empty side is replaced on its own, so two empty names still give a full "Entry ->
        // Exit".
        const Case cases[] = {{"Idle", "Run", "Idle -> Run"}, {"", "Run", "Entry -> Run"}, {"Run", "", "Run -> Exit"}, {"", "", "Entry -> Exit"}};
        for (const Case& c : cases)
            CHECK_EQUAL(std::string(c.name), std::string(BuildTransitionName(NorvoStr(c.source), NorvoStr(c.destination)).c_str()));
    }

    TEST(FileName_TakesTheLastComponentOfEitherSeparator)
    {
        struct Case
        {
            const char* path;
            const char* name;
            const char* stem;
        };
        // Only the last extension is dropped: "Hero.anim.fbx" keeps "Hero.anim" as its stem.
        const Case cases[] = {{"Assets\\Characters\\Hero.fbx", "Hero.fbx", "Hero"},
                              {"Assets/Characters/Hero.anim.fbx", "Hero.anim.fbx", "Hero.anim"},
                              {"Hero.fbx", "Hero.fbx", "Hero"},
                              {"/Hero", "Hero", "Hero"}};
        for (const Case& c : cases)
        {
            CHECK_EQUAL(std::string(c.name), FileName(c.path));
            CHECK_EQUAL(std::string(c.stem), FileNameNoExt(c.path));
        }
    }
}
