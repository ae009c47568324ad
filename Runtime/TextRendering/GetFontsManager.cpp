/*
 * Finds fonts on the host in two ways: by walking the font folders, and by asking fontconfig which
 * installed font covers one character. The folder and name lists are made on demand and dropped at
 * tear-down, so a look-up before set-up still works. Fontconfig's state has its own lock, is
 * loaded by the first character look-up and is reused until it is forgotten. Paths are copied out
 * to the caller, while the fallback names are handed out by reference and last only until
 * tear-down.
 */
#include "Runtime/TextRendering/GetFontsManager.h"

#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>

#include <fontconfig/fontconfig.h>

namespace TextRenderingPrivate
{
    namespace
    {
        std::unique_ptr<std::vector<std::string>> gFontDirs;
        std::unique_ptr<std::vector<std::string>> gFontFallbacks;
        std::string gSystemFontRootForTests;

        bool IsFontFileExtension(const std::string& path)
        {
            // Case is folded for ASCII letters only, so the locale plays no part: "A.TTF" gives
            // "ttf" and passes, while "b.ttf.bak" gives "bak" and does not.
            std::string extension = GetPathNameExtension(path);
            for (char& c : extension)
            {
                if (c >= 'A' && c <= 'Z')
                    c = char(c - 'A' + 'a');
            }
            return extension == "ttf" || extension == "ttc" || extension == "otf" || extension == "dfont";
        }

        void EnsureFontManagerLists()
        {
            if (gFontDirs == nullptr)
                gFontDirs = std::make_unique<std::vector<std::string>>();
            if (gFontFallbacks == nullptr)
                gFontFallbacks = std::make_unique<std::vector<std::string>>();
        }

        // Fontconfig's configuration and its sorted list, read once.
        struct SystemFallbacks
        {
            std::mutex lock;
            bool read = false;
            FcConfig* config = nullptr;
            FcFontSet* sorted = nullptr;
        };
        SystemFallbacks gSystemFallbacks;

        void ReadSystemFallbacks(SystemFallbacks& fallbacks)
        {
            // Set before the load is tried, so a failed load is logged once and not tried again at
            // every missing glyph.
            fallbacks.read = true;
            fallbacks.config = FcInitLoadConfigAndFonts();
            if (fallbacks.config == nullptr)
            {
                ErrorString("Fontconfig could not load its configuration; glyphs a font lacks are not looked for in "
                            "the system's fonts");
                return;
            }
            FcPattern* pattern = FcPatternCreate();
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
            // Both substitutions must run before the sort: the first applies the configured rules,
            // the second fills in defaults such as the language.
            FcConfigSubstitute(fallbacks.config, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            fallbacks.sorted = FcFontSort(fallbacks.config, pattern, FcTrue, nullptr, &result);
            // The sort does not take the pattern over, so it is freed here; the set and the
            // configuration stay until ForgetSystemFallbackFonts.
            FcPatternDestroy(pattern);
        }
    }

    namespace GetFontsManager
    {
        void StaticInitialize()
        {
            EnsureFontManagerLists();
        }

        void StaticDestroy()
        {
            gFontDirs.reset();
            gFontFallbacks.reset();
            ForgetSystemFallbackFonts();
        }

        void ForgetSystemFallbackFonts()
        {
            // The mutex is not recursive, so this must not be called with the lock already held.
            // Clearing the pointers below makes a second call free nothing.
            std::lock_guard<std::mutex> guard(gSystemFallbacks.lock);
            if (gSystemFallbacks.sorted != nullptr)
                FcFontSetDestroy(gSystemFallbacks.sorted);
            if (gSystemFallbacks.config != nullptr)
                FcConfigDestroy(gSystemFallbacks.config);
            gSystemFallbacks.sorted = nullptr;
            gSystemFallbacks.config = nullptr;
            gSystemFallbacks.read = false;
        }

        void SetSystemFontRootForTests(const std::string& root)
        {
            gSystemFontRootForTests = root;
        }
    }

    const std::vector<std::string>& GetFallbacks()
    {
        EnsureFontManagerLists();
        if (gFontFallbacks->empty())
        {
            *gFontFallbacks = {"Arial", "Arial Unicode MS", "Microsoft Sans Serif", "Microsoft YaHei", "Gulim", "MS Gothic",
                               "LastResort"};
        }
        return *gFontFallbacks;
    }

    void GetFontPaths(std::vector<std::string>& paths)
    {
        EnsureFontManagerLists();
        paths.clear();
        // Rebuilt on each call, so a changed HOME or test root takes effect at once.
        gFontDirs->clear();
        gFontDirs->push_back(gSystemFontRootForTests + "/usr/share/fonts");
        gFontDirs->push_back(gSystemFontRootForTests + "/usr/local/share/fonts");
        if (const char* home = std::getenv("HOME"))
        {
            gFontDirs->push_back(std::string(home) + "/.local/share/fonts");
            gFontDirs->push_back(std::string(home) + "/.fonts");
        }
        // Debian keeps its fonts in sub-folders per package, so each folder
        // is walked whole; one that cannot be read adds nothing.
        for (const std::string& dir : *gFontDirs)
        {
            // One set per folder keeps the folders in the order above; a single shared set would
            // mix their files by name.
            std::set<std::string> contents;
            GetDeepFolderContentsAtPath(dir, contents);
            for (const std::string& path : contents)
            {
                if (IsFontFileExtension(path))
                    paths.push_back(path);
            }
        }
    }

    // The output is written only on success; on false it keeps the caller's values.
    bool FindSystemFallbackFont(unsigned int character, SystemFontFile& found)
    {
        std::lock_guard<std::mutex> guard(gSystemFallbacks.lock);
        if (!gSystemFallbacks.read)
            ReadSystemFallbacks(gSystemFallbacks);
        // Stays null after a failed load, and the loop then ends at once with false.
        const FcFontSet* sorted = gSystemFallbacks.sorted;
        for (int i = 0; sorted != nullptr && i < sorted->nfont; ++i)
        {
            FcPattern* font = sorted->fonts[i];
            FcCharSet* covered = nullptr;
            FcBool scalable = FcFalse;
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetCharSet(font, FC_CHARSET, 0, &covered) != FcResultMatch ||
                !FcCharSetHasChar(covered, character))
                continue;
            if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable)
                continue;
            if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || file == nullptr)
                continue;
            // A pattern without an index is taken as the file's first face.
            if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch)
                index = 0;
            // The string belongs to the pattern, so it is copied while the lock still keeps the
            // set alive.
            found.path = reinterpret_cast<const char*>(file);
            found.faceIndex = index;
            return true;
        }
        return false;
    }
}
