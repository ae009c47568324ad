/*
 * Works on paths purely as strings, mostly by scanning for '/' from one end or the other. The
 * pointer forms of the extension and last-component functions do the search and return a pointer
 * into the caller's text; the std::string forms wrap them and copy the rest. Flattening builds on
 * RemoveMountpoint, which in turn needs the separators converted first. EncodePath and DecodePath
 * are a pair of their own, with '_' as the escape character.
 */
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/HexDigits.h"
#include "Runtime/Utilities/Word.h"
#include <cstring>
#include <string_view>

namespace
{
    const char kSeparators[] = "/";
    // Both slash characters of this platform: it has only the one.
    const char kAnySlash[] = "/";

    // Steps back three times: over trailing separators, over the last component, and over the
    // separators before it. In "a/b//c/" these stops are 'c', the slash before it and 'b', which
    // gives "a/b". For "/a" nothing but separators is left before the component, so the root is
    // returned.
    std::string DeleteLastComponent(const std::string& path, const char* separators)
    {
        const size_t last = path.find_last_not_of(separators);
        if (last == std::string::npos)
            return std::string();
        const size_t separator = path.find_last_of(separators, last);
        if (separator == std::string::npos)
            return std::string();
        const size_t parentEnd = path.find_last_not_of(separators, separator);
        if (parentEnd == std::string::npos)
            return "/";
        return path.substr(0, parentEnd + 1);
    }

    // Compares plain ASCII ranges, so the result does not depend on the locale and bytes of UTF-8
    // sequences are not plain. '_' and '-' are not plain either, because EncodePath gives both a
    // meaning of their own.
    bool IsPlainPathChar(unsigned char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
    }

    // Two digits in every case, since DecodePath takes up to two characters after the '_': '.'
    // (0x2E) becomes "_2e".
    void AppendHexEscape(std::string& out, unsigned char byte)
    {
        out += '_';
        out += LowercaseHexDigit(byte >> 4);
        out += LowercaseHexDigit(byte);
    }

    // Compacts in place: the write position is never ahead of the read position, so no unread
    // character is overwritten. "a///b" becomes "a/b", and a leading "//" becomes "/".
    void CollapseDoubleSlashes(std::string& path)
    {
        size_t out = 0;
        for (size_t i = 0; i < path.size(); ++i)
            if (!(path[i] == '/' && out > 0 && path[out - 1] == '/'))
                path[out++] = path[i];
        path.resize(out);
    }
}

std::string AppendPathName(const std::string& base, const std::string& name)
{
    if (base.empty())
        return name;
    if (name.empty())
        return base;
    const bool baseHasSlash = base.back() == '/';
    const bool nameHasSlash = name.front() == '/';
    std::string result;
    result.reserve(base.size() + name.size() + 1);
    result = base;
    // With a slash on both sides the name's first one is left out: "a/" and "/b" give "a/b".
    if (baseHasSlash && nameHasSlash)
        result.append(name, 1, std::string::npos);
    else
    {
        if (!baseHasSlash && !nameHasSlash)
            result += '/';
        result += name;
    }
    return result;
}

std::string AppendPathNameExtension(const std::string& path, const std::string& extension)
{
    if (extension.empty())
        return path;
    std::string result;
    result.reserve(path.size() + 1 + extension.size());
    result = path;
    result += '.';
    result += extension;
    return result;
}

// Searches backwards and stops at a '/', so the dot of a folder does not count: "a.b/c" has no
// extension. Without one the result points at the end of the text, not to null, so callers can
// take the remaining length without a test. A leading dot counts like any other: ".cfg" gives
// "cfg".
const char* GetPathNameExtension(const char* text, size_t length)
{
    for (size_t i = length; i > 0; --i)
    {
        const char c = text[i - 1];
        if (c == '/')
            break;
        if (c == '.')
            return text + i;
    }
    return text + length;
}

std::string GetPathNameExtension(const std::string& path)
{
    const char* extension = GetPathNameExtension(path.c_str(), path.size());
    return std::string(extension, path.c_str() + path.size() - extension);
}

std::string DeletePathNameExtension(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // The last dot belongs to a folder when a slash follows it, as in "a.b/c"; cutting there would
    // lose the file name.
    if (dot == std::string::npos || (slash != std::string::npos && slash > dot))
        return path;
    return path.substr(0, dot);
}

std::vector<std::string> FindSeparatedPathComponents(const char* text, size_t length, char separator)
{
    std::vector<std::string> components;
    size_t start = 0;
    // Runs one step past the last character so that the end of the text closes the final piece;
    // the length test comes first, so text[length] is not read.
    for (size_t i = 0; i <= length; ++i)
    {
        if (i == length || text[i] == separator)
        {
            // Equal positions mean two separators in a row, or one at either end: "/a//b/" gives
            // "a" and "b".
            if (i > start)
                components.emplace_back(text + start, i - start);
            start = i + 1;
        }
    }
    return components;
}

std::string DeleteLastPathNameComponent(const std::string& path)
{
    return DeleteLastComponent(path, kSeparators);
}

