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

void RegisterClass_CGProgram()
{
    RegisterInitializeClassCallback(CGProgram::kClassID, &CGProgram::RegisterClass, nullptr, nullptr, nullptr);
}

void CGProgram::SetCGProgram(const std::string& text)
{
    m_CGProgram.assign(text.data(), text.size());
    const std::string name = GetLastPathNameComponent(text);
    m_CGProgramName.assign(name.data(), name.size());
}
