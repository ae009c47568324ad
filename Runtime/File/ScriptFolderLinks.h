#pragma once
// Folder paths as scripts get them. The script runtime holds a path as text
// made from UTF-8: a folder whose name is other bytes reaches scripts as "",
// and a current directory of such a name stops the runtime in its
// conversion. Such folders are reached through links in a folder of this
// process's own (mode 0700, under XDG_RUNTIME_DIR, else the user's folder in
// /tmp; removed at the exit), named in UTF-8: each byte outside a UTF-8
// sequence read as Latin-1 ("caf\xE9" is "café").
#include <string>

// The path itself when it is UTF-8; else the same place through a link to
// its deepest folder whose name is not UTF-8, or through the stand-in of the
// folder entered below. "" when no link can be made.
std::string FolderPathForScripts(const std::string& path);

// Makes the folder current. A folder whose path is not UTF-8 is entered
// through a stand-in, a folder of links to each of its entries, since the
// system names the current directory by its real path. False when the
// folder cannot be entered.
bool EnterFolderForScripts(const std::string& folder);

// A file name as a link's name: itself when UTF-8, else each byte outside a
// UTF-8 sequence read as Latin-1.
std::string LinkNameFor(const std::string& name);

// The folder holding the links, "" until one is made.
std::string GetScriptFolderLinksPath();
