/*
 * Builds each analytics event as a JSON object inside its constructor. The base constructor makes
 * the object and writes the type and time stamp, then the derived one adds its own members, so the
 * order of the calls is the order in the text. Flags passed to the base tell how the event is to
 * be batched.
 */
#include "Runtime/NorvoAnalytics/Events/AnalyticsEvents.h"

namespace NorvoEngine
{
namespace Analytics
{
    // The strings below are the names and type values that appear in the output, so changing one
    // changes the format that its readers get.
    const char* const AnalyticsEvent::kEventType = "type";
    const char* const AnalyticsEvent::kTimeStamp = "ts";
    const char* const AppStartEvent::kEventAppStart = "appStart";
    const char* const AppRunningEvent::kEventAppRunning = "appRunning";
    const char* const AppRunningEvent::kDuration = "duration";
    const char* const AppRunningEvent::kClicks = "clicks";
    const char* const AppRunningEvent::kKeyPresses = "keys";
    const char* const TransactionEvent::kEventTransaction = "transaction";
    const char* const TransactionEvent::kTransactionProductId = "productid";
    const char* const TransactionEvent::kTransactionAmount = "amount";
    const char* const TransactionEvent::kTransactionCurrency = "currency";
    const char* const TransactionEvent::kTransactionId = "transactionid";
    const char* const TransactionEvent::kTransactionReceipt = "receipt";
    const char* const TransactionEvent::kTransactionReceiptData = "data";
    const char* const TransactionEvent::kTransactionSignature = "signature";
    const char* const UserInfoEvent::kEventUserInfo = "userInfo";
    const char* const UserInfoEvent::kCustomUserId = "custom_userid";
    const char* const UserInfoEvent::kGender = "sex";
    const char* const UserInfoEvent::kBirthYear = "birth_year";

    AnalyticsEvent::AnalyticsEvent(const char* type, CloudEventFlags flags, unsigned long long ts) : m_Flags(flags)
    {
        // Has to come first, because AddKeyValue refuses to add to anything but an object.
        m_Document.SetEmptyObject();
        m_Document.AddKeyValue(kEventType, type);
        m_Document.AddKeyValue(kTimeStamp, ts);
    }

    AppStartEvent::AppStartEvent(unsigned long long ts)
        : AnalyticsEvent(kEventAppStart, CloudWebService::kCloseContainer, ts)
    {}

    AppRunningEvent::AppRunningEvent(unsigned long long ts, unsigned int duration, unsigned int keys,
                                     unsigned int clicks)
        : AnalyticsEvent(kEventAppRunning, CloudWebService::kCloudEventFlagsNone, ts)
    {
        // Zero counts are left out, while the duration is written even when it is 0. A duration of
        // 60 with 0 keys and 3 clicks gives clicks and duration, but no keys member.
        if (clicks != 0)
            m_Document.AddKeyValue(kClicks, clicks);
        if (keys != 0)
            m_Document.AddKeyValue(kKeyPresses, keys);
        m_Document.AddKeyValue(kDuration, duration);
    }

    TransactionEvent::TransactionEvent(unsigned long long ts, const NorvoStr& productId, double amount,
                                       const NorvoStr& currency, const NorvoStr& receiptData, const NorvoStr& signature,
                                       unsigned long long transactionId)
        : AnalyticsEvent(kEventTransaction, CloudWebService::kCloseContainer, ts)
    {
        // Product id and currency are written even when empty, unlike the two parts of the
        // receipt.
        m_Document.AddKeyValue(kTransactionProductId, productId.c_str());
        m_Document.AddKeyValue(kTransactionAmount, amount);
        m_Document.AddKeyValue(kTransactionCurrency, currency.c_str());
        m_Document.AddKeyValue(kTransactionId, transactionId);
        // With neither part present there is no receipt member at all, rather than an empty
        // object.
        if (receiptData.empty() && signature.empty())
            return;
        JsonObject receipt(m_Document);
        receipt.SetEmptyObject();
        if (!receiptData.empty())
            receipt.AddKeyValue(kTransactionReceiptData, receiptData.c_str());
        if (!signature.empty())
            receipt.AddKeyValue(kTransactionSignature, signature.c_str());
        // The receipt has to be complete by now: adding it moves its content into the document and
        // leaves it null, after which it would refuse further members.
        m_Document.AddMember(kTransactionReceipt, receipt);
    }

    // Writes only type and time stamp; the setters add the user's details afterwards.
    UserInfoEvent::UserInfoEvent(unsigned long long ts)
        : AnalyticsEvent(kEventUserInfo, CloudWebService::kArchiveOnAdd, ts)
    {}
}
}
