#pragma once
// Checks of the game's files that a start makes before and after loading
// its first scene: what would otherwise leave a player running with nothing
// to show. Each gives the one line that names the file and what is wrong
// with it, or empty when nothing is. The data folder is the file system's
// current directory by then, so files inside the data archive count.
#include <string>

// What the disk says of a file of the data folder, worded to follow "The
// file '<folder>/<file>' ..." (missing, a folder, a loop, the system's reason
// it cannot be read); empty when it reads, or when the data archive holds it.
std::string DescribeGameFileOnDisk(const std::string& dataFolder, const std::string& file);
// After the file's load: what the disk says, else where the serialized file
// reader found it damaged ("is damaged at offset N: ..."), with the data
// archive's entry when it is one; empty when neither.
std::string DescribeGameFileProblem(const std::string& dataFolder, const std::string& file);

// Before the first scene: scripts the global managers list with no
// "Managed" folder to load them from; the first scene's file "level0"
// missing, a folder, a loop or unreadable (every game has a first scene).
std::string FindFirstSceneFileFault(const std::string& dataFolder);
// After the first scene's load: the files of the data folder the scene
// refers to (its shared assets) that are missing or cannot be read.
std::string FindFirstSceneDependencyFault(const std::string& dataFolder);
// After a first scene that did not load: the line naming its file and why.
std::string DescribeFirstSceneLoadFault(const std::string& dataFolder);
// After the engine's start: the engine's own assembly, which every script
// needs, did not load (missing, empty, unreadable or not an assembly).
std::string FindEngineAssemblyFault(const std::string& dataFolder);
