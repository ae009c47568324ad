/*
 * Reads the two hook tables out of a Markdown file into MappedRecord values. ReadHookMap walks the
 * lines, switches on at a known heading, and hands each row's cells to ParseMappedRecord, which
 * judges the installer cell and lets ParseFields take the field list apart. The first malformed
 * row ends the read with false and a message that names the file. The records are complete only
 * when the result is true.
 */
#include "PlatformDependent/OSX/StartupProbe/HookMapTable.h"
#include <fstream>

namespace startupprobe
{
    namespace
    {
        const char* const kTableHeadings[] = {"## Hook slots", "## Setter hooks"};
        const char kBuiltInPrefix[] = "built in: ";

        std::string Trim(const std::string& text)
        {
            const size_t first = text.find_first_not_of(' ');
            if (first == std::string::npos)
                return std::string();
            return text.substr(first, text.find_last_not_of(' ') - first + 1);
        }

        bool StartsWith(const std::string& text, const char* prefix)
        {
            return text.rfind(prefix, 0) == 0;
        }

        // "| a | b | c |" -> {"a", "b", "c"}.
        std::vector<std::string> SplitRow(const std::string& line)
        {
            // The search starts behind the opening bar and every later bar closes a cell, so text
            // after the last bar is dropped. Five cells need six bars.
            std::vector<std::string> cells;
            size_t start = 1;
            for (size_t bar = line.find('|', start); bar != std::string::npos; bar = line.find('|', start))
            {
                cells.push_back(Trim(line.substr(start, bar - start)));
                start = bar + 1;
            }
            return cells;
        }

        // "`name`" -> "name"; empty when the cell is not one backticked name.
        std::string BacktickedName(const std::string& cell)
        {
            // Three characters is the shortest name with its two backticks, such as "`a`"; a
            // backtick inside means the cell holds more than one name.
            if (cell.size() < 3 || cell.front() != '`' || cell.back() != '`')
                return std::string();
            const std::string name = cell.substr(1, cell.size() - 2);
            return name.find('`') == std::string::npos ? name : std::string();
        }

        // Appends to fields as it goes: "`begin`, `end` (pending)" gives begin as installed and
        // end as pending. A lone "-" succeeds with no fields, whereas an empty cell is an error.
        bool ParseFields(const std::string& cell, std::vector<MappedField>& fields, std::string& error)
        {
            if (cell == "-")
                return true;
            size_t at = 0;
            while (at < cell.size())
            {
                if (cell[at] != '`')
                {
                    error = "a field is not a backticked name at \"" + cell.substr(at) + "\"";
                    return false;
                }
                const size_t close = cell.find('`', at + 1);
                if (close == std::string::npos || close == at + 1)
                {
                    error = "an unclosed or empty field name at \"" + cell.substr(at) + "\"";
                    return false;
                }
                MappedField field;
                field.name = cell.substr(at + 1, close - at - 1);
                at = close + 1;
                // at may equal the cell's size here; compare accepts that position and simply
                // finds no mark.
                if (cell.compare(at, 2, " (") == 0)
                {
                    const size_t end = cell.find(')', at);
                    if (end == std::string::npos)
                    {
                        error = "the mark of field " + field.name + " is not closed";
                        return false;
                    }
                    // With "`end` (pending)", at is 5 and the bracket closes at 14, so the seven
                    // characters from 7 are the mark. The first closing bracket ends it, so a
                    // reason cannot contain one.
                    const std::string mark = cell.substr(at + 2, end - at - 2);
                    if (mark == "pending")
                        field.mark = InstallMark::kPending;
                    else if (StartsWith(mark, kBuiltInPrefix) && mark.size() > sizeof(kBuiltInPrefix) - 1)
                    {
                        field.mark = InstallMark::kBuiltIn;
                        // sizeof counts the terminating zero, so the prefix is 11 - 1 = 10
                        // characters long and the reason begins right behind it.
                        field.reason = mark.substr(sizeof(kBuiltInPrefix) - 1);
                    }
                    else
                    {
                        error = "field " + field.name + " is marked \"" + mark +
                                "\", neither \"built in: <why>\" nor \"pending\"";
                        return false;
                    }
                    at = end + 1;
                }
                fields.push_back(field);
                if (at < cell.size())
                {
                    if (cell.compare(at, 2, ", ") != 0)
                    {
                        error = "fields are not separated by \", \" after " + field.name;
                        return false;
                    }
                    at += 2;
                }
            }
            if (fields.empty())
                error = "no fields, and not \"-\"";
            return !fields.empty();
        }
    }

    bool ParseMappedRecord(const std::string& name, const std::string& fields, const std::string& installedBy,
                           MappedRecord& record, std::string& error)
    {
        // Clears what an earlier use left, as ParseFields only appends.
        record = MappedRecord();
        record.name = name;
        record.installedBy = installedBy;
        if (installedBy == "pending")
            record.mark = InstallMark::kPending;
        else if (StartsWith(installedBy, kBuiltInPrefix) && installedBy.size() > sizeof(kBuiltInPrefix) - 1)
        {
            record.mark = InstallMark::kBuiltIn;
            record.installedBy = installedBy.substr(sizeof(kBuiltInPrefix) - 1);
        }
        else if (installedBy.find('`') == std::string::npos)
        {
            error = name + " is installed by \"" + installedBy +
                    "\": neither a backticked unit, \"built in: <why>\" nor \"pending\"";
            return false;
        }
        if (!ParseFields(fields, record.fields, error))
        {
            error = name + ": " + error;
            return false;
        }
        return true;
    }

    bool ReadHookMap(const std::string& path, std::vector<MappedRecord>& records, std::string& error)
    {
        std::ifstream file(path);
        if (!file)
        {
            error = "cannot read the hook map " + path;
            return false;
        }
        // Emptied only once the file is open, so a file that cannot be read leaves the caller's
        // records alone.
        records.clear();
        int tablesSeen = 0;
        bool inTable = false;
        std::string line;
        while (std::getline(file, line))
        {
            // Any heading line ends the current table, a deeper one such as "### Notes" included;
            // only an exact match opens one.
            if (StartsWith(line, "#"))
            {
                inTable = false;
                for (const char* heading : kTableHeadings)
                    if (line == heading)
                    {
                        inTable = true;
                        ++tablesSeen;
                    }
                continue;
            }
            // Rows whose first cell does not open with a backtick, such as a rule of dashes, are
            // passed over.
            if (!inTable || !StartsWith(line, "| `"))
                continue;
            const std::vector<std::string> cells = SplitRow(line);
            const std::string name = cells.empty() ? std::string() : BacktickedName(cells[0]);
            // All five cells are required although only the name, the fields and the installers
            // are used.
            if (cells.size() != 5 || name.empty())
            {
                error = path + ": a row is not \"| `name` | `header` | fields | installed by | why |\": " + line;
                return false;
            }
            MappedRecord record;
            if (!ParseMappedRecord(name, cells[2], cells[3], record, error))
            {
                error = path + ": " + error;
                return false;
            }
            records.push_back(record);
        }
        if (tablesSeen != int(sizeof(kTableHeadings) / sizeof(kTableHeadings[0])))
        {
            error = path + " lacks the \"## Hook slots\" or the \"## Setter hooks\" table";
            return false;
        }
        return true;
    }
}
