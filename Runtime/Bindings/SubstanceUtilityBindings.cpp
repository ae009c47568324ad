// The internal calls of NorvoEngine.ProceduralMaterial and
// NorvoEngine.ProceduralTexture: thin forwards to the procedural material
// and texture, the description of each input for scripts, and the arrays of
// generated textures and baked pixels.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Bindings/LoadingBindingsUtility.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

using namespace bindings;

namespace
{
    // Names this unit in the call sites. The functions below pass it through SubstanceSite, and
    // the table entries without a function of their own pass it directly.
    constexpr char kSubstanceUtilityUnit[] = NORVO_BINDINGS_UNIT("SubstanceUtility");
    // The line comes in as an argument because __LINE__ expands where it is written; used in here
    // it would give the same number for each call.
    BindingSite SubstanceSite(int line)
    {
        return BindingSite{kSubstanceUtilityUnit, line};
    }

    // The instance fields of the script class ProceduralPropertyDescription,
    // in order, as they lie behind the object header on this 64-bit host.
    struct MonoProceduralPropertyDescription
    {
        // Offsets count from this field, not from the start of the object. The three references
        // fill bytes 0 to 23.
        MonoString* name;
        MonoString* label;
        MonoString* group;
        int type;
        // A script bool is one byte. It sits at 28, and three bytes of padding bring the floats to
        // a multiple of four.
        unsigned char rangeEnabled;
        float minimum;
        float maximum;
        float step;
        // The floats end at byte 44, and four bytes of padding move this reference to 48. The last
        // one lies at 56, which makes 64 bytes in all.
        MonoArray* enumTexts;
        MonoArray* componentLabels;
    };
    // These hold the native half of the layout at compile time. The script half can only be
    // checked at run time, which SubstanceDescriptionLayout does.
    static_assert(offsetof(MonoProceduralPropertyDescription, type) == 24, "three references first");
    static_assert(offsetof(MonoProceduralPropertyDescription, rangeEnabled) == 28, "one byte after the type");
    static_assert(offsetof(MonoProceduralPropertyDescription, minimum) == 32, "padded to four");
    static_assert(offsetof(MonoProceduralPropertyDescription, enumTexts) == 48, "references aligned to eight");
    static_assert(sizeof(MonoProceduralPropertyDescription) == 64, "ten fields");

    // Pairs a script field's name with the place the mirror gives it.
    struct SubstanceDescriptionField
    {
        const char* name;
        size_t offset;
    };

    // A field added to the mirror needs a row here too, because a field without a row is not
    // checked against the script class. The names are looked up as text and must be spelled as in
    // the script class.
    const SubstanceDescriptionField kSubstanceDescriptionFields[] = {
        {"name", offsetof(MonoProceduralPropertyDescription, name)},
        {"label", offsetof(MonoProceduralPropertyDescription, label)},
        {"group", offsetof(MonoProceduralPropertyDescription, group)},
        {"type", offsetof(MonoProceduralPropertyDescription, type)},
        {"rangeEnabled", offsetof(MonoProceduralPropertyDescription, rangeEnabled)},
        {"minimum", offsetof(MonoProceduralPropertyDescription, minimum)},
        {"maximum", offsetof(MonoProceduralPropertyDescription, maximum)},
        {"step", offsetof(MonoProceduralPropertyDescription, step)},
        {"enumTexts", offsetof(MonoProceduralPropertyDescription, enumTexts)},
        {"componentLabels", offsetof(MonoProceduralPropertyDescription, componentLabels)},
    };

