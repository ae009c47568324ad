#pragma once
// The running application as a bundle. Its path A: the folder X when the
// executable lies in X/Contents/MacOS/ (bundle layout), else the
// executable's own path, so that the folder holding A is the executable's.
#include "Platform/Foundation/Bundle.h"
#include <string>

namespace MainBundle
{
    // Computed on the first call and kept for the run.
    const Bundle& Get();
    // The running executable's resolved path; empty when it cannot be read.
    const std::string& GetExecutablePath();
    // The path that stands for the executable's, before the first Get(): a
    // launcher's that started this process in its place.
    void SetExecutablePath(const std::string& path);
    // A for an executable at the given path.
    std::string ApplicationPathForExecutable(const std::string& executablePath);
}
