#pragma once
// What the scanner, the grammar and the parse driver share; nothing outside
// the parser includes it.
#include <cstddef>

namespace Prismal
{
    int GetParserLine();
}

// The scanner reads a private copy of the bytes (no terminator needed).
void SetupLexer(const char* text, size_t length);
// Frees every buffer of the scanner.
void TearDownLexer();
int yylex();
int yyparse();
// Adds "Parse error: <message>" as an error at the current line.
void yyerror(const char* message);

// Token text lives in the parse's string arena until an action releases it.
char* CopyParserString(const char* text, size_t length);
void ReleaseParserString(char* text);

// The grammar's own state between parses: the program slots of the pass being
// read and the sub-program skip flag. Reset empties them, destroying programs
// a stopped parse left behind.
void ResetParserGrammarState();
