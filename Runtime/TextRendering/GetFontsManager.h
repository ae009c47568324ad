#pragma once
// Where the operating system keeps its fonts, which files count as font
// files, the family names tried when none of a font's own names has a
// glyph, and, past those, the system font fontconfig picks for the code
// point. The lists and fontconfig's font list live between the font class's
// set-up and tear-down; fontconfig is read on the first glyph that needs it.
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
        // Drops fontconfig's configuration and font list; the next look-up
        // reads them again (FONTCONFIG_FILE included).
        void ForgetSystemFallbackFonts();
    }

    // "Arial", "Arial Unicode MS", ... filled on first use and kept.
    const std::vector<std::string>& GetFallbacks();
    // Full paths of every font file below the font folders: the system's,
    // the local administrator's, then the user's, each sorted byte-wise.
    void GetFontPaths(std::vector<std::string>& paths);

    struct SystemFontFile
    {
        std::string path;
        int faceIndex = 0;
    };
    // The first scalable face of fontconfig's list for a sans-serif font in
    // the user's language (its sorted, trimmed list, so each face adds code
    // points) that covers the character; false when none does or fontconfig
    // cannot be read.
    bool FindSystemFallbackFont(unsigned int character, SystemFontFile& found);
}
