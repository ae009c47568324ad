#pragma once
// The record of one attempt: its status and its headers. The record reaches
// both through pointers to its own members, so that a copy (the response
// list grows by copying) works on the copy's members.
#include "Runtime/WebRequest/Helpers/HeaderHelper.h"
#include "Runtime/WebRequest/Helpers/StatusHelper.h"

#include <string>

template <class Status, class Headers>
class ResponseHelperProto
{
public:
    ResponseHelperProto() : m_StatusPtr(&m_Status), m_HeadersPtr(&m_Headers) {}
    ResponseHelperProto(const ResponseHelperProto& other)
        : m_Status(other.m_Status), m_Headers(other.m_Headers), m_StatusPtr(&m_Status), m_HeadersPtr(&m_Headers)
    {
    }
    ResponseHelperProto& operator=(const ResponseHelperProto& other)
    {
        m_Status = other.m_Status;
        m_Headers = other.m_Headers;
        return *this;
    }

    long GetStatusCode() { return m_StatusPtr->GetStatusCode(); }
    WebError SetStatusCode(long code) { return m_StatusPtr->SetStatusCode(code); }
    bool IsError() { return m_StatusPtr->IsError(); }
    bool IsComplete() { return m_StatusPtr->IsComplete(); }
    bool IsRedirect() { return m_StatusPtr->IsRedirect(); }

    const std::string* GetHeader(const char* name) { return m_HeadersPtr->Get(name); }
    // Received headers are stored as they came, without the request rules.
    WebError SetHeader(const char* name, const char* value) { return m_HeadersPtr->SetUnvalidated(name, value); }
    Headers& GetHeaders() { return *m_HeadersPtr; }

    Status& GetStatusHelper() { return *m_StatusPtr; }

private:
    Status m_Status;
    Headers m_Headers;
    Status* m_StatusPtr;
    Headers* m_HeadersPtr;
};

typedef ResponseHelperProto<StatusHelper, HeaderHelper> ResponseHelper;
