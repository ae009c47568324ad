/*
 * Turns rich-text markup into a list of format changes and applies such changes to a stack of
 * formats. GetFormatString walks the text once: GetTag recognises a tag, then GetParameter or
 * ParseImageParameters reads its values, and they share one position that moves forward.
 * ValidateFormat then decides whether the changes found stand or are dropped together. FormatStack
 * does not depend on the parser; the two meet in the flag bits of TextFormatChange.
 */
#include "Runtime/TextRendering/TextFormatting.h"

#include "Runtime/Math/HTMLColor.h"
#include "Runtime/Utilities/Word.h"
#include <cstdio>

namespace TextRenderingPrivate
{
    // Indexed by FormattingTag, so the order must follow that enum. The names must be lower case
    // because MatchTagName folds the text but not the name.
    const char* const kFormattingTagStrings[kFormattingTagCount] = {"b", "i", "color", "size", "material",
                                                                    "quad", "x", "y", "width", "height"};

    namespace
    {
        TextUnit LowerAsciiUnit(TextUnit unit)
        {
            return unit >= 'A' && unit <= 'Z' ? TextUnit(unit + ('a' - 'A')) : unit;
        }

        // Length of the tag name matched at pos, or 0.
        int MatchTagName(const TextUnit* text, int length, int pos, int tag)
        {
            // A prefix is enough to match: "bold" matches "b" with length 1, and the callers
            // reject it by the character that follows.
            const char* name = kFormattingTagStrings[tag];
            int i = 0;
            for (; name[i] != 0; ++i)
            {
                if (pos + i >= length || LowerAsciiUnit(text[pos + i]) != TextUnit(name[i]))
                    return 0;
            }
            return i;
        }

        ColorRGBA32 ParseMarkupColor(const std::string& value)
        {
            // The parse result is not checked, so a tag with a bad colour still counts as a colour
            // change and not as plain text.
            ColorRGBA32 color(255, 255, 255, 255);
            if (!value.empty())
                TryParseHtmlColor(value.c_str(), color);
            return color;
        }
    }

    int GetTag(const TextUnit* text, int length, int& pos, bool& isClosing)
    {
        // The next line reads text[pos + 1], so a '<' as the last character is plain text.
        if (pos < 0 || pos + 1 >= length || text[pos] != '<')
            return -1;
        const bool closing = text[pos + 1] == '/';
        const int nameStart = closing ? pos + 2 : pos + 1;
        for (int tag = 0; tag < kFormattingTagCount; ++tag)
        {
            const int nameLength = MatchTagName(text, length, nameStart, tag);
            if (nameLength == 0)
                continue;
            const int after = nameStart + nameLength;
            if (after >= length)
                continue;
            const TextUnit next = text[after];
            const bool spaceAfterQuad = tag == kTagQuad && next == ' ';
            // An opening name must run straight into '=' or '>', a closing one into '>'. Quad may
            // also be followed by a space, because its parameters come after one.
            const bool accepted = closing ? (next == '>' || spaceAfterQuad) : (next == '=' || next == '>' || spaceAfterQuad);
            if (!accepted)
                continue;
            // The outputs are written on success alone, so the caller's pos is unchanged after -1.
            isClosing = closing;
            pos = after;
            return tag;
        }
        return -1;
    }

    std::string GetParameter(const TextUnit* text, int length, int& pos, bool stopAtSpace)
    {
        std::string value;
        // Without '=' the value is empty and pos stays, so "<color>" leaves pos on its '>'.
        if (pos >= length || text[pos] != '=')
            return value;
        ++pos;
        if (pos < length && text[pos] != '>')
        {
            while (pos < length && text[pos] != '>' && !(stopAtSpace && text[pos] == ' '))
            {
                value.push_back(char(text[pos] & 0xFF));
                ++pos;
            }
        }
        // Strips one pair of equal quotes. A value of just two quotes is too short and goes to its
        // parser as it is. With stopAtSpace a quoted value has already been cut at its first
        // space.
        if (value.size() >= 3 && value.front() == value.back() && (value.front() == '"' || value.front() == '\''))
            value = value.substr(1, value.size() - 2);
        return value;
    }

    int GetImageTag(const TextUnit* text, int length, int& pos)
    {
        for (int tag = 0; tag < kFormattingTagCount; ++tag)
        {
            const int nameLength = MatchTagName(text, length, pos, tag);
            if (nameLength != 0 && pos + nameLength < length && text[pos + nameLength] == '=')
            {
                // Stops on the '=' because GetParameter expects to start there.
                pos += nameLength;
                return tag;
            }
        }
        return -1;
    }

