/*
 * Walks the records the start-up left, finds each one's row in the map, and lets Decide sort the
 * record, or each of its fields, into a report line or a problem. The names met on the way are
 * collected, so two closing passes can catch map rows and pending entries that match nothing read.
 * A problem never ends the check, so one call reports them all.
 */
#include "PlatformDependent/OSX/StartupProbe/StartupSeamCheck.h"
#include <algorithm>

namespace startupprobe
{
    namespace
    {
        bool Contains(const std::vector<std::string>& names, const std::string& name)
        {
            return std::find(names.begin(), names.end(), name) != names.end();
        }

        // The first row with the name wins, so the fields of a second row of the same name are not
        // compared. The pointer leads into the caller's vector and holds only while that is
        // unchanged.
        const MappedRecord* FindRow(const std::vector<MappedRecord>& mapped, const std::string& name)
        {
            for (const MappedRecord& row : mapped)
                if (row.name == name)
                    return &row;
            return nullptr;
        }

        const MappedField* FindField(const MappedRecord& row, const std::string& name)
        {
            for (const MappedField& field : row.fields)
                if (field.name == name)
                    return &field;
            return nullptr;
        }

        // One record, or one field ("record.field").
        void Decide(const std::string& name, bool listedPending, InstallMark mark, const std::string& reason,
                    const std::string& installedBy, bool readable, bool filled, SeamCheckResult& result)
        {
            // Comes before the pending branch because that one returns, and it asks only about
            // names the list lacks.
            if (mark == InstallMark::kPending && !listedPending)
                result.problems.push_back(name + " is marked pending, but PendingInstalls.h does not list it");
            if (listedPending)
            {
                // A listed name gets a line and no problem, whatever its mark. The hint needs both
                // flags, as filled counts only for a record that can be read.
                result.lines.push_back("pending   " + name +
                                       (readable && filled ? " (filled now: take it out of PendingInstalls.h)" : ""));
                return;
            }
            if (mark == InstallMark::kBuiltIn)
            {
                // A built-in record that cannot be read has nothing to contradict its mark, so it
                // gets its line with the reason, as an unfilled one does.
                if (readable && filled)
                    result.problems.push_back(name + " is marked built in, but the player's start-up replaced the "
                                                     "record it starts with: name the unit that installs it");
                else
                    result.lines.push_back("built in  " + name + ": " + reason);
                return;
            }
            // Only an unlisted pending mark gets this far, and its problem was added at the top;
            // going on could report the same name twice.
            if (mark == InstallMark::kPending)
                return;
            if (!readable)
                result.problems.push_back(name + " cannot be read by the start-up check, so its row must say built in");
            else if (!filled)
                result.problems.push_back(name + " is empty after the player's start-up, though the map says " +
                                          installedBy + " installs it");
            else
                result.lines.push_back("filled    " + name);
        }
    }

    SeamCheckResult CheckInstalledAgainstMap(const std::vector<InstalledRecord>& installed,
                                             const std::vector<MappedRecord>& mapped,
                                             const std::vector<std::string>& pending)
    {
        SeamCheckResult result;
        // Holds both forms of name, "record" and "record.field", for the two passes at the end.
        std::vector<std::string> known;
        for (const InstalledRecord& record : installed)
        {
            // Noted before the row is looked up, so a pending entry for a record without a row is
            // not also reported as unknown.
            known.push_back(record.name);
            const MappedRecord* row = FindRow(mapped, record.name);
            if (row == nullptr)
            {
                result.problems.push_back(record.name + " has no row in the map's hook tables");
                continue;
            }
            // Listing a record covers its fields: with "A" pending, "A.x" is pending too.
            const bool recordPending = Contains(pending, record.name);
            for (const MappedField& field : row->fields)
            {
                // This pass finds fields only the map has; the field loop further down finds those
                // only the record has.
                const bool exists = std::any_of(record.fields.begin(), record.fields.end(),
                                                [&](const InstalledField& f) { return field.name == f.name; });
                if (!exists)
                    result.problems.push_back("the map names field " + field.name + " of " + record.name +
                                              ", which its record does not have");
            }
            if (record.fields.empty())
            {
                // A record without fields is judged as a whole, and the row's installedBy text
                // doubles as the reason for a built-in mark.
                Decide(record.name, recordPending, row->mark, row->installedBy, row->installedBy, record.readable,
                       record.filled, result);
                continue;
            }
            for (const InstalledField& field : record.fields)
            {
                const std::string name = record.name + "." + field.name;
                known.push_back(name);
                const MappedField* mappedField = FindField(*row, field.name);
                if (mappedField == nullptr)
                {
                    result.problems.push_back("field " + std::string(field.name) + " of " + record.name +
                                              " is missing from its row in the map");
                    continue;
                }
                // An unmarked field takes the record's mark.
                const bool fieldMarked = mappedField->mark != InstallMark::kInstalled;
                // kInstalled doubles as "no mark", so a field cannot say it is installed within a
                // row marked built in: it takes built in, with the row's text as reason.
                const InstallMark mark = fieldMarked ? mappedField->mark : row->mark;
                const std::string& reason = fieldMarked ? mappedField->reason : row->installedBy;
                Decide(name, recordPending || Contains(pending, name), mark, reason, row->installedBy, record.readable,
                       field.filled, result);
            }
        }
        // A row passes once a record of its name was read, even if its fields gave problems above.
        for (const MappedRecord& row : mapped)
            if (!Contains(known, row.name))
                result.problems.push_back("the map names " + row.name +
                                          ", which the start-up check does not read (InstalledRecords.cpp)");
        for (const std::string& name : pending)
            if (!Contains(known, name))
                result.problems.push_back("PendingInstalls.h lists " + name +
                                          ", which is no record or field of the map");
        return result;
    }
}
