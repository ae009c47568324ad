// Curve editing of clips: setting and removing one property's curve, reading
// it back, appending and clearing curves, and the packed rotation form.
#include "Runtime/Animation/AnimationClip.h"

#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Mesh/CompressedAnimationCurve.h"
#include "Runtime/Math/AnimationCurveClipping.h"
#include "Runtime/Math/AnimationCurveUtility.h"
#include "Runtime/Math/RotationCurveUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cmath>
#include <string>

namespace
{
// Anything may follow the prefix, so "localEulerAnglesRaw.x" matches "localEuler". A name shorter
// than the prefix does not match.
bool ClipPropertyStartsWith(const NorvoStr& name, const char* prefix)
{
    return name.compare(0, std::strlen(prefix), prefix) == 0;
}

// The component the property's last character names, or -1.
int ClipTransformComponent(const NorvoStr& name, int componentCount)
{
    // back() needs at least one character.
    if (name.empty())
        return -1;
    const char letters[] = {'x', 'y', 'z', 'w'};
    // Only the last character is looked at. "localPosition.y" gives 1, "m_LocalRotation" ends in n
    // and gives -1, and with a count of 3 a trailing w gives -1 as well.
    for (int c = 0; c < componentCount; ++c)
        if (name.back() == letters[c])
            return c;
    return -1;
}

// Only the slot of the wanted component points at an output; the others stay null. The component
// must already be checked to lie in 0 to 2, because it indexes the array directly.
void ExpandClipCurveComponent(const AnimationCurveTpl<Vector3f>& source, int component, AnimationCurveTpl<float>& out)
{
    AnimationCurveTpl<float>* components[3] = {};
    components[component] = &out;
    ExpandVector3Curve(source, components);
}

void ExpandClipCurveComponent(const AnimationCurveTpl<Quaternionf>& source, int component,
                              AnimationCurveTpl<float>& out)
{
    AnimationCurveTpl<float>* components[4] = {};
    components[component] = &out;
    ExpandQuaternionCurve(source, components);
}

// Returns the first record with the path. The Add methods append without looking for an existing
// path, so a later duplicate is not reached from here.
template<class Records>
typename Records::iterator FindClipRecordByPath(Records& records, const NorvoStr& path)
{
    for (typename Records::iterator it = records.begin(); it != records.end(); ++it)
        if (it->path == path)
            return it;
    return records.end();
}

// A float record is identified by all four values together: the same attribute on the same path is
// a separate record for another class or script.
AnimationClip::FloatCurves::iterator FindClipFloatRecord(AnimationClip::FloatCurves& records, const NorvoStr& path,
                                                        int classID, PPtr<MonoScript> script, const NorvoStr& attribute)
{
    for (auto it = records.begin(); it != records.end(); ++it)
        if (it->classID == classID && it->path == path && it->attribute == attribute && it->script == script)
            return it;
    return records.end();
}

// Describes one kind of transform curve: the two name prefixes that select it, how many component
// letters it accepts, and the error for trying to remove a single component.
struct ClipTransformRoute
{
    const char* longName;
    const char* shortName;
    int componentCount;
    // Must contain one %s, which FormatClipRouteText replaces with the property name.
    const char* partialRemovalText;
};

const ClipTransformRoute kClipRotationRoute = {"m_LocalRotation", "localRotation", 4,
                                               "Can't remove individual animation rotation curve %s you must remove the entire animation curve with m_LocalRotation."};
const ClipTransformRoute kClipEulerRoute = {"m_LocalEuler", "localEuler", 3,
                                            "Can't remove individual rotation animation curve %s you must remove the entire animation curve with m_LocalEuler."};
const ClipTransformRoute kClipPositionRoute = {"m_LocalPosition", "localPosition", 3,
                                               "Can't remove individual position animation curve %s you must remove the entire animation curve with m_LocalPosition."};
const ClipTransformRoute kClipScaleRoute = {"m_LocalScale", "localScale", 3,
                                            "Can't remove individual scale animation curve %s you must remove the entire animation curve with m_LocalScale."};

bool MatchesClipRoute(const NorvoStr& name, const ClipTransformRoute& route)
{
    return ClipPropertyStartsWith(name, route.longName) || ClipPropertyStartsWith(name, route.shortName);
}

std::string FormatClipRouteText(const char* format, const NorvoStr& name)
{
    std::string text(format);
    // The result of find is used unchecked, so a text without %s would make replace throw.
    text.replace(text.find("%s"), 2, name.c_str());
    return text;
}

// A vector record notes the components it was given; a rotation is one value.
void NoteClipComponentGiven(AnimationClip::Vector3Curve& record, int component, bool isNew)
{
    // Bit 0 is x, bit 1 is y, bit 2 is z. A new record starts from 0 instead of the mask it was
    // constructed with: z first gives 4, and x after it gives 4 | 1 = 5.
    record.components = std::uint8_t((isNew ? 0 : record.components) | (1 << component));
}

// Lets SetClipTransformCurve make the same call for rotation records, which keep no mask.
void NoteClipComponentGiven(AnimationClip::QuaternionCurve&, int, bool) {}

// Steps 4 and 5 of setting a transform curve; false when nothing more is to be done.
template<class Records>
bool SetClipTransformCurve(Records& records, const ClipTransformRoute& route, const NorvoStr& path,
                           const NorvoStr& propertyName, const AnimationCurveTpl<float>* curve, bool& removedEuler)
{
    // Only the first record with this path is edited; a null curve means removal, anything else is
    // merged in as one component.
    typename Records::iterator match = FindClipRecordByPath(records, path);
    if (curve == nullptr)
    {
        // Removal takes the exact long or short name. "m_LocalPosition.x" is refused here, before
        // it matters whether a record exists, because the components share one set of keys.
        if (propertyName != route.longName && propertyName != route.shortName)
        {
            ErrorString(FormatClipRouteText(route.partialRemovalText, propertyName));
            return false;
        }
        // Nothing was removed, so the caller must not announce a change.
        if (match == records.end())
            return false;
        records.erase(match);
        // Routes are told apart by address, so callers have to pass the kClip constants
        // themselves, not copies of them.
        removedEuler = &route == &kClipEulerRoute;
        return true;
    }
    const bool isNew = match == records.end();
    if (isNew)
    {
        records.push_back(typename Records::value_type());
        records.back().path = path;
        // push_back may move the list's storage, so the iterator is taken afresh.
        match = records.end() - 1;
    }
    // The letter is resolved after the record has been added. A bad one therefore leaves an empty
    // record, and true is returned so that the change is still announced.
    const int component = ClipTransformComponent(propertyName, route.componentCount);
    if (component < 0)
    {
        ErrorString(std::string("Can't assign curve because ") + propertyName.c_str() + " is not a valid Transform property.");
        return true;
    }
    // A record without keys (one a bad letter left empty) holds no component yet.
    NoteClipComponentGiven(*match, component, isNew || match->curve.GetKeyCount() == 0);
    // Has to come after the mask update, which reads the key count from before the merge. The
    // result has keys at the times of both curves: x keyed at 0 and 1 merged with w keyed at 0.5
    // gives three keys.
    CombineCurve(*curve, component, match->curve);
    return true;
}
} // namespace