    void ParseImageParameters(const TextUnit* text, int length, int& pos, TextFormatChange& change)
    {
        while (pos < length && text[pos] != '>')
        {
            // Characters that start no parameter, such as the spaces between them, are stepped
            // over singly. After a match GetParameter consumes the '=', so the loop makes progress
            // either way.
            const int tag = GetImageTag(text, length, pos);
            if (tag < 0)
            {
                ++pos;
                continue;
            }
            const std::string value = GetParameter(text, length, pos, true);
            float number = 0.0F;
            switch (tag)
            {
                case kTagColor:
                    change.flags |= kFormatColor;
                    change.color = ParseMarkupColor(value);
                    break;
                case kTagSize:
                    // Adds to the image bit already set: 0x20 with a size becomes 0x28.
                    // GetFormatString copies the flags to the closing entry afterwards, so the two
                    // still match.
                    change.flags |= kFormatSize;
                    change.size = StringToInt(value);
                    break;
                case kTagMaterial:
                    change.flags |= kFormatMaterial;
                    change.material = StringToInt(value);
                    break;
                case kTagX:
                case kTagY:
                case kTagWidth:
                case kTagHeight:
                    // A value that is no number leaves that field of imageRect at its default.
                    if (std::sscanf(value.c_str(), "%f", &number) == 1)
                    {
                        // Relies on kTagX to kTagHeight being consecutive: kTagWidth - kTagX is 2,
                        // the width entry.
                        float* fields[] = {&change.imageRect.x, &change.imageRect.y, &change.imageRect.width,
                                           &change.imageRect.height};
                        *fields[tag - kTagX] = number;
                    }
                    break;
                default:
                    break; // b, i and quad carry no value here
            }
        }
    }

    bool ValidateFormat(const std::vector<TextFormatChange>& changes)
    {
        // Flags of the spans still open, innermost last. A closing entry must equal the last one
        // once its pop bit is removed, as 0x8028 does for 0x0028.
        std::vector<std::uint16_t> open;
        for (const TextFormatChange& change : changes)
        {
            if (change.flags & kFormatPop)
            {
                if (open.empty() || std::uint16_t(change.flags & ~kFormatPop) != open.back())
                    return false;
                open.pop_back();
            }
            else
            {
                open.push_back(change.flags);
            }
        }
        return open.empty();
    }

    void GetFormatString(const TextUnit* text, int length, std::vector<TextFormatChange>& changes)
    {
        // Entries that were in the list before the call are not validated and survive a failure.
        const size_t firstNew = changes.size();
        int i = 0;
        while (i < length)
        {
            int p = i;
            bool closing = false;
            const int tag = GetTag(text, length, p, closing);
            if (tag < 0)
            {
                ++i;
                continue;
            }
            TextFormatChange change;
            change.startPosition = i;
            // The flag bits follow the tag numbers: kTagSize is 3 and 1 << 3 is kFormatSize. Quad
            // parameters have no bit, so used as tags they become a bare kFormatPop, which equals
            // no open span and makes ValidateFormat refuse the markup.
            const std::uint16_t tagBit = tag <= kTagQuad ? std::uint16_t(1u << tag) : 0;
            change.flags = closing || tag > kTagQuad ? std::uint16_t(kFormatPop | tagBit) : tagBit;
            if (!closing)
            {
                switch (tag)
                {
                    case kTagColor:
                        change.color = ParseMarkupColor(GetParameter(text, length, p, false));
                        break;
                    case kTagSize:
                        change.size = StringToInt(GetParameter(text, length, p, false));
                        break;
                    case kTagMaterial:
                        change.material = StringToInt(GetParameter(text, length, p, false));
                        break;
                    case kTagQuad:
                        ParseImageParameters(text, length, p, change);
                        break;
                    default:
                        break;
                }
            }
            if (p >= length)
                p = length - 1; // an unterminated tag spans to the last character
            // Counts from '<' through the character at p: "<b>" at 5 ends with p = 7 and skips 3.
            change.skipCharacters = p - i + 1;
            changes.push_back(change);
            if (tag == kTagQuad)
            {
                // A quad encloses no text, so it is closed at once, at the same position and with
                // nothing to skip. A written "</quad>" then has nothing left to close.
                TextFormatChange closeQuad = change;
                closeQuad.flags = std::uint16_t(closeQuad.flags | kFormatPop);
                closeQuad.skipCharacters = 0;
                changes.push_back(closeQuad);
            }
            i = p + 1;
        }
        const std::vector<TextFormatChange> found(changes.begin() + std::ptrdiff_t(firstNew), changes.end());
        if (!ValidateFormat(found))
            changes.resize(firstNew);
    }

    // The owner must push the base format first, since back() needs an entry.
    void FormatStack::PushFormat(const TextFormatChange& change)
    {
        if (change.flags & kFormatPop)
        {
            // The base format is never popped: unbalanced input cannot empty the stack.
            if (size() > 1)
                pop_back();
            return;
        }
        // Works on a copy of the current format, so whatever the change does not set is inherited:
        // italic inside bold gives style 3. Popping the copy restores the outer format.
        TextFormat format = back();
        if (change.flags & kFormatBold)
            format.style |= 1;
        if (change.flags & kFormatItalic)
            format.style |= 2;
        if (change.flags & kFormatColor)
            format.color = change.color;
        if (change.flags & kFormatSize)
            format.size = change.size;
        if (change.flags & kFormatMaterial)
            format.material = change.material;
        push_back(format);
    }
}
