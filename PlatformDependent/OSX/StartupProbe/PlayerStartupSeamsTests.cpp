/*
 * Checks, inside a started player, that the hooks its start-up installs agree with a written map
 * of them. The first test feeds the live records, the parsed map and the pending list to
 * CheckInstalledAgainstMap, prints the resulting lines and turns each problem into a failure. Two
 * more run that comparison and the row parser on made-up data, so a fault in the checker shows
 * apart from one in the player. The last two look at live hooks directly.
 */
#include "PlatformDependent/OSX/StartupProbe/HookMapTable.h"
#include "PlatformDependent/OSX/StartupProbe/InstalledRecords.h"
#include "PlatformDependent/OSX/StartupProbe/PendingInstalls.h"
#include "PlatformDependent/OSX/StartupProbe/StartupSeamCheck.h"
#include "Runtime/Application/PlayerStartup.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Camera/CameraRenderingHooks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTextureMap.h"
#include "Runtime/Interfaces/IEnlighten.h"
#include <UnitTest++/UnitTest++.h>
#include <cstdio>
#include <iterator>

namespace PlayerStartupSeamsTestsDetail
{
    using namespace startupprobe;

    std::vector<std::string> PendingList()
    {
        return std::vector<std::string>(std::begin(kPendingInstalls), std::end(kPendingInstalls));
    }

    // Builds a row through the real parser, so the cases below are written as map text. The
    // parser's result and error are dropped, so pass only text it accepts; refusals have their own
    // test.
    MappedRecord Row(const std::string& name, const std::string& fields, const std::string& installedBy)
    {
        MappedRecord row;
        std::string error;
        ParseMappedRecord(name, fields, installedBy, row, error);
        return row;
    }

    InstalledRecord Whole(const std::string& name, bool filled, bool readable = true)
    {
        InstalledRecord record;
        record.name = name;
        record.filled = filled;
        record.readable = readable;
        return record;
    }

    // A record with fields counts as filled once one of them is: cull true and draw false give
    // filled true. The empty draw must therefore be found by looking at the fields, not at the
    // record.
    InstalledRecord Struct(const std::string& name, std::vector<InstalledField> fields)
    {
        InstalledRecord record;
        record.name = name;
        record.fields = fields;
        for (const InstalledField& field : fields)
            record.filled = record.filled || field.filled;
        return record;
    }

    // The problems the check reports, joined; empty when there are none.
    std::string Problems(const std::vector<InstalledRecord>& installed, const std::vector<MappedRecord>& mapped,
                         const std::vector<std::string>& pending = {})
    {
        // The "; " between problems also works as a counter: the case table takes its presence to
        // mean more than one problem, so the separator and that test must change together.
        std::string joined;
        for (const std::string& problem : CheckInstalledAgainstMap(installed, mapped, pending).problems)
            joined += (joined.empty() ? "" : "; ") + problem;
        return joined;
    }
}

