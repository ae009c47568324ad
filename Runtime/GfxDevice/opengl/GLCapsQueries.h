#pragma once
// What the legacy device's capability fill asks of GL and of the machine.
// The device answers from its current context; tests answer from tables.

class GLCapsQueries
{
public:
    virtual ~GLCapsQueries() {}
    // glGetString; null when GL has no answer.
    virtual const char* GetString(unsigned name) const = 0;
    // glGetIntegerv of one value; false when GL reported an error.
    virtual bool GetInteger(unsigned name, int& value) const = 0;
    // glGetIntegerv into count values; false when GL reported an error.
    virtual bool GetIntegers(unsigned name, int* values, int count) const = 0;
    // glGetQueryiv(target, GL_QUERY_COUNTER_BITS); false on an error.
    virtual bool GetQueryCounterBits(unsigned target, int& bits) const = 0;
    virtual bool GetBoolean(unsigned name) const = 0;
    // PCI identifiers of the GPU driving the main display; 0 when unknown.
    virtual void GetDisplayPCIIDs(int& vendorID, int& deviceID) const = 0;
    // Video memory of the accelerated renderer in MB; 0 when unknown.
    virtual int GetVideoMemoryMB() const = 0;
};

// Answers from the GL context current on the calling thread.
const GLCapsQueries& GetCurrentContextCapsQueries();
