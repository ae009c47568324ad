// The internal calls of TextGenerator: the script object owns its native
// generator through its pointer field; results reach scripts as raw copies
// of the vertex, character and line records.
#include "Runtime/Bindings/LoadingBindingsUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingList.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/ScriptingTextGenerator.h"
#include "Runtime/TextRendering/TextBindingsSupport.h"
#include "Runtime/TextRendering/TextRenderingBindings.h"
#include <algorithm>
#include <cstring>

using namespace bindings;
using TextRenderingPrivate::ScriptingTextGenerator;

namespace
{
    // The callers use the reference without any check of their own, so an object with no generator
    // has to be stopped here.
    ScriptingTextGenerator& GeneratorOf(MonoObject* self) { return IntPtrFieldOrRaise<ScriptingTextGenerator>(self); }

    // Called ahead of GeneratorOf in each list call, so a null list is reported before the state
    // of the generator matters.
    void RaiseIfNoResultsList(MonoObject* results)
    {
        if (results == nullptr)
            Scripting::RaiseArgumentException("The results list cannot be null");
    }

    // Copies count records into the list: its backing array is replaced
    // only when missing or too short, so no write ever passes its end.
    template<class Record>
    void FillResultsList(MonoObject* results, MonoClass* recordClass, const Record* records, uint32_t count)
    {
        // Without a known list layout the fields cannot be located, so the list is left exactly as
        // the script passed it.
        if (!Scripting::HasScriptingListLayout())
            return;
        MonoArray* items = Scripting::GetScriptingListItems(results);
        // An array of exactly count elements or more is reused. With room for 8 and 5 records to
        // copy, it stays and its last 3 elements keep their old contents beyond the list's size.
        if (items == nullptr || scripting_array_length_safe(items) < count)
        {
            items = scripting_array_new(recordClass, sizeof(Record), count);
            // Stored in the list before the copy, so from here on the new array is reachable
            // through a managed object.
            Scripting::SetScriptingListItems(results, items);
        }
        // An empty source may have a null data pointer, which memcpy does not accept even for zero
        // bytes.
        if (count != 0)
            std::memcpy(scripting_array_element_ptr(items, 0, sizeof(Record)), records, size_t(count) * sizeof(Record));
        // Set even when count is 0, which is how a list filled earlier becomes empty while its
        // backing array stays.
        Scripting::SetScriptingListSize(results, int(count));
        // List enumerators compare this number, so a script that is iterating the list notices
        // that its contents were replaced.
        Scripting::SetScriptingListVersion(results, Scripting::GetScriptingListVersion(results) + 1);
    }

    // Copies raw bytes, so Record must have the same size and field order as the script struct
    // that recordClass describes. Each call allocates a new array, which later layouts of the
    // generator do not touch.
    template<class Record>
    MonoArray* NewRecordArray(MonoClass* recordClass, const Record* records, uint32_t count)
    {
        MonoArray* array = scripting_array_new(recordClass, sizeof(Record), count);
        if (count != 0)
            std::memcpy(scripting_array_element_ptr(array, 0, sizeof(Record)), records, size_t(count) * sizeof(Record));
        return array;
    }

    // What the count properties and the array forms report: nothing until populated.
    uint32_t PopulatedCount(const ScriptingTextGenerator& generator, size_t size)
    {
        // A generator that is not populated counts as empty even if its arrays still hold records.
        return generator.populated ? uint32_t(size) : 0u;
    }