    // The offset of the fields behind the object header when the script
    // class lays them out as the mirror does; -1 (logged once per class)
    // otherwise, and nothing is written into such objects.
    int SubstanceDescriptionLayout(MonoClass* klass)
    {
        // A cache of one class, kept across calls without a lock; its caller has passed the main
        // thread check by then. A different class pointer replaces the entry and is checked
        // afresh.
        static MonoClass* checkedClass = nullptr;
        static int checkedBase = -1;
        // A class that failed also ends here, with -1, which is why its error is not logged again.
        if (klass == checkedClass)
            return checkedBase;
        // The entry is set to failure before the checks start, so that each early return below
        // leaves -1 behind for this class.
        checkedClass = klass;
        checkedBase = -1;
        // This field has offset 0 in the mirror, so its place in the script object is the base for
        // the others.
        MonoClassField* first = mono_class_get_field_from_name(klass, "name");
        if (first == nullptr)
        {
            ErrorString("ProceduralPropertyDescription does not match the engine's layout (field name)");
            return -1;
        }
        // Mono counts field offsets from the start of the object, header included. With a header
        // of 16 bytes the base is 16, and the loop expects type at 16 + 24 = 40 and enumTexts at
        // 16 + 48 = 64.
        const int base = int(mono_field_get_offset(first));
        for (const SubstanceDescriptionField& field : kSubstanceDescriptionFields)
        {
            MonoClassField* managed = mono_class_get_field_from_name(klass, field.name);
            // Compares names and places but not types. If a script field changes its type and
            // keeps its place, the mirror has to be changed by hand.
            if (managed == nullptr || int(mono_field_get_offset(managed)) != base + int(field.offset))
            {
                ErrorString(Format("ProceduralPropertyDescription does not match the engine's layout (field %s)", field.name));
                return -1;
            }
        }
        // Reached only when each row matched, so a stored base other than -1 means the whole
        // layout fits.
        checkedBase = base;
        return base;
    }

    // Builds the description in native memory first. The record has to stay on the stack: Mono's
    // collector scans the stack and so finds the strings and arrays already made while later ones
    // are allocated. It would not find them in a record on the native heap.
    void ProceduralPropertyDescriptionToMono(const SubstanceInput& input, MonoProceduralPropertyDescription& record)
    {
        record.name = scripting_string_new(input.name.c_str());
        record.label = scripting_string_new(input.label.c_str());
        record.group = scripting_string_new(input.group.c_str());
        record.type = input.type;
        // Tests one bit of the flags and stores it as a byte. The limits and the step are copied
        // whether or not the bit is set, so scripts should look at rangeEnabled first.
        record.rangeEnabled = ToBool((input.flags & SubstanceInput::kFlagHasRange) != 0);
        record.minimum = input.minimum;
        record.maximum = input.maximum;
        record.step = input.step;
        record.enumTexts = NewStringArray(input.GetEnumOptions());
        record.componentLabels = NewStringArray(input.GetComponentLabels());
    }

    // Values are copied as one block; references one by one through the
    // collector's barrier.
    void StoreSubstanceDescription(MonoObject* object, int base, const MonoProceduralPropertyDescription& record)
    {
        // Points at the script object's first field, so that mirror offsets can be used on it as
        // they are. The base must be one that SubstanceDescriptionLayout accepted, not -1.
        char* fields = reinterpret_cast<char*>(object) + base;
        // The block runs from byte 24 to byte 48: the type, the range flag, the three floats and
        // the padding between them. A new plain value placed between type and enumTexts is copied
        // without further work.
        const size_t valuesBegin = offsetof(MonoProceduralPropertyDescription, type);
        const size_t valuesEnd = offsetof(MonoProceduralPropertyDescription, enumTexts);
        std::memcpy(fields + valuesBegin, reinterpret_cast<const char*>(&record) + valuesBegin, valuesEnd - valuesBegin);
        // The barrier tells a generational collector that an object now points to another. With a
        // plain copy it could miss the reference and free a new string that the description still
        // uses.
        const auto store = [&](size_t offset, void* value) {
            scripting_gc_wbarrier_set_field(object, fields + offset, static_cast<MonoObject*>(value));
        };
        // Unlike the values, each reference needs its own line here; one left out would not reach
        // the script object.
        store(offsetof(MonoProceduralPropertyDescription, name), record.name);
        store(offsetof(MonoProceduralPropertyDescription, label), record.label);
        store(offsetof(MonoProceduralPropertyDescription, group), record.group);
        store(offsetof(MonoProceduralPropertyDescription, enumTexts), record.enumTexts);
        store(offsetof(MonoProceduralPropertyDescription, componentLabels), record.componentLabels);
    }

