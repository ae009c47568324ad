/*
 * Turns the results of an internal call walk into a list of readable problems, and returns an
 * empty list when nothing is wrong. The walk's unloadable methods are reported first, then its
 * unresolved calls that are not listed, and last the list entries that are out of date. The
 * comparison runs in both directions, so the list can neither miss a call nor keep a stale entry.
 */
#include "PlatformDependent/OSX/StartupProbe/InternalCallCheck.h"
#include <algorithm>
#include <cstdio>

namespace startupprobe
{
    namespace
    {
        // Compares the name alone, so one entry covers every unresolved overload of that name; the
        // arguments appear only in the message.
        bool IsListed(const std::vector<UnboundInternalCall>& unbound, const std::string& name)
        {
            return std::any_of(unbound.begin(), unbound.end(),
                               [&](const UnboundInternalCall& entry) { return name == entry.name; });
        }

        bool IsUnresolved(const bindingstest::InternalCallWalk& walk, const std::string& name)
        {
            return std::any_of(walk.unresolved.begin(), walk.unresolved.end(),
                               [&](const bindingstest::UnresolvedInternalCall& call) { return name == call.name; });
        }

        std::string TokenText(uint32_t token)
        {
            // Ten characters, "0x" and eight hex digits, plus the terminator make 11, which fits
            // in 16. Token 0x06000012 gives "0x06000012".
            char text[16];
            snprintf(text, sizeof(text), "0x%08x", unsigned(token));
            return text;
        }
    }

    std::vector<std::string> CheckInternalCalls(const bindingstest::InternalCallWalk& walk,
                                                const std::vector<UnboundInternalCall>& unbound)
    {
        std::vector<std::string> problems;
        for (uint32_t token : walk.unloadable)
            problems.push_back("method " + TokenText(token) + " cannot be loaded, so its flags are unknown");
        for (const bindingstest::UnresolvedInternalCall& call : walk.unresolved)
            if (!IsListed(unbound, call.name))
                problems.push_back(call.name + call.arguments + " has no native function");
        for (const UnboundInternalCall& entry : unbound)
        {
            // The missing declaration is tested first: an undeclared name is also absent from the
            // unresolved calls, and would otherwise be reported as resolving.
            if (walk.declared.count(entry.name) == 0)
                problems.push_back(std::string(entry.name) +
                                   " is listed as unbound, but the assembly declares no such internal call");
            else if (!IsUnresolved(walk, entry.name))
                problems.push_back(std::string(entry.name) + " is listed as unbound, but it resolves");
        }
        return problems;
    }
}
