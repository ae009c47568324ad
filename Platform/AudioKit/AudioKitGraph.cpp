// The unit graph: channel groups and their heads, effect units and the
// connections between them. A group's head is fed by its chain of added
// units; channels and child groups feed the lowest unit of the chain.
#include "Platform/AudioKit/AudioKitInternal.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>

namespace audiokit
{
namespace detail
{
namespace
{
// Depth-first search that connect uses to keep the graph free of loops. With C feeding B and B
// feeding A, a request to let A feed C asks whether C already reaches A: the walk goes A, B, C,
// finds it, and the connection is refused. Visited units are not marked, so a unit reachable by
// several paths is searched once per path.
bool GraphReaches(DSPImpl* from, DSPImpl* target, int depth)
{
    // Walks the inputs of `from`; true when `target` feeds it.
    if (from == target)
        return true;
    // Also bounds the recursion, so a very long chain is refused before it can exhaust the stack.
    if (depth > 4096)
        return true; // treat an absurdly deep graph as a loop
    for (ConnectionImpl* c : from->inputs)
        if (GraphReaches(c->input, target, depth + 1))
            return true;
    return false;
}

// Removes every entry equal to item and keeps the order of the rest. An item that is not in the
// list changes nothing, and the object it points to is not freed.
template<class V, class T>
void GraphErase(V& v, T item)
{
    v.erase(std::remove(v.begin(), v.end(), item), v.end());
}
} // namespace

// Makes input feed output. Returns null for a missing unit, a unit joined to itself, a loop or a
// failed allocation, and callers cannot tell these apart. Joining the same pair twice is not
// refused and gives two separate connections. It takes no lock, so the system mutex must already
// be held.
ConnectionImpl* SystemImpl::connect(DSPImpl* output, DSPImpl* input)
{
    if (!output || !input || output == input || GraphReaches(input, output, 0))
        return nullptr;
    ConnectionImpl* c = KitNew<ConnectionImpl>();
    if (!c)
        return nullptr;
    c->input = input;
    c->output = output;
    // The same pointer goes into both units' lists. disconnect relies on this, since it removes
    // the connection from both ends before freeing it.
    output->inputs.push_back(c);
    input->outputs.push_back(c);
    return c;
}

// Frees the connection, so a DSPConnection pointer that addDSP, addInput or getInput handed out
// earlier is dead after this. Callers that still need its ends or its mix must read them first.
void SystemImpl::disconnect(ConnectionImpl* c)
{
    GraphErase(c->output->inputs, c);
    GraphErase(c->input->outputs, c);
    KitDelete(c);
}

// Creates an unconnected unit and lists it in units, where it stays until destroyUnit. Each kind
// other than kCustom is reported as a mixer, including group heads.
DSPImpl* SystemImpl::newUnit(UnitKind kind)
{
    DSPImpl* u = KitNew<DSPImpl>();
    if (!u)
        return nullptr;
    u->system = this;
    u->kind = kind;
    u->type = kind == UnitKind::kCustom ? kDSPTypeCustom : kDSPTypeMixer;
    // Lets a description callback, which is given only the state, find the unit it belongs to.
    u->state.instance = u;
    units.push_back(u);
    return u;
}

// Cuts every connection before freeing, because the neighbours' lists would otherwise keep
// pointers into a dead unit. It does not run the description's release callback; DSP::release does
// that beforehand.
void SystemImpl::destroyUnit(DSPImpl* u)
{
    // disconnect removes the last entry from this very list, so taking back() each time empties it
    // without any iterator being held across the change.
    while (!u->inputs.empty())
        disconnect(u->inputs.back());
    while (!u->outputs.empty())
        disconnect(u->outputs.back());
    GraphErase(units, u);
    KitDelete(u);
}

// Cuts only the links from the child's head to the parent's feed. Links that a caller made from
// the head to other units stay. A group without a parent is left as it is.
void SystemImpl::detachGroup(ChannelGroupImpl* child)
{
    ChannelGroupImpl* parent = child->parent;
    if (!parent)
        return;
    // The index moves on only past a link that is kept, because disconnect closes the gap. With
    // outputs [feed, X, feed], index 0 is cut, X moves to 0 and is kept, and the second feed is
    // then cut at index 1.
    for (size_t i = 0; i < child->head->outputs.size();)
    {
        ConnectionImpl* c = child->head->outputs[i];
        if (c->output == parent->feed)
            disconnect(c);
        else
            ++i;
    }
    GraphErase(parent->children, child);
    child->parent = nullptr;
}

// Moves the child, so a group has at most one parent. Ancestors are not checked here; addGroup
// does that before it calls this.
void SystemImpl::attachGroup(ChannelGroupImpl* parent, ChannelGroupImpl* child)
{
    detachGroup(child);
    child->parent = parent;
    parent->children.push_back(child);
    connect(parent->feed, child->head);
}

// Builds a group from two units: sound enters at feed and leaves at head. They start out joined
// directly, and addDSP later puts units between them. The new group has no parent until
// attachGroup is called.
ChannelGroupImpl* SystemImpl::newGroup(const char* name)
{
    ChannelGroupImpl* g = KitNew<ChannelGroupImpl>();
    DSPImpl* head = newUnit(UnitKind::kHead);
    DSPImpl* input = newUnit(UnitKind::kMixer);
    // Any failed step undoes the others. The units are already listed in units and must go through
    // destroyUnit, while the group is listed nowhere yet and can be deleted directly.
    if (!g || !head || !input || !connect(head, input))
    {
        KitDelete(g);
        if (head)
            destroyUnit(head);
        if (input)
            destroyUnit(input);
        return nullptr;
    }
    g->system = this;
    g->name = name ? name : "";
    g->head = head;
    g->feed = input;
    head->ownerGroup = g;
    std::strncpy(head->description.name, "ChannelGroup", sizeof(head->description.name) - 1);
    std::strncpy(input->description.name, "ChannelGroup Input", sizeof(input->description.name) - 1);
    groups.push_back(g);
    return g;
}

// Creates an effect for the kit's own use, or returns null when the type has no built-in
// description. It takes no lock and reports no error code, unlike GraphCreateUnit, which serves
// the public calls.
DSPImpl* SystemImpl::newBuiltInUnit(DSPType type)
{
    DSPDescription description{};
    if (!BuiltInEffectDescription(type, &description))
        return nullptr;
    DSPImpl* u = newUnit(UnitKind::kCustom);
    if (!u)
        return nullptr;
    u->description = description;
    // Replaces the custom type that newUnit set. Together with clampsParameters it marks the unit
    // as built in, which setParameter and getLatency test.
    u->type = type;
    u->clampsParameters = true;
    u->parameters.resize(size_t(description.numparameters));
    // The defaults are in place before the create callback runs.
    for (int i = 0; i < description.numparameters; ++i)
        u->parameters[size_t(i)] = description.paramdesc[i].defaultval;
    // When create fails, the unit is destroyed without its release callback, so a failing create
    // has to clean up after itself.
    if (description.create && description.create(&u->state) != kOK)
    {
        destroyUnit(u);
        return nullptr;
    }
    return u;
}

// Takes a unit out of a group's chain, joining what fed it to what it fed.
static void GraphUnlinkFromChain(SystemImpl* s, DSPImpl* u)
{
    // The neighbours and the input mixes are noted first, because disconnect frees the connections
    // that hold them.
    KitVector<DSPImpl*> ins, outs;
    KitVector<float> inMix;
    for (ConnectionImpl* c : u->inputs)
    {
        ins.push_back(c->input);
        inMix.push_back(c->mix);
    }
    for (ConnectionImpl* c : u->outputs)
        outs.push_back(c->output);
    ChannelGroupImpl* g = u->chainOf;
    while (!u->inputs.empty())
        s->disconnect(u->inputs.back());
    while (!u->outputs.empty())
        s->disconnect(u->outputs.back());
    // Every former input is joined to every former output. With inputs A at mix 0.5 and B at 1.0
    // and one output H, H ends up fed by A at 0.5 and B at 1.0; with two outputs there would be
    // four new connections.
    for (DSPImpl* o : outs)
        for (size_t i = 0; i < ins.size(); ++i)
            if (ConnectionImpl* c = s->connect(o, ins[i]))
                c->mix = inMix[i];
    // If the unit was the entry of the group, the entry moves one step towards the head, or
    // becomes the head itself when nothing followed. Otherwise new channels would be joined to a
    // unit that is no longer in the chain.
    if (g && g->feed == u)
        g->feed = outs.empty() ? g->head : outs.front();
    // Both marks are cleared so that a later addDSP or release does not try to take the unit out
    // of a chain it has left.
    u->chainOf = nullptr;
    u->chainOfChannel = -1;
}
} // namespace detail

using namespace detail;

// ---- System factories -------------------------------------------------------
Result System::createChannelGroup(const char* name, ChannelGroup** channelgroup)
{
    if (!channelgroup)
        return kErrInvalidParam;
    *channelgroup = nullptr;
    SystemImpl* s = Impl(this);
    // The master group has to exist already, since the new group is placed beneath it.
    if (!s->master)
        return kErrUninitialized;
    std::lock_guard<std::recursive_mutex> lock(s->mutex);
    ChannelGroupImpl* g = s->newGroup(name);
    if (!g)
        return kErrMemory;
    s->attachGroup(s->master, g);
    *channelgroup = g;
    return kOK;
}

namespace
{
// Shared by createDSP and createDSPByType, which have checked the pointers. The unit is filled in
// under the lock, but the create callback runs after this function has let go of it, so a slow
// callback does not hold up other threads. On failure the caller's pointer stays null.
Result GraphCreateUnit(SystemImpl* s, const DSPDescription* description, DSPType type, DSP** dsp)
{
    *dsp = nullptr;
    // Rejects a bad count before it is turned into a size. A count of zero is allowed and then
    // needs no paramdesc.
    if (description->numparameters < 0 || description->numparameters > 1024 ||
        (description->numparameters > 0 && !description->paramdesc))
        return kErrInvalidParam;
    DSPImpl* u = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(s->mutex);
        u = s->newUnit(UnitKind::kCustom);
        if (!u)
            return kErrMemory;
        // setParameter and getParameterInfo read paramdesc from this description later on, so the
        // parameter table has to stay valid for as long as the unit lives.
        u->description = *description;
        // The caller's name may fill the whole array without a terminator.
        u->description.name[sizeof(u->description.name) - 1] = 0;
        u->userData = description->userdata;
        u->parameters.resize(size_t(description->numparameters));
        for (int i = 0; i < description->numparameters; ++i)
            u->parameters[size_t(i)] = description->paramdesc[i].defaultval;
        // Only built-in effects arrive with another type. From here on their out-of-range
        // parameter values are pulled to the nearest bound, while a custom unit's are refused.
        if (type != kDSPTypeCustom)
        {
            u->type = type;
            u->clampsParameters = true;
        }
    }
    if (description->create)
    {
        Result r = description->create(&u->state);
        if (r != kOK)
        {
            std::lock_guard<std::recursive_mutex> lock(s->mutex);
            s->destroyUnit(u);
            return r;
        }
    }
    *dsp = u;
    return kOK;
}
} // namespace

