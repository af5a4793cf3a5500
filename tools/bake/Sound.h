#pragma once

#include <string>

#include "Common.h"

namespace bake {

/// Loudness targets: effects and music are normalised to an even RMS level, never above the peak.
constexpr double kEffectRmsDb = -17.0;
constexpr double kMusicRmsDb = -19.0;
constexpr double kPeakDb = -1.0;
constexpr int kSampleRate = 44100;

/// Synthesises an effect recipe (`.sfx`) with SoX, and its instrument layers with the sound font, into the
/// Ogg Vorbis file `output`.
void bakeEffect(const fs::path& recipe, const fs::path& output, const fs::path& soundFont);

/// Renders an ABC score with abc2midi and FluidSynth into the Ogg Vorbis file `output`, one pass of the
/// tune cut from the middle of three so that the end flows into the start without a seam.
void bakeMusic(const fs::path& score, const fs::path& output, const fs::path& soundFont);

/// Level of a sound file as SoX measures it (whole file, all channels).
struct Levels {
    double rmsDb = -1000, peakDb = -1000, seconds = 0;
};
[[nodiscard]] Levels measure(const fs::path& file);

/// How a sound file joins up when played as a loop: the step from its last sample to its first, beside the
/// step that 99 in 100 of its own sample-to-sample steps stay under (first channel only). A seam no bigger
/// than the music's own steps makes no click.
struct LoopSeam {
    float seamStep = 0, usualStep = 0;
};
[[nodiscard]] LoopSeam loopSeam(const fs::path& file);

/// The length in seconds of a standard MIDI file, from its tempo map and its longest track.
[[nodiscard]] double midiSeconds(const std::string& bytes, const fs::path& file);

}  // namespace bake
