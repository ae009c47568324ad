#pragma once
// A program's command line checked against the options it takes: each
// argument the program does not take gets a line that names it, once, in the
// order given. Names are a dash and the option's name in any letter case (as
// Argv.h reads them); an option's values are the arguments after it up to
// the next that begins with a dash, and a negative number right after an
// option that takes a value is that value. A value an option lacks is not
// named here: the option's own reader says what it needed.
#include <string>
#include <vector>

struct OptionRule
{
    // Without the dash; a name ending in '*' takes every option that begins
    // with the rest (a family whose reader names its own bad members).
    const char* name;
    int leastValues;
    // kAnyCount: as many as given.
    int mostValues;
    // What the help text shows after the name ("<path>"); empty for none.
    const char* values;
};

constexpr int kAnyCount = -1;

struct OptionCheckWording
{
    // "the player", "the test host": who has no such option.
    const char* program;
    // Added after the line for an option the program does not have ("; it
    // is left to the game's scripts"); empty for nothing.
    const char* unknownOptionFate;
};

// One line each (no newline) for an argument not taken: an option written
// with two dashes, an option the rules do not hold, values beyond what an
// option takes, and an argument that follows no option.
std::vector<std::string> DescribeArgumentsNotTaken(int argc, const char* const* argv,
                                                   const std::vector<OptionRule>& rules,
                                                   const OptionCheckWording& wording);

// "-name <values>" for each rule, one a line, for a help text.
std::string DescribeOptionRules(const std::vector<OptionRule>& rules);

// An argument as a line shows it: malformed UTF-8 replaced, and one longer
// than kMostShownArgumentBytes cut there (at a character's start) with its
// length after it, "<first bytes>... (70000 bytes)": a value the user
// pasted by mistake must not fill the log.
constexpr size_t kMostShownArgumentBytes = 64;
std::string ShownArgument(const std::string& argument);
