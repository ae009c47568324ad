#include "Runtime/Scripting/TextAsset.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Misc/UTF8.h"
#include "Runtime/Scripting/ScriptingManager.h"

TextAsset::TextAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

TextAsset::~TextAsset()
{
    ThreadedCleanup();
}

void TextAsset::RegisterClass()
{
    RegisterObjectClass<TextAsset>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION(TextAsset)

bool TextAsset::SetScript(const NorvoStr& text, bool skipTextCheck)
{
    ObjectAllocationRootScope root(*this);
    m_Script = text;
    // Text that is not UTF-8 cannot become a managed string as it is; it
    // keeps its low bytes only, so script code can still read it. This
    // runtime replaces bad sequences instead of refusing them, so the bytes
    // are checked here rather than by making a string.
    if (!skipTextCheck && GetScriptingManagerPtr() != nullptr && !IsStringValidUTF8(text.data(), std::ptrdiff_t(text.size())))
    {
        m_Script.clear();
        for (char byte : text)
        {
            if (static_cast<unsigned char>(byte) <= 0x7E)
                m_Script.push_back(byte);
        }
    }
    return true;
}

const NorvoStr& TextAsset::GetScriptClassName() const
{
    static const NorvoStr kEmpty;
    return kEmpty;
}

template<class TransferFunction>
void TextAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Script, "m_Script", TransferMetaFlags(0x4000001));
    transfer.Transfer(m_PathName, "m_PathName", kMetaHidden);
}

IMPLEMENT_OBJECT_SERIALIZE(TextAsset)
