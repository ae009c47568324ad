#!/usr/bin/env bash
# Installs every Debian package the project needs. Idempotent: only missing packages are installed.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build make pkg-config ccache mold
  # native test framework
  libunittest++-dev
  # JSON for the automation reporter and the preferences store
  rapidjson-dev
  # one-shot digests (MD5, SHA-1)
  libssl-dev
  # CRC-32
  zlib1g-dev
  # PNG and JPEG codecs: screenshots, texture encoding and image loading
  libpng-dev libjpeg62-turbo-dev
  # open-addressing hash maps: the plane collider cache, the archive handlers' path tables, the legacy animation curve lookup
  libsparsehash-dev
  # archive codecs: LZ4, the LZMA SDK's C sources, and xz's liblzma (test encoder, benchmark peer)
  liblz4-dev lzma-dev liblzma-dev
  # reference resampler the image blitter benchmark compares against
  libstb-dev
  # reference tessellator (GLU) that the polygon tessellator's tests compare against
  libglu1-mesa-dev
  # embedded script runtime (SGen) and the C# compiler for the engine's managed assembly
  libmono-2.0-dev mono-mcs
  # the runtime configuration (/etc/mono/config) mapping the class library's native libraries
  mono-runtime-common
  # the class library assemblies a built game carries beside System and System.Core, which they reference
  libmono-system4.0-cil libmono-system-core4.0-cil libmono-security4.0-cil libmono-system-configuration4.0-cil
  libmono-system-xml4.0-cil libmono-system-numerics4.0-cil libmono-system-security4.0-cil
  # the window mode's windows, events and displays; a virtual display and software GL for its tests
  libsdl2-dev xvfb xauth libgl1-mesa-dri
  # a window manager for the window checks of resizing and its own full screen; keys typed as a keyboard types
  # them (the X server's test extension), for the quit question's check
  openbox libxtst6
  # the X server's current cursor image, which the cursor tests compare with the texture set; the window's
  # real place and size, where no window manager carries out full screen; the quit question's box placed and
  # given the keyboard where no window manager does (XCB, whose errors end no process)
  libx11-dev libxfixes-dev libxcb1-dev
  # OpenGL contexts (EGL pbuffers for tests and batch runs), GL headers and the extension loader
  libgl-dev libegl-dev libgles-dev libegl-mesa0 libglew-dev
  # the audio kit's Ogg Vorbis decoder (libvorbisfile) and the test encoder (libvorbisenc)
  libogg-dev libvorbis-dev
  # the audio kit's FFTs (the pitch shifter, group spectra) and the effect tests' tone meter
  libkissfft-dev
  # the audio kit's MPEG audio (libmpg123) and tracker music (libopenmpt); the tests' MP3 and MP2 encoders
  libmpg123-dev libopenmpt-dev libmp3lame-dev libtwolame-dev
  # movie textures: Theora pictures (decoder and the tests' encoder, libtheoraenc)
  libtheora-dev
  # webcam capture over Video4Linux2
  libv4l-dev
  # dynamic fonts' glyph rasteriser, and the built-in font (metric-compatible with Arial)
  libfreetype-dev fonts-liberation2
  # the system font for a glyph a game's font lacks (fontconfig); the CJK font the fallback tests draw from
  libfontconfig-dev fonts-wqy-microhei
  # scanner and parser generators of the shader text parser
  flex bison
  # the check that the recording device's generated overrides are current
  python3
  # web requests and legacy downloads over HTTP and HTTPS (libcurl with OpenSSL); the test server's TLS
  libcurl4-openssl-dev libssl-dev
  # the 2D solver benchmark's peer (its own program: it shares our solver's symbol names)
  libbox2d-dev
  # rigid-body simulation under the physics layer
  libbullet-dev
  # x86-64 instruction decoding for the profiler's script function instrumentation
  libzydis-dev
  # the particle frame benchmark's peer (tbb::parallel_for); never linked into the player
  libtbb-dev
  # `make fuzz`: clang and its libFuzzer
  clang libfuzzer-14-dev
  # Detour: the navigation benchmark's peer and oracle, in its own program (never linked into the player)
  librecast-dev
  # the transport's WebSocket host (libwebsockets 4.1)
  libwebsockets-dev
  # ENet: the legacy net kit (Platform/LegacyNetKit) and the transport benchmark's peer
  libenet-dev
  # the soak run's instruction counter (callgrind) and the faults' access check of a player without the sanitizer
  valgrind
  # the house style (.clang-format) on changed lines: clang-format and clang-format-diff; git for the changes
  clang-format git
)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