Result System::createDSP(const DSPDescription* description, DSP** dsp)
{
    if (!description || !dsp)
        return kErrInvalidParam;
    return GraphCreateUnit(Impl(this), description, kDSPTypeCustom, dsp);
}

Result System::createDSPByType(DSPType type, DSP** dsp)
{
    if (!dsp)
        return kErrInvalidParam;
    *dsp = nullptr;
    DSPDescription builtIn{};
    // Effects with a built-in description come first; the plain mixer has none and is made by hand
    // below. Any other type is unsupported.
    if (BuiltInEffectDescription(type, &builtIn))
        return GraphCreateUnit(Impl(this), &builtIn, type, dsp);
    if (type != kDSPTypeMixer)
        return kErrUnsupported;
    SystemImpl* s = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(s->mutex);
    // A mixer gets no parameters, so every index passed to setParameter is refused.
    DSPImpl* u = s->newUnit(UnitKind::kMixer);
    if (!u)
        return kErrMemory;
    std::strncpy(u->description.name, "Mixer", sizeof(u->description.name) - 1);
    *dsp = u;
    return kOK;
}

Result System::createReverb(Reverb** reverb)
{
    if (!reverb)
        return kErrInvalidParam;
    SystemImpl* s = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(s->mutex);
    ReverbImpl* r = KitNew<ReverbImpl>();
    if (!r)
        return kErrMemory;
    r->system = s;
    r->properties.Environment = -1;
    // The system keeps a pointer to the reverb until Reverb::release takes it out again.
    s->reverbs.push_back(r);
    *reverb = r;
    return kOK;
}

