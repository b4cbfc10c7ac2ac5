// The demo's sound samples: short wave files of tones and noise for every effect, jingle and
// ambient sound that soundfx.ini names.
#pragma once

// Writes them into the game root (the current folder). False when a file could not be written.
bool WriteSoundSamples();