    // Turns the script object into a reference to its native object. Callers use the result
    // without a null check, because a self that has none raises here.
    ProceduralMaterial& SubstanceMaterialSelf(MonoObject* self) { return InstanceOrRaise<ProceduralMaterial>(self); }
    ProceduralTexture& SubstanceTextureSelf(MonoObject* self) { return InstanceOrRaise<ProceduralTexture>(self); }

    // Has three outcomes: null when the script class is unknown, an empty array when its layout
    // does not fit, and otherwise one description per input, in the order of GetInputs.
    MonoArray* ProceduralMaterial_CUSTOM_GetProceduralPropertyDescriptions(MonoObject* self)
    {
        // The thread check comes first here and in the calls below, so a call from another thread
        // raises before the material is touched. The quoted name is what the error message shows,
        // and the site tells which unit and line made the check.
        CheckMainThread("GetProceduralPropertyDescriptions", SubstanceSite(__LINE__));
        ProceduralMaterial& material = SubstanceMaterialSelf(self);
        MonoClass* klass = GetCoreScriptingClasses().proceduralPropertyDescription;
        if (klass == nullptr)
            return nullptr;
        // Checked once before the loop, since the base is the same for each object of the class.
        const int base = SubstanceDescriptionLayout(klass);
        const std::vector<SubstanceInput>& inputs = material.GetInputs();
        // The elements are references to description objects, hence the size of a pointer and not
        // the 64 bytes of the record. A base of -1 gives length 0.
        MonoArray* array = scripting_array_new(klass, sizeof(MonoObject*), base < 0 ? 0u : uint32_t(inputs.size()));
        if (base < 0)
            return array;
        for (size_t i = 0; i < inputs.size(); ++i)
        {
            MonoProceduralPropertyDescription record;
            ProceduralPropertyDescriptionToMono(inputs[i], record);
            MonoObject* description = scripting_object_new(klass);
            StoreSubstanceDescription(description, base, record);
            // The description is complete before it goes into the array, so the array holds no
            // half-filled object at any point.
            Scripting::SetScriptingArrayObjectElementImpl(array, uint32_t(i), description);
        }
        return array;
    }

    // The answer crosses to the script as one byte, which ToBool makes from the native bool; the
    // other yes-or-no calls here do the same.
    unsigned char ProceduralMaterial_CUSTOM_HasProceduralProperty(MonoObject* self, MonoString* inputName)
    {
        CheckMainThread("HasProceduralProperty", SubstanceSite(__LINE__));
        return ToBool(SubstanceMaterialSelf(self).HasSubstanceProperty(Utf8(inputName)));
    }

    // The name is passed on as UTF-8 without a look at the input list. What comes back for an
    // unknown name or an input of another type is decided by GetSubstanceBoolean, and likewise in
    // the other typed getters.
    unsigned char ProceduralMaterial_CUSTOM_GetProceduralBoolean(MonoObject* self, MonoString* inputName)
    {
        CheckMainThread("GetProceduralBoolean", SubstanceSite(__LINE__));
        return ToBool(SubstanceMaterialSelf(self).GetSubstanceBoolean(Utf8(inputName)));
    }

    unsigned char ProceduralMaterial_CUSTOM_IsProceduralPropertyVisible(MonoObject* self, MonoString* inputName)
    {
        CheckMainThread("IsProceduralPropertyVisible", SubstanceSite(__LINE__));
        return ToBool(SubstanceMaterialSelf(self).IsProceduralInputVisible(Utf8(inputName)));
    }

    void ProceduralMaterial_CUSTOM_SetProceduralBoolean(MonoObject* self, MonoString* inputName, unsigned char value)
    {
        CheckMainThread("SetProceduralBoolean", SubstanceSite(__LINE__));
        // Any byte other than zero counts as true, so 1 and 2 have the same effect.
        SubstanceMaterialSelf(self).SetSubstanceBoolean(Utf8(inputName), value != 0);
    }

    float ProceduralMaterial_CUSTOM_GetProceduralFloat(MonoObject* self, MonoString* inputName)
    {
        CheckMainThread("GetProceduralFloat", SubstanceSite(__LINE__));
        return SubstanceMaterialSelf(self).GetSubstanceFloat(Utf8(inputName));
    }