// ---- ChannelGroup -----------------------------------------------------------
Result ChannelGroup::release()
{
    ChannelGroupImpl* g = Impl(this);
    SystemImpl* s = g->system;
    // The master is where the children and channels of other groups go, so it cannot be released
    // itself.
    if (g->isMaster)
        return kErrInvalidParam;
    // Taking the group apart follows a fixed order: children and channels leave, the group is cut
    // from its parent, added units are taken out, and only then are the group's own two units
    // freed. Each attachGroup call removes a child from this group's list, which ends the loop
    // below.
    std::unique_lock<std::recursive_mutex> lock(s->mutex);
    // Children and channels fall back to the master group.
    while (!g->children.empty())
        s->attachGroup(s->master, g->children.back());
    // Works on a copy, so the loop does not depend on the group's own list staying still while its
    // channels move.
    KitVector<int> chans = g->channels;
    for (int slot : chans)
    {
        Channel* h = s->makeHandle(slot);
        h->setChannelGroup(s->master);
    }
    s->detachGroup(g);
    // Units added by addDSP are unlinked but not destroyed, so their owner can still use or
    // release them. With feed, A, B, head in a row, B goes first and A then feeds the head, next A
    // goes, and last the plain link from feed is cut.
    while (g->head->inputs.size())
    {
        DSPImpl* in = g->head->inputs.back()->input;
        if (in->chainOf == g)
            GraphUnlinkFromChain(s, in);
        else
            s->disconnect(g->head->inputs.back());
    }
    // Comes after the group has left the graph and before anything is freed, so that no running
    // mix still holds the units.
    s->waitMixIdle();
    GraphErase(s->groups, g);
    s->destroyUnit(g->head);
    s->destroyUnit(g->feed);
    KitDelete(g);
    return kOK;
}

Result ChannelGroup::getSystemObject(System** system)
{
    if (!system)
        return kErrInvalidParam;
    *system = Impl(this)->system;
    return kOK;
}

Result ChannelGroup::getName(char* name, int namelen)
{
    CopyName(Impl(this)->name.c_str(), name, namelen);
    return kOK;
}

Result ChannelGroup::addGroup(ChannelGroup* group)
{
    ChannelGroupImpl* g = Impl(this);
    // The null test has to come first, because Impl(group) is read at the end. The master must
    // stay the root and cannot become a child.
    if (!group || group == this || Impl(group)->isMaster)
        return kErrInvalidParam;
    ChannelGroupImpl* child = Impl(group);
    std::lock_guard<std::recursive_mutex> lock(g->system->mutex);
    // Walks from this group up to the root. If A is the parent of B, then B.addGroup(A) visits B
    // and then A, finds the child among its own ancestors and refuses.
    for (ChannelGroupImpl* p = g; p; p = p->parent)
        if (p == child)
            return kErrInvalidParam; // would make a loop
    g->system->attachGroup(g, child);
    return kOK;
}

