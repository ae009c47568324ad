#!/usr/bin/env python3
"""Writes the override list the null, legacy GL and GL core devices share.

GfxDeviceNull.h, opengl/GfxDeviceGL.h and opengles/GfxDeviceGLES.h include
it in their class: every operation of GfxDevice without a base body ("= 0"),
less those GfxThreadableDevice implements, and the buffer, draw and
threadable shader operations every one of them implements although the base
has a body. Each device defines the bodies in its own sources. Run after
changing the interface:
    python3 scripts/gen-device-overrides.py
With --check it writes nothing and fails when the file is out of date.
"""
import os
import re
import sys

import importlib.util

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUTPUT = os.path.join(ROOT, "Runtime/GfxDevice/GfxDeviceOverrides.inc")

# The recording device's generator holds the parser of GfxDevice.h.
recording_module = importlib.util.spec_from_file_location("recording", os.path.join(ROOT, "scripts/gen-recording-device.py"))
recording = importlib.util.module_from_spec(recording_module)
recording_module.loader.exec_module(recording)

# With a base body, yet every one of the devices has its own.
EVERY_DEVICE = {"CreateIndexBuffer", "CreateVertexBuffer", "UpdateBuffer", "BeginBufferWrite", "EndBufferWrite",
                "DeleteBuffer", "DrawBuffers", "SetShadersThreadable"}


def interface_lines():
    with open(recording.HEADER) as header:
        return header.readlines()


# An operation by its name and parameters: PresentFrame has two forms.
def pure_operations(lines):
    found = set()
    for line in lines:
        match = re.search(r"\b(\w+)\((.*)\)\s*(const)?\s*=\s*0\s*;", line)
        if match:
            found.add((match.group(1), tuple(recording.split_params(match.group(2)))))
    return found


# Operations the header itself overrides: those of GfxThreadableDevice.
def implemented_names(lines):
    return {m.group(1) for m in (re.search(r"\b(\w+)\(.*\)\s*(const)?\s*override\s*;", line) for line in lines) if m}


def generate(ops):
    lines = interface_lines()
    implemented = implemented_names(lines)
    pure = {op for op in pure_operations(lines) if op[0] not in implemented}
    overloads = {}
    for _, name, _, _ in ops:
        overloads[name] = overloads.get(name, 0) + 1
    missing = EVERY_DEVICE - set(overloads)
    if missing:
        sys.exit("not in GfxDevice.h: " + ", ".join(sorted(missing)))
    out = ["// Written by scripts/gen-device-overrides.py from GfxDevice.h; do not edit.", ""]
    for result, name, params, const in ops:
        if (name, tuple(params)) not in pure and name not in EVERY_DEVICE:
            continue
        # The other forms stay callable on the device.
        if overloads[name] > 1:
            out.append("using GfxDevice::%s;" % name)
        out.append("%s %s(%s)%s override;" % (result, name, ", ".join(params), " const" if const else ""))
    out.append("")
    return "\n".join(out)


if __name__ == "__main__":
    recording.write_or_check(generate(recording.parse()), OUTPUT, "scripts/gen-device-overrides.py")
