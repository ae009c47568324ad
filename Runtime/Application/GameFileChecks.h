#pragma once
// Checks of the game's files that a start makes before and after loading
// its first scene: what would otherwise leave a player running with nothing
// to show. Each gives the one line that names the file and what is wrong
// with it, or empty when nothing is. The data folder is the file system's
// current directory by then, so files inside the data archive count.
#include <string>

// Before the first scene: scripts the global managers list with no
// "Managed" folder to load them from; the first scene's file "level0"
// missing, or a folder (every game has a first scene).
std::string FindFirstSceneFileFault(const std::string& dataFolder);
// After the first scene's load: the files of the data folder the scene
// refers to (its shared assets) that are missing or cannot be read.
std::string FindFirstSceneDependencyFault(const std::string& dataFolder);