SUITE(PlayerStartupSeamsTests)
{
    using namespace PlayerStartupSeamsTestsDetail;

    // Every hook slot and setter hook of the map, and each of its fields,
    // is filled once the player has started, or the map marks it built in
    // (or pending) and says why.
    TEST(EveryMappedRecordAndFieldIsFilledOrBuiltIn)
    {
        const std::string mapPath = ResolveFromLaunchDirectory(GetFirstValueForARGV("hookMap"));
        REQUIRE CHECK(!mapPath.empty());
        std::vector<MappedRecord> mapped;
        std::string error;
        const bool read = ReadHookMap(mapPath, mapped, error);
        // The message is checked before REQUIRE looks at the result, so a map that fails to read
        // shows why before the test stops.
        CHECK_EQUAL("", error);
        REQUIRE CHECK(read);

        const SeamCheckResult result = CheckInstalledAgainstMap(ReadInstalledRecords(), mapped, PendingList());
        printf("\n");
        for (const std::string& line : result.lines)
            printf("%s\n", line.c_str());
        printf("Pending installs (PlatformDependent/OSX/StartupProbe/PendingInstalls.h):");
        for (const char* name : kPendingInstalls)
            printf(" %s", name);
        printf("\n");
        fflush(stdout);
        // Each problem becomes a failure of its own, with its text as the message. The copied
        // details replace only the line number, and the loop goes on, so one run shows every
        // problem.
        for (const std::string& problem : result.problems)
            UnitTest::CurrentTest::Results()->OnTestFailure(
                UnitTest::TestDetails(*UnitTest::CurrentTest::Details(), __LINE__), problem.c_str());
        // With neither lines nor problems the loops above would do nothing, and the test would
        // pass having compared nothing.
        CHECK(!result.lines.empty());
    }

    // The comparison itself, on records and rows made here: each planted
    // fault is reported, and each sound case passes.
    TEST(TheCheckReportsEachPlantedFault)
    {
        struct Case
        {
            const char* what;
            std::vector<InstalledRecord> installed;
            std::vector<MappedRecord> mapped;
            std::vector<std::string> pending;
            // A part of the one problem expected; empty for none.
            const char* problem;
        };
        const std::vector<InstalledField> cullOnly = {{"cull", true}, {"draw", false}};
        // gA stands for a record without fields, gB for one with them. For example, cullOnly
        // against `cull`, `draw` must yield "gB.draw is empty"; marking draw built in with a
        // reason clears it, while marking it pending clears it only if the pending list also holds
        // gB.draw. A pending field that is already filled still passes, so an install may land
        // before its mark is removed.
        const Case cases[] = {
            {"a filled function its row installs", {Whole("gA", true)}, {Row("gA", "-", "`A.cpp`")}, {}, ""},
            {"an empty function its row installs",
             {Whole("gA", false)},
             {Row("gA", "-", "`A.cpp`")},
             {},
             "gA is empty after the player's start-up"},
            {"an empty function built in", {Whole("gA", false)}, {Row("gA", "-", "built in: none needed")}, {}, ""},
            {"a built-in function the start-up replaced",
             {Whole("gA", true)},
             {Row("gA", "-", "built in: none needed")},
             {},
             "gA is marked built in, but the player's start-up replaced"},
            {"an unreadable record said installed",
             {Whole("gA", false, false)},
             {Row("gA", "-", "`A.cpp`")},
             {},
             "gA cannot be read"},
            {"an unreadable record built in", {Whole("gA", false, false)}, {Row("gA", "-", "built in: why")}, {}, ""},
            {"an empty field its row installs",
             {Struct("gB", cullOnly)},
             {Row("gB", "`cull`, `draw`", "`B.cpp`")},
             {},
             "gB.draw is empty"},
            {"an empty field built in",
             {Struct("gB", cullOnly)},
             {Row("gB", "`cull`, `draw` (built in: nothing to draw)", "`B.cpp`")},
             {},
             ""},
            {"a built-in field the start-up replaced",
             {Struct("gB", {{"cull", true}, {"draw", true}})},
             {Row("gB", "`cull` (built in: its own), `draw`", "`B.cpp`")},
             {},
             "gB.cull is marked built in"},
            {"an empty field pending",
             {Struct("gB", cullOnly)},
             {Row("gB", "`cull`, `draw` (pending)", "`B.cpp`")},
             {"gB.draw"},
             ""},
            {"a pending mark the list lacks",
             {Struct("gB", cullOnly)},
             {Row("gB", "`cull`, `draw` (pending)", "`B.cpp`")},
             {},
             "gB.draw is marked pending, but PendingInstalls.h does not list it"},
            {"a filled field pending",
             {Struct("gB", {{"cull", true}, {"draw", true}})},
             {Row("gB", "`cull`, `draw` (pending)", "`B.cpp`")},
             {"gB.draw"},
             ""},
            {"a field the row lacks",
             {Struct("gB", cullOnly)},
             {Row("gB", "`cull`", "`B.cpp`")},
             {},
             "field draw of gB is missing from its row"},
            {"a field the record lacks",
             {Struct("gB", {{"cull", true}})},
             {Row("gB", "`cull`, `draw`", "`B.cpp`")},
             {},
             "the map names field draw of gB"},
            {"a record without a row", {Whole("gA", true)}, {}, {}, "gA has no row"},
            {"a row without a record", {}, {Row("gA", "-", "`A.cpp`")}, {}, "the map names gA"},
            {"a pending entry that names nothing",
             {Whole("gA", true)},
             {Row("gA", "-", "`A.cpp`")},
             {"gC"},
             "PendingInstalls.h lists gC"},
        };
        for (const Case& c : cases)
        {
            const std::string problems = Problems(c.installed, c.mapped, c.pending);
            // Both sides of the comparison carry the case's name, so a sound case that fails says
            // which one it is and what was reported. A planted fault must yield its own text and
            // no second problem, hence the search for the separator.
            if (*c.problem == '\0')
                CHECK_EQUAL(std::string(c.what) + ": ", std::string(c.what) + ": " + problems);
            else
                CHECK(problems.find(c.problem) != std::string::npos && problems.find("; ") == std::string::npos);
        }
    }

    // A row whose record or field has neither installers nor a built-in
    // mark is refused as it is read.
    TEST(RowsWithoutAnInstallerOrABuiltInMarkAreRefused)
    {
        struct Case
        {
            const char* fields;
            const char* installedBy;
        };
        // Each entry spoils one column and leaves the other in a form accepted elsewhere, so the
        // refusal comes from the spoiled one. A built-in mark needs text after its colon, names
        // need backticks, fields are split by commas, and a record without fields needs "-" rather
        // than an empty column.
        const Case refused[] = {
            {"-", "tests only"},
            {"-", "built in: "},
            {"`cull` (tests only)", "`A.cpp`"},
            {"`cull` (built in:)", "`A.cpp`"},
            {"`cull`; `draw`", "`A.cpp`"},
            {"cull", "`A.cpp`"},
            {"", "`A.cpp`"},
        };
        for (const Case& c : refused)
        {
            // Fresh for each entry, so an error left by an earlier refusal cannot satisfy the
            // check below.
            MappedRecord row;
            std::string error;
            CHECK(!ParseMappedRecord("gA", c.fields, c.installedBy, row, error));
            CHECK(!error.empty());
        }
        MappedRecord row;
        std::string error;
        // Two installers and three differently marked fields in one accepted row: an unmarked
        // field counts as installed, and the reason is kept without the "built in:" prefix and the
        // space after it.
        CHECK(ParseMappedRecord("gA", "`cull`, `draw` (built in: why), `sync` (pending)", "`A.cpp`, `B.cpp`", row,
                                error));
        REQUIRE CHECK_EQUAL(3u, row.fields.size());
        CHECK(row.fields[0].mark == InstallMark::kInstalled);
        CHECK(row.fields[1].mark == InstallMark::kBuiltIn);
        CHECK_EQUAL("why", row.fields[1].reason);
        CHECK(row.fields[2].mark == InstallMark::kPending);
    }

    // The device's end frees the map of render-texture surfaces, which the
    // render textures install at their class start. The null device of
    // batch mode makes no render textures, so an entry stands in for one.
    TEST(DeviceDestroyHooks_FreeTheRenderTextureSurfaceMap)
    {
        const GfxDeviceDestroyHooks& hooks = gGfxDeviceDestroyHooks.Get();
        REQUIRE CHECK(hooks.cleanupRenderTextureMap != nullptr);
        // Only the addresses matter: they are distinct and not null, and nothing here reads
        // through the cast pointers.
        int surfaceStandIn = 0, textureStandIn = 0;
        const RenderSurfaceBase* surface = reinterpret_cast<const RenderSurfaceBase*>(&surfaceStandIn);
        RenderTexture* texture = reinterpret_cast<RenderTexture*>(&textureStandIn);
        RenderTextureMap::Update(surface, texture);
        // Shows that the entry is really in the map; otherwise the zero count after the cleanup
        // would prove nothing.
        REQUIRE CHECK(RenderTextureMap::Query(surface) == texture);

        hooks.cleanupRenderTextureMap();
        CHECK_EQUAL(0u, RenderTextureMap::GetEntryCount());
        CHECK(RenderTextureMap::Query(surface) == nullptr);
        // The map outlives this test and the hook has just freed it, so it is set up again for
        // whatever runs later in the process.
        RenderTextureMap::Initialize();
    }

    // The realtime GI runtime is part of the player: it installs itself as
    // the GI interface and the camera's GI overlays.
    TEST(RealtimeGI_IsInstalledByThePlayersStartUp)
    {
        // Nothing here installs either one, so both checks rely on the start-up having run before
        // the suite.
        CHECK(GetIEnlighten() != nullptr);
        CHECK(gCameraRenderingHooks.Get().renderGIOverlays != nullptr);
    }
}