    void ProceduralMaterial_CUSTOM_SetProceduralFloat(MonoObject* self, MonoString* inputName, float value)
    {
        CheckMainThread("SetProceduralFloat", SubstanceSite(__LINE__));
        SubstanceMaterialSelf(self).SetSubstanceFloat(Utf8(inputName), value);
    }

    // Vectors and colors go through a pointer to the script's own variable rather than as a return
    // value. It is written last, so a self that raises leaves the variable as it was.
    void ProceduralMaterial_CUSTOM_INTERNAL_CALL_GetProceduralVector(MonoObject* self, MonoString* inputName, Vector4f* value)
    {
        CheckMainThread("INTERNAL_CALL_GetProceduralVector", SubstanceSite(__LINE__));
        *value = SubstanceMaterialSelf(self).GetSubstanceVector(Utf8(inputName));
    }

    void ProceduralMaterial_CUSTOM_INTERNAL_CALL_SetProceduralVector(MonoObject* self, MonoString* inputName, const Vector4f* value)
    {
        CheckMainThread("INTERNAL_CALL_SetProceduralVector", SubstanceSite(__LINE__));
        // Reads the script's variable through the pointer, which must therefore be valid for the
        // length of the call.
        SubstanceMaterialSelf(self).SetSubstanceVector(Utf8(inputName), *value);
    }

    void ProceduralMaterial_CUSTOM_INTERNAL_CALL_GetProceduralColor(MonoObject* self, MonoString* inputName, ColorRGBAf* value)
    {
        CheckMainThread("INTERNAL_CALL_GetProceduralColor", SubstanceSite(__LINE__));
        *value = SubstanceMaterialSelf(self).GetSubstanceColor(Utf8(inputName));
    }

    void ProceduralMaterial_CUSTOM_INTERNAL_CALL_SetProceduralColor(MonoObject* self, MonoString* inputName, const ColorRGBAf* value)
    {
        CheckMainThread("INTERNAL_CALL_SetProceduralColor", SubstanceSite(__LINE__));
        SubstanceMaterialSelf(self).SetSubstanceColor(Utf8(inputName), *value);
    }

    int ProceduralMaterial_CUSTOM_GetProceduralEnum(MonoObject* self, MonoString* inputName)
    {
        CheckMainThread("GetProceduralEnum", SubstanceSite(__LINE__));
        return SubstanceMaterialSelf(self).GetSubstanceEnum(Utf8(inputName));
    }

    // The index goes on as it came; it is not compared here with the number of option texts that
    // the descriptions list in enumTexts.
    void ProceduralMaterial_CUSTOM_SetProceduralEnum(MonoObject* self, MonoString* inputName, int index)
    {
        CheckMainThread("SetProceduralEnum", SubstanceSite(__LINE__));
        SubstanceMaterialSelf(self).SetSubstanceEnum(Utf8(inputName), index);
    }

    MonoObject* ProceduralMaterial_CUSTOM_GetProceduralTexture(MonoObject* self, MonoString* inputName)
    {
        CheckMainThread("GetProceduralTexture", SubstanceSite(__LINE__));
        // The native texture has to be exchanged for its script object before it can be returned.
        return Scripting::ScriptingWrapperFor(SubstanceMaterialSelf(self).GetSubstanceTexture(Utf8(inputName)));
    }

    void ProceduralMaterial_CUSTOM_SetProceduralTexture(MonoObject* self, MonoString* inputName, MonoObject* texture)
    {
        CheckMainThread("SetProceduralTexture", SubstanceSite(__LINE__));
        // The texture argument is resolved by NativeOf and not by InstanceOrRaise, so it follows
        // other rules than self does.
        SubstanceMaterialSelf(self).SetSubstanceTexture(Utf8(inputName), NativeOf<Texture2D>(texture));
    }

    unsigned char ProceduralMaterial_CUSTOM_IsProceduralPropertyCached(MonoObject* self, MonoString* inputName)
    {
        CheckMainThread("IsProceduralPropertyCached", SubstanceSite(__LINE__));
        return ToBool(SubstanceMaterialSelf(self).IsSubstancePropertyCached(Utf8(inputName)));
    }

