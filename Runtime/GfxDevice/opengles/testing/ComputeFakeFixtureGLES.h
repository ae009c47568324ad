#pragma once
// Compute on the fake driver: the API initialised for 4.5 core (compute
// supported), a buffer pool, the test device side and the compute buffers.
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeBufferGLES.h"
#include "Runtime/GfxDevice/opengles/testing/FakeApiFixtureGLES.h"
#include "Runtime/GfxDevice/opengles/testing/TestComputeHostGLES.h"
#include <memory>
#include <string>
#include <vector>

struct ComputeFakeFixtureGLES : FakeApiFixtureGLES
{
    ComputeFakeFixtureGLES()
    {
        Init();
        // Room for every buffer the tests map.
        driver.mappedBytes.assign(4096, 0xCD);
        pool.reset(new BufferManagerGLES(api));
        host.reset(new TestComputeHostGLES(api));
        buffers.reset(new ComputeBuffersGLES(api, *pool, *host));
        driver.ClearCalls();
    }

    ~ComputeFakeFixtureGLES()
    {
        buffers.reset();
        pool.reset();
    }

    // The calls of the named functions, in order.
    std::vector<FakeCallGLES> CallsOf(std::initializer_list<const char*> names) const { return driver.Calls(names); }

    GLbitfield Bits(gl::MemoryBarrierType type) const { return host->Bits(type); }

    std::unique_ptr<BufferManagerGLES> pool;
    std::unique_ptr<TestComputeHostGLES> host;
    std::unique_ptr<ComputeBuffersGLES> buffers;
};