// Picks a record list by class and property prefix, then removes, merges or replaces there. Names
// that fit no transform route become float curves. A null curve asks for removal. The unnamed flag
// has no effect. With notify false the caller usually has to mark the clip modified itself, which
// allows many edits to share one update.
void AnimationClip::SetCurve(const NorvoStr& path, int classID, PPtr<MonoScript> script, const NorvoStr& propertyName,
                             const FloatCurveType* curve, bool, bool notify)
{
    if (!IsLegacy())
    {
        ErrorString("Can't use AnimationClip::SetCurve at Runtime on non Legacy AnimationClips");
        return;
    }
    if (classID == -1)
    {
        ErrorString("Can't assign curve because the type does not inherit from Component.");
        return;
    }
    ObjectAllocationRootScope root(*this);
    const bool transformType = NorvoEngine::Animation::IsTransformType(classID);
    bool removedEuler = false;
    bool goOn = true;
    // Rotation and scale accept any transform type, while euler and position need class 4 exactly.
    // Position on class 224 thus ends up among the float curves, but its scale goes to the scale
    // list.
    if (transformType && MatchesClipRoute(propertyName, kClipRotationRoute))
        goOn = SetClipTransformCurve(m_RotationCurves, kClipRotationRoute, path, propertyName, curve, removedEuler);
    else if (classID == 4 && MatchesClipRoute(propertyName, kClipEulerRoute))
        goOn = SetClipTransformCurve(m_EulerCurves, kClipEulerRoute, path, propertyName, curve, removedEuler);
    else if (classID == 4 && MatchesClipRoute(propertyName, kClipPositionRoute))
        goOn = SetClipTransformCurve(m_PositionCurves, kClipPositionRoute, path, propertyName, curve, removedEuler);
    else if (transformType && MatchesClipRoute(propertyName, kClipScaleRoute))
        goOn = SetClipTransformCurve(m_ScaleCurves, kClipScaleRoute, path, propertyName, curve, removedEuler);
    else
    {
        FloatCurves::iterator match = FindClipFloatRecord(m_FloatCurves, path, classID, script, propertyName);
        if (curve == nullptr)
        {
            // Returns before the notification below, since nothing changed.
            if (match == m_FloatCurves.end())
                return;
            m_FloatCurves.erase(match);
        }
        else if (match != m_FloatCurves.end())
            match->curve = *curve;
        else
        {
            // The new record is filled in place through a reference, which holds only until the
            // list grows again.
            m_FloatCurves.push_back(FloatCurve());
            FloatCurve& added = m_FloatCurves.back();
            added.path = path;
            added.attribute = propertyName;
            added.classID = classID;
            added.script = script;
            added.curve = *curve;
        }
    }
    // Removing an euler record marks the clip modified whatever notify says, and does so without
    // the GetRange call.
    if (removedEuler)
    {
        ClipWasModified(true);
        return;
    }
    if (goOn && notify)
    {
        ClipWasModified(true);
        // The result is dropped on purpose: the call refills the cached range that the
        // modification made stale.
        GetRange();
    }
}