Result ChannelGroup::getNumGroups(int* numgroups)
{
    if (!numgroups)
        return kErrInvalidParam;
    ChannelGroupImpl* g = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(g->system->mutex);
    *numgroups = int(g->children.size());
    return kOK;
}

Result ChannelGroup::getGroup(int index, ChannelGroup** group)
{
    if (!group)
        return kErrInvalidParam;
    ChannelGroupImpl* g = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(g->system->mutex);
    // The lock is not held between getNumGroups and this call, so a count read earlier may be out
    // of date and the index is checked again. Indices also shift when a child moves to another
    // group.
    if (index < 0 || index >= int(g->children.size()))
        return kErrInvalidParam;
    *group = g->children[size_t(index)];
    return kOK;
}

// A group without a parent, such as the master, gives null together with kOK.
Result ChannelGroup::getParentGroup(ChannelGroup** group)
{
    if (!group)
        return kErrInvalidParam;
    *group = Impl(this)->parent;
    return kOK;
}

Result ChannelGroup::getNumChannels(int* numchannels)
{
    if (!numchannels)
        return kErrInvalidParam;
    ChannelGroupImpl* g = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(g->system->mutex);
    *numchannels = int(g->channels.size());
    return kOK;
}

Result ChannelGroup::getChannel(int index, Channel** channel)
{
    if (!channel)
        return kErrInvalidParam;
    ChannelGroupImpl* g = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(g->system->mutex);
    // The group stores slot numbers, not Channel pointers, so a handle is made from the slot on
    // each call.
    if (index < 0 || index >= int(g->channels.size()))
        return kErrInvalidParam;
    *channel = g->system->makeHandle(g->channels[size_t(index)]);
    return kOK;
}

// Inserts the unit directly before the head, so the unit added last processes last. Starting from
// feed -> head, adding A gives feed -> A -> head, and adding B then gives feed -> A -> B -> head.
Result ChannelGroup::addDSP(DSP* dsp, DSPConnection** connection)
{
    if (!dsp)
        return kErrInvalidParam;
    ChannelGroupImpl* g = Impl(this);
    DSPImpl* u = Impl(dsp);
    SystemImpl* s = g->system;
    // These kinds are fixed parts of the graph, placed by the kit itself, and cannot be put into a
    // chain.
    if (u->kind == UnitKind::kHead || u->kind == UnitKind::kOutput || u->kind == UnitKind::kChannel)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(s->mutex);
    // A unit already in a group's chain leaves it joined up. Simply cutting its links would break
    // the sound path through that group.
    if (u->chainOf)
        GraphUnlinkFromChain(s, u);
    // Drops any links made by hand, so the unit enters the chain with no other inputs or outputs.
    while (!u->inputs.empty())
        s->disconnect(u->inputs.back());
    while (!u->outputs.empty())
        s->disconnect(u->outputs.back());
    // The unit takes over what fed the head, then feeds the head.
    KitVector<ConnectionImpl*> moved = g->head->inputs;
    // Runs over a copy, because disconnect removes entries from the head's list. The input and the
    // mix are read before the call that frees the connection.
    for (ConnectionImpl* c : moved)
    {
        DSPImpl* in = c->input;
        float mix = c->mix;
        s->disconnect(c);
        if (ConnectionImpl* nc = s->connect(u, in))
            nc->mix = mix;
    }
    ConnectionImpl* c = s->connect(g->head, u);
    if (!c)
        return kErrDSPConnection;
    // True only when the group has no separate entry unit left. The new unit is then the lowest
    // one, and channels have to enter there to be processed by it.
    if (g->feed == g->head)
        g->feed = u;
    u->chainOf = g;
    if (connection)
        *connection = c;
    return kOK;
}

Result ChannelGroup::getDSPHead(DSP** dsp)
{
    if (!dsp)
        return kErrInvalidParam;
    *dsp = Impl(this)->head;
    return kOK;
}

// Writes a setter and getter pair for one field of the group. The check argument is an expression
// over the setter's parameter, which must therefore keep the name value. A refused value leaves
// the field as it was.
#define NORVO_KIT_GROUP_VALUE(setName, getName, type, field, check)                                                   \
    Result ChannelGroup::setName(type value)                                                                          \
    {                                                                                                                 \
        if (!(check))                                                                                                 \
            return kErrInvalidParam;                                                                                  \
        ChannelGroupImpl* g = Impl(this);                                                                             \
        std::lock_guard<std::recursive_mutex> lock(g->system->mutex);                                                 \
        g->field = value;                                                                                             \
        return kOK;                                                                                                   \
    }                                                                                                                 \
    Result ChannelGroup::getName(type* value)                                                                         \
    {                                                                                                                 \
        if (!value)                                                                                                   \
            return kErrInvalidParam;                                                                                  \
        *value = Impl(this)->field;                                                                                   \
        return kOK;                                                                                                   \
    }

