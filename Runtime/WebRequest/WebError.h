#pragma once
// The outcome of every step of a web request. 0 and 1 are successes; every
// code from 2 up is an error with a fixed text.

enum WebError
{
    kWebErrorOK = 0,
    kWebErrorOKFromCache = 1,
    kWebErrorUnknown = 2,
    kWebErrorBackendInitialization = 3,
    kWebErrorUnsupportedProtocol = 4,
    kWebErrorMalformedURL = 5,
    kWebErrorCannotResolveProxy = 6,
    kWebErrorCannotResolveDestinationHost = 7,
    kWebErrorCannotConnectToDestinationHost = 8,
    kWebErrorAccessDenied = 9,
    kWebErrorUnknownHTTPError = 10,
    kWebErrorUnableToWriteData = 11,
    kWebErrorUnableToReadData = 12,
    kWebErrorOutOfMemory = 13,
    kWebErrorRequestTimeout = 14,
    kWebErrorHTTPPostTransmission = 15,
    kWebErrorSSLConnection = 16,
    kWebErrorRequestAborted = 17,
    kWebErrorRedirectLimitExceeded = 18,
    kWebErrorNoDataInResponse = 19,
    kWebErrorSSLNotSupported = 20,
    kWebErrorTransmitFailed = 21,
    kWebErrorReceiveFailed = 22,
    kWebErrorErroneousSSLCertificate = 23,
    kWebErrorSSLCipherUnavailable = 24,
    kWebErrorSSLCACertificate = 25,
    kWebErrorUnrecognizedContentEncoding = 26,
    kWebErrorLoginFailed = 27,
    kWebErrorSSLShutdownFailed = 28,
    kWebErrorRedirectLimitInvalid = 29,
    kWebErrorInvalidRedirect = 30,
    kWebErrorCannotModifyRequest = 31,
    kWebErrorInvalidHeaderName = 32,
    kWebErrorInvalidHeaderValue = 33,
    kWebErrorSystemHeaderOverride = 34,
    kWebErrorRequestAlreadyTransmitted = 35,
    kWebErrorInvalidHTTPMethod = 36,
    kWebErrorNotImplemented = 37,
    kWebErrorCount = 38
};

// Null for the successes and for values outside the table.
const char* GetWebErrorString(int code);
inline bool IsWebErrorSuccess(int code)
{
    return code == kWebErrorOK || code == kWebErrorOKFromCache;
}