// Rotation, position and scale are read by taking one component out of the combined curve;
// everything else is looked up as a float curve. Every path that returns false does so before
// outCurve is written, so the caller's curve keeps its content. The short names that SetCurve
// accepts are not recognised here: "localRotation.x" goes to the float lookup.
bool AnimationClip::GetCurve(const NorvoStr& path, int classID, PPtr<MonoScript> script, const NorvoStr& propertyName,
                             FloatCurveType& outCurve)
{
    if (classID == 4 && ClipPropertyStartsWith(propertyName, "m_LocalRotation"))
    {
        QuaternionCurves::iterator match = FindClipRecordByPath(m_RotationCurves, path);
        if (match == m_RotationCurves.end())
            return false;
        const int component = ClipTransformComponent(propertyName, 4);
        if (component < 0)
        {
            ErrorString(std::string("Can't get curve because ") + propertyName.c_str() + " is not a valid Transform property.");
            return false;
        }
        // The result has a key for each key of the combined curve, so x may come back with more
        // keys than were set.
        ExpandClipCurveComponent(match->curve, component, outCurve);
        return true;
    }
    const bool position = ClipPropertyStartsWith(propertyName, "m_LocalPosition");
    if (classID == 4 && (position || ClipPropertyStartsWith(propertyName, "m_LocalScale")))
    {
        Vector3Curves& records = position ? m_PositionCurves : m_ScaleCurves;
        Vector3Curves::iterator match = FindClipRecordByPath(records, path);
        if (match == records.end())
            return false;
        const int component = ClipTransformComponent(propertyName, 3);
        if (component < 0)
        {
            ErrorString(std::string("Can't get curve because ") + propertyName.c_str() + " is not a valid Transform property.");
            return false;
        }
        ExpandClipCurveComponent(match->curve, component, outCurve);
        return true;
    }
    FloatCurves::iterator match = FindClipFloatRecord(m_FloatCurves, path, classID, script, propertyName);
    if (match == m_FloatCurves.end())
        return false;
    outCurve = match->curve;
    // The assigned curve should not go on using cached state that belongs to the record.
    outCurve.InvalidateCache();
    return true;
}