    // Marks or unmarks one input by name, and IsProceduralPropertyCached above reads the mark
    // back.
    void ProceduralMaterial_CUSTOM_CacheProceduralProperty(MonoObject* self, MonoString* inputName, unsigned char value)
    {
        CheckMainThread("CacheProceduralProperty", SubstanceSite(__LINE__));
        SubstanceMaterialSelf(self).CacheSubstanceProperty(Utf8(inputName), value != 0);
    }

    // The budget level the size gave, not the size; 4 without package data.
    int ProceduralMaterial_Get_Custom_PropCacheSize(MonoObject* self)
    {
        CheckMainThread("get_cacheSize", SubstanceSite(__LINE__));
        // The pointer is only borrowed for this call; the procedural data stays the owner.
        const SubstanceData* data = SubstanceMaterialSelf(self).GetProceduralData().substanceData.get();
        return data != nullptr ? data->GetMemoryBudget() : 4;
    }

    // Since the getter reports a level, reading the property after setting it need not give the
    // same number. Without package data the value is dropped without an error, and the getter goes
    // on returning 4.
    void ProceduralMaterial_Set_Custom_PropCacheSize(MonoObject* self, int value)
    {
        CheckMainThread("set_cacheSize", SubstanceSite(__LINE__));
        if (SubstanceData* data = SubstanceMaterialSelf(self).GetProceduralData().substanceData.get())
            data->SetProceduralMemoryBudget(value);
    }

    // Takes no self: it acts through a static function of the class and not on one chosen
    // material.
    void ProceduralMaterial_CUSTOM_StopRebuilds()
    {
        CheckMainThread("StopRebuilds", SubstanceSite(__LINE__));
        ProceduralMaterial::StopProcessing(false);
    }

    unsigned char ProceduralMaterial_Get_Custom_PropIsCachedDataAvailable(MonoObject* self)
    {
        CheckMainThread("get_isCachedDataAvailable", SubstanceSite(__LINE__));
        return ToBool(SubstanceMaterialSelf(self).GetProceduralData().IsCachedDataAvailable());
    }

    // A static property as well, so scripts can ask before they have any material.
    unsigned char ProceduralMaterial_Get_Custom_PropIsSupported()
    {
        CheckMainThread("get_isSupported", SubstanceSite(__LINE__));
        return ToBool(IsSubstanceSupported());
    }

    int ProceduralMaterial_Get_Custom_PropSubstanceProcessorUsage()
    {
        CheckMainThread("get_substanceProcessorUsage", SubstanceSite(__LINE__));
        return ProceduralMaterial::GetProceduralProcessorUsage();
    }

    // The setting belongs to the class, so a change made through this property is shared by all
    // materials. The number is passed on without a range check.
    void ProceduralMaterial_Set_Custom_PropSubstanceProcessorUsage(int value)
    {
        CheckMainThread("set_substanceProcessorUsage", SubstanceSite(__LINE__));
        ProceduralMaterial::SetProceduralProcessorUsage(value);
    }

    MonoString* ProceduralMaterial_Get_Custom_PropPreset(MonoObject* self)
    {
        CheckMainThread("get_preset", SubstanceSite(__LINE__));
        // The copy keeps the text alive until the script string has been made from it.
        const std::string preset = SubstanceMaterialSelf(self).GetPreset();
        // The size is passed along, so the length does not depend on a terminating zero, unlike
        // the strings of the descriptions, which are given by pointer alone.
        return scripting_string_new(preset.c_str(), uint32_t(preset.size()));
    }

    void ProceduralMaterial_Set_Custom_PropPreset(MonoObject* self, MonoString* value)
    {
        CheckMainThread("set_preset", SubstanceSite(__LINE__));
        SubstanceMaterialSelf(self).SetPreset(Utf8(value));
    }

