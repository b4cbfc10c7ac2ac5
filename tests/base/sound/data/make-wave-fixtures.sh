#!/usr/bin/env bash
# Makes the wave fixtures of the sound tests with SoX, a tool of its own, so that the loader is
# checked against files that it did not write itself.
set -euo pipefail
cd "$(dirname "$0")"
sox -n -r 22050 -b 8 -c 1 -e unsigned-integer wave_u8_mono.wav synth 0.02 sine 440
sox -n -r 44100 -b 16 -c 2 -e signed-integer --comment "chunk walk" wave_s16_stereo.wav synth 0.01 square 300
sox -n -r 22050 -b 32 -c 1 -e floating-point wave_float.wav synth 0.01 sine 440
sox -n -r 8000 -b 8 -c 1 -e a-law wave_alaw.wav synth 0.01 sine 440