// Volume only has to be finite, so negative values and values above 1 pass. Pitch and the
// audibility factor must also be zero or more.
NORVO_KIT_GROUP_VALUE(setVolume, getVolume, float, volume, std::isfinite(value))
NORVO_KIT_GROUP_VALUE(setPitch, getPitch, float, pitch, std::isfinite(value) && value >= 0.0f)
NORVO_KIT_GROUP_VALUE(setMute, getMute, bool, mute, true)
NORVO_KIT_GROUP_VALUE(setPaused, getPaused, bool, paused, true)
NORVO_KIT_GROUP_VALUE(setAudibilityFactor, getAudibilityFactor, float, audibility, std::isfinite(value) && value >= 0.0f)
#undef NORVO_KIT_GROUP_VALUE

Result ChannelGroup::stop()
{
    ChannelGroupImpl* g = Impl(this);
    SystemImpl* s = g->system;
    std::lock_guard<std::recursive_mutex> lock(s->mutex);
    // Visits the whole subtree with its own stack and collects the handles first. Channels are
    // stopped only afterwards, so the walk never runs over lists that a stop might change.
    KitVector<ChannelGroupImpl*> todo{g};
    KitVector<Channel*> handles;
    while (!todo.empty())
    {
        ChannelGroupImpl* cur = todo.back();
        todo.pop_back();
        for (int slot : cur->channels)
            handles.push_back(s->makeHandle(slot));
        for (ChannelGroupImpl* c : cur->children)
            todo.push_back(c);
    }
    for (Channel* h : handles)
        h->stop();
    return kOK;
}

// Copies the latest samples of one channel out of the group's ring of interleaved frames, oldest
// first, so the last value written is the newest. When fewer frames exist than were asked for, the
// front is filled with zeros.
Result ChannelGroup::getWaveData(float* wavearray, int numvalues, int channeloffset)
{
    if (!wavearray || numvalues <= 0 || numvalues > 16384)
        return kErrInvalidParam;
    ChannelGroupImpl* g = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(g->system->mutex);
    int ch = g->waveChannels;
    // While waveChannels is 0, any offset from 0 up is accepted and the result is all zeros.
    if (channeloffset < 0 || (ch > 0 && channeloffset >= ch))
        return kErrInvalidParam;
    const uint64_t frames = ch ? std::min<uint64_t>(g->waveFrames, kWaveHistoryFrames) : 0;
    for (int i = 0; i < numvalues; ++i)
    {
        // Counts back from the newest frame. With 4 values wanted and 3 frames recorded, i = 0
        // gives 4, which is more than 3, so a zero is written; the others give 3, 2 and 1 and read
        // frames 0, 1 and 2.
        const uint64_t fromEnd = uint64_t(numvalues - i);
        if (fromEnd > frames)
        {
            wavearray[i] = 0.0f;
            continue;
        }
        // waveFrames is a running total that is not wrapped, so the modulo finds the place in the
        // ring. In a ring of 1000 frames with a total of 1005, five back is place 0 and six back
        // is place 999.
        const size_t at = size_t((g->waveFrames - fromEnd) % kWaveHistoryFrames);
        wavearray[i] = g->waveHistory[at * size_t(ch) + size_t(channeloffset)];
    }
    return kOK;
}

Result ChannelGroup::getSpectrum(float* spectrumarray, int numvalues, int channeloffset, DSPFFTWindow windowtype)
{
    // The last test lets only powers of two through: 512 & 511 is 0, while 96 & 95 is 64 and is
    // refused. The upper limit of 8192 doubles to 16384, the most getWaveData accepts.
    if (!spectrumarray || numvalues < 64 || numvalues > 8192 || (numvalues & (numvalues - 1)))
        return kErrInvalidParam;
    if (windowtype < kFFTWindowRect || windowtype > kFFTWindowBlackmanHarris)
        return kErrInvalidParam;
    // Magnitudes of an FFT of the last 2 x numvalues samples, windowed.
    const size_t n = size_t(numvalues) * 2;
    KitVector<float> wave(n);
    Result r = getWaveData(wave.data(), int(n), channeloffset);
    if (r != kOK)
        return r;
    KitVector<float> windowed(n);
    for (size_t t = 0; t < n; ++t)
    {
        // x runs from 0 at the first sample to exactly 1 at the last, which makes each window
        // symmetric. Hamming, for example, is 0.54 - 0.46 = 0.08 at both ends and 0.54 + 0.46 = 1
        // in the middle. The rectangular window keeps w at 1.
        double x = double(t) / double(n - 1), w = 1.0;
        switch (windowtype)
        {
            case kFFTWindowTriangle: w = 1.0 - std::fabs(2.0 * x - 1.0); break;
            case kFFTWindowHamming: w = 0.54 - 0.46 * std::cos(2.0 * M_PI * x); break;
            case kFFTWindowHanning: w = 0.5 - 0.5 * std::cos(2.0 * M_PI * x); break;
            case kFFTWindowBlackman: w = 0.42 - 0.5 * std::cos(2.0 * M_PI * x) + 0.08 * std::cos(4.0 * M_PI * x); break;
            case kFFTWindowBlackmanHarris:
                w = 0.35875 - 0.48829 * std::cos(2.0 * M_PI * x) + 0.14128 * std::cos(4.0 * M_PI * x) -
                    0.01168 * std::cos(6.0 * M_PI * x);
                break;
            default: break;
        }
        windowed[t] = float(wave[t] * w);
    }
    size_t stateBytes = 0;
    // With no memory given, kiss_fftr_alloc only reports the size it needs. The second call builds
    // its state inside the vector, so there is nothing to free by hand on any return path.
    kiss_fftr_alloc(int(n), 0, nullptr, &stateBytes);
    KitVector<uint8_t> state(stateBytes);
    kiss_fftr_cfg forward = kiss_fftr_alloc(int(n), 0, state.data(), &stateBytes);
    if (!forward)
        return kErrMemory;
    // A real FFT of n samples yields n / 2 + 1 bins. Only the first numvalues are reported, so the
    // last one, at half the sample rate, is left out.
    KitVector<kiss_fft_cpx> bins(n / 2 + 1);
    kiss_fftr(forward, windowed.data(), bins.data());
    // The factor 2 / n makes an unwindowed sine of amplitude 1 that falls exactly on a bin read as
    // 1.0. The window's own gain is not made up for; under Hanning the same sine reads about 0.5.
    // With 512 values at 48000 Hz, the bins lie 48000 / 1024 = 46.875 Hz apart.
    for (int k = 0; k < numvalues; ++k)
        spectrumarray[k] = float(std::hypot(double(bins[size_t(k)].r), double(bins[size_t(k)].i)) * 2.0 / double(n));
    return kOK;
}

