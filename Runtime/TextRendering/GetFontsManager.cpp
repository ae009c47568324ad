#include "Runtime/TextRendering/GetFontsManager.h"

#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include <cstdlib>
#include <memory>
#include <set>

namespace TextRenderingPrivate
{
    namespace
    {
        std::unique_ptr<std::vector<std::string>> gFontDirs;
        std::unique_ptr<std::vector<std::string>> gFontFallbacks;
        std::string gSystemFontRootForTests;

        bool IsFontFileExtension(const std::string& path)
        {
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
            std::set<std::string> contents;
            GetDeepFolderContentsAtPath(dir, contents);
            for (const std::string& path : contents)
            {
                if (IsFontFileExtension(path))
                    paths.push_back(path);
            }
        }
    }
}
