#!/usr/bin/env python3
"""Writes the recording device's overrides from the device interface.

Every virtual operation of GfxDevice (one declaration per line in
Runtime/GfxDevice/GfxDevice.h) gets an override that records the call and
then runs the null device's body. Run after changing the interface:
    python3 scripts/gen-recording-device.py
With --check it writes nothing and fails when the file is out of date.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HEADER = os.path.join(ROOT, "Runtime/GfxDevice/GfxDevice.h")
OUTPUT = os.path.join(ROOT, "Runtime/GfxDevice/testing/GfxDeviceRecordingOverrides.inc")

# Operations whose result is a device object: named by creation order.
CREATED = {
    "CreateBlendState": "BlendState", "CreateDepthState": "DepthState", "CreateStencilState": "StencilState",
    "CreateRasterState": "RasterState", "CreateIndexBuffer": "IndexBuffer", "CreateVertexBuffer": "VertexBuffer",
    "CreateGPUSkinPoseBuffer": "SkinPoseBuffer", "CreateRenderColorSurface": "ColorSurface",
    "CreateRenderDepthSurface": "DepthSurface", "CreateTimerQuery": "TimerQuery", "CreateGpuProgram": "GpuProgram",
    "GetVertexDeclaration": "VertexDeclaration", "CreateDynamicVBO": "DynamicVBO",
    "CreateComputeProgram": "ComputeProgram",
}

# Operations that free a device object: (operation) -> its argument, whose
# name is forgotten after the call.
DELETED = {
    "DeleteBuffer": "buffer", "DeleteGPUSkinPoseBuffer": "poseBuffer", "DestroyGpuProgram": "program",
    "DestroyRenderSurface": "surface", "DeleteTimerQuery": "query", "DestroyComputeProgram": "program",
}

# Bulk arguments: (operation, pointer argument) -> byte count expression.
BULK = {
    ("UpdateBuffer", "data"): "size",
    ("UploadTexture2D", "srcData"): "srcSize",
    ("UploadTextureSubData2D", "srcData"): "srcSize",
    ("UploadTextureCube", "srcData"): "srcSize",
    ("UploadTexture3D", "srcData"): "srcSize",
    ("UploadSparseTextureTile", "srcData"): "srcSize",
    ("SetTextures", "textures"): "size_t(count) * sizeof(GfxTextureParam)",
    ("DrawBuffers", "drawRanges"): "size_t(drawRangeCount) * sizeof(DrawBuffersRange)",
    ("UpdateSkinPoseBuffer", "poses"): "size_t(boneCount) * sizeof(Matrix4x4f)",
    ("SetComputeBufferData", "data"): "size",
    ("CreateComputeProgram", "code"): "codeSize",
    ("DynamicBatchMesh", "indices"): "size_t(indexCount) * sizeof(uint16_t)",
    ("UpdateComputeConstantBuffers", "data"): "dataSize",
}

# Operations the recording device answers itself instead of the null device.
CUSTOM = {
    "GetDeviceLevel": "m_DeviceLevel",
}


def split_params(text):
    params, depth, current = [], 0, ""
    for ch in text:
        if ch in "(<":
            depth += 1
        elif ch in ")>":
            depth -= 1
        if ch == "," and depth == 0:
            params.append(current.strip())
            current = ""
        else:
            current += ch
    if current.strip():
        params.append(current.strip())
    return params


def param_name(param):
    match = re.search(r"\(\*\s*(\w+)\)", param)
    if match:
        return match.group(1)
    return re.findall(r"\w+", param)[-1]


def parse():
    ops = []
    pattern = re.compile(r"^\s*virtual\s+(.+?)\s*\b(\w+)\((.*)\)\s*(const)?\s*(=\s*0\s*;|;|\{.*\})\s*$")
    with open(HEADER) as header:
        for line in header:
            if "virtual ~" in line:
                continue
            match = pattern.match(line)
            if not match:
                if re.match(r"^\s*virtual\s", line):
                    sys.exit("cannot parse: " + line)
                continue
            result, name, params, const = match.group(1), match.group(2), match.group(3), match.group(4)
            ops.append((result, name, split_params(params), bool(const)))
    return ops


def generate(ops):
    out = ["// Written by scripts/gen-recording-device.py from GfxDevice.h; do not edit.", ""]
    for result, name, params, const in ops:
        names = [param_name(p) for p in params]
        out.append("%s %s(%s)%s override" % (result, name, ", ".join(params), " const" if const else ""))
        out.append("{")
        out.append('    Recorder rec(*this, "%s");' % name)
        if names:
            out.append("    if (rec.Detailed())")
            out.append("    {")
            for n in names:
                out.append("        rec.Arg(%s);" % n)
            for n in names:
                if (name, n) in BULK:
                    out.append("        rec.Bulk(%s, %s);" % (n, BULK[(name, n)]))
            out.append("    }")
        if name in DELETED and DELETED[name] in names:
            out.append("    rec.Deleted(%s);" % DELETED[name])
        call = CUSTOM.get(name, "GfxDeviceNull::%s(%s)" % (name, ", ".join(names)))
        if result == "void":
            out.append("    %s;" % call)
        else:
            out.append("    %s result = %s;" % (result, call))
            if name in CREATED:
                out.append('    rec.Created(result, "%s");' % CREATED[name])
            else:
                out.append("    rec.Result(result);")
            out.append("    return result;")
        out.append("}")
        out.append("")
    return "\n".join(out)


def write_or_check(text, output_path, script):
    """Writes the generated text to the file; with --check writes nothing and
    fails when the file differs. The other device generators use it too."""
    relative = os.path.relpath(output_path, ROOT)
    if "--check" in sys.argv[1:]:
        with open(output_path) as current:
            if current.read() != text:
                sys.exit("%s is out of date: run %s" % (relative, script))
        print("up to date")
        sys.exit(0)
    with open(output_path, "w") as output:
        output.write(text)
    print("wrote %s" % relative)


if __name__ == "__main__":
    write_or_check(generate(parse()), OUTPUT, "scripts/gen-recording-device.py")
