#pragma once
// A named asset holding one text (arbitrary bytes, normally UTF-8) and a path
// name. While the script manager exists a stored text is made fit to become
// a managed string. The base of script assets and shader assets.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Utilities/NorvoStr.h"

class TextAsset : public NamedObject
{
    DECLARE_OBJECT_CLASS(TextAsset, NamedObject, 49)
    DECLARE_OBJECT_SERIALIZE()
public:
    TextAsset(MemLabelId label, ObjectCreationMode mode);
    ~TextAsset() override;

    void AwakeFromLoad(AwakeFromLoadMode) override {}

    // Text that is not valid UTF-8 keeps only its bytes up to 0x7E unless the
    // check is skipped. Always true.
    virtual bool SetScript(const NorvoStr& text, bool skipTextCheck);
    virtual bool SetScript(const NorvoStr& text) { return SetScript(text, false); }
    // The shader asset stores its text unchecked.
    void SetScriptDontDirty(const NorvoStr& text) { m_Script = text; }
    const NorvoStr& GetScript() const { return m_Script; }
    // One shared empty string for plain text assets.
    virtual const NorvoStr& GetScriptClassName() const;

    const NorvoStr& GetPathName() const { return m_PathName; }
    void SetPathName(const NorvoStr& pathName) { m_PathName = pathName; }

    void ThreadedCleanup() {}

private:
    NorvoStr m_PathName;
    NorvoStr m_Script;
};

void RegisterClass_TextAsset();