Result ChannelGroup::setUserData(void* userdata)
{
    Impl(this)->userData = userdata;
    return kOK;
}

Result ChannelGroup::getUserData(void** userdata)
{
    if (!userdata)
        return kErrInvalidParam;
    *userdata = Impl(this)->userData;
    return kOK;
}

// ---- DSP ----------------------------------------------------------------------
Result DSP::release()
{
    DSPImpl* u = Impl(this);
    SystemImpl* s = u->system;
    // Heads, outputs and channel units belong to the kit's own structures, and the system's reverb
    // unit is shared, so none of them may be released from outside.
    if (u->kind == UnitKind::kHead || u->kind == UnitKind::kOutput || u->kind == UnitKind::kChannel ||
        u == s->reverbUnit)
        return kErrInvalidParam;
    {
        // Release has three steps: the unit is taken out of the graph under this lock, its release
        // callback runs after the lock is dropped, and a second lock covers freeing it.
        std::unique_lock<std::recursive_mutex> lock(s->mutex);
        // A channel playing this unit stops first.
        for (size_t i = 0; i < s->slots.size(); ++i)
            if (s->slots[i].inUse && s->slots[i].playDSP == u)
                s->makeHandle(int(i))->stop();
        // A unit inside a group's or a channel's chain leaves it joined up, as
        // remove() does, so what it processed plays on.
        if (u->chainOf || u->chainOfChannel >= 0)
            GraphUnlinkFromChain(s, u);
        while (!u->inputs.empty())
            s->disconnect(u->inputs.back());
        while (!u->outputs.empty())
            s->disconnect(u->outputs.back());
        // Has to follow the unlinking and come before the callback, which may free state that a
        // running mix is still using.
        s->waitMixIdle();
    }
    if (u->description.release)
        u->description.release(&u->state);
    std::lock_guard<std::recursive_mutex> lock(s->mutex);
    s->destroyUnit(u);
    return kOK;
}

Result DSP::getSystemObject(System** system)
{
    if (!system)
        return kErrInvalidParam;
    *system = Impl(this)->system;
    return kOK;
}

// The target feeds this unit, not the other way round. kErrDSPConnection covers a loop, a unit
// joined to itself and a failed allocation alike.
Result DSP::addInput(DSP* target, DSPConnection** connection)
{
    if (!target)
        return kErrInvalidParam;
    DSPImpl* u = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(u->system->mutex);
    ConnectionImpl* c = u->system->connect(u, Impl(target));
    if (!c)
        return kErrDSPConnection;
    if (connection)
        *connection = c;
    return kOK;
}

// Only cuts links and does not join the neighbours to each other. remove() is the call that keeps
// the sound path whole.
Result DSP::disconnectAll(bool inputs, bool outputs)
{
    DSPImpl* u = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(u->system->mutex);
    if (inputs)
        while (!u->inputs.empty())
            u->system->disconnect(u->inputs.back());
    if (outputs)
        while (!u->outputs.empty())
            u->system->disconnect(u->outputs.back());
    return kOK;
}

Result DSP::remove()
{
    DSPImpl* u = Impl(this);
    if (u->kind == UnitKind::kHead || u->kind == UnitKind::kOutput || u->kind == UnitKind::kChannel)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(u->system->mutex);
    // Links into channel units are cut before the unlinking below, which would otherwise join this
    // unit's inputs straight to the channel. The index stays put after a cut, because the list
    // closes up.
    if (u->playingAsChannel)
    {
        for (size_t i = 0; i < u->outputs.size();)
            if (u->outputs[i]->output->kind == UnitKind::kChannel)
                u->system->disconnect(u->outputs[i]);
            else
                ++i;
    }
    // The unit itself stays alive and can be added again; only release() frees it.
    GraphUnlinkFromChain(u->system, u);
    return kOK;
}

