/*
 * Stores a program text in a text asset and derives the asset's script class name from that same
 * text, with SetCGProgram replacing both strings together so the name follows the text.
 */
#include "Runtime/Shaders/ShaderSupportScripts.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Utilities/PathNameUtility.h"

CGProgram::CGProgram(MemLabelId label, ObjectCreationMode mode) : TextAsset(label, mode) {}

CGProgram::~CGProgram()
{
    ThreadedCleanup();
}

void CGProgram::RegisterClass()
{
    RegisterObjectClass<CGProgram>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION(CGProgram)

void CGProgram::SetCGProgram(const std::string& text)
{
    m_CGProgram.assign(text.data(), text.size());
    const std::string name = GetLastPathNameComponent(text);
    m_CGProgramName.assign(name.data(), name.size());
}