std::string DeleteLastPathNameComponentWithAnySlash(const std::string& path)
{
    return DeleteLastComponent(path, kAnySlash);
}

// A trailing slash is not skipped here: "a/b/" gives an empty text, whereas
// DeleteLastPathNameComponent treats "b" as its last component.
const char* GetLastPathNameComponent(const char* text, size_t length)
{
    for (size_t i = length; i > 0; --i)
        if (text[i - 1] == '/')
            return text + i;
    return text;
}

std::string GetLastPathNameComponent(const std::string& path)
{
    const char* last = GetLastPathNameComponent(path.c_str(), path.size());
    return std::string(last, path.c_str() + path.size() - last);
}

// Cuts at the first slash even when it leads the path: "/a/b" becomes "a/b", because the text
// before that slash is empty.
std::string DeleteFirstPathNameComponent(const std::string& path)
{
    const size_t slash = path.find('/');
    if (slash == std::string::npos)
        return std::string();
    return path.substr(slash + 1);
}

std::string StandardizePathName(const std::string& path)
{
    if (path.size() > 1 && path[0] == '/' && path[1] != '/')
        return path.substr(1);
    return path;
}

// A dot counts right at the start or right after a '/', so "a.txt" is visible while "a/.b", "./a"
// and "../a" are not.
bool IsPathNameVisible(const std::string& path)
{
    if (path.empty() || path[0] == '.')
        return false;
    for (size_t i = 0; i + 1 < path.size(); ++i)
        if (path[i] == '/' && path[i + 1] == '.')
            return false;
    return true;
}

void ConvertSeparatorsToNorvo(char* text)
{
    for (; *text != '\0'; ++text)
        if (*text == '\\')
            *text = '/';
}

void ConvertSeparatorsToNorvo(std::string& path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
}

// Strips in stages, from the most specific prefix to the least. The "//?/" and "//./" forms also
// begin with "//", so they must come before the network share: that step would turn
// "//?/UNC/server/share/a" into "/server/share/a". The slash after the prefix is kept, so "X:/a"
// becomes "/a".
std::string RemoveMountpoint(const std::string& original)
{
    std::string path = original;
    ConvertSeparatorsToNorvo(path);

    // Extended-length form: "//?/X:/...", "//?/server/share/...", "//?/UNC/server/share/...".
    if (BeginsWith(path.c_str(), "//?/"))
    {
        const bool unc = path.compare(4, 4, "UNC/") == 0;
        const bool hasColon = path.find(':', 4) != std::string::npos;
        // The search begins after the first character of the drive or server name: index 4
        // normally, index 8 behind "UNC/". In "//?/X:/a" it finds index 6, leaving "/a"; in
        // "//?/UNC/server/share/a" it finds the slash after the server, and the share still has to
        // be passed.
        const size_t slash = path.find('/', unc ? 9 : 5);
        // No path follows the drive or server, so just the marker goes. "//?/X:" is left as "X:",
        // which the colon step at the end reduces to nothing.
        if (slash == std::string::npos)
            path.erase(0, unc ? 8 : 4);
        else if (hasColon)
            path.erase(0, slash);
        else
        {
            const size_t afterShare = path.find('/', slash + 1);
            path.erase(0, afterShare != std::string::npos ? afterShare : slash);
        }
    }

    // Device form: "//./X/...".
    if (BeginsWith(path.c_str(), "//./"))
    {
        const size_t slash = path.find('/', 5);
        path.erase(0, slash != std::string::npos ? slash : 4);
    }

    // Network share: "//server/share/...".
    if (BeginsWith(path.c_str(), "//"))
    {
        // In "//server/share/a" this is index 8, the end of the server name; the next slash, at
        // 14, ends the share, leaving "/a". When nothing follows the share, its own name stays:
        // "//server/share" gives "/share".
        const size_t slash = path.find('/', 3);
        if (slash == std::string::npos)
            path.erase(0, 2);
        else
        {
            const size_t afterShare = path.find('/', slash + 1);
            path.erase(0, afterShare != std::string::npos ? afterShare : slash);
        }
    }

    // Drive letters and schemes ("X:", "mem:", "archive:").
    const size_t colon = path.find(':');
    // Takes the first ':' wherever it stands, so of "archive:x:y" the part "x:y" remains.
    if (colon != std::string::npos)
        path.erase(0, colon + 1);
    return path;
}