Result DSP::getNumInputs(int* numinputs)
{
    if (!numinputs)
        return kErrInvalidParam;
    DSPImpl* u = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(u->system->mutex);
    *numinputs = int(u->inputs.size());
    return kOK;
}

Result DSP::getNumOutputs(int* numoutputs)
{
    if (!numoutputs)
        return kErrInvalidParam;
    DSPImpl* u = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(u->system->mutex);
    *numoutputs = int(u->outputs.size());
    return kOK;
}

Result DSP::getInput(int index, DSP** input, DSPConnection** inputconnection)
{
    DSPImpl* u = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(u->system->mutex);
    if (index < 0 || index >= int(u->inputs.size()))
        return kErrInvalidParam;
    // Either result pointer may be null. The connection handed out is valid only until it is cut,
    // and the indices of later inputs shift down when an earlier one goes.
    ConnectionImpl* c = u->inputs[size_t(index)];
    if (input)
        *input = c->input;
    if (inputconnection)
        *inputconnection = c;
    return kOK;
}

Result DSP::getOutput(int index, DSP** output, DSPConnection** outputconnection)
{
    DSPImpl* u = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(u->system->mutex);
    if (index < 0 || index >= int(u->outputs.size()))
        return kErrInvalidParam;
    ConnectionImpl* c = u->outputs[size_t(index)];
    if (output)
        *output = c->output;
    if (outputconnection)
        *outputconnection = c;
    return kOK;
}

Result DSP::setActive(bool active)
{
    DSPImpl* u = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(u->system->mutex);
    u->active = active;
    return kOK;
}

Result DSP::getActive(bool* active)
{
    if (!active)
        return kErrInvalidParam;
    *active = Impl(this)->active;
    return kOK;
}

Result DSP::setBypass(bool bypass)
{
    DSPImpl* u = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(u->system->mutex);
    u->bypass = bypass;
    return kOK;
}

Result DSP::getBypass(bool* bypass)
{
    if (!bypass)
        return kErrInvalidParam;
    *bypass = Impl(this)->bypass;
    return kOK;
}

Result DSP::reset()
{
    DSPImpl* u = Impl(this);
    // A unit without a reset callback counts as reset. The stored parameter values are not touched
    // here.
    if (u->description.reset)
        return u->description.reset(&u->state);
    return kOK;
}

Result DSP::setParameter(int index, float value)
{
    DSPImpl* u = Impl(this);
    if (index < 0 || index >= int(u->parameters.size()))
        return kErrInvalidParam;
    const DSPParameterDesc& d = u->description.paramdesc[index];
    // value == value is false only for NaN, which skips the clamp and then fails the range test
    // below. With a range of 0 to 1, a value of 1.5 becomes 1 on a built-in effect and gives
    // kErrInvalidParam on a custom unit.
    if (u->clampsParameters && value == value)
        value = value < d.min ? d.min : value > d.max ? d.max : value;
    // Written as a negated "inside" test so that NaN, for which both comparisons are false, is
    // refused as well.
    if (!(value >= d.min && value <= d.max))
        return kErrInvalidParam;
    u->parameters[size_t(index)] = value;
    if (u->description.setparameter)
        return u->description.setparameter(&u->state, index, value);
    return kOK;
}

Result DSP::getParameter(int index, float* value, char* valuestr, int valuestrlen)
{
    DSPImpl* u = Impl(this);
    if (index < 0 || index >= int(u->parameters.size()))
        return kErrInvalidParam;
    float v = u->parameters[size_t(index)];
    char text[32] = {};
    // The callback starts from the stored value and may replace it and write its own text. The
    // last byte is then set to zero in case the text fills the buffer. Without a callback the text
    // has two decimals, so 0.5 reads "0.50".
    if (u->description.getparameter)
    {
        Result r = u->description.getparameter(&u->state, index, &v, text);
        if (r != kOK)
            return r;
        text[sizeof(text) - 1] = 0;
    }
    else
        std::snprintf(text, sizeof(text), "%.2f", v);
    if (value)
        *value = v;
    CopyName(text, valuestr, valuestrlen);
    return kOK;
}

Result DSP::getNumParameters(int* numparams)
{
    if (!numparams)
        return kErrInvalidParam;
    *numparams = int(Impl(this)->parameters.size());
    return kOK;
}

Result DSP::getParameterInfo(int index, char* name, char* label, char* description, int descriptionlen, float* min,
                             float* max)
{
    DSPImpl* u = Impl(this);
    if (index < 0 || index >= int(u->parameters.size()))
        return kErrInvalidParam;
    const DSPParameterDesc& d = u->description.paramdesc[index];
    // The name and label fields may use all 16 characters with no terminator, so each passes
    // through a buffer one byte longer. Both are copied out with a length of 16, which is the room
    // the caller has to provide.
    char tmp[17];
    std::memcpy(tmp, d.name, 16);
    tmp[16] = 0;
    CopyName(tmp, name, 16);
    std::memcpy(tmp, d.label, 16);
    tmp[16] = 0;
    CopyName(tmp, label, 16);
    CopyName(d.description, description, descriptionlen);
    if (min)
        *min = d.min;
    if (max)
        *max = d.max;
    return kOK;
}