    // Works in two passes: the native textures are gathered from the records first, then their
    // script objects are put into an array.
    MonoArray* ProceduralMaterial_CUSTOM_GetGeneratedTextures(MonoObject* self)
    {
        CheckMainThread("GetGeneratedTextures", SubstanceSite(__LINE__));
        const std::vector<ProceduralTextureData>& records = SubstanceMaterialSelf(self).GetProceduralData().textureData;
        // Holds plain pointers without ownership. The second loop reads this list and no longer
        // the material's records.
        std::vector<ProceduralTexture*> textures;
        textures.reserve(records.size());
        for (const ProceduralTextureData& record : records)
            textures.push_back(record.GetProceduralTexture());
        // The array is typed by the base class Texture, so scripts receive it as an array of
        // textures and have to cast its elements to the procedural type. If the class is not
        // known, the result is null and not an empty array.
        MonoClass* textureClass = GetScriptingManager().ClassIDToScriptingClass(Texture::kClassID);
        if (textureClass == nullptr)
            return nullptr;
        // No record is skipped, so element i of the array belongs to record i of textureData.
        MonoArray* array = scripting_array_new(textureClass, sizeof(MonoObject*), uint32_t(textures.size()));
        for (size_t i = 0; i < textures.size(); ++i)
            Scripting::SetScriptingArrayObjectElementImpl(array, uint32_t(i), Scripting::ScriptingWrapperFor(textures[i]));
        return array;
    }

    // Looks among the textures the material generates, by texture name; GetProceduralTexture above
    // takes the name of an input instead.
    MonoObject* ProceduralMaterial_CUSTOM_GetGeneratedTexture(MonoObject* self, MonoString* textureName)
    {
        CheckMainThread("GetGeneratedTexture", SubstanceSite(__LINE__));
        return Scripting::ScriptingWrapperFor(SubstanceMaterialSelf(self).GetGeneratedTexture(Utf8(textureName)));
    }

    // The whole texture whatever the four integers say; zeros when the
    // baked pixels cannot be read.
    MonoArray* ProceduralTexture_CUSTOM_GetPixels32(MonoObject* self, int x, int y, int blockWidth, int blockHeight)
    {
        CheckMainThread("GetPixels32", SubstanceSite(__LINE__));
        ProceduralTexture& texture = SubstanceTextureSelf(self);
        MonoClass* color32 = GetCoreScriptingClasses().color32;
        if (color32 == nullptr)
            return nullptr;
        // Both sides are at least 1, so a texture without data still gives an array of one element
        // and the pointer to element 0 below is valid. Data of 256 x 128 gives 32768 elements.
        const uint32_t width = uint32_t(std::max(1, texture.GetDataWidth()));
        const uint32_t height = uint32_t(std::max(1, texture.GetDataHeight()));
        // The native pixel type sets the element size, so it has to agree with the script's
        // Color32 in size and in the order of its fields.
        MonoArray* array = scripting_array_new(color32, sizeof(ColorRGBA32), width * height);
        // The pixels are written straight into the script array. That needs no barrier, because a
        // color holds no references. The last argument is the array's length, the room the callee
        // has to write in.
        texture.GetPixels32(x, y, blockWidth, blockHeight, static_cast<ColorRGBA32*>(scripting_array_element_ptr(array, 0, sizeof(ColorRGBA32))),
                            size_t(width) * height);
        return array;
    }

