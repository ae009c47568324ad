// Text layout of a 16,000-character wrapped paragraph with a warm static
// font, against a plain loop writing the same 4 UIVertex per character from
// an advance table (the floor any layout pays to emit its quads); and a text
// mesh cache hit against the layout it saves. Targets: layout within 4x of
// the plain loop (ratio >= 0.25), a cache hit at least 20x faster.
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/RoundComparison.h"
#include "Runtime/BaseClasses/ClassRegistration/ObjectModelStartup.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/testing/FontTestBuilder.h"
#include "Runtime/TextRendering/TextGenerator.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <cfloat>
#include <cstdio>
#include <vector>

using namespace TextRenderingPrivate;

namespace
{
    const int kParagraphLength = 16000;
    const float kWrapWidth = 600.0F;

    std::vector<TextUnit> MakeParagraph()
    {
        std::vector<TextUnit> text;
        // A fixed start value gives the same paragraph on each run.
        unsigned state = 12345;
        while (int(text.size()) < kParagraphLength)
        {
            state = state * 1103515245u + 12345u;
            // Word lengths run from 3 to 8. The higher bits are used because the low bits of such
            // a generator repeat after short periods.
            const int word = 3 + int((state >> 16) % 6);
            // The letters of a word come from one state, shifted by 3 to 10 bits. The length is
            // tested here and again before the space, so the text ends at exactly 16,000 units,
            // even in the middle of a word.
            for (int i = 0; i < word && int(text.size()) < kParagraphLength; ++i)
                text.push_back(TextUnit('a' + (state >> (i + 3)) % 26));
            if (int(text.size()) < kParagraphLength)
                text.push_back(' ');
        }
        return text;
    }

    // Writes into the caller's vertices, so the array can be reused between runs, and returns the
    // vertex count as a result for the caller to consume.
    int LayOut(Font& font, const std::vector<TextUnit>& text, NativeTextGenerator::Vertices& vertices)
    {
        // FLT_MAX leaves the height unlimited, so just the width restricts the layout.
        NativeTextGenerator layout(text.data(), int(text.size()), &font, ColorRGBA32(255, 255, 255, 255), 0, 1.0F,
                                   Vector2f(kWrapWidth, FLT_MAX), false, 0, 1.0F, kLeft, 4, true, 1.0F, 1.0F, true, false,
                                   false, &vertices);
        layout.Setup();
        layout.ProcessString();
        return layout.GetVertexCount();
    }
}

int main()
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    InitializeObjectModel();
    {
        Font* font = CreateObjectFromCode<Font>(kAwakeCreatedByCode);
        FontTestBuilder::FillFixtureFont(*font);
        const std::vector<TextUnit> text = MakeParagraph();

        NativeTextGenerator::Vertices vertices(kMemTempAlloc);
        // Four vertices per character and room for one character more: 4 * 16,001 = 64,004. The
        // array is sized once, outside the timed runs.
        vertices.resize_initialized(4 * (text.size() + 1), UI::UIVertex());
        std::vector<UI::UIVertex> plain(4 * (text.size() + 1));
        // Looked up directly by character. Entries from 256 up stay zero, which is enough for a
        // text made of a to z and spaces.
        float advances[65536] = {};
        for (int code = 0; code < 256; ++code)
            advances[code] = font->GetCharacterAdvance(unsigned(code), 0, 0);

        // Being volatile, it forces the results to be computed and stored, so the compiler cannot
        // drop the work as unused.
        volatile int sink = 0;
        BenchCandidate ours{[&] { sink = sink + LayOut(*font, text, vertices); }};
        BenchCandidate peer{[&] {
            float x = 0.0F, y = 0.0F;
            UI::UIVertex* v = plain.data();
            const ColorRGBA32 white(255, 255, 255, 255);
            for (TextUnit ch : text)
            {
                const float advance = advances[ch];
                // Breaks at any character, with no regard for words: at x = 595 an advance of 10
                // would reach 605, so the quad starts a new line at x = 0, 10 units further on in
                // y.
                if (x + advance > kWrapWidth)
                {
                    x = 0.0F;
                    y += 10.0F;
                }
                v[0].position = Vector3f(x, y, 0);
                v[1].position = Vector3f(x + advance, y, 0);
                v[2].position = Vector3f(x + advance, y + 10.0F, 0);
                v[3].position = Vector3f(x, y + 10.0F, 0);
                for (int k = 0; k < 4; ++k)
                {
                    v[k].color = white;
                    v[k].uv0 = Vector2f(float(k & 1), float(k >> 1));
                }
                v += 4;
                x += advance;
            }
            sink = sink + int(v - plain.data());
        }};
        // One untimed run each, so first-use costs stay out of the measured rounds.
        ours.run();
        peer.run();
        MeasureRounds(9, ours, peer);
        ReportRounds("text-layout", ours, "plain-quad-loop", peer);

        // A hit compares the settings and the text; a miss would lay it out.
        TextMeshGenerator::Get(text.data(), int(text.size()), font, kUpperLeft, kLeft, kWrapWidth, 4.0F, 1.0F, false, true,
                               ColorRGBA32(255, 255, 255, 255), 1.0F, 0, 0);
        // Repeated because one hit is short; the total is divided by the same number below.
        const int kHits = 200;
        BenchCandidate hit{[&] {
            for (int i = 0; i < kHits; ++i)
                sink = sink + (TextMeshGenerator::Get(text.data(), int(text.size()), font, kUpperLeft, kLeft, kWrapWidth, 4.0F,
                                                      1.0F, false, true, ColorRGBA32(255, 255, 255, 255), 1.0F, 0, 0) != nullptr);
        }};
        BenchCandidate layout{[&] { sink = sink + LayOut(*font, text, vertices); }};
        MeasureRounds(9, hit, layout);
        BenchRounds rounds;
        // Pairs the rounds by index and stops at the shorter list. The hit side is scaled to a
        // single call: a 1 ms round becomes 0.005 ms, set against one whole layout.
        for (size_t i = 0; i < hit.roundMs.size() && i < layout.roundMs.size(); ++i)
            rounds.Add(hit.roundMs[i] / kHits, layout.roundMs[i]);
        PrintBenchRounds("text-cache-hit", BenchSense::kLowerIsBetter, "ms", rounds, "layout");

        // The cache is emptied while the font its entries were made with still exists.
        TextMeshGenerator::Flush();
        DestroySingleObject(font);
    }
    CleanupObjectModel();
    return 0;
}
