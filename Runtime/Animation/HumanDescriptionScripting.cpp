/*
 * Converts human descriptions between the engine's records and the structs that managed code sees.
 * Both whole-description conversions first ask whether the loaded assembly's structs have the
 * expected layout, because array elements are read and written as raw memory. The answer is kept
 * in file-level state, which assembly load and unload callbacks refresh. Arrays go through two
 * templates that call the per-element converters, and the remaining values are copied one by one.
 * The per-element functions do not check the layout themselves.
 */
#include "Runtime/Animation/HumanDescriptionScripting.h"

#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingStructLayout.h"
#include "Runtime/Utilities/LogAssert.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstddef>
#include <cstring>

namespace
{
// Unchecked is separate from a mismatch so that a failed check is remembered; otherwise every
// conversion would repeat it and log the error again.
enum LayoutState
{
    kLayoutUnchecked,
    kLayoutMatches,
    kLayoutDiffers
};
LayoutState s_LayoutState = kLayoutUnchecked;
// Stays set for the life of the process, because the callbacks survive assembly reloads and must
// be registered only once.
bool s_LayoutCheckRegistered = false;

// Each row ties a managed field name to the native member that must share its place. The names
// need not agree: "m_AxisLength" is matched with length. A member added to a struct needs a row
// here too, or its position goes unchecked.
bool CheckScriptLayouts()
{
    const ScriptingStructField skeletonBone[] = {
        SCRIPTING_STRUCT_FIELD(MonoSkeletonBone, "name", name), SCRIPTING_STRUCT_FIELD(MonoSkeletonBone, "position", position),
        SCRIPTING_STRUCT_FIELD(MonoSkeletonBone, "rotation", rotation), SCRIPTING_STRUCT_FIELD(MonoSkeletonBone, "scale", scale),
        SCRIPTING_STRUCT_FIELD(MonoSkeletonBone, "transformModified", transformModified)};
    const ScriptingStructField limit[] = {
        SCRIPTING_STRUCT_FIELD(MonoHumanLimit, "m_Min", min), SCRIPTING_STRUCT_FIELD(MonoHumanLimit, "m_Max", max),
        SCRIPTING_STRUCT_FIELD(MonoHumanLimit, "m_Center", center), SCRIPTING_STRUCT_FIELD(MonoHumanLimit, "m_AxisLength", length),
        SCRIPTING_STRUCT_FIELD(MonoHumanLimit, "m_UseDefaultValues", useDefaultValues)};
    const ScriptingStructField humanBone[] = {SCRIPTING_STRUCT_FIELD(MonoHumanBone, "m_BoneName", boneName),
                                     SCRIPTING_STRUCT_FIELD(MonoHumanBone, "m_HumanName", humanName),
                                     SCRIPTING_STRUCT_FIELD(MonoHumanBone, "limit", limit)};
    const ScriptingStructField description[] = {
        SCRIPTING_STRUCT_FIELD(MonoHumanDescription, "human", human),
        SCRIPTING_STRUCT_FIELD(MonoHumanDescription, "skeleton", skeleton),
        SCRIPTING_STRUCT_FIELD(MonoHumanDescription, "m_ArmTwist", armTwist),
        SCRIPTING_STRUCT_FIELD(MonoHumanDescription, "m_ForeArmTwist", foreArmTwist),
        SCRIPTING_STRUCT_FIELD(MonoHumanDescription, "m_UpperLegTwist", upperLegTwist),
        SCRIPTING_STRUCT_FIELD(MonoHumanDescription, "m_LegTwist", legTwist),
        SCRIPTING_STRUCT_FIELD(MonoHumanDescription, "m_ArmStretch", armStretch),
        SCRIPTING_STRUCT_FIELD(MonoHumanDescription, "m_LegStretch", legStretch),
        SCRIPTING_STRUCT_FIELD(MonoHumanDescription, "m_FeetSpacing", feetSpacing),
        SCRIPTING_STRUCT_FIELD(MonoHumanDescription, "m_HasTranslationDoF", hasTranslationDoF)};
// Counts the rows with sizeof, so the argument must be a real array, not a pointer. An empty
// mismatch text means the struct fits.
#define HUMAN_SCRIPT_MATCHES(className, type, fields)                                                                  \
    DescribeScriptingStructMismatch(OptionalType("NorvoEngine.dll", "NorvoEngine", className), sizeof(type), fields,          \
                                    sizeof(fields) / sizeof(fields[0]))                                                          \
        .empty()
    // Stops at the first struct that differs, so one bad layout is enough to refuse them all.
    return HUMAN_SCRIPT_MATCHES("SkeletonBone", MonoSkeletonBone, skeletonBone) &&
           HUMAN_SCRIPT_MATCHES("HumanLimit", MonoHumanLimit, limit) && HUMAN_SCRIPT_MATCHES("HumanBone", MonoHumanBone, humanBone) &&
           HUMAN_SCRIPT_MATCHES("HumanDescription", MonoHumanDescription, description);
#undef HUMAN_SCRIPT_MATCHES
}

// Serves both as the load callback and as the direct check in HumanDescriptionScriptLayoutMatches.
// The error is logged once per check, not once per refused conversion.
void CheckScriptLayoutsAfterLoad()
{
    s_LayoutState = CheckScriptLayouts() ? kLayoutMatches : kLayoutDiffers;
    if (s_LayoutState == kLayoutDiffers)
        ErrorString("The engine assembly's HumanDescription, HumanBone, HumanLimit or SkeletonBone does not have the layout the "
                    "engine reads; avatars cannot be built from scripts.");
}

// The verdict applied to the classes being unloaded; the next assembly may lay its structs out
// differently.
void ForgetScriptLayouts()
{
    s_LayoutState = kLayoutUnchecked;
}

MonoString* NewScriptString(const NorvoStr& text)
{
    return scripting_string_new(text.c_str(), std::uint32_t(text.size()));
}

// A null managed string becomes an empty one. The way back always creates a string, so null does
// not survive a round trip.
NorvoStr StringFromScript(MonoString* text)
{
    return text != nullptr ? NorvoStr(scripting_cpp_string_for(text)) : NorvoStr();
}

// Replaces the vector's contents with the converted elements of a script array.
template<class Native, class Mono>
void ScriptingStructArrayToVector(MonoArray* array, std::vector<Native>& out, void (*convert)(const Mono&, Native&))
{
    // Clearing before the null test makes a null array give an empty vector instead of the old
    // contents. It also means that resize default-constructs every element, so nothing of a
    // previous description shows through.
    out.clear();
    if (array == nullptr)
        return;
    const std::uint32_t length = scripting_array_length(array);
    out.resize(length);
    // Elements are read in place with a stride of sizeof(Mono), which is only right once the
    // layout check has passed.
    for (std::uint32_t i = 0; i < length; ++i)
        convert(*static_cast<const Mono*>(scripting_array_element_ptr(array, i, sizeof(Mono))), out[i]);
}

// A script array of the class's structs, each element converted from a
// record; string references go in through the write barrier.
template<class Native, class Mono, class StoreReferences>
MonoArray* ScriptingStructArrayFromVector(MonoClass* klass, const std::vector<Native>& in, void (*convert)(const Native&, Mono&),
                                          StoreReferences storeReferences)
{
    MonoArray* array = scripting_array_new(klass, sizeof(Mono), std::uint32_t(in.size()));
    for (std::uint32_t i = 0; i < std::uint32_t(in.size()); ++i)
    {
        // Starts out uninitialized, so convert has to set every member before the copy.
        Mono value;
        convert(in[i], value);
        Mono* element = static_cast<Mono*>(scripting_array_element_ptr(array, i, sizeof(Mono)));
        // Copies the whole struct, references included, without telling the garbage collector.
        // storeReferences then stores each reference again through the write barrier, so a new
        // reference member in a struct also needs a line in its callback.
        std::memcpy(static_cast<void*>(element), &value, sizeof(Mono));
        storeReferences(array, *element, value);
    }
    return array;
}
} // namespace