// Like the other Add methods, appends without merging by path and without marking the clip
// modified; the caller does that once it has added everything.
void AnimationClip::AddQuaternionCurve(const QuaternionCurveType& curve, const NorvoStr& path)
{
    ObjectAllocationRootScope root(*this);
    m_RotationCurves.push_back(QuaternionCurve(curve, path));
}

void AnimationClip::AddEulerCurve(const Vector3CurveType& curve, const NorvoStr& path)
{
    ObjectAllocationRootScope root(*this);
    m_EulerCurves.push_back(Vector3Curve(curve, path));
}

void AnimationClip::AddPositionCurve(const Vector3CurveType& curve, const NorvoStr& path)
{
    ObjectAllocationRootScope root(*this);
    m_PositionCurves.push_back(Vector3Curve(curve, path));
}

// A curve added whole counts as having all three components, unlike one built up through SetCurve.
void AnimationClip::AddScaleCurve(const Vector3CurveType& curve, const NorvoStr& path)
{
    ObjectAllocationRootScope root(*this);
    m_ScaleCurves.push_back(Vector3Curve(curve, path));
}

// The record's script stays at its default, so a lookup by a particular script will not find it.
void AnimationClip::AddFloatCurve(const FloatCurveType& curve, const NorvoStr& path, int classID, const NorvoStr& attribute)
{
    FloatCurve record;
    record.path = path;
    record.attribute = attribute;
    record.classID = classID;
    record.curve = curve;
    m_FloatCurves.push_back(record);
}

void AnimationClip::ClearCurves()
{
    m_RotationCurves.clear();
    m_EulerCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    m_PPtrCurves.clear();
    // Also throws away the runtime data built from the curves: the muscle clip, its size and the
    // bindings.
    ClipWasModified(true);
}

void AnimationClip::EnsureQuaternionContinuity()
{
    for (QuaternionCurve& record : m_RotationCurves)
    {
        // Works on the stored keys in place, which is why the curve's cache has to be invalidated
        // right after.
        EnsureQuaternionContinuityAndRecalculateSlope(record.curve);
        record.curve.InvalidateCache();
    }
    TellAnimationStates(this);
}

// Writes one packed curve per rotation record, in the same order, and leaves the clip's own curves
// as they are. Previous content of out is discarded.
void AnimationClip::CompressCurves(std::vector<CompressedAnimationCurve>& out)
{
    out.clear();
    out.resize(m_RotationCurves.size());
    bool reported = false;
    for (size_t i = 0; i < m_RotationCurves.size(); ++i)
    {
        const QuaternionCurve& record = m_RotationCurves[i];
        out[i].CompressQuatCurve(record.curve, core::string(record.path.c_str()));
        // Keys are ordered by time, so the first one tells whether any is negative. The count
        // check has to precede GetKey(0), and times down to -0.00001 are tolerated. The flag
        // limits the message to one per call, however many curves qualify.
        if (!reported && record.curve.GetKeyCount() > 0 && record.curve.GetKey(0).time < -0.00001f)
        {
            reported = true;
            std::string text = "Animation Clip ";
            text += GetName();
            text += " contains negative time keys. This may cause your animation to look wrong, as negative time keys "
                    "are not supported in compressed animation clips!";
            DebugStringToFile(text.c_str(), 0, __FILE__, __LINE__, kLogModeLog, GetInstanceID());
        }
    }
}

// The rotation list takes the size of the input, so surplus records are dropped. The other curve
// lists are not touched, and the clip is not marked modified here.
void AnimationClip::DecompressCurves(const std::vector<CompressedAnimationCurve>& in)
{
    ObjectAllocationRootScope root(*this);
    m_RotationCurves.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i)
    {
        core::string path;
        QuaternionCurve& record = m_RotationCurves[i];
        // The path is taken over only if unpacking reports success.
        if (in[i].DecompressQuatCurve(record.curve, path))
            record.path = path.c_str();
        record.curve.InvalidateCache();
    }
}
