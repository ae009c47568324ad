/*
 * Turns a script class into its identifier and an identifier back into a class. Going out, the
 * class is split into assembly, namespace and nested name, which are joined with colons; coming
 * back, the text is cut at its colons and the pieces are looked up under the assembly's file name.
 * Both colons are written even when the namespace is empty, and the cutting drops empty pieces, so
 * "Game::Foo" comes back as the two pieces "Game" and "Foo".
 */
#include "Runtime/Mono/ScriptClassIdentifier.h"

#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Utilities/Word.h"

#include <vector>

std::string BuildScriptClassId(const std::string& assemblyName, const std::string& nameSpace, const std::string& className)
{
    return Format("%s:%s:%s", assemblyName.c_str(), nameSpace.c_str(), className.c_str());
}

std::string BuildScriptClassId(MonoClass* klass)
{
    std::string assemblyName, nameSpace, className;
    GetScriptClassIdComponents(klass, assemblyName, nameSpace, className);
    return BuildScriptClassId(assemblyName, nameSpace, className);
}

void GetScriptClassIdComponents(MonoClass* klass, std::string& assemblyName, std::string& nameSpace, std::string& className)
{
    assemblyName = scripting_class_get_assemblyname(klass);
    // The runtime gives nested classes no namespace of their own: theirs is
    // the outermost declaring class's.
    MonoClass* outermost = klass;
    while (MonoClass* declaring = scripting_class_get_declaring_type(outermost))
        outermost = declaring;
    nameSpace = scripting_class_get_namespace(outermost);
    // The helper only appends, so text left in the caller's string would end up in front of the
    // name.
    className.clear();
    AppendNestedClassName(klass, className);
}

void AppendNestedClassName(MonoClass* klass, std::string& name)
{
    if (MonoClass* declaring = scripting_class_get_declaring_type(klass))
    {
        // Recursing first puts the outermost name in front: Inner declared in Outer gives "Outer",
        // then "+", then "Inner".
        AppendNestedClassName(declaring, name);
        name += "+";
    }
    name += scripting_class_get_name(klass);
}

void GetScriptClassIdComponents(const NorvoStr& identifier, NorvoStr& assemblyName, NorvoStr& nameSpace, NorvoStr& className)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    // At start equal to the size no piece is added and start moves one past it, which ends the
    // loop.
    while (start <= identifier.size())
    {
        size_t end = identifier.find(':', start);
        if (end == NorvoStr::npos)
            end = identifier.size();
        if (end > start)
            pieces.emplace_back(identifier.data() + start, end - start);
        start = end + 1;
    }
    // Only colons: no pieces, nothing to set.
    if (pieces.empty())
        return;
    assemblyName = pieces[0];
    // With one piece, or four and more, the namespace and class keep what the caller passed in.
    if (pieces.size() == 3)
    {
        nameSpace = pieces[1];
        className = pieces[2];
    }
    else if (pieces.size() == 2)
    {
        nameSpace.clear();
        className = pieces[1];
    }
}

MonoClass* GetClassFromScriptClassId(const NorvoStr& identifier)
{
    if (identifier.empty())
        return nullptr;
    NorvoStr assemblyName, nameSpace, className;
    GetScriptClassIdComponents(identifier, assemblyName, nameSpace, className);
    if (assemblyName.empty())
        return nullptr;
    const std::string assemblyFile = std::string(assemblyName.c_str()) + ".dll";
    return scripting_class_from_fullname(assemblyFile.c_str(), nameSpace.c_str(), className.c_str());
}
