#pragma once
// Folder paths as scripts get them. The script runtime holds a path as text
// made from UTF-8: a folder whose name is other bytes reaches scripts garbled,
// and a current directory of such a name stops the runtime in its
// conversion. Such folders are reached through links in a folder of this
// process's own (mode 0700, under XDG_RUNTIME_DIR, else the user's folder in
// /tmp; removed at the exit), named in UTF-8: each byte outside a UTF-8
// sequence read as Latin-1 ("caf\xE9" is "café"). With the user's external
// encodings (MONO_EXTERNAL_ENCODINGS) the runtime opens a path in them and
// lists folders in UTF-8: a folder that encoding would name otherwise gets a
// link too, and each link a twin named as the runtime opens it.
#include <string>

// The path itself when the runtime opens it as it is; else the same place
// through a link to its deepest folder whose name needs one. "" when no link can be made.
std::string FolderPathForScripts(const std::string& path);

// The current directory as above (the system names it by its real path,
// whatever link it was entered through); "" with errno set when there is
// none or no link can be made.
std::string CurrentDirectoryForScripts();

// A file name as a link's name: itself when UTF-8, else each byte outside a
// UTF-8 sequence read as Latin-1.
std::string LinkNameFor(const std::string& name);

// The folder holding the links, "" until one is made.
std::string GetScriptFolderLinksPath();
