#pragma once
// HTML colour strings: "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" in either
// letter case, or one of a small table of colour names.
#include "Runtime/Math/Color.h"

const int kFormattingHTMLColorCount = 22;
extern const char* const kFormattingHTMLColorStrings[kFormattingHTMLColorCount];
extern const ColorRGBA32 kFormattingHTMLColorValues[kFormattingHTMLColorCount];

// out is opaque white whenever the text is not understood (null included).
bool TryParseHtmlColor(const char* text, ColorRGBA32& out);
