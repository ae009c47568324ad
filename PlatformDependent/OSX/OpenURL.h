#pragma once
// Opens a URL with the user's default application for its scheme.
#include <string>

// True for a text that parses as a URL: a scheme (a letter, then letters,
// digits, "+", "-" or "."), a ":", and no control characters.
bool IsOpenableURL(const std::string& url);
// A text that is no URL opens nothing; nothing is reported back. The URL
// reaches the opener as one argument, never through a shell.
void OpenURL(const std::string& url);
