/*
 * Turns GcScriptCall records into calls on managed methods, converting strings, structs and arrays
 * on the way. Deliver finds a script domain, attaches the calling thread if it is not the main
 * one, and passes the call to a static method of the platform class when the target is 0, or else
 * to the object behind the handle. Other threads depend on the domain stored by
 * CaptureScriptingDomain; until it is set, their calls are dropped.
 */
#include "PlatformDependent/OSX/GameCenter/GameCenterRecords.h"
#include "PlatformDependent/OSX/GameCenter/GameCenterScriptBridge.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingThreadAttachment.h"
#include "Runtime/Threads/CurrentThread.h"
#include <atomic>
#include <cstring>

namespace
{
    const char* const kNamespace = "NorvoEngine.SocialPlatforms.GameCenter";
    const char* const kPlatformClass = "GameCenterPlatform";

    std::atomic<MonoDomain*> s_ScriptingDomain{nullptr};

    MonoString* MakeString(const std::string& text) { return scripting_string_new(text.c_str()); }

    // Returns null without the engine assembly image, and MakeArray then passes that null on as
    // its result.
    MonoClass* RecordClass(const char* name)
    {
        MonoImage* image = GetEngineAssemblyImage();
        return image != nullptr ? scripting_class_from_name(image, kNamespace, name) : nullptr;
    }

    // Offsets of the reference fields of each record.
    template<class Record>
    struct References;
    template<>
    struct References<GcAchievementData>
    {
        // This list must name every reference field of the record. One left out would be copied as
        // plain bytes and bypass the collector's barrier.
        static constexpr size_t offsets[] = {offsetof(GcAchievementData, identifier)};
    };
    template<>
    struct References<GcScoreData>
    {
        static constexpr size_t offsets[] = {offsetof(GcScoreData, leaderboardID), offsetof(GcScoreData, formattedValue),
                                             offsetof(GcScoreData, playerID)};
    };

    // The plain fields are copied; references go in through the collector's
    // barrier, since the array lives in managed memory.
    template<class Record, class Native>
    MonoArray* MakeArray(const char* className, const std::vector<Native>& records)
    {
        MonoClass* klass = RecordClass(className);
        if (klass == nullptr)
            return nullptr;
        MonoArray* array = scripting_array_new(klass, sizeof(Record), uint32_t(records.size()));
        // No records give an array of length 0, not null.
        for (size_t i = 0; i < records.size(); ++i)
        {
            Record managed = ToManaged(records[i], MakeString);
            // The element's address is taken after ToManaged has created its strings, so no
            // managed allocation comes between taking the address and filling the element.
            char* element = static_cast<char*>(scripting_array_element_ptr(array, uint32_t(i), sizeof(Record)));
            Record plain = managed;
            // Blanks the references in the copy, so the raw memcpy below puts only plain values
            // and nulls into managed memory. The real pointers are still in managed and are stored
            // one by one afterwards.
            for (size_t offset : References<Record>::offsets)
                std::memset(reinterpret_cast<char*>(&plain) + offset, 0, sizeof(void*));
            std::memcpy(element, &plain, sizeof(Record));
            for (size_t offset : References<Record>::offsets)
            {
                MonoObject* reference;
                // Reads the pointer bytewise at its offset, since the generic code does not know
                // the field's name or type.
                std::memcpy(&reference, reinterpret_cast<const char*>(&managed) + offset, sizeof(reference));
                scripting_gc_wbarrier_set_field(reinterpret_cast<MonoObject*>(array), element + offset, reference);
            }
        }
        return array;
    }

    class MonoGameCenterBridge : public GameCenterScriptBridge
    {
    public:
        void Deliver(const GcScriptCall& call) override
        {
            // Without a script runtime there is nobody to tell.
            MonoDomain* domain = s_ScriptingDomain.load();
            // Only the main thread may fall back on its current domain, which is used for this
            // call and not stored.
            if (domain == nullptr && CurrentThread::IsMainThread())
                domain = scripting_domain_get();
            if (domain == nullptr)
                return;
            if (CurrentThread::IsMainThread())
            {
                DeliverAttached(call);
                return;
            }
            // The scope has to last until the call has returned. If attaching fails, the call is
            // dropped.
            ScriptingThreadAttachScope attach(domain);
            if (attach.IsAttached())
                DeliverAttached(call);
        }