    // Ties script method names to native functions; a name must match the script declaration
    // exactly to be found. NORVO_ICALL rows lead to the functions above. NORVO_ICALL_OF_AT rows
    // need no function here: Invoke, Get and Set wrap a member function directly, and the row
    // gives the unit name itself. A call that needs conversion or a fallback, such as
    // get_cacheSize with its 4, takes the first form.
    const ICallEntry kSubstanceUtilityCalls[] = {
        NORVO_ICALL("NorvoEngine.ProceduralMaterial::GetProceduralPropertyDescriptions",
                    ProceduralMaterial_CUSTOM_GetProceduralPropertyDescriptions),
        NORVO_ICALL("NorvoEngine.ProceduralMaterial::HasProceduralProperty",
                    ProceduralMaterial_CUSTOM_HasProceduralProperty),
        NORVO_ICALL("NorvoEngine.ProceduralMaterial::GetProceduralBoolean",
                    ProceduralMaterial_CUSTOM_GetProceduralBoolean),
        NORVO_ICALL("NorvoEngine.ProceduralMaterial::IsProceduralPropertyVisible",
                    ProceduralMaterial_CUSTOM_IsProceduralPropertyVisible),
        NORVO_ICALL("NorvoEngine.ProceduralMaterial::SetProceduralBoolean",
                    ProceduralMaterial_CUSTOM_SetProceduralBoolean),
        NORVO_ICALL("NorvoEngine.ProceduralMaterial::GetProceduralFloat", ProceduralMaterial_CUSTOM_GetProceduralFloat),
        NORVO_ICALL("NorvoEngine.ProceduralMaterial::SetProceduralFloat", ProceduralMaterial_CUSTOM_SetProceduralFloat),
        NORVO_ICALL("NorvoEngine.ProceduralMaterial::INTERNAL_CALL_GetProceduralVector",
                    ProceduralMaterial_CUSTOM_INTERNAL_CALL_GetProceduralVector),
        NORVO_ICALL("NorvoEngine.ProceduralMaterial::INTERNAL_CALL_SetProceduralVector",
                    ProceduralMaterial_CUSTOM_INTERNAL_CALL_SetProceduralVector),
        NORVO_ICALL("NorvoEngine.ProceduralMaterial::INTERNAL_CALL_GetProceduralColor",
                    ProceduralMaterial_CUSTOM_INTERNAL_CALL_GetProceduralColor),
        NORVO_ICALL("NorvoEngine.ProceduralMaterial::INTERNAL_CALL_SetProceduralColor",
                    ProceduralMaterial_CUSTOM_INTERNAL_CALL_SetProceduralColor),
        NORVO_ICALL("NorvoEngine.ProceduralMaterial::GetProceduralEnum", ProceduralMaterial_CUSTOM_GetProceduralEnum),
        NORVO_ICALL("NorvoEngine.ProceduralMaterial::SetProceduralEnum", ProceduralMaterial_CUSTOM_SetProceduralEnum),
        NORVO_ICALL("NorvoEngine.ProceduralMaterial::GetProceduralTexture",
                    ProceduralMaterial_CUSTOM_GetProceduralTexture),
        NORVO_ICALL("NorvoEngine.ProceduralMaterial::SetProceduralTexture",
                    ProceduralMaterial_CUSTOM_SetProceduralTexture),
        NORVO_ICALL("NorvoEngine.ProceduralMaterial::IsProceduralPropertyCached",
                    ProceduralMaterial_CUSTOM_IsProceduralPropertyCached),
        NORVO_ICALL("NorvoEngine.ProceduralMaterial::CacheProceduralProperty",
                    ProceduralMaterial_CUSTOM_CacheProceduralProperty),
        NORVO_ICALL_OF_AT("NorvoEngine.ProceduralMaterial::ClearCache", kSubstanceUtilityUnit,
                          Invoke<&ProceduralMaterial::ClearCache>),
        NORVO_ICALL("NorvoEngine.ProceduralMaterial::get_cacheSize", ProceduralMaterial_Get_Custom_PropCacheSize),
        NORVO_ICALL("NorvoEngine.ProceduralMaterial::set_cacheSize", ProceduralMaterial_Set_Custom_PropCacheSize),
        NORVO_ICALL_OF_AT("NorvoEngine.ProceduralMaterial::get_animationUpdateRate", kSubstanceUtilityUnit,
                          Get<&ProceduralMaterial::GetAnimationUpdateRate>),
        NORVO_ICALL_OF_AT("NorvoEngine.ProceduralMaterial::set_animationUpdateRate", kSubstanceUtilityUnit,
                          Set<&ProceduralMaterial::SetAnimationUpdateRate>),
        NORVO_ICALL_OF_AT("NorvoEngine.ProceduralMaterial::RebuildTextures", kSubstanceUtilityUnit,
                          Invoke<&ProceduralMaterial::RebuildTextures>),
        NORVO_ICALL_OF_AT("NorvoEngine.ProceduralMaterial::RebuildTexturesImmediately", kSubstanceUtilityUnit,
                          Invoke<&ProceduralMaterial::RebuildTexturesImmediately>),
        NORVO_ICALL_OF_AT("NorvoEngine.ProceduralMaterial::get_isProcessing", kSubstanceUtilityUnit,
                          Get<&ProceduralMaterial::IsProcessing>),
        NORVO_ICALL("NorvoEngine.ProceduralMaterial::StopRebuilds", ProceduralMaterial_CUSTOM_StopRebuilds),
        NORVO_ICALL("NorvoEngine.ProceduralMaterial::get_isCachedDataAvailable",
                    ProceduralMaterial_Get_Custom_PropIsCachedDataAvailable),
        NORVO_ICALL_OF_AT("NorvoEngine.ProceduralMaterial::get_isLoadTimeGenerated", kSubstanceUtilityUnit,
                          Get<&ProceduralMaterial::IsLoadTimeGenerated>),
        NORVO_ICALL_OF_AT("NorvoEngine.ProceduralMaterial::set_isLoadTimeGenerated", kSubstanceUtilityUnit,
                          Set<&ProceduralMaterial::SetLoadTimeGenerated>),
        NORVO_ICALL_OF_AT("NorvoEngine.ProceduralMaterial::get_loadingBehavior", kSubstanceUtilityUnit,
                          Get<&ProceduralMaterial::GetLoadingBehavior>),
        NORVO_ICALL("NorvoEngine.ProceduralMaterial::get_isSupported", ProceduralMaterial_Get_Custom_PropIsSupported),
        NORVO_ICALL("NorvoEngine.ProceduralMaterial::get_substanceProcessorUsage",
                    ProceduralMaterial_Get_Custom_PropSubstanceProcessorUsage),
        NORVO_ICALL("NorvoEngine.ProceduralMaterial::set_substanceProcessorUsage",
                    ProceduralMaterial_Set_Custom_PropSubstanceProcessorUsage),
        NORVO_ICALL("NorvoEngine.ProceduralMaterial::get_preset", ProceduralMaterial_Get_Custom_PropPreset),
        NORVO_ICALL("NorvoEngine.ProceduralMaterial::set_preset", ProceduralMaterial_Set_Custom_PropPreset),
        NORVO_ICALL("NorvoEngine.ProceduralMaterial::GetGeneratedTextures",
                    ProceduralMaterial_CUSTOM_GetGeneratedTextures),
        NORVO_ICALL("NorvoEngine.ProceduralMaterial::GetGeneratedTexture",
                    ProceduralMaterial_CUSTOM_GetGeneratedTexture),
        NORVO_ICALL_OF_AT("NorvoEngine.ProceduralMaterial::get_isReadable", kSubstanceUtilityUnit,
                          Get<&ProceduralMaterial::IsReadable>),
        NORVO_ICALL_OF_AT("NorvoEngine.ProceduralMaterial::set_isReadable", kSubstanceUtilityUnit,
                          Set<&ProceduralMaterial::SetReadable>),
        NORVO_ICALL_OF_AT("NorvoEngine.ProceduralTexture::GetProceduralOutputType", kSubstanceUtilityUnit,
                          Invoke<&ProceduralTexture::GetType>),
        NORVO_ICALL_OF_AT("NorvoEngine.ProceduralTexture::GetProceduralMaterial", kSubstanceUtilityUnit,
                          Invoke<&ProceduralTexture::GetOwner>),
        NORVO_ICALL_OF_AT("NorvoEngine.ProceduralTexture::get_hasAlpha", kSubstanceUtilityUnit,
                          Get<&ProceduralTexture::HasAlpha>),
        NORVO_ICALL_OF_AT("NorvoEngine.ProceduralTexture::HasBeenGenerated", kSubstanceUtilityUnit,
                          Invoke<&ProceduralTexture::HasBeenGenerated>),
        NORVO_ICALL_OF_AT("NorvoEngine.ProceduralTexture::get_format", kSubstanceUtilityUnit,
                          Get<&ProceduralTexture::GetProceduralFormat>),
        NORVO_ICALL("NorvoEngine.ProceduralTexture::GetPixels32", ProceduralTexture_CUSTOM_GetPixels32),
    };
    // 39 calls of ProceduralMaterial and 6 of ProceduralTexture. A row added or lost stops the
    // build until this number is changed with it.
    static_assert(sizeof(kSubstanceUtilityCalls) / sizeof(kSubstanceUtilityCalls[0]) == 45, "the area's calls");
}

// The one name here that other units can link to, since the rest lies in the unnamed namespace. It
// has to run before a script uses one of these calls, as nothing else here registers them.
void ExportSubstanceUtilityBindings()
{
    RegisterICalls(kSubstanceUtilityCalls);
}
