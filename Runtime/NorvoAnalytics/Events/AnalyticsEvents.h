/*
 * Declares a base event, which owns a JSON document and its batching flags, and four kinds that
 * fill the document while being constructed. An event is complete at that point, except for user
 * info, whose setters can add three more members. The text is produced from the document when
 * ToJsonString is called, so it shows whatever has been added by then.
 */
#pragma once
// The standard analytics events as JSON objects: a type and a time stamp,
// then the members of their kind; optional members are left out.
#include "Runtime/CloudWebServices/Session/CloudEventFlags.h"
#include "Runtime/NorvoAnalytics/JsonWrapper/JsonWrapper.h"

namespace NorvoEngine
{
namespace Analytics
{
    using CloudWebService::CloudEventFlags;

    class AnalyticsEvent
    {
    public:
        static const char* const kEventType;
        static const char* const kTimeStamp;

        AnalyticsEvent(const char* type, CloudEventFlags flags, unsigned long long ts);
        // Virtual so that an event can be deleted through a pointer to this base.
        virtual ~AnalyticsEvent() = default;
        // Replaces what out held; it ends up empty if memory for the text runs out.
        virtual void ToJsonString(NorvoStr& out) { m_Document.ToJsonString(out); }
        CloudEventFlags GetFlags() const { return m_Flags; }

    protected:
        JsonDocument m_Document;
        CloudEventFlags m_Flags;
    };

    class AppStartEvent : public AnalyticsEvent
    {
    public:
        static const char* const kEventAppStart;
        explicit AppStartEvent(unsigned long long ts);
        ~AppStartEvent() override = default;
    };

    class AppRunningEvent : public AnalyticsEvent
    {
    public:
        static const char* const kEventAppRunning;
        static const char* const kDuration;
        static const char* const kClicks;
        static const char* const kKeyPresses;
        // Keys come before clicks here, though clicks are written first. All the parameters are
        // integers, so swapped arguments compile without an error.
        AppRunningEvent(unsigned long long ts, unsigned int duration, unsigned int keys, unsigned int clicks);
        ~AppRunningEvent() override = default;
    };

    class TransactionEvent : public AnalyticsEvent
    {
    public:
        static const char* const kEventTransaction;
        static const char* const kTransactionProductId;
        static const char* const kTransactionAmount;
        static const char* const kTransactionCurrency;
        static const char* const kTransactionId;
        static const char* const kTransactionReceipt;
        static const char* const kTransactionReceiptData;
        static const char* const kTransactionSignature;
        // An amount that is NaN or infinite is written as null, since JSON cannot express it.
        TransactionEvent(unsigned long long ts, const NorvoStr& productId, double amount, const NorvoStr& currency,
                         const NorvoStr& receiptData, const NorvoStr& signature, unsigned long long transactionId);
        ~TransactionEvent() override = default;
    };

    // The setters can be called in any order, and that order is the one in the text.
    class UserInfoEvent : public AnalyticsEvent
    {
    public:
        static const char* const kEventUserInfo;
        static const char* const kCustomUserId;
        static const char* const kGender;
        static const char* const kBirthYear;
        explicit UserInfoEvent(unsigned long long ts);
        ~UserInfoEvent() override = default;

        // False, nothing added, when already set.
        bool SetCustomUserId(const NorvoStr& id) { return m_Document.AddKeyValue(kCustomUserId, id.c_str()); }
        // A second call returns false and the first value stays. The text is not checked against a
        // list of values.
        bool SetUserGender(const NorvoStr& gender) { return m_Document.AddKeyValue(kGender, gender.c_str()); }
        // Any number is accepted, 0 included; there is no range check.
        bool SetUserBirthYear(unsigned int year) { return m_Document.AddKeyValue(kBirthYear, year); }
    };
}
}