        // Each handle other than 0 must be given back through ReleaseObject. 0 stands for no
        // object, which is also how DeliverAttached recognises a static call.
        GcScriptObjectHandle KeepObject(void* scriptObject) override
        {
            if (scriptObject == nullptr)
                return 0;
            return scripting_gchandle_new(static_cast<MonoObject*>(scriptObject));
        }

        void ReleaseObject(GcScriptObjectHandle handle) override
        {
            if (handle != 0)
                scripting_gchandle_free(ScriptingGCHandle(handle));
        }

    private:
        static void DeliverAttached(const GcScriptCall& call)
        {
            if (call.target != 0)
            {
                CallOnObject(call);
                return;
            }
            // Copied to a local because the arguments need a non-const address.
            int value = call.value;
            // These are declared outside the switch because the arguments array holds their
            // addresses until the static method has been called.
            GcUserProfileData profile;
            GcAchievementDescriptionData description;
            MonoArray* array = nullptr;
            // The second slot is preset to the value, which serves as the index for the kinds that
            // carry one. A profile with value 3 goes over as the address of profile and the
            // address of 3; kInt puts the same address into the first slot.
            void* arguments[2] = {nullptr, &value};
            switch (call.kind)
            {
                case GcScriptCall::kNoArgument:
                    break;
                case GcScriptCall::kInt:
                    arguments[0] = &value;
                    break;
                case GcScriptCall::kUserProfileAndIndex:
                    // The profile's picture goes over as a null texture (see GcTexture).
                    profile = ToManaged(call.profile, nullptr, MakeString);
                    arguments[0] = &profile;
                    break;
                case GcScriptCall::kDescriptionAndIndex:
                    description = ToManaged(call.description, MakeString);
                    arguments[0] = &description;
                    break;
                case GcScriptCall::kTextureAndIndex:
                    arguments[0] = nullptr;
                    break;
                case GcScriptCall::kAchievementArray:
                    array = MakeArray<GcAchievementData>("GcAchievementData", call.achievements);
                    // An array is a reference, so its pointer is passed directly, unlike the
                    // structs and the int, which go by address.
                    arguments[0] = array;
                    break;
                case GcScriptCall::kScoreArray:
                    array = MakeArray<GcScoreData>("GcScoreData", call.scores);
                    arguments[0] = array;
                    break;
                // Kinds that are handled only on an object, such as kString, end here without a
                // call.
                default:
                    return;
            }
            CallStaticMonoMethod(kPlatformClass, kNamespace, call.name, arguments);
        }

        static void CallOnObject(const GcScriptCall& call)
        {
            MonoObject* target = scripting_gchandle_get_target(ScriptingGCHandle(call.target));
            // A handle that no longer leads to an object drops the call.
            if (target == nullptr)
                return;
            ScriptingInvocation invocation(target, call.name);
            // Outlives the switch because AddStruct is given its address and the invocation
            // happens only at the end.
            GcScoreData score;
            // A value parameter takes the value itself (the runtime reads it
            // where the argument points), alive until the call.
            std::uint32_t unsignedValue = 0;
            switch (call.kind)
            {
                case GcScriptCall::kScoreArray:
                    invocation.arguments.AddArray(MakeArray<GcScoreData>("GcScoreData", call.scores));
                    break;
                case GcScriptCall::kScore:
                    score = ToManaged(call.score, MakeString);
                    invocation.arguments.AddStruct(&score);
                    break;
                case GcScriptCall::kUnsigned:
                    unsignedValue = call.unsignedValue;
                    invocation.arguments.AddStruct(&unsignedValue);
                    break;
                case GcScriptCall::kString:
                    invocation.arguments.AddString(call.text);
                    break;
                // Kinds not listed return before InvokeChecked, so the method is not run with its
                // argument missing.
                default:
                    return;
            }
            invocation.InvokeChecked();
        }
    };
}

namespace GameCenter
{
    void CaptureScriptingDomain()
    {
        MonoDomain* expected = nullptr;
        // Replaces only a null, so the first domain captured stays and later captures change
        // nothing. If the runtime has no domain yet, the slot stays null and a later capture can
        // still fill it.
        s_ScriptingDomain.compare_exchange_strong(expected, scripting_domain_get());
    }

    GameCenterScriptBridge& GetMonoScriptBridge()
    {
        // Created on the first call and shared by all callers; the language makes that
        // initialisation thread-safe.
        static MonoGameCenterBridge bridge;
        return bridge;
    }
}
