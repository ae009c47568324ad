#!/usr/bin/env python3
"""Writes the client device's forwarding overrides from the device interface.

Every virtual operation of GfxDevice that GfxDeviceClient.h does not declare
itself gets an override. A plain command of the table in GfxDeviceCommands.h
streams its record (or runs its call directly); any other operation runs on
the real device: on the calling thread when the client is direct, on the
render thread (the caller waiting, the wait counted under the operation's
name) when it serializes. Run after changing
any of the three headers:
    python3 scripts/gen-client-device.py
With --check it writes nothing and fails when the file is out of date.
"""
import os
import re
import sys

import importlib.util

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CLIENT = os.path.join(ROOT, "Runtime/GfxDevice/threaded/GfxDeviceClient.h")
COMMANDS = os.path.join(ROOT, "Runtime/GfxDevice/threaded/GfxDeviceCommands.h")
OUTPUT = os.path.join(ROOT, "Runtime/GfxDevice/threaded/GfxDeviceClientForwards.inc")

# The recording device's generator holds the parser of GfxDevice.h.
recording_module = importlib.util.spec_from_file_location("recording", os.path.join(ROOT, "scripts/gen-recording-device.py"))
recording = importlib.util.module_from_spec(recording_module)
recording_module.loader.exec_module(recording)

# The base body is right on the client: it calls the client's own streamed
# operations.
KEEP_BASE = {"SetWorldMatrixAndType", "ImmediateShape", "CalculateDeviceProjectionMatrix", "CreateTextureID", "CreateComputeBufferID",
             # Geometry jobs write into the client's staging memory, fenced
             # on the caller's thread; their bytes then travel as buffer
             # writes and dynamic chunks.
             "ScheduleGeometryJobsInternal", "ScheduleDynamicVBOGeometryJobsInternal", "PutGeometryJobFence",
             "EndGeometryJobFrame",
             # The command runs on the caller's thread and draws through the
             # client, as it does without a render thread.
             "ExecuteAsync",
             # Through the client's own platform destruction and deallocation.
             "DestroyRenderSurface"}

# Operations of the real back ends only; the client is a plain device.
THREADABLE_ONLY = {"OnDeviceCreated", "SetShadersThreadable"}

# Answered by the real device from the calling thread: plain queries of
# fixed properties.
ASK_DIRECTLY = {"IsValidState", "GetDefaultRTFormat", "GetDefaultHDRRTFormat", "GetMultiGPUCount", "GetCurrentGPU",
                "IsRenderTargetConfigValid", "RenderSurfaceStructMemorySize"}


def client_declared():
    names = set()
    with open(CLIENT) as header:
        for line in header:
            match = re.search(r"\b(\w+)\([^;{]*\)\s*(const)?\s*override\b", line)
            if match:
                names.add(match.group(1))
    return names


def streamed_records():
    """The record type of each plain command, by operation name."""
    with open(COMMANDS) as header:
        return dict(re.findall(r"^\s*X\((\w+), \d+, ([^,]+), ", header.read(), re.M))


# Why an operation left to run on the render thread makes its caller wait.
READBACK_PREFIXES = ("Get", "Is", "Has", "Capture", "Readback")
READBACK = {"TimerQueriesIsActive", "HandleInvalidState", "ActivateDisplay", "SetDisplayTarget", "SetActiveContext"}
CREATION_PREFIXES = ("Create", "Alloc")
# A texture loaded with its pixels streamed is complete once its upload is.
CREATION = {"ResolveComputeProgramResources", "SyncAsyncResourceUpload"}


def wait_reason(name):
    if name.startswith(CREATION_PREFIXES) or name in CREATION:
        return "RenderThreadWaits::kCreation"
    if name.startswith(READBACK_PREFIXES) or name in READBACK:
        return "RenderThreadWaits::kReadback"
    return "RenderThreadWaits::kOther"


def stream_call(name, record, names):
    if not names:
        argument = ""
    elif len(names) == 1:
        argument = "static_cast<%s>(%s)" % (record, names[0])
    else:
        argument = "%s{%s}" % (record, ", ".join(names))
    return "StreamOrRun<kGfxCmd_%s>(%s);" % (name, argument)


def generate(ops):
    declared = client_declared()
    streamed = streamed_records()
    out = ["// Written by scripts/gen-client-device.py from GfxDevice.h and GfxDeviceCommands.h; do not edit.", ""]
    for result, name, params, const in ops:
        if name in declared or name in KEEP_BASE or name in THREADABLE_ONLY:
            continue
        names = [recording.param_name(p) for p in params]
        call = "%s(%s)" % (name, ", ".join(names))
        out.append("%s %s(%s)%s override" % (result, name, ", ".join(params), " const" if const else ""))
        out.append("{")
        if name in streamed and result == "void":
            out.append("    " + stream_call(name, streamed[name], names))
        elif name in ASK_DIRECTLY:
            fallback = "" if result == "void" else "%s{}" % result
            if result == "void":
                out.append("    if (m_RealDevice != nullptr)")
                out.append("        m_RealDevice->%s;" % call)
            else:
                out.append("    return m_RealDevice != nullptr ? m_RealDevice->%s : %s;" % (call, fallback))
        elif result == "void":
            out.append("    CallRealDevice(\"%s\", %s, [&](GfxDevice& real) { real.%s; });" % (name, wait_reason(name), call))
        else:
            out.append("    %s result{};" % result)
            out.append("    CallRealDevice(\"%s\", %s, [&](GfxDevice& real) { result = real.%s; });"
                       % (name, wait_reason(name), call))
            out.append("    return result;")
        out.append("}")
        out.append("")
    return "\n".join(out)


if __name__ == "__main__":
    recording.write_or_check(generate(recording.parse()), OUTPUT, "scripts/gen-client-device.py")