    // Builds the new generator first and then swaps it into the field, so the field goes straight
    // from the old pointer to the new one and the old generator is deleted only after it has been
    // replaced.
    void TextGenerator_CUSTOM_Init(MonoObject* self)
    {
        CheckMainThread("Init", TextSite(__LINE__));
        if (self == nullptr)
            Scripting::RaiseNullException("GetRef");
        ScriptingTextGenerator* generator = new ScriptingTextGenerator();
        // A second Init must not leak the first generator.
        delete static_cast<ScriptingTextGenerator*>(Scripting::ExchangeIntPtrField(Scripting::IntPtrFieldSlot(self), generator));
    }
    // Any thread (the collector's finaliser). The field is cleared as the
    // generator is taken, so a second dispose finds nothing to free.
    void TextGenerator_CUSTOM_Dispose_cpp(MonoObject* self)
    {
        // Deleting null does nothing, so an already cleared field needs no test here.
        delete TakeIntPtrField<ScriptingTextGenerator>(self);
    }
    // Unpacks the script arguments into one GetStringRenderInfo call on the object's own
    // generator. Booleans arrive as bytes and are compared with 0; extents and pivot arrive as
    // separate floats and are joined into vectors. The results stay in the generator for the calls
    // below.
    unsigned char TextGenerator_CUSTOM_INTERNAL_CALL_Populate_Internal_cpp(
        MonoObject* self, MonoString* text, MonoObject* font, const ColorRGBAf* color, int fontSize, float scaleFactor,
        float lineSpacing, int fontStyle, unsigned char richText, unsigned char resizeForBestFit, int minSize, int maxSize,
        int verticalOverflow, int horizontalOverflow, unsigned char sizeRectToText, int anchor, float extentsX,
        float extentsY, float pivotX, float pivotY, unsigned char keepOverflowingLines, unsigned char useGlyphExtents)
    {
        CheckMainThread("INTERNAL_CALL_Populate_Internal_cpp", TextSite(__LINE__));
        ScriptingTextGenerator& generator = GeneratorOf(self);
        // A named local keeps the converted text alive for as long as the pointer from c_str() is
        // in use.
        const std::string utf8 = Utf8(text);
        // The float colour is narrowed to ColorRGBA32 here. The literal false among the last
        // arguments is fixed, as no script parameter feeds it.
        generator.GetStringRenderInfo(utf8.c_str(), NativeOf<TextRenderingPrivate::Font>(font), ColorRGBA32(*color), fontSize,
                                      scaleFactor, lineSpacing, fontStyle, richText != 0, resizeForBestFit != 0, minSize,
                                      maxSize, verticalOverflow, horizontalOverflow, sizeRectToText != 0, anchor,
                                      Vector2f(extentsX, extentsY), Vector2f(pivotX, pivotY), false, keepOverflowingLines != 0,
                                      useGlyphExtents != 0);
        // The same flag decides whether the count properties and the array forms report anything.
        return ToBool(generator.populated);
    }
    // Only the size comes from the generator; the rectangle's origin is always 0, 0. The value is
    // written through the pointer instead of being returned.
    void TextGenerator_CUSTOM_INTERNAL_get_rectExtents(MonoObject* self, Rectf* value)
    {
        CheckMainThread("INTERNAL_get_rectExtents", TextSite(__LINE__));
        const ScriptingTextGenerator& generator = GeneratorOf(self);
        *value = Rectf(0.0F, 0.0F, generator.rectWidth, generator.rectHeight);
    }
    // Reports the stored vertexCount, not the size of verts; the two may differ, which
    // VertexRecords allows for.
    int TextGenerator_Get_Custom_PropVertexCount(MonoObject* self)
    {
        CheckMainThread("get_vertexCount", TextSite(__LINE__));
        const ScriptingTextGenerator& generator = GeneratorOf(self);
        return generator.populated ? generator.vertexCount : 0;
    }

    // Limits vertexCount to what verts really holds, so a copy cannot read past its end: a count
    // of 24 over 20 stored vertices gives 20, and a negative count gives 0 instead of wrapping to
    // a huge unsigned value.
    uint32_t VertexRecords(const ScriptingTextGenerator& generator)
    {
        return uint32_t(std::min<size_t>(size_t(std::max(generator.vertexCount, 0)), generator.verts.size()));
    }
    // Hands over the whole of verts without consulting populated or vertexCount, unlike the array
    // form below.
    void TextGenerator_CUSTOM_GetVerticesInternal(MonoObject* self, MonoObject* results)
    {
        CheckMainThread("GetVerticesInternal", TextSite(__LINE__));
        RaiseIfNoResultsList(results);
        const ScriptingTextGenerator& generator = GeneratorOf(self);
        FillResultsList(results, GetTextRenderingScriptingClasses().uiVertex, generator.verts.data(),
                        uint32_t(generator.verts.size()));
    }
    MonoArray* TextGenerator_CUSTOM_GetVerticesArray(MonoObject* self)
    {
        CheckMainThread("GetVerticesArray", TextSite(__LINE__));
        const ScriptingTextGenerator& generator = GeneratorOf(self);
        // The smaller limit wins: an unpopulated generator gives 0, and 24 stored vertices with a
        // vertexCount of 20 give 20.
        return NewRecordArray(GetTextRenderingScriptingClasses().uiVertex, generator.verts.data(),
                              std::min(PopulatedCount(generator, generator.verts.size()), VertexRecords(generator)));
    }
    // Refills the script's own list, so repeated calls can reuse its backing array; the array form
    // allocates each time.
    void TextGenerator_CUSTOM_GetCharactersInternal(MonoObject* self, MonoObject* results)
    {
        CheckMainThread("GetCharactersInternal", TextSite(__LINE__));
        RaiseIfNoResultsList(results);
        const ScriptingTextGenerator& generator = GeneratorOf(self);
        FillResultsList(results, GetTextRenderingScriptingClasses().uiCharInfo, generator.chars.data(),
                        uint32_t(generator.chars.size()));
    }
    // An unpopulated generator yields an empty array, not null.
    MonoArray* TextGenerator_CUSTOM_GetCharactersArray(MonoObject* self)
    {
        CheckMainThread("GetCharactersArray", TextSite(__LINE__));
        const ScriptingTextGenerator& generator = GeneratorOf(self);
        return NewRecordArray(GetTextRenderingScriptingClasses().uiCharInfo, generator.chars.data(),
                              PopulatedCount(generator, generator.chars.size()));
    }
    // The line records are copied byte for byte, which is why UILineInfo has its size asserted in
    // the header.
    void TextGenerator_CUSTOM_GetLinesInternal(MonoObject* self, MonoObject* results)
    {
        CheckMainThread("GetLinesInternal", TextSite(__LINE__));
        RaiseIfNoResultsList(results);
        const ScriptingTextGenerator& generator = GeneratorOf(self);
        FillResultsList(results, GetTextRenderingScriptingClasses().uiLineInfo, generator.lines.data(),
                        uint32_t(generator.lines.size()));
    }
    MonoArray* TextGenerator_CUSTOM_GetLinesArray(MonoObject* self)
    {
        CheckMainThread("GetLinesArray", TextSite(__LINE__));
        const ScriptingTextGenerator& generator = GeneratorOf(self);
        return NewRecordArray(GetTextRenderingScriptingClasses().uiLineInfo, generator.lines.data(),
                              PopulatedCount(generator, generator.lines.size()));
    }

