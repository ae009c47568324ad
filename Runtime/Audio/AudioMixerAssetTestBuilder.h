#pragma once
// Tests only: the stored forms of mixer, group and snapshot assets, written
// value by value in either byte order without the classes' own transfer
// code; files of mixers whose group and snapshot assets follow the constant
// they carry, loaded through the persistent manager as a scene load does.
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioMixerGroup.h"
#include "Runtime/Audio/AudioMixerSnapshot.h"
#include "Runtime/Audio/mixer/AudioMixerConstantTestBuilder.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/testing/SerializedFileBuilder.h"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace mixertest
{
class StoredValueWriter
{
public:
    explicit StoredValueWriter(bool swap) : m_Swap(swap) {}

    template<class T>
    void Value(T value)
    {
        std::uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        if (m_Swap)
            std::reverse(raw, raw + sizeof(T));
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
    }
    void Align()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
    void String(const std::string& text)
    {
        Value(std::uint32_t(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        Align();
    }
    // A reference into the same file; path ID 0 is no object.
    void LocalReference(std::int64_t pathID)
    {
        Value(std::int32_t(0));
        Value(pathID);
    }
    void GUID(const NorvoGUID& guid)
    {
        for (std::uint32_t word : guid.data)
            Value(word);
    }
    void Raw(const std::vector<std::uint8_t>& raw) { bytes.insert(bytes.end(), raw.begin(), raw.end()); }

    std::vector<std::uint8_t> bytes;

private:
    bool m_Swap;
};

inline std::vector<std::uint8_t> StoredMixerGroup(const std::string& name, std::int64_t mixer, const NorvoGUID& id,
                                                  const std::vector<std::int64_t>& children, bool swap)
{
    StoredValueWriter w(swap);
    w.String(name);
    w.LocalReference(mixer);
    w.GUID(id);
    w.Value(std::uint32_t(children.size()));
    for (std::int64_t child : children)
        w.LocalReference(child);
    return w.bytes;
}

inline std::vector<std::uint8_t> StoredMixerSnapshot(const std::string& name, std::int64_t mixer, const NorvoGUID& id,
                                                     bool swap)
{
    StoredValueWriter w(swap);
    w.String(name);
    w.LocalReference(mixer);
    w.GUID(id);
    return w.bytes;
}

struct StoredMixerFields
{
    std::string name = "Mixer";
    std::int64_t outputGroup = 0;
    std::int64_t masterGroup = 0;
    std::vector<std::int64_t> snapshots;
    std::int64_t startSnapshot = 0;
    float suspendThreshold = -80.0f;
    bool enableSuspend = true;
};

inline std::vector<std::uint8_t> StoredMixer(const StoredMixerFields& f, const std::vector<std::uint8_t>& constant,
                                             bool swap)
{
    StoredValueWriter w(swap);
    w.String(f.name);
    w.LocalReference(f.outputGroup);
    w.LocalReference(f.masterGroup);
    w.Value(std::uint32_t(f.snapshots.size()));
    for (std::int64_t snapshot : f.snapshots)
        w.LocalReference(snapshot);
    w.LocalReference(f.startSnapshot);
    w.Value(f.suspendThreshold);
    w.Value(std::uint8_t(f.enableSuspend ? 1 : 0));
    w.Align();
    w.Raw(constant);
    w.Align();
    return w.bytes;
}

// One mixer of a file: its constant, and the assets made to match it.
struct StoredMixerAsset
{
    std::string name = "Mixer";
    TestMixer constant = TestMixer::Basic();
    // A group of a mixer of the same file, by index; -1 for none.
    int outputMixer = -1;
    int outputGroup = 0;
    // -1 stores no start snapshot.
    int startSnapshot = 0;
    float suspendThreshold = -80.0f;
    bool enableSuspend = true;
};

// Path IDs in a file of mixers: mixer k at 1000k + 1, its groups from
// 1000k + 10, its snapshots from 1000k + 500.
inline std::int64_t StoredMixerPathID(int mixer) { return 1000 * std::int64_t(mixer) + 1; }
inline std::int64_t StoredGroupPathID(int mixer, int group) { return 1000 * std::int64_t(mixer) + 10 + group; }
inline std::int64_t StoredSnapshotPathID(int mixer, int snapshot) { return 1000 * std::int64_t(mixer) + 500 + snapshot; }

inline std::vector<std::string> SplitStoredNames(const std::string& buffer)
{
    std::vector<std::string> names;
    size_t at = 0;
    while (at < buffer.size())
    {
        const size_t end = buffer.find('\0', at);
        names.push_back(buffer.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return names;
}

// Group g of a mixer carries the constant's identifier of group g and its name,
// snapshot s the identifier and name of snapshot s; children follow the parents.
inline void AddStoredMixers(SerializedFileBuilder& file, const std::vector<StoredMixerAsset>& mixers)
{
    const bool swap = file.bigEndian;
    file.AddType(AudioMixer::kClassID);
    file.AddType(AudioMixerGroup::kClassID);
    file.AddType(AudioMixerSnapshot::kClassID);
    audio::mixer::AudioMixerAllocator scratch(kMemAudio);
    for (size_t k = 0; k < mixers.size(); ++k)
    {
        const StoredMixerAsset& m = mixers[k];
        const int mixer = int(k);
        const std::vector<std::string> groupNames = SplitStoredNames(m.constant.groupNames);
        for (size_t g = 0; g < m.constant.groups.size(); ++g)
        {
            std::vector<std::int64_t> children;
            for (size_t c = 0; c < m.constant.groups.size(); ++c)
                if (m.constant.groups[c].parentConstantIndex == std::int32_t(g) && c != g)
                    children.push_back(StoredGroupPathID(mixer, int(c)));
            const std::vector<std::uint8_t> group =
                StoredMixerGroup(g < groupNames.size() ? groupNames[g] : std::string(), StoredMixerPathID(mixer),
                                 MixerTestGUID(1, std::uint32_t(g)), children, swap);
            file.AddObject(StoredGroupPathID(mixer, int(g)), std::int16_t(AudioMixerGroup::kClassID), group.data(),
                           group.size());
        }
        StoredMixerFields fields;
        for (size_t s = 0; s < m.constant.snapshots.size(); ++s)
        {
            const std::vector<std::uint8_t> snapshot = StoredMixerSnapshot(
                m.constant.snapshots[s].name, StoredMixerPathID(mixer), MixerTestGUID(3, std::uint32_t(s)), swap);
            file.AddObject(StoredSnapshotPathID(mixer, int(s)), std::int16_t(AudioMixerSnapshot::kClassID),
                           snapshot.data(), snapshot.size());
            fields.snapshots.push_back(StoredSnapshotPathID(mixer, int(s)));
        }
        fields.name = m.name;
        fields.masterGroup = m.constant.groups.empty() ? 0 : StoredGroupPathID(mixer, 0);
        fields.outputGroup = m.outputMixer < 0 ? 0 : StoredGroupPathID(m.outputMixer, m.outputGroup);
        fields.startSnapshot = m.startSnapshot < 0 ? 0 : StoredSnapshotPathID(mixer, m.startSnapshot);
        fields.suspendThreshold = m.suspendThreshold;
        fields.enableSuspend = m.enableSuspend;
        audio::mixer::AudioMixerConstant* constant = BuildMixerConstant(m.constant, scratch);
        const std::vector<std::uint8_t> stored = StoredMixer(fields, WriteMixerConstant(*constant, swap), swap);
        audio::mixer::DestroyAudioMixerConstant(constant, scratch);
        file.AddObject(StoredMixerPathID(mixer), std::int16_t(AudioMixer::kClassID), stored.data(), stored.size());
    }
}

// One file's objects, by the path IDs above.
struct LoadedMixers
{
    std::string path;
    std::vector<AudioMixer*> mixers;

    template<class T>
    T* Stored(std::int64_t pathID) const
    {
        const int id = GetPersistentManager().GetInstanceIDFromPathAndFileID(path, pathID);
        return dynamic_cast<T*>(ReadObjectFromPersistentManager(id));
    }
    AudioMixerGroup* Group(int mixer, int group) const { return Stored<AudioMixerGroup>(StoredGroupPathID(mixer, group)); }
    AudioMixerSnapshot* Snapshot(int mixer, int snapshot) const
    {
        return Stored<AudioMixerSnapshot>(StoredSnapshotPathID(mixer, snapshot));
    }
};

// Files written into a folder; what they loaded is destroyed with them.
class StoredMixerFiles
{
public:
    explicit StoredMixerFiles(std::string folder) : m_Folder(std::move(folder)) {}
    ~StoredMixerFiles()
    {
        for (const std::string& path : m_Paths)
            Unload(path);
    }

    // Every mixer of one file, each read and awoken as a scene load does.
    LoadedMixers Load(const std::vector<StoredMixerAsset>& mixers, bool bigEndian = false)
    {
        SerializedFileBuilder file;
        file.bigEndian = bigEndian;
        AddStoredMixers(file, mixers);
        LoadedMixers loaded;
        loaded.path = "mixerassets" + std::to_string(m_Paths.size()) + ".assets";
        const std::string onDisk = m_Folder + "/" + loaded.path;
        if (!file.WriteToFile(onDisk))
            return loaded;
        GetPersistentManager().SetPathRemap(loaded.path, onDisk);
        m_Paths.push_back(loaded.path);
        for (size_t k = 0; k < mixers.size(); ++k)
            loaded.mixers.push_back(loaded.Stored<AudioMixer>(StoredMixerPathID(int(k))));
        return loaded;
    }

    // Mixers first: their clean-up still reads the groups they output into.
    static void Unload(const std::string& path)
    {
        PersistentManager& persistent = GetPersistentManager();
        std::set<int> ids;
        persistent.GetLoadedInstanceIDsAtPath(path, &ids);
        for (int pass = 0; pass < 2; ++pass)
            for (int id : ids)
            {
                Object* object = Object::IDToPointer(id);
                if (object != nullptr && (dynamic_cast<AudioMixer*>(object) != nullptr) == (pass == 0))
                    DestroySingleObject(object);
            }
        persistent.UnloadStream(path, true);
        persistent.SetPathRemap(path, std::string());
    }

private:
    std::string m_Folder;
    std::vector<std::string> m_Paths;
};
} // namespace mixertest
