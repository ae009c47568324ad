/*
 * Reads a bundle's description with a small tag scanner instead of a full XML parser, and answers
 * lookups from the map it fills. The Bundle constructor passes the text of Info.plist to
 * ReadPropertyListStrings, which drives a TagReader: Next goes from tag to tag, and
 * TextUntilClosing takes the content of a key or string. Both advance the same position, so the
 * order of calls decides what is read. A missing file, key or executable shows as an empty result,
 * not as an error.
 */
#include "Platform/Foundation/Bundle.h"
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace
{
    // Works in a single pass, so a decoded character is not read again: &amp;lt; gives &lt; and
    // stops there. Numeric references and unknown entities stay as written.
    std::string DecodeEntities(const std::string& text)
    {
        static const struct { const char* entity; char character; } kEntities[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        std::string result;
        for (size_t i = 0; i < text.size(); ++i)
        {
            bool decoded = false;
            if (text[i] == '&')
                for (const auto& e : kEntities)
                    if (text.compare(i, strlen(e.entity), e.entity) == 0)
                    {
                        result += e.character;
                        // The loop's own ++i takes the last step: for &amp; i moves 4 here and 1
                        // there.
                        i += strlen(e.entity) - 1;
                        decoded = true;
                        break;
                    }
            if (!decoded)
                result += text[i];
        }
        return result;
    }

    // Walks the elements of the text one tag at a time.
    class TagReader
    {
    public:
        explicit TagReader(const std::string& text) : m_Text(text) {}

        // The next tag's name with its '/' marks ("dict", "/dict", "true/"),
        // skipping comments, declarations and text; false at the end.
        bool Next(std::string& tag)
        {
            for (;;)
            {
                const size_t open = m_Text.find('<', m_Position);
                if (open == std::string::npos)
                    return false;
                // Tested before the search for '>', because a comment can hold whole tags and
                // would otherwise end at the first of them.
                if (m_Text.compare(open, 4, "<!--") == 0)
                {
                    const size_t close = m_Text.find("-->", open);
                    m_Position = close == std::string::npos ? m_Text.size() : close + 3;
                    continue;
                }
                const size_t close = m_Text.find('>', open);
                if (close == std::string::npos)
                    return false;
                m_Position = close + 1;
                // open + 1 is in range, since a '>' was found after open.
                if (m_Text[open + 1] == '?' || m_Text[open + 1] == '!')
                    continue;
                tag = m_Text.substr(open + 1, close - open - 1);
                // Attributes are cut off but a closing slash is kept: a string tag with attributes
                // that closes itself still becomes "string/".
                const size_t space = tag.find_first_of(" \t\r\n");
                if (space != std::string::npos)
                    tag = tag.substr(0, space) + (tag.back() == '/' ? "/" : "");
                return true;
            }
        }

        // The text up to the closing tag of name; false when it never closes.
        bool TextUntilClosing(const std::string& name, std::string& text)
        {
            const std::string closing = "</" + name + ">";
            // When nothing is found the position stays, so the scan goes on right after the
            // opening tag.
            const size_t end = m_Text.find(closing, m_Position);
            if (end == std::string::npos)
                return false;
            text = DecodeEntities(m_Text.substr(m_Position, end - m_Position));
            m_Position = end + closing.size();
            return true;
        }

    private:
        // A reference, so the text must outlive the reader.
        const std::string& m_Text;
        size_t m_Position = 0;
    };

    bool IsFolder(const std::string& path)
    {
        struct stat info;
        return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }

    bool IsFile(const std::string& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
    }
}

std::map<std::string, std::string> ReadPropertyListStrings(const std::string& text)
{
    std::map<std::string, std::string> values;
    TagReader reader(text);
    std::string tag, key, value;
    // 1 inside the outermost dict or array; the plist element is not counted. A self-closing
    // "dict/" matches neither branch, which keeps the count right as no "/dict" follows it.
    int depth = 0;
    bool haveKey = false;
    while (reader.Next(tag))
    {
        if (tag == "dict" || tag == "array")
            ++depth;
        else if (tag == "/dict" || tag == "/array")
            --depth;
        else if (tag == "key" && depth == 1)
        {
            // The continue below skips the reset at the loop's end, so the key is still held when
            // the next tag arrives.
            haveKey = reader.TextUntilClosing("key", key);
            continue;
        }
        else if (tag == "string" && depth == 1 && haveKey)
        {
            // emplace keeps the first value when a key occurs twice.
            if (reader.TextUntilClosing("string", value))
                values.emplace(key, value);
        }
        else if (tag == "string/" && depth == 1 && haveKey)
            values.emplace(key, std::string());
        // A key's value is the element right after it.
        haveKey = false;
    }
    return values;
}

Bundle::Bundle(std::string path) : m_Path(std::move(path))
{
    std::ifstream in(m_Path + "/Contents/Info.plist", std::ios::binary);
    if (!in)
        return;
    std::stringstream text;
    text << in.rdbuf();
    m_Info = ReadPropertyListStrings(text.str());
}

std::string Bundle::GetInfoValue(const std::string& key) const
{
    std::map<std::string, std::string>::const_iterator found = m_Info.find(key);
    return found != m_Info.end() ? found->second : std::string();
}

std::string Bundle::GetExecutablePath() const
{
    const std::string name = GetInfoValue("CFBundleExecutable");
    // The name must stay inside the bundle's executable folder.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return std::string();
    const std::string path = m_Path + "/Contents/MacOS/" + name;
    return IsFile(path) ? path : std::string();
}

bool Bundle::CanOpen(const std::string& path)
{
    return IsFolder(path);
}
