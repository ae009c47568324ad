/*
 * Decides whether the managed records that Graphics calls pass can be read through the native
 * structs. CheckGraphicsScriptLayouts compares both records and stores one verdict for each. The
 * two query functions return these verdicts and run the check themselves if none is stored yet.
 * The registered callbacks tie the verdicts to the loaded assemblies: one fills them in, the other
 * clears them so that an answer about an old assembly is not reused.
 */
#include "Runtime/Bindings/GraphicsScriptLayouts.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingStructLayout.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cstddef>

namespace
{
    // Unchecked is kept apart from differs so that a failed check is remembered. With a plain bool
    // each query would repeat the check and log the same error again.
    enum LayoutState
    {
        kLayoutUnchecked,
        kLayoutMatches,
        kLayoutDiffers
    };
    LayoutState s_DrawTextureLayout = kLayoutUnchecked;
    LayoutState s_RenderBufferLayout = kLayoutUnchecked;

    // Returns a final verdict, never kLayoutUnchecked. An empty description means the layouts
    // agree; otherwise it is logged together with what scripts lose by it.
    LayoutState CheckOne(MonoClass* klass, const char* managedName, const char* consequence, std::size_t nativeSize,
                         const ScriptingStructField* fields, std::size_t count)
    {
        // An assembly without the type has no caller that could pass it.
        if (klass == nullptr)
            return kLayoutDiffers;
        const std::string mismatch = DescribeScriptingStructMismatch(klass, nativeSize, fields, count);
        if (mismatch.empty())
            return kLayoutMatches;
        ErrorString(Format("The engine assembly's %s does not have the layout the engine reads: %s. %s", managedName,
                           mismatch.c_str(), consequence));
        return kLayoutDiffers;
    }

    MonoClass* EngineType(const char* name)
    {
        return OptionalType("NorvoEngine.dll", "NorvoEngine", name);
    }

    // Settles both records at once, so a query for either one also spares the other its lazy
    // check.
    void CheckLoadedLayouts()
    {
        CheckGraphicsScriptLayouts(EngineType("InternalDrawTextureArguments"), EngineType("RenderBuffer"));
    }

    void ForgetLayouts()
    {
        s_DrawTextureLayout = kLayoutUnchecked;
        s_RenderBufferLayout = kLayoutUnchecked;
    }
}

void RegisterGraphicsScriptLayoutCheck()
{
    // Guards against a second registration, which would add the same pair of callbacks again.
    static bool s_Registered = false;
    if (s_Registered)
        return;
    s_Registered = true;
    SetupModuleScriptingClasses(&CheckLoadedLayouts, &ForgetLayouts);
}

void CheckGraphicsScriptLayouts(MonoClass* drawTextureArguments, MonoClass* renderBuffer)
{
    // Each row pairs the managed field's name with the native member that reads it. The two names
    // may differ, as "mat" and material do. A field added to the struct needs a row here, or its
    // offset goes unchecked.
    const ScriptingStructField drawTexture[] = {
        SCRIPTING_STRUCT_FIELD(GraphicsDrawTextureArguments, "screenRect", screenRect),
        SCRIPTING_STRUCT_FIELD(GraphicsDrawTextureArguments, "texture", texture),
        SCRIPTING_STRUCT_FIELD(GraphicsDrawTextureArguments, "sourceRect", sourceRect),
        SCRIPTING_STRUCT_FIELD(GraphicsDrawTextureArguments, "leftBorder", leftBorder),
        SCRIPTING_STRUCT_FIELD(GraphicsDrawTextureArguments, "rightBorder", rightBorder),
        SCRIPTING_STRUCT_FIELD(GraphicsDrawTextureArguments, "topBorder", topBorder),
        SCRIPTING_STRUCT_FIELD(GraphicsDrawTextureArguments, "bottomBorder", bottomBorder),
        SCRIPTING_STRUCT_FIELD(GraphicsDrawTextureArguments, "color", color),
        SCRIPTING_STRUCT_FIELD(GraphicsDrawTextureArguments, "mat", material)};
    const ScriptingStructField buffer[] = {
        SCRIPTING_STRUCT_FIELD(ScriptingRenderBuffer, "m_RenderTextureInstanceID", renderTextureInstanceID),
        SCRIPTING_STRUCT_FIELD(ScriptingRenderBuffer, "m_BufferPtr", surface)};
    // Both verdicts are replaced on every call, so a later check with the right types undoes an
    // earlier refusal.
    s_DrawTextureLayout = CheckOne(drawTextureArguments, "InternalDrawTextureArguments", "Graphics.DrawTexture draws nothing.",
                                   sizeof(GraphicsDrawTextureArguments), drawTexture, sizeof(drawTexture) / sizeof(drawTexture[0]));
    s_RenderBufferLayout = CheckOne(renderBuffer, "RenderBuffer", "Render buffers from scripts are ignored.",
                                    sizeof(ScriptingRenderBuffer), buffer, sizeof(buffer) / sizeof(buffer[0]));
}

bool GraphicsDrawTextureLayoutMatches()
{
    // Covers a query that comes before the load callback has run. A missing type counts as
    // differing, so this branch is not taken again until the layouts are forgotten.
    if (s_DrawTextureLayout == kLayoutUnchecked)
        CheckLoadedLayouts();
    return s_DrawTextureLayout == kLayoutMatches;
}

bool GraphicsRenderBufferLayoutMatches()
{
    if (s_RenderBufferLayout == kLayoutUnchecked)
        CheckLoadedLayouts();
    return s_RenderBufferLayout == kLayoutMatches;
}
