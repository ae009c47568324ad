#pragma once
// The text asset of a shader program include file: it only loads and
// resolves like other text assets, and names itself after the last path
// component of its program text.
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Utilities/NorvoStr.h"
#include <string>

class CGProgram : public TextAsset
{
    DECLARE_OBJECT_CLASS(CGProgram, TextAsset, 109)
public:
    CGProgram(MemLabelId label, ObjectCreationMode mode);
    ~CGProgram() override;

    void SetCGProgram(const std::string& text);
    const NorvoStr& GetCGProgram() const { return m_CGProgram; }
    const NorvoStr& GetScriptClassName() const override { return m_CGProgramName; }
    void ThreadedCleanup() {}

private:
    NorvoStr m_CGProgram;
    NorvoStr m_CGProgramName;
};

void RegisterClass_CGProgram();