bool HumanDescriptionScriptLayoutMatches()
{
    if (!s_LayoutCheckRegistered)
    {
        // Set before registering, so that a call arriving during registration does not register a
        // second time.
        s_LayoutCheckRegistered = true;
        SetupModuleScriptingClasses(&CheckScriptLayoutsAfterLoad, &ForgetScriptLayouts);
    }
    // Covers the first call and any call after an unload. If a load callback has already run the
    // check, its verdict is used as it is.
    if (s_LayoutState == kLayoutUnchecked)
        CheckScriptLayoutsAfterLoad();
    return s_LayoutState == kLayoutMatches;
}

// Allocates a managed string and stores it with a plain assignment, which suits a struct in native
// memory; elements of managed arrays get their reference through the barrier in
// HumanDescriptionToMono.
void SkeletonBoneToMono(const SkeletonBone& bone, MonoSkeletonBone& mono)
{
    mono.name = NewScriptString(bone.m_Name);
    mono.position = bone.m_Position;
    mono.rotation = bone.m_Rotation;
    mono.scale = bone.m_Scale;
    mono.transformModified = bone.m_TransformModified ? 1 : 0;
}

void SkeletonBoneFromMono(const MonoSkeletonBone& mono, SkeletonBone& bone)
{
    bone.m_Name = StringFromScript(mono.name);
    bone.m_Position = mono.position;
    bone.m_Rotation = mono.rotation;
    bone.m_Scale = mono.scale;
    bone.m_TransformModified = mono.transformModified != 0;
}

