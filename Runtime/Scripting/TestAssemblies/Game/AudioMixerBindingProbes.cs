using System;
using NorvoEngine;
using NorvoEngine.Audio;

// Scenarios over the mixer calls; each returns what it saw, an exception as
// "Type: message".
public static class AudioMixerBindingProbe
{
    static string NameOf(NorvoEngine.Object value)
    {
        return value == null ? "null" : value.name;
    }

    public static string Output(AudioMixer mixer, AudioMixerGroup group)
    {
        return ProbeCall.Try(() => { mixer.outputAudioMixerGroup = group; return NameOf(mixer.outputAudioMixerGroup); });
    }

    // The element type, then the names in the order found.
    public static string MatchingGroups(AudioMixer mixer, string subPath)
    {
        return ProbeCall.Try(() => {
            AudioMixerGroup[] groups = mixer.FindMatchingGroups(subPath);
            string[] names = new string[groups.Length];
            for (int i = 0; i < groups.Length; i++)
                names[i] = NameOf(groups[i]) + "@" + NameOf(groups[i].audioMixer);
            return groups.GetType().GetElementType().Name + ":" + string.Join("|", names);
        });
    }

    public static string Snapshot(AudioMixer mixer, string name)
    {
        return ProbeCall.Try(() => {
            AudioMixerSnapshot snapshot = mixer.FindSnapshot(name);
            return snapshot == null ? "null" : snapshot.name + "@" + NameOf(snapshot.audioMixer);
        });
    }

    // names: comma-separated snapshots of mixer, "other:" ones of other,
    // "null" entries; "nullarray" passes no array. A negative count passes no weights.
    public static string Transition(AudioMixer mixer, AudioMixer other, string names, int weightCount)
    {
        return ProbeCall.Try(() => {
            AudioMixerSnapshot[] snapshots = null;
            if (names != "nullarray")
            {
                string[] parts = names.Length == 0 ? new string[0] : names.Split(',');
                snapshots = new AudioMixerSnapshot[parts.Length];
                for (int i = 0; i < parts.Length; i++)
                {
                    if (parts[i] == "null")
                        snapshots[i] = null;
                    else if (parts[i].StartsWith("other:"))
                        snapshots[i] = other.FindSnapshot(parts[i].Substring(6));
                    else
                        snapshots[i] = mixer.FindSnapshot(parts[i]);
                }
            }
            float[] weights = weightCount < 0 ? null : new float[weightCount];
            for (int i = 0; i < weightCount; i++)
                weights[i] = 0.5f;
            mixer.TransitionToSnapshots(snapshots, weights, 0.0f);
            return "started";
        });
    }

    // Set, read and clear; the value read as a whole number.
    public static string Floats(AudioMixer mixer, string name, float value)
    {
        return ProbeCall.Try(() => {
            bool set = mixer.SetFloat(name, value);
            float read = 7.0f;
            bool got = mixer.GetFloat(name, out read);
            bool cleared = mixer.ClearFloat(name);
            return set + " " + got + " " + (int)read + " " + cleared;
        });
    }

    public static string SetFloat(AudioMixer mixer, string name, float value)
    {
        return ProbeCall.Try(() => mixer.SetFloat(name, value).ToString());
    }

    // The value read as a whole number, "none" when there is none.
    public static string GetFloat(AudioMixer mixer, string name)
    {
        return ProbeCall.Try(() => {
            float read;
            return mixer.GetFloat(name, out read) ? ((int)read).ToString() : "none";
        });
    }

    public static string TransitionTo(AudioMixerSnapshot snapshot, float timeToReach)
    {
        return ProbeCall.Try(() => { snapshot.TransitionTo(timeToReach); return "done"; });
    }

    public static string GroupMixer(AudioMixerGroup group)
    {
        return ProbeCall.Try(() => NameOf(group.audioMixer));
    }
}