Result DSP::getInfo(char* name, unsigned int* version, int* channels, int* configwidth, int* configheight)
{
    DSPImpl* u = Impl(this);
    // One byte more than the name field, so a terminator always fits. The caller's name buffer is
    // taken to hold 32 bytes.
    char tmp[33];
    std::memcpy(tmp, u->description.name, 32);
    tmp[32] = 0;
    CopyName(tmp, name, 32);
    if (version)
        *version = u->description.version;
    if (channels)
        *channels = u->description.channels;
    if (configwidth)
        *configwidth = 0;
    if (configheight)
        *configheight = 0;
    return kOK;
}

Result DSP::getType(DSPType* type)
{
    if (!type)
        return kErrInvalidParam;
    *type = Impl(this)->type;
    return kOK;
}

Result DSP::getLatency(unsigned int* frames)
{
    if (!frames)
        return kErrInvalidParam;
    DSPImpl* u = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(u->system->mutex);
    *frames = u->clampsParameters ? BuiltInEffectLatency(u->type, u->parameters.data(), u->parameters.size()) : 0;
    return kOK;
}

Result DSP::getCPUUsage(float* usage)
{
    if (usage)
        *usage = 0.0f;
    return kOK;
}

Result DSP::setUserData(void* userdata)
{
    Impl(this)->userData = userdata;
    return kOK;
}

Result DSP::getUserData(void** userdata)
{
    if (!userdata)
        return kErrInvalidParam;
    *userdata = Impl(this)->userData;
    return kOK;
}

// ---- DSPConnection ----------------------------------------------------------------
Result DSPConnection::getInput(DSP** input)
{
    if (!input)
        return kErrInvalidParam;
    *input = Impl(this)->input;
    return kOK;
}

Result DSPConnection::getOutput(DSP** output)
{
    if (!output)
        return kErrInvalidParam;
    *output = Impl(this)->output;
    return kOK;
}

// Any finite value is accepted, including negative ones and ones above 1. The mutex is reached
// through the input unit's system.
Result DSPConnection::setMix(float volume)
{
    if (!std::isfinite(volume))
        return kErrInvalidFloat;
    ConnectionImpl* c = Impl(this);
    std::lock_guard<std::recursive_mutex> lock(c->input->system->mutex);
    c->mix = volume;
    return kOK;
}

Result DSPConnection::getMix(float* volume)
{
    if (!volume)
        return kErrInvalidParam;
    *volume = Impl(this)->mix;
    return kOK;
}

Result DSPConnection::setUserData(void* userdata)
{
    Impl(this)->userData = userdata;
    return kOK;
}

Result DSPConnection::getUserData(void** userdata)
{
    if (!userdata)
        return kErrInvalidParam;
    *userdata = Impl(this)->userData;
    return kOK;
}

// ---- Reverb ------------------------------------------------------------------------
Result Reverb::release()
{
    ReverbImpl* r = Impl(this);
    SystemImpl* s = r->system;
    std::lock_guard<std::recursive_mutex> lock(s->mutex);
    // Leaves the list before it is freed, both under the lock, so the system's list never holds a
    // dead reverb.
    GraphErase(s->reverbs, r);
    KitDelete(r);
    return kOK;
}

Result Reverb::set3DAttributes(const Vector* position, float mindistance, float maxdistance)
{
    ReverbImpl* r = Impl(this);
    // A null position keeps the old one, while the two distances are written on every call.
    if (position)
        r->position = *position;
    r->minDistance = mindistance;
    r->maxDistance = maxdistance;
    return kOK;
}

Result Reverb::get3DAttributes(Vector* position, float* mindistance, float* maxdistance)
{
    ReverbImpl* r = Impl(this);
    if (position)
        *position = r->position;
    if (mindistance)
        *mindistance = r->minDistance;
    if (maxdistance)
        *maxdistance = r->maxDistance;
    return kOK;
}

Result Reverb::setProperties(const ReverbProperties* properties)
{
    if (!properties)
        return kErrInvalidParam;
    // Replaces the whole set at once. To change a single value, read the set with getProperties,
    // edit it and pass it back.
    Impl(this)->properties = *properties;
    return kOK;
}

Result Reverb::getProperties(ReverbProperties* properties)
{
    if (!properties)
        return kErrInvalidParam;
    *properties = Impl(this)->properties;
    return kOK;
}

Result Reverb::setActive(bool active)
{
    Impl(this)->active = active;
    return kOK;
}

Result Reverb::getActive(bool* active)
{
    if (!active)
        return kErrInvalidParam;
    *active = Impl(this)->active;
    return kOK;
}

Result Reverb::setUserData(void* userdata)
{
    Impl(this)->userData = userdata;
    return kOK;
}

Result Reverb::getUserData(void** userdata)
{
    if (!userdata)
        return kErrInvalidParam;
    *userdata = Impl(this)->userData;
    return kOK;
}
} // namespace audiokit