void HumanLimitToMono(const SkeletonBoneLimit& limit, MonoHumanLimit& mono)
{
    mono.min = limit.m_Min;
    mono.max = limit.m_Max;
    mono.center = limit.m_Center;
    mono.length = limit.m_Length;
    // The flag is inverted between the two sides: limits that were modified are limits that do not
    // use the defaults.
    mono.useDefaultValues = limit.m_Modified ? 0 : 1;
}

void HumanLimitFromMono(const MonoHumanLimit& mono, SkeletonBoneLimit& limit)
{
    limit.m_Min = mono.min;
    limit.m_Max = mono.max;
    limit.m_Center = mono.center;
    limit.m_Length = mono.length;
    // Only exactly 1 selects the defaults. Both 0 and 2 read as modified, and a 2 is written back
    // as 0.
    limit.m_Modified = mono.useDefaultValues != 1;
}

void HumanBoneToMono(const HumanBone& bone, MonoHumanBone& mono)
{
    mono.boneName = NewScriptString(bone.m_BoneName);
    mono.humanName = NewScriptString(bone.m_HumanName);
    HumanLimitToMono(bone.m_Limit, mono.limit);
}

void HumanBoneFromMono(const MonoHumanBone& mono, HumanBone& bone)
{
    bone.m_BoneName = StringFromScript(mono.boneName);
    bone.m_HumanName = StringFromScript(mono.humanName);
    HumanLimitFromMono(mono.limit, bone.m_Limit);
}

// Refuses before writing anything, so on false the output still holds what the caller had in it.
// Besides the layout, both element classes are needed to create the arrays.
bool HumanDescriptionToMono(const HumanDescription& description, MonoHumanDescription& mono)
{
    const AnimationScriptingClasses& classes = GetAnimationScriptingClasses();
    if (!HumanDescriptionScriptLayoutMatches() || classes.skeletonBone == nullptr || classes.humanBone == nullptr)
        return false;
    mono.skeleton = ScriptingStructArrayFromVector<SkeletonBone, MonoSkeletonBone>(
        classes.skeletonBone, description.m_Skeleton, &SkeletonBoneToMono,
        [](MonoArray* array, MonoSkeletonBone& element, const MonoSkeletonBone& value) {
            // The slot lies inside an array element, so the barrier is given the array as the
            // owning object and the address of the field within it.
            scripting_gc_wbarrier_set_arrayref(array, &element.name, reinterpret_cast<MonoObject*>(value.name));
        });
    mono.human = ScriptingStructArrayFromVector<HumanBone, MonoHumanBone>(
        classes.humanBone, description.m_Human, &HumanBoneToMono,
        [](MonoArray* array, MonoHumanBone& element, const MonoHumanBone& value) {
            // Both names of a human bone are references and each needs its own barrier store; the
            // limit holds only plain numbers.
            scripting_gc_wbarrier_set_arrayref(array, &element.boneName, reinterpret_cast<MonoObject*>(value.boneName));
            scripting_gc_wbarrier_set_arrayref(array, &element.humanName, reinterpret_cast<MonoObject*>(value.humanName));
        });
    mono.armTwist = description.m_ArmTwist;
    mono.foreArmTwist = description.m_ForeArmTwist;
    mono.upperLegTwist = description.m_UpperLegTwist;
    mono.legTwist = description.m_LegTwist;
    mono.armStretch = description.m_ArmStretch;
    mono.legStretch = description.m_LegStretch;
    mono.feetSpacing = description.m_FeetSpacing;
    mono.hasTranslationDoF = description.m_HasTDoF ? 1 : 0;
    return true;
}

bool HumanDescriptionFromMono(const MonoHumanDescription& mono, HumanDescription& description)
{
    // No class pointers are needed in this direction, since no managed object is created. On false
    // the description keeps its contents.
    if (!HumanDescriptionScriptLayoutMatches())
        return false;
    // Both vectors are replaced, not appended to, and a null script array leaves the matching
    // vector empty.
    ScriptingStructArrayToVector<SkeletonBone, MonoSkeletonBone>(mono.skeleton, description.m_Skeleton, &SkeletonBoneFromMono);
    ScriptingStructArrayToVector<HumanBone, MonoHumanBone>(mono.human, description.m_Human, &HumanBoneFromMono);
    description.m_ArmTwist = mono.armTwist;
    description.m_ForeArmTwist = mono.foreArmTwist;
    description.m_UpperLegTwist = mono.upperLegTwist;
    description.m_LegTwist = mono.legTwist;
    description.m_ArmStretch = mono.armStretch;
    description.m_LegStretch = mono.legStretch;
    description.m_FeetSpacing = mono.feetSpacing;
    description.m_HasTDoF = mono.hasTranslationDoF != 0;
    return true;
}
