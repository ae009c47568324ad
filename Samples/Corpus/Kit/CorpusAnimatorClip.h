#pragma once
// Clips an animator plays, built as the editor builds them into their run
// form: position and Euler rotation curves of transforms by their path under
// the animator, the root motion of the clip (the animator's motion curves,
// which an animator applying root motion moves its own transform by), the
// events that call the character's methods, the clip's length and whether
// it loops.
#include "Runtime/Math/Vector3.h"

#include <string>
#include <utility>
#include <vector>

class AnimationClip;
class MonoScript;

struct CorpusClipKey
{
    float time;
    Vector3f value;
};

// A transform's local position or its local Euler angles in degrees, keyed
// and eased between the keys (flat at each key).
struct CorpusClipCurve
{
    const char* path;
    bool euler;
    std::vector<CorpusClipKey> keys;
};

// A float curve of a humanoid clip, by its name in the animator's muscle
// table ("Left Upper Leg Front-Back", "RootT.y"), keyed as time and value
// and eased between the keys (flat at each key).
struct CorpusMuscleCurve
{
    const char* name;
    std::vector<std::pair<float, float>> keys;
};

// A float curve of another component's property under the animator, by the
// name the editor shows for it: a renderer's "m_Enabled", a material's
// colour channel through its renderer ("material._Color.r"), a light's
// "m_Color.g", or a field of the game's script (with its script asset);
// keyed as time and value and eased between the keys (flat at each key).
struct CorpusPropertyCurve
{
    const char* path;
    int classID;
    const char* attribute;
    std::vector<std::pair<float, float>> keys;
    const MonoScript* script = nullptr;
};

// A call of the receiver's method at a time of the clip, with a text, a
// float and a whole number for a method that takes one of them.
struct CorpusClipEvent
{
    float time;
    const char* function;
    std::string text = "";
    float number = 0.0f;
    int whole = 0;
};

struct CorpusClip
{
    const char* name;
    float length;
    bool loop;
    std::vector<CorpusClipCurve> curves;
    // Where the clip moves its animator in its length, at a steady speed
    // along its own axes (none when zero).
    Vector3f rootMotion = Vector3f(0, 0, 0);
    std::vector<CorpusClipEvent> events = {};
    // With any, the clip is a humanoid one: its muscles play on any human
    // avatar, retargeted, and its transform curves are left out.
    std::vector<CorpusMuscleCurve> muscles = {};
    std::vector<CorpusPropertyCurve> properties = {};
};

// A live clip (the caller destroys it); its run form lives until the
// process ends, as the writer reads it when the clip is written.
AnimationClip* MakeCorpusAnimatorClip(const CorpusClip& description);
