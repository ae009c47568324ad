#pragma once
// Where the operating system keeps its fonts, which files count as font
// files, and the family names tried when none of a font's own names has a
// glyph. Both lists live between the font class's set-up and tear-down.
#include <string>
#include <vector>

namespace TextRenderingPrivate
{
    namespace GetFontsManager
    {
        void StaticInitialize();
        void StaticDestroy();
        // Tests only: a folder put before the absolute system folders, so a
        // fake tree stands in for /usr/share/fonts and /usr/local/share/fonts.
        // Empty restores the real folders.
        void SetSystemFontRootForTests(const std::string& root);
    }

    // "Arial", "Arial Unicode MS", ... filled on first use and kept.
    const std::vector<std::string>& GetFallbacks();
    // Full paths of every font file below the font folders: the system's,
    // the local administrator's, then the user's, each sorted byte-wise.
    void GetFontPaths(std::vector<std::string>& paths);
}
