#pragma once
// The method and the state of a web request, shared by the pipeline, the
// transport and the script calls.

enum NorvoWebRequestMethod : int
{
    kHttpVerbGET = 0,
    kHttpVerbPOST = 1,
    kHttpVerbPUT = 2,
    kHttpVerbHEAD = 3,
    kHttpVerbCUSTOM = 4
};

// Compared by range: done from Complete on, progress known from Active on.
enum NorvoWebRequestStatus : int
{
    kNorvoWebRequestUnsent = 1,
    kNorvoWebRequestActive = 2,
    kNorvoWebRequestComplete = 3,
    kNorvoWebRequestError = 4
};
