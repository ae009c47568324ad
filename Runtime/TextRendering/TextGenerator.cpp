/*
 * Lays out a string as one quad per character slot, with cursor positions, advances, lines and
 * triangle indices per material. Setup parses the markup, caches glyphs and sizes the arrays;
 * ProcessString then walks the slots, and GetBounds reads what that leaves. Slot i owns vertices
 * 4i to 4i + 3 even if it draws nothing, and the indices depend on this. Quads are placed relative
 * to the top of their line and are aligned and moved to the baseline when the line ends, since its
 * height and width are not known earlier.
 */
#include "Runtime/TextRendering/TextGenerator.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextIntegerConversion.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace TextRenderingPrivate
{
    // Repeats every three entries, so the alignment is the anchor number modulo 3: anchor 5 gives
    // 2.
    const int kTextAnchorToAlignment[9] = {0, 1, 2, 0, 1, 2, 0, 1, 2};

    namespace
    {
        const int kMaxTextMaterials = 8;

        int RoundToIntForLayout(float value)
        {
            // Halves go up, also below zero: 2.5 becomes 3 and -2.5 becomes -2.
            return TruncateTextFloatToInt(std::floor(value + 0.5F));
        }
    }

    // The text is copied, and a negative length counts as empty. The font and the vertex array are
    // used through their pointers in Setup and later, so both must still exist then.
    NativeTextGenerator::NativeTextGenerator(const TextUnit* text, int length, Font* font, ColorRGBA32 color, int fontSize,
                                             float scaleFactor, Vector2f extents, bool richText, int fontStyle,
                                             float lineSpacing, int alignment, int tabSize, bool pixelCorrect,
                                             float pixelScale, float sizeFactor, bool convertVertexColors,
                                             bool keepOverflowingLines, bool useGlyphExtents, Vertices* vertices)
        : m_Text(text, text + std::max(length, 0)),
          m_Font(font),
          m_Color(color),
          m_NominalFontSize(fontSize),
          m_ScaleFactor(scaleFactor),
          m_Extents(extents),
          m_RichText(richText),
          m_FontStyle(fontStyle),
          m_LineSpacingFactor(lineSpacing),
          m_Alignment(alignment),
          m_TabSize(tabSize),
          m_PixelCorrect(pixelCorrect),
          m_LayoutPixelScale(pixelScale),
          m_SizeFactor(sizeFactor),
          m_ConvertVertexColors(convertVertexColors),
          m_KeepOverflowingLines(keepOverflowingLines),
          m_UseGlyphExtents(useGlyphExtents),
          m_Vertices(vertices),
          m_Pen(0, 0, 0)
    {
        // A nominal size of 0 selects the font's own size. The size factor is applied here but the
        // scale factor is not: 15 with a factor of 1.5 gives 22.5, rounded to 23.
        m_FontSizePixels = RoundToIntForLayout(float(m_NominalFontSize != 0 ? m_NominalFontSize : m_Font->m_FontSize) * m_SizeFactor);
        TextFormat base;
        base.style = m_FontStyle;
        base.color = m_Color;
        base.size = m_FontSizePixels;
        // Needed before the first Current() call; PushFormat never pops this entry.
        m_FormatStack.push_back(base);
        m_SwizzleColors = GetGraphicsCaps().swizzleVertexColors;
    }

    float NativeTextGenerator::Snap(float value) const
    {
        if (!m_PixelCorrect)
            return value;
        // Rounds to the nearest multiple of 1 / scale: with a scale of 2, 3.3 becomes 6.6, then 7,
        // then 3.5. The scale must not be 0.
        return std::floor(value * m_LayoutPixelScale + 0.5F) / m_LayoutPixelScale;
    }

    float NativeTextGenerator::LineHeightForSize(int size) const
    {
        // Scales the font's spacing by the ratio of the sizes: spacing 20 at font size 16 gives 40
        // for size 32, if that is within kMaxFontSize. Larger sizes count as that maximum, and a 0
        // in either size gives the unscaled spacing.
        if (size != 0 && m_Font->m_FontSize != 0)
            return float(std::min(size, int(Font::kMaxFontSize))) * m_Font->m_LineSpacing / float(m_Font->m_FontSize);
        return m_Font->m_LineSpacing;
    }

    float NativeTextGenerator::AscentFor(float lineHeight) const
    {
        // A dynamic font scales its ascent with the line: height 40, spacing 20 and ascent 15 give
        // 30. Other fonts get just the excess over the base height, so a line of base height is
        // not moved.
        if (m_Font->IsDynamic())
            return Snap(lineHeight / m_Font->m_LineSpacing * m_Font->m_Ascent);
        return lineHeight - m_BaseLineHeight;
    }

    ColorRGBA32 NativeTextGenerator::VertexColor(ColorRGBA32 color, bool honourFlag) const
    {
        // Images pass false and are swapped whenever m_SwizzleColors is set. Characters pass true
        // and also need m_ConvertVertexColors.
        if (m_SwizzleColors && (!honourFlag || m_ConvertVertexColors))
            std::swap(color.r, color.b);
        return color;
    }

    void NativeTextGenerator::LendMaterialZeroIndices(std::uint16_t* block, size_t count)
    {
        // The caller's block becomes the storage of material 0, and its length is then set to 0 so
        // that AppendQuadIndices fills it from the start. This belongs before ProcessString,
        // because indices already in the list would be lost.
        m_MaterialIndices[0].assign_external(block, block + count);
        m_MaterialIndices[0].resize_uninitialized(0);
    }

    bool NativeTextGenerator::Setup()
    {
        if (m_RichText)
            GetFormatString(m_Text.data(), int(m_Text.size()), m_FormatChanges);
        m_MaterialCount = 1;
        for (TextFormatChange& change : m_FormatChanges)
        {
            if (change.flags & kFormatSize)
            {
                // Sizes are converted before the glyphs are cached, since the cache call receives
                // these changes. 20 with scale 1.5 and size factor 2 gives 60. For 0,
                // m_FontSizePixels already contains the size factor, so just the scale is applied:
                // 24 gives 36.
                change.size = change.size != 0 ? TruncateTextFloatToInt(float(change.size) * m_ScaleFactor * m_SizeFactor)
                                                : TruncateTextFloatToInt(float(m_FontSizePixels) * m_ScaleFactor);
            }
            if (change.flags & (kFormatMaterial | kFormatImage))
            {
                // AppendQuadIndices uses this number as an index into m_MaterialIndices, so a
                // value outside 0 to 7 is replaced by 0.
                if (change.material < 0 || change.material >= kMaxTextMaterials)
                {
                    char message[64];
                    std::snprintf(message, sizeof(message), "Only %d materials are allowed per TextMesh.", kMaxTextMaterials);
                    DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeWarning);
                    change.material = 0;
                }
                m_MaterialCount = std::max(m_MaterialCount, change.material + 1);
            }
        }

        // The old setting is kept and put back after caching, so a caller that had already turned
        // it on finds it still on.
        const bool previous = GetDisableImmediateDestruction();
        SetDisableImmediateDestruction(true);
        // The space is cached by itself because the text may contain none, and the tab width is
        // measured from it below.
        const TextUnit space = ' ';
        m_Font->CacheFontForText(&space, 1, m_FontSizePixels, m_LayoutPixelScale, unsigned(m_FontStyle),
                                 std::vector<TextFormatChange>());
        m_Font->CacheFontForText(m_Text.data(), int(m_Text.size()), m_FontSizePixels, m_LayoutPixelScale,
                                 unsigned(m_FontStyle), m_FormatChanges);
        SetDisableImmediateDestruction(previous);

        const float spaceAdvance = m_Font->GetCharacterAdvance(' ', m_FontSizePixels, unsigned(m_FontStyle));
        // A space without an advance counts as 4 units. The result is truncated: 4 spaces of 5.6
        // give 22.
        m_TabWidth = TruncateTextFloatToInt(float(m_TabSize) * (spaceAdvance == 0.0F ? 4.0F : spaceAdvance));

        m_BaseLineHeight = LineHeightForSize(m_FontSizePixels);
        m_LineHeight = m_BaseLineHeight;
        // A factor of 1 gives 0, 1.5 on a height of 20 gives 10, and a factor below 1 gives a
        // negative value that pulls lines together.
        m_ExtraLineSpacing = (m_LineSpacingFactor - 1.0F) * m_BaseLineHeight;

        m_CharLineHeights.clear();
        m_FormatLineHeight = LineHeightForSize(m_FormatStack.Current().size);
        m_Pen = Vector3f(0, 0, 0);

        // Never more slots than the caller's vertex array holds, nor than
        // 16-bit indices address.
        const int vertexSlots = m_Vertices->size() >= 4 ? int((m_Vertices->size() - 4) / 4) : 0;
        // One quad is held back for the final line break, so 44 vertices allow 10 characters.
        m_CharCount = std::min(int(m_Text.size()), vertexSlots);
        // The extra quad counts here too: 16382 characters pass, while 16383 reach 65536 and are
        // cut.
        if (4 * std::int64_t(m_CharCount) + 4 >= 65536)
        {
            ErrorString("String too long for TextMeshGenerator. Cutting off characters.");
            m_CharCount = kMaxTextCharacters;
        }
        // One entry more than there are characters; the last is for the cursor after the text.
        m_CursorPositions.resize_initialized(size_t(m_CharCount) + 1, Vector2f(0, 0));
        m_Advances.resize_initialized(size_t(m_CharCount) + 1, 0.0F);
        m_CharLineHeights.reserve(size_t(m_CharCount) + 1);
        m_VertexBase = m_VertexWrite = m_Vertices->size() >= 4 ? m_Vertices->data() : nullptr;

        // False when not even one line of the base size fits. The layout state is complete in both
        // cases.
        m_Fits = Snap(m_BaseLineHeight) <= m_Extents.y;
        return m_Fits;
    }

    void NativeTextGenerator::WriteDegenerateQuad()
    {
        // The quad has no area and gets no indices, so it draws nothing; it keeps vertex and
        // character numbers in step. Its colour and uv are left as they were in the caller's
        // array.
        for (int v = 0; v < 4; ++v)
            m_VertexWrite[v].position = Vector3f(m_Pen.x, m_Pen.y, 0);
        m_VertexWrite += 4;
    }

    void NativeTextGenerator::AppendQuadIndices(int material)
    {
        // Requires the current quad to be at 4 * m_CharIndex. Slot 3 gives the triangles 13, 14,
        // 12 and 14, 15, 12.
        const std::uint16_t b = std::uint16_t(4 * m_CharIndex);
        dynamic_array<std::uint16_t>& list = m_MaterialIndices[material];
        const size_t at = list.size();
        list.resize_uninitialized(at + 6, true);
        std::uint16_t* out = list.data() + at;
        out[0] = std::uint16_t(b + 1);
        out[1] = std::uint16_t(b + 2);
        out[2] = b;
        out[3] = std::uint16_t(b + 2);
        out[4] = std::uint16_t(b + 3);
        out[5] = b;
    }

    bool NativeTextGenerator::ProcessString()
    {
        if (m_VertexBase == nullptr)
            return false;
        // Runs one round past the last character, so that the last line also gets a break and is
        // aligned and recorded.
        for (m_CharIndex = 0; m_CharIndex <= m_CharCount; ++m_CharIndex)
        {
            if (!ProcessFormatForPosition())
                return false;
            bool breakFailed = false;
            // Tested after the formats are applied, because a tag at the end of the text moves
            // m_CharIndex up to m_CharCount.
            if (m_CharIndex < m_CharCount)
            {
                m_CursorPositions[m_CharIndex] = Vector2f(m_Pen.x, m_Pen.y);
                const TextUnit ch = m_Text[size_t(m_CharIndex)];
                if (ch == '\t')
                {
                    if (!InsertTab())
                        return false;
                }
                else if (ch == ' ')
                {
                    InsertSpace();
                }
                else if (ch == '\n')
                {
                    breakFailed = !InsertLineBreak();
                }
                else if (!InsertCharacter(ch))
                {
                    return false;
                }
            }
            else
            {
                m_CursorPositions[m_CharCount] = Vector2f(m_Pen.x, m_Pen.y);
                breakFailed = !InsertLineBreak();
            }
            if (breakFailed)
            {
                // A failed break inside the text clears m_Fits; a failed final break leaves it as
                // it was.
                m_Fits = m_Fits && m_CharIndex == m_CharCount;
                if (!m_KeepOverflowingLines)
                    return m_Fits;
            }
        }
        return m_Fits;
    }

    bool NativeTextGenerator::ProcessFormatForPosition()
    {
        // The comparison is <= because the closing entry of a quad has the quad's own start, which
        // m_CharIndex has already passed. Changes that start beyond the cut-off are ignored.
        while (m_FormatIndex < m_FormatChanges.size() && m_FormatChanges[m_FormatIndex].startPosition <= m_CharIndex &&
               m_FormatChanges[m_FormatIndex].startPosition < m_CharCount)
        {
            const TextFormatChange& change = m_FormatChanges[m_FormatIndex];
            const int entry = m_CharIndex;
            m_FormatStack.PushFormat(change);
            // The closing entry of a quad carries the image flag as well, so without the pop bit
            // in the test the image would be inserted twice.
            if ((change.flags & (kFormatPop | kFormatImage)) == kFormatImage)
            {
                if (!InsertImage(change))
                    return false;
                ++m_CharIndex;
            }
            // Markup keeps its slots but takes no room: "<b>x" blanks slots 0 to 2 and lays out x
            // in slot 3. An image has used the first slot of its tag already. The height of 0
            // keeps a tag from raising its line.
            while (m_CharIndex < entry + change.skipCharacters && m_CharIndex < m_CharCount)
            {
                WriteDegenerateQuad();
                m_CharLineHeights.push_back(0.0F);
                m_CursorPositions[m_CharIndex] = Vector2f(m_Pen.x, m_Pen.y);
                m_Advances[m_CharIndex] = 0.0F;
                ++m_CharIndex;
            }
            ++m_FormatIndex;
            m_FormatLineHeight = LineHeightForSize(m_FormatStack.Current().size);
        }
        // Pushed before the character is laid out, because InsertCharacter and WordWrap read the
        // entry at m_CharIndex.
        m_CharLineHeights.push_back(m_FormatLineHeight);
        return true;
    }

    bool NativeTextGenerator::InsertImage(const TextFormatChange& change)
    {
        const TextFormat& format = m_FormatStack.Current();
        const Rectf& rect = change.imageRect;
        float size = Snap(float(format.size));
        // A size of 0 falls back to the font's size, and to its ascent if that is 0 too.
        if (size == 0.0F)
            size = Snap(m_Font->m_FontSize != 0 ? float(m_Font->m_FontSize) : m_Font->m_Ascent);
        const float drop = Snap(float(m_Font->m_FontSize) - m_Font->m_Ascent);
        // The rectangle gives the proportions as well as the uv area: 2 by 1 at size 20 is 40
        // wide. The test avoids a division by zero.
        const float width = rect.height != 0.0F ? Snap(rect.width / rect.height * size) : 0.0F;
        // y grows downwards. With font size 16 and ascent 13 the drop is 3, so an unsnapped image
        // of size 20 reaches from 17 above the pen to 3 below it.
        const float left = m_Pen.x, right = m_Pen.x + width, bottom = m_Pen.y + drop, top = bottom - size;
        m_CursorPositions[m_CharIndex] = Vector2f(m_Pen.x, m_Pen.y);
        UI::UIVertex* q = m_VertexWrite;
        const ColorRGBA32 color = VertexColor(format.color, false);
        q[0].position = Vector3f(left, top, 0);
        q[0].uv0 = Vector2f(rect.x, rect.y + rect.height);
        q[1].position = Vector3f(right, top, 0);
        q[1].uv0 = Vector2f(rect.x + rect.width, rect.y + rect.height);
        q[2].position = Vector3f(right, bottom, 0);
        q[2].uv0 = Vector2f(rect.x + rect.width, rect.y);
        q[3].position = Vector3f(left, bottom, 0);
        q[3].uv0 = Vector2f(rect.x, rect.y);
        for (int v = 0; v < 4; ++v)
            q[v].color = color;
        m_VertexWrite += 4;
        AppendQuadIndices(format.material);

        const float lineHeight = LineHeightForSize(TruncateTextFloatToInt(size));
        if (lineHeight > m_LineHeight)
            m_LineHeight = size;
        m_CharLineHeights.push_back(lineHeight);
        m_Advances[m_CharIndex] = width;
        // The first item after whitespace starts a new word. WordWrap uses the two stored values
        // to tell what moves and by how far.
        if (m_PendingWhitespace != 0)
        {
            m_PendingWhitespace = 0;
            m_WordStart = m_CharIndex;
            m_WordStartX = m_Pen.x;
        }
        // A width of 0 or less turns wrapping off. The test comes before the widths are added:
        // WordWrap resets the pen and m_LineWidth for the new line, and this item's width is then
        // added there.
        if (m_Extents.x > 0.0F && m_Extents.x < m_Pen.x + width && !WordWrap())
            return false;
        m_WordWidth += width;
        m_LineWidth += width;
        m_Pen.x += width;
        // The next character is kerned against 0, not against the character before the image.
        m_PrevChar = 0;
        return true;
    }

    bool NativeTextGenerator::InsertCharacter(TextUnit ch)
    {
        const TextFormat& format = m_FormatStack.Current();
        Rectf vert, uv;
        bool flipped = false;
        float rawAdvance = 0.0F;
        if (const Font::CharacterInfo* glyph = m_Font->FindGlyphWithoutOverride(ch, format.size, unsigned(format.style)))
        {
            vert = glyph->vert;
            uv = glyph->uv;
            flipped = glyph->flipped;
            rawAdvance = glyph->advance * m_Font->m_Tracking;
        }
        else
        {
            m_Font->GetCharacterRenderInfo(ch, format.size, unsigned(format.style), vert, uv, flipped);
            rawAdvance = m_Font->GetCharacterAdvance(ch, format.size, unsigned(format.style));
        }
        const float advance = Snap(rawAdvance);
        m_Advances[m_CharIndex] = advance;
        // A glyph without width takes its advance as width and gets no height, so it draws nothing
        // but still has a right edge that FixLineHorizontalOffset can read.
        if (vert.width == 0.0F)
        {
            vert.width = advance;
            vert.height = 0.0F;
        }
        // The sign changes because glyph rectangles have y upwards: y 12 with height -12 gives top
        // -12 and bottom 0.
        float left = vert.x, right = vert.x + vert.width, top = -vert.y, bottom = -(vert.y + vert.height);
        if (m_PixelCorrect)
        {
            top = Snap(-vert.y);
            bottom = std::floor(0.5F - (vert.y + vert.height) * m_LayoutPixelScale) / m_LayoutPixelScale;
            left = Snap(vert.x);
            right = Snap(vert.x + vert.width);
        }

        const Font::KerningValues& kerning = m_Font->m_KerningValues;
        if (!kerning.empty() && m_PrevChar != -1)
        {
            const Font::KerningPair key(std::uint16_t(m_PrevChar & 0xFFFF), ch);
            // A binary search, so the font's kerning list must be sorted by pair.
            Font::KerningValues::const_iterator it = std::lower_bound(
                kerning.begin(), kerning.end(), key,
                [](const std::pair<Font::KerningPair, float>& entry, const Font::KerningPair& k) { return entry.first < k; });
            if (it != kerning.end() && it->first == key)
            {
                float amount = it->second;
                // Kerning is scaled to the current size: -1 at font size 16 becomes -2 at size 32.
                if (m_FontSizePixels != 0 && m_Font->m_FontSize != 0)
                    amount *= float(format.size) / float(m_Font->m_FontSize);
                amount = Snap(amount);
                // Applied before the quad is placed, so the glyph itself moves. Its cursor
                // position was stored earlier by ProcessString and stays unkerned.
                m_Pen.x += amount;
                m_LineWidth += amount;
                m_WordWidth += amount;
            }
        }

        const float px = m_Pen.x, py = m_Pen.y;
        UI::UIVertex* q = m_VertexWrite;
        q[0].position = Vector3f(px + left, py + top, 0);
        q[1].position = Vector3f(px + right, py + top, 0);
        q[2].position = Vector3f(px + right, py + bottom, 0);
        q[3].position = Vector3f(px + left, py + bottom, 0);
        q[1].uv0 = Vector2f(uv.x + uv.width, uv.y + uv.height);
        q[3].uv0 = Vector2f(uv.x, uv.y);
        // Corners 1 and 3 are the same in both cases. For a flipped glyph corners 0 and 2 trade
        // their uv, which reads it transposed from the texture.
        if (!flipped)
        {
            q[0].uv0 = Vector2f(uv.x, uv.y + uv.height);
            q[2].uv0 = Vector2f(uv.x + uv.width, uv.y);
        }
        else
        {
            q[0].uv0 = Vector2f(uv.x + uv.width, uv.y);
            q[2].uv0 = Vector2f(uv.x, uv.y + uv.height);
        }
        const ColorRGBA32 color = VertexColor(format.color, true);
        for (int v = 0; v < 4; ++v)
            q[v].color = color;
        m_VertexWrite += 4;
        AppendQuadIndices(format.material);

        if (m_CharLineHeights[size_t(m_CharIndex)] > m_LineHeight)
            m_LineHeight = m_CharLineHeights[size_t(m_CharIndex)];
        if (m_PendingWhitespace != 0)
        {
            m_PendingWhitespace = 0;
            m_WordStart = m_CharIndex;
            m_WordStartX = m_Pen.x;
        }
        // An exact fit stays on the line: with a width of 100 and an advance of 8, a pen at 92
        // does not wrap and one at 93 does.
        if (m_Extents.x > 0.0F && m_Extents.x < m_Pen.x + advance && !WordWrap())
            return false;
        m_WordWidth += advance;
        m_Pen.x += advance;
        m_LineWidth += advance;
        m_PrevChar = ch;
        return true;
    }

    void NativeTextGenerator::InsertSpace()
    {
        const TextFormat& format = m_FormatStack.Current();
        const Font::CharacterInfo* glyph = m_Font->FindGlyphWithoutOverride(' ', format.size, unsigned(format.style));
        const float advance = Snap(glyph != nullptr ? glyph->advance * m_Font->m_Tracking
                                                    : m_Font->GetCharacterAdvance(' ', format.size, unsigned(format.style)));
        UI::UIVertex* q = m_VertexWrite;
        q[0].position = Vector3f(m_Pen.x, m_Pen.y, 0);
        q[3].position = q[0].position;
        q[1].position = Vector3f(m_Pen.x + advance, m_Pen.y, 0);
        q[2].position = q[1].position;
        m_VertexWrite += 4;
        m_Advances[m_CharIndex] = advance;
        // Just the first space of a run records the end of the word, so trailing spaces are left
        // out when the line is aligned.
        if (m_PendingWhitespace == 0)
            m_LastWordEnd = m_CharIndex - 1;
        ++m_PendingWhitespace;
        // There is no wrap test here: spaces may run past the width, and the next visible
        // character wraps instead.
        m_LineWidth += advance;
        m_WordWidth = 0.0F;
        m_Pen.x += advance;
    }

    bool NativeTextGenerator::InsertTab()
    {
        if (m_PendingWhitespace == 0)
            m_LastWordEnd = m_CharIndex;
        ++m_PendingWhitespace;
        float stop = 0.0F;
        if (m_TabWidth > 0)
        {
            // The next stop lies strictly beyond the pen: with a tab width of 22, x = 22 and x =
            // 30 both go to 44.
            const float n = std::floor(m_Pen.x / float(m_TabWidth)) + 1.0F;
            stop = float(m_TabWidth) * n;
        }
        m_Pen.x = Snap(stop);
        m_LineWidth = m_Pen.x;
        WriteDegenerateQuad();
        m_WordWidth = 0.0F;
        if (m_TabWidth > 0 && m_Extents.x > 0.0F && m_Extents.x < stop)
            return WordWrap();
        return true;
    }

    void NativeTextGenerator::MoveQuadsDown(int first, int last, float lineHeight)
    {
        // Must run once per line, when its height is final, because the ascent is added to the
        // existing y. Cursor positions are not touched, so their y stays at the top of the line.
        const float ascent = AscentFor(lineHeight);
        for (int i = first; i <= last; ++i)
        {
            UI::UIVertex* q = Quad(i);
            for (int v = 0; v < 4; ++v)
                q[v].position.y += ascent;
        }
    }

    bool NativeTextGenerator::InsertLineBreak()
    {
        // Written first so that Quad(m_CharIndex) exists for the two calls below, which include
        // the break's slot.
        WriteDegenerateQuad();
        m_Advances[m_CharIndex] = 0.0F;
        // The line is measured without the break but shifted with it, so the break's cursor
        // position follows the text. On an empty line last is below first and nothing is shifted.
        FixLineHorizontalOffset(m_LineStart, m_CharIndex - 1, m_CharIndex);
        MoveQuadsDown(m_LineStart, m_CharIndex, m_LineHeight);
        UILineInfo line = {m_LineStart, TruncateTextFloatToInt(m_LineHeight), m_Pen.y};
        m_Lines.push_back(line);
        m_MaxLineWidth = std::max(m_MaxLineWidth, m_LineWidth);
        // The extra spacing is not part of the test, as it lies below the line. With line height
        // 20 and 50 units of room, lines at 0 and 20 pass; one at 40 would need 60 and is cut.
        if (m_Pen.y + Snap(m_LineHeight) <= m_Extents.y || m_KeepOverflowingLines)
        {
            m_Pen.y += Snap(m_LineHeight) + Snap(m_ExtraLineSpacing);
            m_LineHeight = m_BaseLineHeight;
            m_Pen.x = 0.0F;
            m_LineWidth = 0.0F;
            m_PendingWhitespace = 0;
            // Word and line start at the same slot, which WordWrap takes to mean that no earlier
            // word is on the line.
            m_LastWordEnd = m_WordStart = m_LineStart = m_CharIndex + 1;
            return true;
        }
        CutAt(m_LineStart);
        return false;
    }

    bool NativeTextGenerator::WordWrap()
    {
        if (m_WordStart == m_LineStart)
        {
            // One word fills the line: break it before the overflowing character.
            m_WordStart = m_CharIndex;
            m_WordWidth = 0.0F;
            m_WordStartX = m_Pen.x;
            m_LastWordEnd = m_CharIndex - 1;
            // Splitting a word counts as not fitting, even when there is room for all the lines.
            m_Fits = false;
        }
        // m_LineHeight may already include the word that is about to move, so both heights are
        // taken anew from the slots: h for the line that stays and m_LineHeight for the new one,
        // with the base height as its minimum.
        float h = m_CharLineHeights[size_t(m_LineStart)];
        for (int i = m_LineStart; i < m_WordStart; ++i)
            h = std::max(h, m_CharLineHeights[size_t(i)]);
        m_LineHeight = m_BaseLineHeight;
        for (int i = m_WordStart; i <= m_CharIndex && size_t(i) < m_CharLineHeights.size(); ++i)
            m_LineHeight = std::max(m_LineHeight, m_CharLineHeights[size_t(i)]);

        MoveQuadsDown(m_LineStart, m_WordStart - 1, h);
        UILineInfo line = {m_LineStart, TruncateTextFloatToInt(h), m_Pen.y};
        m_Lines.push_back(line);
        // The line is measured up to its last word, but the whitespace before the moved word is
        // shifted with it.
        FixLineHorizontalOffset(m_LineStart, m_LastWordEnd, m_WordStart - 1);
        m_MaxLineWidth = std::max(m_MaxLineWidth, m_WordStartX);

        const float step = Snap(h) + Snap(m_ExtraLineSpacing);
        m_Pen.y += step;
        bool move = true;
        // Tests the line the word moves to. Without room the text is cut before that word, or
        // continues below the box if overflowing lines are kept; m_Fits is false either way.
        if (!(m_Pen.y + Snap(m_LineHeight) <= m_Extents.y))
        {
            m_Fits = false;
            move = m_KeepOverflowingLines;
        }
        if (!move)
        {
            CutAt(m_WordStart);
            return false;
        }
        // Moves the word to the start of the new line: with m_WordStartX 80 and step 20, a
        // character at (95, 0) goes to (15, 20). The callers advance m_VertexWrite before they
        // wrap, so the current quad moves too. The ascent is added later, when the new line ends.
        for (int i = m_WordStart; i <= m_CharIndex && i <= m_CharCount; ++i)
        {
            // The current character's quad is not written yet.
            if (Quad(i) < m_VertexWrite)
            {
                UI::UIVertex* q = Quad(i);
                for (int v = 0; v < 4; ++v)
                {
                    q[v].position.x -= m_WordStartX;
                    q[v].position.y += step;
                }
            }
            m_CursorPositions[i].x -= m_WordStartX;
            m_CursorPositions[i].y += step;
        }
        // Pen and line width leave out the current item here; InsertCharacter and InsertImage add
        // it after the return.
        m_Pen.x -= m_WordStartX;
        m_LineWidth = m_WordWidth;
        m_LineStart = m_LastWordEnd = m_WordStart;
        m_WordStartX = 0.0F;
        return true;
    }

    void NativeTextGenerator::CutAt(int index)
    {
        // The index is the first slot dropped. One quad more than the kept characters remains, as
        // uncut text also has one for its final break.
        m_VertexWrite = m_VertexBase + 4 * (index + 1);
        m_CursorPositions.resize_initialized(size_t(index), Vector2f(0, 0));
        m_Advances.resize_initialized(size_t(index), 0.0F);
        m_CharLineHeights.resize_initialized(size_t(index), 0.0F);
    }

    void NativeTextGenerator::FixLineHorizontalOffset(int first, int last, int end)
    {
        if (last < first)
            return;
        float x0, x1;
        if (m_UseGlyphExtents)
        {
            // Corner 0 is on the left edge of a quad and corner 1 on the right edge.
            x0 = Quad(first)[0].position.x;
            x1 = Quad(last)[1].position.x;
        }
        else
        {
            x0 = m_CursorPositions[first].x;
            x1 = m_CursorPositions[last].x + m_Advances[last];
        }
        float shift;
        switch (m_Alignment)
        {
            // Lines are aligned around x = 0: one from 0 to 40 ends at 0 to 40, -20 to 20 or -40
            // to 0. Another alignment value leaves it in place.
            case kLeft: shift = x0; break;
            case kCenter: shift = (x0 + x1) * 0.5F; break;
            case kRight: shift = x1; break;
            default: return;
        }
        shift = Snap(shift);
        for (int i = first; i <= end; ++i)
        {
            if (Quad(i) < m_VertexWrite)
            {
                UI::UIVertex* q = Quad(i);
                for (int v = 0; v < 4; ++v)
                    q[v].position.x -= shift;
            }
            m_CursorPositions[i].x -= shift;
        }
    }

    Rectf NativeTextGenerator::GetBounds() const
    {
        // The pen stands one extra spacing below the last kept line: two lines of 20 with an extra
        // 10 leave it at 60, so the height is 50.
        const float height = m_Pen.y - Snap(m_ExtraLineSpacing);
        const float w = Snap(m_MaxLineWidth);
        // The left edge follows the shifts of FixLineHorizontalOffset: a width of 40 starts at 0,
        // -20 or -40.
        switch (m_Alignment)
        {
            case kLeft: return Rectf(0.0F, 0.0F, w, height);
            case kCenter: return Rectf(-Snap(m_MaxLineWidth * 0.5F), 0.0F, w, height);
            case kRight: return Rectf(-w, 0.0F, std::fabs(w), height);
            default: return Rectf(0.0F, 0.0F, 0.0F, height);
        }
    }

    void NativeTextGenerator::OffsetCharacters(Vector2f offset, UI::UIVertex* vertices, Vector2f* cursorPositions,
                                               int count)
    {
        // The count is in characters, so vertices must hold 4 * count entries. cursorPositions may
        // be null; the entry after the last character moves only if the caller counts it.
        for (int i = 0; i < 4 * count; ++i)
        {
            vertices[i].position.x += offset.x;
            vertices[i].position.y += offset.y;
        }
        if (cursorPositions != nullptr)
        {
            for (int i = 0; i < count; ++i)
            {
                cursorPositions[i].x += offset.x;
                cursorPositions[i].y += offset.y;
            }
        }
    }
}