    // Matches the length of the array that GetCharactersArray returns in the same state, since
    // both go through PopulatedCount.
    int TextGenerator_Get_Custom_PropCharacterCount(MonoObject* self)
    {
        CheckMainThread("get_characterCount", TextSite(__LINE__));
        const ScriptingTextGenerator& generator = GeneratorOf(self);
        return int(PopulatedCount(generator, generator.chars.size()));
    }
    int TextGenerator_Get_Custom_PropLineCount(MonoObject* self)
    {
        CheckMainThread("get_lineCount", TextSite(__LINE__));
        const ScriptingTextGenerator& generator = GeneratorOf(self);
        return int(PopulatedCount(generator, generator.lines.size()));
    }
    // Returned as stored, without a look at populated.
    int TextGenerator_Get_Custom_PropFontSizeUsedForBestFit(MonoObject* self)
    {
        CheckMainThread("get_fontSizeUsedForBestFit", TextSite(__LINE__));
        return GeneratorOf(self).fontSizeUsed;
    }

    // Pairs each script method name with its native function. The name is plain text that has to
    // match the script declaration, so renaming a method on one side means changing it here too.
    const ICallEntry kTextGeneratorCalls[] = {
        NORVO_ICALL("NorvoEngine.TextGenerator::Init", TextGenerator_CUSTOM_Init),
        NORVO_ICALL("NorvoEngine.TextGenerator::Dispose_cpp", TextGenerator_CUSTOM_Dispose_cpp),
        NORVO_ICALL("NorvoEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp", TextGenerator_CUSTOM_INTERNAL_CALL_Populate_Internal_cpp),
        NORVO_ICALL("NorvoEngine.TextGenerator::INTERNAL_get_rectExtents", TextGenerator_CUSTOM_INTERNAL_get_rectExtents),
        NORVO_ICALL("NorvoEngine.TextGenerator::get_vertexCount", TextGenerator_Get_Custom_PropVertexCount),
        NORVO_ICALL("NorvoEngine.TextGenerator::GetVerticesInternal", TextGenerator_CUSTOM_GetVerticesInternal),
        NORVO_ICALL("NorvoEngine.TextGenerator::GetVerticesArray", TextGenerator_CUSTOM_GetVerticesArray),
        NORVO_ICALL("NorvoEngine.TextGenerator::get_characterCount", TextGenerator_Get_Custom_PropCharacterCount),
        NORVO_ICALL("NorvoEngine.TextGenerator::GetCharactersInternal", TextGenerator_CUSTOM_GetCharactersInternal),
        NORVO_ICALL("NorvoEngine.TextGenerator::GetCharactersArray", TextGenerator_CUSTOM_GetCharactersArray),
        NORVO_ICALL("NorvoEngine.TextGenerator::get_lineCount", TextGenerator_Get_Custom_PropLineCount),
        NORVO_ICALL("NorvoEngine.TextGenerator::GetLinesInternal", TextGenerator_CUSTOM_GetLinesInternal),
        NORVO_ICALL("NorvoEngine.TextGenerator::GetLinesArray", TextGenerator_CUSTOM_GetLinesArray),
        NORVO_ICALL("NorvoEngine.TextGenerator::get_fontSizeUsedForBestFit", TextGenerator_Get_Custom_PropFontSizeUsedForBestFit),
    };
}

// The entry point for code outside this file, as the functions and the table have internal
// linkage.
void ExportTextGeneratorBindings()
{
    RegisterICalls(kTextGeneratorCalls);
}
