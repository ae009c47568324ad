#pragma once
// Renames that hold for a class and every class derived from it.

// Registers the rename in the global table under the name of every
// registered non-abstract class derived from typeName (the class itself
// when it is not abstract).
void RegisterAllowNameConversionInDerivedTypes(const char* typeName, const char* oldName, const char* newName);
