/*
 * Runs DescribeArgumentsNotTaken, DescribeOptionRules and ShownArgument against one small rule set
 * and compares their output word for word. The command line cases form a table: each row goes
 * through Lines, which builds an argv and joins the answer into one string, so a missing, extra or
 * reordered line fails its row. The messages are part of what is tested, so rewording one in the
 * code means changing it here too.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Utilities/OptionCheck.h"
#include <cstdio>
#include <string>
#include <vector>

namespace OptionCheckTestsDetail
{
    // Covers the kinds of rule the checker tells apart: no value, at most one, at most two, any
    // number, and a family ending in '*'. DescribeOptionRules is compared with this list as well,
    // so a rule added or moved here changes that test's expected text.
    const std::vector<OptionRule> kRules = {
        {"help", 0, 0, ""},
        {"datafolder", 1, 1, "<path>"},
        {"batchmode", 0, 0, ""},
        {"logfile", 0, 1, "<path>"},
        {"screen-width", 1, 1, "<n>"},
        {"force-glcore*", 0, 0, ""},
        {"runNativeTests", 0, kAnyCount, "[words...]"},
        {"pair", 0, 2, "<a> <b>"},
    };
    // The fate text brings its own "; " because it is appended straight after the program's name.
    const OptionCheckWording kWording = {"the player", "; it is left to the game's scripts"};

    // Takes the list by value, so that adding the program name leaves the table row untouched for
    // the failure message.
    std::string Lines(std::vector<const char*> arguments)
    {
        // The checker skips index 0; without this entry the first argument of each row would go
        // unchecked.
        arguments.insert(arguments.begin(), "norvo-player");
        std::string text;
        for (const std::string& line :
             DescribeArgumentsNotTaken(int(arguments.size()), arguments.data(), kRules, kWording))
            text += line + "\n";
        return text;
    }
}

SUITE(OptionCheckTests)
{
    using namespace OptionCheckTestsDetail;

    // Each argument the rules do not take is named once, in its words; what
    // the rules take passes without a word.
    TEST(ArgumentsNotTaken_AreEachNamedOnce)
    {
        struct Case
        {
            std::vector<const char*> arguments;
            const char* lines;
        };
        // The rows with an empty result are as important as the others: they show letter case
        // ignored, a value missing after -LOGFILE passing without a line, "-5" taken as a width,
        // and two members of the family given side by side.
        const Case cases[] = {
            {{}, ""},
            {{"-batchmode", "-DataFolder", "D", "-LOGFILE"}, ""},
            {{"-screen-width", "-5"}, ""},
            {{"-force-glcore45", "-Force-GLCore99"}, ""},
            {{"-runNativeTests", "a", "b", "c"}, ""},
            {{"-pair", "a", "b"}, ""},
            {{"-nosuchoption"},
             "The option '-nosuchoption' is not one of the player; it is left to the game's scripts\n"},
            // What follows an option the program does not have is that option's.
            {{"-nosuchoption", "v", "w", "-batchmode"},
             "The option '-nosuchoption' is not one of the player; it is left to the game's scripts\n"},
            {{"-batchmode", "0"}, "Ignoring '0' after -batchmode: -batchmode takes no value\n"},
            {{"-datafolder", "D", "/extra"}, "Ignoring '/extra' after -datafolder: -datafolder takes one value\n"},
            {{"-pair", "a", "b", "c"}, "Ignoring 'c' after -pair: -pair takes at most 2 values\n"},
            {{"-screen-width", "-5", "7"}, "Ignoring '7' after -screen-width: -screen-width takes one value\n"},
            // A negative number only as an option's first value.
            {{"-batchmode", "-5"}, "The option '-5' is not one of the player; it is left to the game's scripts\n"},
            {{"--help"}, "'--help' is not an option: options take one dash (-help)\n"},
            {{"--datafolder", "D"}, "'--datafolder' is not an option: options take one dash (-datafolder)\n"},
            {{"--nothing"}, "The option '--nothing' is not one of the player; it is left to the game's scripts\n"},
            {{"stray", "-batchmode"},
             "'stray' is no option of the player (options begin with a dash); it is left to the game's scripts\n"},
            {{"-logfile", "a.log", "-logfile", "b.log"},
             "Ignoring the second -logfile and its values: only the first -logfile is taken\n"},
            // Options of any count, and those without a value, may come again.
            {{"-batchmode", "-batchmode", "-runNativeTests", "a", "-runNativeTests"}, ""},
            {{"-", "-batchmode"}, "The option '-' is not one of the player; it is left to the game's scripts\n"},
            {{"-d\xff"}, "The option '-d\xef\xbf\xbd' is not one of the player; it is left to the game's scripts\n"},
        };
        for (const Case& c : cases)
        {
            const std::string lines = Lines(c.arguments);
            // All rows share one CHECK_EQUAL, whose report gives the texts but not the arguments
            // that led to them, so a failing row prints its arguments first.
            if (lines != c.lines)
            {
                std::string arguments;
                for (const char* argument : c.arguments)
                    arguments += std::string(" ") + argument;
                std::printf("arguments%s gave:\n%s", arguments.c_str(), lines.c_str());
            }
            CHECK_EQUAL(c.lines, lines);
        }
    }

    TEST(Rules_AreDescribedOneOptionALine)
    {
        // The family shows "..." in place of its '*', and a rule with no values text ends right
        // after its name, with no trailing blank.
        CHECK_EQUAL("  -help\n  -datafolder <path>\n  -batchmode\n  -logfile <path>\n  -screen-width <n>\n"
                    "  -force-glcore...\n  -runNativeTests [words...]\n  -pair <a> <b>\n",
                    DescribeOptionRules(kRules));
    }

    // A value as lines show it: whole up to the bound, else cut at a
    // character's start with its length; malformed bytes replaced first.
    TEST(ShownArgument_IsBoundedAtACharactersStart)
    {
        // Exactly kMostShownArgumentBytes long, so the rows around it test both sides of the
        // bound: 64 bytes stay whole, 65 are cut.
        const std::string sixtyFour(64, '9');
        // The count in brackets is of the whole argument: 63 letters, a two-byte character and
        // "tail" make 63 + 2 + 4 = 69 bytes, although 63 are shown. In the last row the one bad
        // byte becomes the three bytes of the replacement character.
        const struct
        {
            std::string argument;
            std::string shown;
        } table[] = {
            {"", ""},
            {"800", "800"},
            {sixtyFour, sixtyFour},
            {sixtyFour + "9", sixtyFour + "... (65 bytes)"},
            {std::string(70000, '9'), sixtyFour + "... (70000 bytes)"},
            // The 64th byte starts a two-byte letter: the cut goes before it.
            {std::string(63, 'a') + "\xC3\xA9" + "tail", std::string(63, 'a') + "... (69 bytes)"},
            {"bad\xFF", "bad\xEF\xBF\xBD"},
        };
        for (const auto& row : table)
            CHECK_EQUAL(row.shown, ShownArgument(row.argument));
        // A long argument the player does not take is named so too.
        const std::string unknown = "-" + std::string(100, 'x');
        // The argument is a dash and 100 letters, 101 bytes in all. The 64 bytes kept include the
        // dash, which leaves 63 letters in the expected line.
        const char* argv[] = {"norvo-player", unknown.c_str()};
        const std::vector<std::string> lines = DescribeArgumentsNotTaken(2, argv, kRules, kWording);
        // REQUIRE ends the test when the count is wrong, so lines[0] below is not read from an
        // empty vector.
        REQUIRE CHECK_EQUAL(1u, lines.size());
        CHECK_EQUAL("The option '-" + std::string(63, 'x') +
                        "... (101 bytes)' is not one of the player; it is left to the game's scripts",
                    lines[0]);
    }
}
