/*
 * Walks the command line once, from left to right, and writes a line for what the rules do not
 * cover. The walk is a small state machine: an option sets the current rule or marks its values as
 * belonging to something already reported, and the arguments after it are judged by that state
 * until the next option. Rules are identified by their address inside the caller's vector, so that
 * vector must not change during a call. Every argument quoted in a line goes through ShownArgument
 * first, which keeps lines short and well-formed.
 */
#include "Runtime/Utilities/OptionCheck.h"
#include "Runtime/Misc/UTF8.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cstring>

namespace
{
    // Looks at the first digit alone: "-5" and "-5x" count, "-.5" does not. The second character
    // is read only after a dash, so an empty argument is not read past its end.
    bool IsNegativeNumber(const char* argument)
    {
        return argument[0] == '-' && argument[1] >= '0' && argument[1] <= '9';
    }

    // The first matching rule wins, so a family such as "force-glcore*" hides a more exact rule
    // listed after it. The family also takes its bare prefix, "force-glcore".
    const OptionRule* FindRule(const std::vector<OptionRule>& rules, const char* name)
    {
        for (const OptionRule& rule : rules)
        {
            const size_t length = std::strlen(rule.name);
            if (length > 0 && rule.name[length - 1] == '*')
            {
                const std::string prefix(rule.name, length - 1);
                if (std::strlen(name) >= prefix.size() && StrNICmp(name, prefix.c_str(), prefix.size()) == 0)
                    return &rule;
            }
            else if (StrICmp(name, rule.name) == 0)
                return &rule;
        }
        return nullptr;
    }

    // Expects a real bound; the caller tests for kAnyCount before it asks.
    std::string TakesHowMany(int most)
    {
        if (most == 0)
            return "takes no value";
        if (most == 1)
            return "takes one value";
        return "takes at most " + std::to_string(most) + " values";
    }

    std::string Quoted(const char* argument)
    {
        return "'" + ShownArgument(argument) + "'";
    }
}

std::vector<std::string> DescribeArgumentsNotTaken(int argc, const char* const* argv,
                                                   const std::vector<OptionRule>& rules,
                                                   const OptionCheckWording& wording)
{
    std::vector<std::string> lines;
    const std::string fate = wording.unknownOptionFate != nullptr ? wording.unknownOptionFate : "";
    // The option the values that follow belong to; null before the first,
    // and after one the program does not have (they are that one's).
    const OptionRule* current = nullptr;
    bool inUnknown = false;
    std::string currentShown;
    int valuesSeen = 0;
    std::vector<const OptionRule*> given;
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i)
    {
        const char* argument = argv[i] != nullptr ? argv[i] : "";
        // After -screen-width, which takes a value, "-5" is that value; after -batchmode, which
        // takes none, it is looked up as an option. Once a value has been seen, a further "-5"
        // starts a new option. A null or empty argument counts as a value.
        const bool valueHere = argument[0] != '-' || (current != nullptr && current->mostValues != 0 &&
                                                      valuesSeen == 0 && IsNegativeNumber(argument));
        if (valueHere)
        {
            // The option itself has its line already; naming its values too would report one
            // mistake several times.
            if (inUnknown)
                continue;
            if (current == nullptr)
            {
                lines.push_back(Quoted(argument) + " is no option of " + wording.program +
                                " (options begin with a dash)" + fate);
                continue;
            }
            // Counted for kAnyCount as well, since the negative number test above depends on it.
            ++valuesSeen;
            if (current->mostValues != kAnyCount && valuesSeen > current->mostValues)
                lines.push_back("Ignoring " + Quoted(argument) + " after " + currentShown + ": " + currentShown + " " +
                                TakesHowMany(current->mostValues));
            continue;
        }
        current = nullptr;
        inUnknown = false;
        valuesSeen = 0;
        const std::string shown = ShownArgument(argument);
        // A bare "--" does not come in here; it is looked up below as an option named "-".
        if (argument[1] == '-' && argument[2] != '\0')
        {
            // Read as no option at all: its values go with it.
            inUnknown = true;
            // Looked up without both dashes, so that for a known name the line can show the
            // spelling that works: "--help" suggests "-help".
            if (FindRule(rules, argument + 2) != nullptr)
                lines.push_back("'" + shown + "' is not an option: options take one dash (" + shown.substr(1) + ")");
            else
                lines.push_back("The option '" + shown + "' is not one of " + wording.program + fate);
            continue;
        }
        // A lone "-" has an empty name and skips the lookup, where a rule of just "*" would
        // otherwise match it.
        current = argument[1] != '\0' ? FindRule(rules, argument + 1) : nullptr;
        if (current == nullptr)
        {
            inUnknown = true;
            lines.push_back(std::string("The option ") + Quoted(argument) + " is not one of " + wording.program + fate);
            continue;
        }
        // Read where it first stands: a second one, with its values, is not.
        const bool valued = current->mostValues != 0 && current->mostValues != kAnyCount;
        // Compares rules, not spellings, so "-LogFile" after "-logfile" is a repeat, and so are
        // two members of one family that takes values.
        if (valued && std::find(given.begin(), given.end(), current) != given.end())
        {
            lines.push_back("Ignoring the second " + shown + " and its values: only the first " + shown + " is taken");
            // Treated like an unknown option from here on, so the values of the repeat pass
            // without lines of their own.
            current = nullptr;
            inUnknown = true;
            continue;
        }
        given.push_back(current);
        currentShown = shown;
    }
    return lines;
}

std::string DescribeOptionRules(const std::vector<OptionRule>& rules)
{
    std::string text;
    for (const OptionRule& rule : rules)
    {
        const size_t length = std::strlen(rule.name);
        const bool family = length > 0 && rule.name[length - 1] == '*';
        text += "  -" + std::string(rule.name, family ? length - 1 : length) + (family ? "..." : "");
        if (rule.values != nullptr && rule.values[0] != '\0')
            text += std::string(" ") + rule.values;
        text += "\n";
    }
    return text;
}

// Malformed bytes are replaced before the cut, so the search for a character's start works on
// well-formed text. The length reported is that of the argument as given, not of the replaced
// text, which may be longer.
std::string ShownArgument(const std::string& argument)
{
    const std::string shown = ReplaceMalformedUTF8(argument);
    if (shown.size() <= kMostShownArgumentBytes)
        return shown;
    size_t cut = kMostShownArgumentBytes;
    // shown[cut] is the first byte to be dropped. While it is a continuation byte (10xxxxxx) the
    // cut lies inside a character and moves back: with 63 letters and then C3 A9, byte 64 is A9,
    // so the cut moves to 63 and the whole character goes.
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80)
        --cut;
    return shown.substr(0, cut) + "... (" + std::to_string(argument.size()) + " bytes)";
}
