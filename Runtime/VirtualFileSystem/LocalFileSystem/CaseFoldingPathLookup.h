#pragma once
// Content is built for the Mac's disk, which ignores letter case: a player
// may ask for "Data/Level0" when the disk holds "data/level0". This disk is
// case-sensitive, so a path that names nothing as written is looked up again
// one component at a time, each missing component matched against its
// folder's entries with 'A' to 'Z' folded to 'a' to 'z' (no other byte is
// folded). Names that exist as written always win.
#include <string>

// The path unchanged when something exists there as written (or it cannot be
// examined for another reason than a missing entry). Otherwise the path with
// each missing component replaced by its folder's entry that matches it
// ignoring case, the first in byte order when several do; from the first
// component that matches nothing on, the rest is kept as given. A trailing
// '/' is kept; repeated '/' are not.
std::string LookUpPathIgnoringCase(const std::string& path);
