#include "Runtime/Misc/ScriptingStringToProperty.h"

#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"

#include <string>

int ScriptingStringToProperty(const ICallString& name)
{
    if (name.IsNull())
        return -1;
    Prismal::FastPropertyName property;
    // Names are nearly always short ASCII: converted on the stack, no allocation.
    const int length = name.Length();
    char ascii[256];
    if (length < int(sizeof(ascii)) && FastTestAndConvertUtf16ToAscii(ascii, name.GetRawCharBuffer(), size_t(length)))
    {
        ascii[length] = '\0';
        property.Init(ascii);
        return property.index;
    }
    const std::string utf8 = name.AsUTF8();
    property.Init(utf8.c_str());
    return property.index;
}