// Resolves the path with a stack of components: a folder is pushed, ".." pops it, "." is skipped.
// "X:/a/./b/../c/" loses its drive, keeps "a" and "c", and comes out as "/a/c/", or as "a/c/" with
// dropLeadingParents.
std::string FlattenRelativePathAndRemoveMountpoint(const std::string& original, bool dropLeadingParents)
{
    std::string path = RemoveMountpoint(original);
    CollapseDoubleSlashes(path);
    if (path.empty())
        return path;

    // Noted before the split, which drops empty pieces and with them any sign of a slash at either
    // end.
    const bool leadingSlash = path.front() == '/';
    const bool trailingSlash = path.back() == '/';
    std::vector<std::string> kept;
    for (std::string& component : FindSeparatedPathComponents(path.c_str(), path.size(), '/'))
    {
        if (component == ".")
            continue;
        if (component == "..")
        {
            // A ".." can only cancel a real folder: ".." before it stays a parent step.
            if (!kept.empty() && kept.back() != "..")
                kept.pop_back();
            else if (!dropLeadingParents)
                kept.push_back(component);
            continue;
        }
        kept.push_back(std::move(component));
    }
    // Nothing left means an empty result even where the path had slashes: "/" and "/a/.." both
    // give an empty text, not "/".
    if (kept.empty())
        return std::string();

    std::string result;
    result.reserve(path.size() + 1);
    if (leadingSlash && !dropLeadingParents)
        result += '/';
    for (size_t i = 0; i < kept.size(); ++i)
    {
        if (i != 0)
            result += '/';
        result += kept[i];
    }
    if (trailingSlash)
        result += '/';
    return result;
}

// The result points into path and lives no longer than it does. Slashes are skipped on every
// route, also when the prefix was not found.
const char* SkipPathPrefix(const char* path, const char* prefix, size_t prefixLength, bool onlyAtStart)
{
    const char* rest = path;
    if (onlyAtStart)
    {
        // strncmp also reports equality when both texts end before prefixLength; the strnlen test
        // makes sure path really has that many characters, so rest cannot land beyond its
        // terminator.
        if (strncmp(path, prefix, prefixLength) == 0 && strnlen(path, prefixLength) == prefixLength)
            rest = path + prefixLength;
    }
    else
    {
        const std::string_view text(path);
        const size_t found = text.find(std::string_view(prefix, prefixLength));
        if (found != std::string_view::npos)
            rest = path + found + prefixLength;
    }
    while (*rest == '/')
        ++rest;
    return rest;
}

bool StartsWithPath(const std::string& path, const std::string& prefix)
{
    if (path.size() < prefix.size())
        return false;
    if (StrNICmp(path.c_str(), prefix.c_str(), prefix.size()) != 0)
        return false;
    // A match of characters is not enough; it has to end at a component boundary. With the prefix
    // "Assets", "assets/a" passes and "AssetsOld" fails at the 'O'. A prefix that ends in '/'
    // brings its own boundary.
    return path.size() == prefix.size() || prefix.empty() || path[prefix.size()] == '/' || prefix.back() == '/';
}

// "Dir//A.txt?x" becomes "dir-a_2etxt". A literal '_' is written "_5f" and a literal '-' "_2d", so
// in the output each '_' begins an escape and each '-' stands for slashes.
std::string EncodePath(const std::string& path)
{
    std::string out;
    // Three bytes out for one byte in is the worst case, an escape.
    out.reserve(path.size() * 3);
    const size_t length = path.size();
    for (size_t i = 0; i < length;)
    {
        const unsigned char c = (unsigned char)path[i];
        if (IsPlainPathChar(c))
        {
            out += ToLower((char)c);
            ++i;
        }
        else if (c == '?')
            break;
        else if (c == '/')
        {
            out += '-';
            while (i < length && path[i] == '/')
                ++i;
        }
        else if (c == '%' && i + 2 < length)
        {
            // A character that is not a hex digit counts as 0.
            const int high = HexDigitValue(path[i + 1]);
            const int low = HexDigitValue(path[i + 2]);
            // "%2F" gives 2 * 16 + 15 = 47, a '/', and so a '-'. The decoded byte is lower-cased
            // before it is tested, so "%41" gives 'a'. A decoded '?' is escaped as "_3f" and does
            // not end the text. A '%' with fewer than two characters after it is escaped itself,
            // as "_25".
            const unsigned char byte = (unsigned char)ToLower((char)((high < 0 ? 0 : high) * 16 + (low < 0 ? 0 : low)));
            i += 3;
            if (IsPlainPathChar(byte))
                out += (char)byte;
            else if (byte == '/')
                out += '-';
            else
                AppendHexEscape(out, byte);
        }
        else
        {
            AppendHexEscape(out, c);
            ++i;
        }
    }
    return out;
}

// Does not restore everything EncodePath took in: letter case is gone, and a '-' may have been a
// run of slashes or, as "_2d", a real dash.
std::string DecodePath(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        if (text[i] != '_')
        {
            out += text[i++];
            continue;
        }
        ++i;
        // The '_' and the (up to) two characters after it become the byte
        // their leading hex digits spell, a blank when there is none.
        const size_t available = text.size() - i < 2 ? text.size() - i : 2;
        int value = 0;
        size_t digits = 0;
        // Stops at the first character that is not a hex digit, and tests the count first so that
        // it does not read past the end.
        for (int digit; digits < available && (digit = HexDigitValue(text[i + digits])) >= 0; ++digits)
            value = value * 16 + digit;
        out += digits > 0 ? (char)value : ' ';
        // Skips both characters even if they were not digits: "_zz" becomes one blank, and "_4g"
        // the single byte 4. A '_' at the very end gives a blank too.
        i += available;
    }
    return out;
}
