#pragma once
// The script classes of a game's assembly, read from its metadata without a
// script runtime: what a build makes a script asset for.
#include <string>
#include <vector>

struct AssemblyScriptClass
{
    std::string nameSpace;
    std::string name;
    // Else a behaviour.
    bool scriptableObject = false;
};

// Every top-level, non-generic class of the game's assembly that derives,
// through the game's own classes and the engine assembly's, from the
// engine's MonoBehaviour or ScriptableObject, in the assembly's order. False,
// with what is wrong, when either file is no assembly it can read.
bool ListAssemblyScriptClasses(const std::string& gameAssembly, const std::string& engineAssembly,
                               std::vector<AssemblyScriptClass>& classes, std::string& error);
