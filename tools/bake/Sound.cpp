#include "Sound.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <map>
#include <regex>
#include <sstream>

namespace bake {

namespace {

/// Quieter than this, a baked sound is taken for a mistake.
constexpr double kSilentDb = -60;
/// What a level reads as when sox reports none (or minus infinity).
constexpr double kNoLevelDb = -1000;
/// How often the gain is lowered after encoding before the result stands.
constexpr int kEncodeAttempts = 4;
/// An encoded peak this close under the ceiling stands; one above it lowers the gain by its excess and this
/// much more, in dB.
constexpr double kPeakTolerance = 0.05;
constexpr double kPeakBackoff = 0.1;
/// The lowest quarter notes a minute of an instrument layer.
constexpr int kMinTempo = 20;
/// The General MIDI programs, 0 to 127.
constexpr int kPrograms = 128;

std::string fixed(double value) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(4) << value;
    return out.str();
}

/// A stream serial of the file's own, so that the same input always gives the same bytes.
std::string serialFor(const fs::path& output) {
    return std::to_string(std::stoul(sha256(output.filename().string()).substr(0, 7), nullptr, 16));
}

/// Levels `input` to the RMS target without passing the peak, and encodes it as Ogg Vorbis.
void levelAndEncode(const fs::path& input, const fs::path& output, double rmsTarget, const fs::path& source,
                    const fs::path& work, int channels) {
    Levels levels = measure(input);
    if (levels.rmsDb < kSilentDb)
        throw SourceError(source, 0, "is silent (RMS " + fixed(levels.rmsDb) + " dB)");
    double gain = std::min(rmsTarget - levels.rmsDb, kPeakDb - levels.peakDb);
    fs::path leveled = work / "leveled.wav", encoded = work / "out.ogg";
    // Lossy encoding moves the peaks: what is decoded is measured, and the gain lowered by any excess.
    for (int attempt = 0; attempt < kEncodeAttempts; ++attempt) {
        runProgram({"sox", "-R", "-D", input.string(), "-r", std::to_string(kSampleRate), "-c",
                    std::to_string(channels), "-b", "16", leveled.string(), "gain", fixed(gain)},
                   source);
        runProgram(
            {"oggenc", "-Q", "-q", "5", "-s", serialFor(output), "-o", encoded.string(), leveled.string()},
            source);
        double peak = measure(encoded).peakDb;
        if (peak <= kPeakDb - kPeakTolerance)
            break;
        gain -= peak - kPeakDb + kPeakBackoff;
    }
    writeFile(output, readFile(encoded));
}

/// Plays a MIDI file on the sound font into a floating-point WAV file.
void synthesize(const fs::path& midi, const fs::path& soundFont, const fs::path& wav,
                const fs::path& source) {
    runProgram({"fluidsynth", "-n", "-i", "-q", "-g", "0.5", "-r", std::to_string(kSampleRate), "-O", "float",
                "-T", "wav", "-F", wav.string(), soundFont.string(), midi.string()},
               source);
}

}  // namespace

Levels measure(const fs::path& file) {
    std::string errors;
    runProgram({"sox", file.string(), "-n", "stats"}, file, nullptr, &errors);
    Levels levels;
    auto field = [&](const char* name) {
        std::regex pattern(std::string(name) + R"(\s+(-?[0-9.]+|-inf))");
        std::smatch m;
        if (!std::regex_search(errors, m, pattern))
            return kNoLevelDb;
        return m[1].str() == "-inf" ? kNoLevelDb : std::stod(m[1].str());
    };
    levels.rmsDb = field("RMS lev dB");
    levels.peakDb = field("Pk lev dB");
    levels.seconds = field("Length s");
    return levels;
}

LoopSeam loopSeam(const fs::path& file) {
    std::string raw;
    runProgram({"sox", file.string(), "-t", "f32", "-c", "1", "-"}, file, &raw);
    std::vector<float> samples(raw.size() / sizeof(float));
    std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
    if (samples.size() < 2)
        return {};
    std::vector<float> steps;
    steps.reserve(samples.size() - 1);
    for (size_t i = 1; i < samples.size(); ++i) steps.push_back(std::abs(samples[i] - samples[i - 1]));
    auto usual = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 99 / 100);
    std::nth_element(steps.begin(), usual, steps.end());
    return {std::abs(samples.front() - samples.back()), *usual};
}

// ---- effects -----------------------------------------------------------------------------------------

namespace {

/// Renders `notes` (ABC notes of an eighth each, one word) on a General MIDI instrument of the sound font:
/// a program number, or `drums` for the percussion channel. The layer lasts as long as the notes and their
/// rests: a rest at the end lets the last notes ring.
void renderNotes(const std::string& instrument, const std::string& tempo, const std::string& notes,
                 const fs::path& soundFont, const fs::path& wav, const fs::path& work, const fs::path& recipe,
                 int line) {
    static const std::regex number(R"([0-9]{1,3})");
    std::string voice;
    if (instrument == "drums")
        voice = "%%MIDI channel 10\n";
    else if (std::regex_match(instrument, number) && std::stoi(instrument) < kPrograms)
        voice = "%%MIDI program " + instrument + "\n";
    else
        throw SourceError(recipe, line, "an instrument is a program from 0 to 127 or 'drums'");
    if (!std::regex_match(tempo, number) || std::stoi(tempo) < kMinTempo)
        throw SourceError(recipe, line, "a tempo is quarter notes a minute, 20 or more");
    std::string stem = wav.stem().string();
    fs::path score = work / (stem + ".abc"), midi = work / (stem + ".mid"),
             rendered = work / (stem + "-synth.wav");
    writeFile(score, "X:1\nL:1/8\nQ:1/4=" + tempo + "\nK:C\n" + voice + notes + "|\n");
    std::string output;
    runProgram({"abc2midi", score.string(), "-o", midi.string()}, recipe, &output);
    static const std::regex error(R"(Error in line-char \d+-\d+ : ([^\n]*))");
    std::smatch m;
    if (std::regex_search(output, m, error) || !fs::exists(midi))
        throw SourceError(recipe, line, "abc2midi: " + (m.empty() ? trim(output) : m[1].str()));
    synthesize(midi, soundFont, rendered, recipe);
    // The score's own length, rests included, ends the layer, with a short fade against a click.
    std::string seconds = fixed(midiSeconds(readFile(midi), recipe));
    runProgram({"sox", "-R", rendered.string(), "-c", "1", wav.string(), "trim", "0", seconds, "fade", "0",
                seconds, "0.02"},
               recipe);
}

/// Renders one `layer` line of an effect recipe (its words after "layer") into the work folder as the
/// layer numbered `index`; returns the file.
/// layer [at SECONDS] SYNTH-ARGUMENTS [| EFFECTS]
/// layer [at SECONDS] instrument PROGRAM TEMPO NOTES [EFFECTS]
std::string renderLayer(std::vector<std::string> rest, std::size_t index, const fs::path& workFolder,
                        const fs::path& soundFont, const fs::path& recipe, int line) {
    double at = 0;
    if (rest.size() >= 2 && rest[0] == "at") {
        at = std::stod(rest[1]);
        rest.erase(rest.begin(), rest.begin() + 2);
    }
    if (rest.empty())
        throw SourceError(recipe, line, "a layer needs synth arguments");
    std::vector<std::string> argv = {"sox", "-R", "-n", "-r", std::to_string(kSampleRate), "-c", "1"};
    fs::path layer = workFolder / ("layer" + std::to_string(index) + ".wav");
    if (rest[0] == "instrument") {
        if (rest.size() < 4)
            throw SourceError(recipe, line, "an instrument layer is 'instrument PROGRAM TEMPO NOTES'");
        fs::path notes = workFolder / ("notes" + std::to_string(index) + ".wav");
        renderNotes(rest[1], rest[2], rest[3], soundFont, notes, workFolder, recipe, line);
        argv[2] = notes.string();
        argv.erase(argv.begin() + 3, argv.end());
        rest.erase(rest.begin(), rest.begin() + 4);
    }
    for (const char* word : {"-e", "floating-point", "-b", "32"}) argv.emplace_back(word);
    argv.push_back(layer.string());
    if (argv[2] == "-n")
        argv.emplace_back("synth");
    for (const auto& t : rest) {
        if (t == "|")
            continue;
        argv.push_back(t);
    }
    if (at > 0) {
        argv.emplace_back("pad");
        argv.push_back(fixed(at));
    }
    try {
        runProgram(argv, recipe);
    } catch (const SourceError& e) {
        throw SourceError(recipe, line, e.detail());
    }
    return layer.string();
}

/// Mixes the rendered layers into `mixed` through the recipe's master effects.
void mixLayers(const std::vector<std::string>& layers, const std::vector<std::string>& master,
               const fs::path& mixed, const fs::path& recipe) {
    std::vector<std::string> argv = {"sox", "-R"};
    if (layers.size() > 1)
        argv.emplace_back("-m");
    argv.insert(argv.end(), layers.begin(), layers.end());
    argv.insert(argv.end(), {"-e", "floating-point", "-b", "32", mixed.string()});
    argv.insert(argv.end(), master.begin(), master.end());
    runProgram(argv, recipe);
}

}  // namespace

void bakeEffect(const fs::path& recipe, const fs::path& output, const fs::path& soundFont) {
    TemporaryFolder work;
    std::istringstream in(readFile(recipe));
    std::string raw;
    std::vector<std::string> layers, master;
    double rms = kEffectRmsDb;
    for (int line = 1; std::getline(in, raw); ++line) {
        std::vector<std::string> tokens = recipeWords(raw);
        if (tokens.empty())
            continue;
        std::vector<std::string> rest(tokens.begin() + 1, tokens.end());
        if (tokens[0] == "layer")
            layers.push_back(renderLayer(rest, layers.size(), work.path(), soundFont, recipe, line));
        else if (tokens[0] == "master")
            master = rest;
        else if (tokens[0] == "loudness" && rest.size() == 1)
            rms = std::stod(rest[0]);
        else
            throw SourceError(recipe, line, "expected 'layer', 'master EFFECTS' or 'loudness DB'");
    }
    if (layers.empty())
        throw SourceError(recipe, 0, "has no layer");
    fs::path mixed = work.path() / "mixed.wav";
    mixLayers(layers, master, mixed, recipe);
    levelAndEncode(mixed, output, rms, recipe, work.path(), 1);
}

// ---- music -------------------------------------------------------------------------------------------

namespace {

/// The parts of a standard MIDI file that give its length.
constexpr std::size_t kMidiHeaderBytes = 14;
constexpr std::size_t kChunkHeaderBytes = 8;
constexpr uint32_t kSmpteDivision = 0x8000;
constexpr unsigned char kStatusBit = 0x80;
constexpr unsigned char kMetaEvent = 0xff;
constexpr unsigned char kTempoMeta = 0x51;
constexpr unsigned char kEndOfTrackMeta = 0x2f;
constexpr unsigned char kSysEx = 0xf0;
constexpr unsigned char kSysExContinued = 0xf7;
constexpr unsigned char kProgramChange = 0xc0;
constexpr unsigned char kChannelPressure = 0xd0;
/// Microseconds a quarter note until a tempo event says otherwise.
constexpr uint32_t kDefaultTempo = 500000;

uint32_t readVarLen(const std::string& b, size_t& i, size_t end) {
    uint32_t value = 0;
    for (int n = 0; n < 4 && i < end; ++n) {
        auto c = static_cast<unsigned char>(b[i++]);
        value = (value << 7) | (c & 0x7f);
        if (!(c & 0x80))
            break;
    }
    return value;
}

uint32_t readBig(const std::string& b, size_t i, int bytes) {
    uint32_t value = 0;
    for (int n = 0; n < bytes; ++n) value = (value << 8) | static_cast<unsigned char>(b[i + n]);
    return value;
}

}  // namespace

double midiSeconds(const std::string& b, const fs::path& file) {
    if (b.size() < kMidiHeaderBytes || b.compare(0, 4, "MThd") != 0)
        throw SourceError(file, 0, "is not a MIDI file");
    uint32_t tracks = readBig(b, 10, 2), division = readBig(b, 12, 2);
    if (division & kSmpteDivision || division == 0)
        throw SourceError(file, 0, "uses SMPTE time, which the baker does not read");
    std::map<uint64_t, uint32_t> tempo = {{0, kDefaultTempo}};
    uint64_t longest = 0;
    size_t at = kChunkHeaderBytes + readBig(b, 4, 4);
    for (uint32_t t = 0; t < tracks && at + kChunkHeaderBytes <= b.size(); ++t) {
        size_t end = std::min(b.size(), at + kChunkHeaderBytes + readBig(b, at + 4, 4));
        size_t i = at + kChunkHeaderBytes;
        uint64_t tick = 0;
        unsigned char status = 0;
        while (i < end) {
            tick += readVarLen(b, i, end);
            auto c = static_cast<unsigned char>(b[i]);
            if (c & kStatusBit) {
                status = c;
                ++i;
            }
            if (status == kMetaEvent) {
                auto type = static_cast<unsigned char>(b[i++]);
                uint32_t length = readVarLen(b, i, end);
                if (type == kTempoMeta && length == 3)
                    tempo[tick] = readBig(b, i, 3);
                i += length;
                if (type == kEndOfTrackMeta)
                    break;
            } else if (status == kSysEx || status == kSysExContinued) {
                i += readVarLen(b, i, end);
            } else {
                unsigned high = status & 0xf0;
                // Program changes and channel pressure carry one data byte, the other channel messages two.
                i += (high == kProgramChange || high == kChannelPressure) ? 1 : 2;
            }
        }
        longest = std::max(longest, tick);
        at = end;
    }
    double seconds = 0;
    uint64_t last = 0;
    uint32_t us = kDefaultTempo;
    for (auto [tick, value] : tempo) {
        if (tick >= longest)
            break;
        seconds += double(tick - last) * us / 1e6 / division;
        last = tick;
        us = value;
    }
    return seconds + double(longest - last) * us / 1e6 / division;
}

namespace {

/// Checks a score with abc2midi, whose messages name the score's own lines.
void compileScore(const fs::path& score, const fs::path& midi, const fs::path& source) {
    std::string output;
    runProgram({"abc2midi", score.string(), "-o", midi.string()}, source, &output);
    static const std::regex error(R"(Error in line-char (\d+)-\d+ : ([^\n]*))");
    std::smatch m;
    if (std::regex_search(output, m, error))
        throw SourceError(source, std::stoi(m[1].str()), "abc2midi: " + m[2].str());
    if (!fs::exists(midi))
        throw SourceError(source, 0, "abc2midi made no MIDI file: " + trim(output));
}

}  // namespace

namespace {

/// A score split where its tune begins: the header up to its 'K:' line, then the tune, ending in one line
/// break, so that passes can be joined without the blank line that would end the tune.
struct Tune {
    std::string header;
    std::string body;
};

Tune readTune(const std::string& text, const fs::path& score) {
    size_t key = text.find("\nK:");
    if (text.rfind("X:", 0) != 0 || key == std::string::npos)
        throw SourceError(score, 1, "a score starts with 'X:' and has a 'K:' line");
    size_t bodyStart = text.find('\n', key + 1);
    if (bodyStart == std::string::npos)
        throw SourceError(score, 0, "has no tune after its 'K:' line");
    ++bodyStart;
    Tune tune{text.substr(0, bodyStart), text.substr(bodyStart)};
    std::string& body = tune.body;
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r' || body.back() == ' '))
        body.pop_back();
    if (body.find("\n\n") != std::string::npos)
        throw SourceError(score, lineAt(text, static_cast<std::ptrdiff_t>(bodyStart + body.find("\n\n")) + 1),
                          "a blank line ends the tune: one tune a score");
    body += "\n";
    return tune;
}

/// Cuts one pass of `pass` seconds out of `rendered` (three passes of the tune) into `cut`, so that it loops.
void cutLoop(const fs::path& rendered, double pass, const fs::path& cut, const fs::path& work,
             const fs::path& score) {
    // The middle pass carries the tail of the first one's last notes, just as the loop's start will.
    long start = std::lround(pass * kSampleRate);
    // The synthesiser's modulations do not repeat with the tune, so two passes never match sample for sample.
    // The start is faded in from what follows the middle pass's end, the third pass's start, so that the
    // loop's last sample runs on into its first as it was rendered.
    long blend = std::min(start / 4, long(kSampleRate / 4));
    auto samples = [](long n) { return std::to_string(n) + "s"; };
    fs::path after = work / "after.wav", head = work / "head.wav", rest = work / "rest.wav",
             joined = work / "joined.wav";
    std::vector<std::string> floating = {"-e", "floating-point", "-b", "32"};
    auto piece = [&](const fs::path& to, long from, long length, std::vector<std::string> effects) {
        std::vector<std::string> argv = {"sox", "-R", rendered.string()};
        argv.insert(argv.end(), floating.begin(), floating.end());
        argv.insert(argv.end(), {to.string(), "trim", samples(from), samples(length)});
        argv.insert(argv.end(), effects.begin(), effects.end());
        runProgram(argv, score);
    };
    piece(after, 2 * start, blend, {"fade", "t", "0", samples(blend), samples(blend)});
    piece(head, start, blend, {"fade", "t", samples(blend)});
    piece(rest, start + blend, start - blend, {});
    std::vector<std::string> mix = {"sox", "-R", "-m", "-v", "1", after.string(), "-v", "1", head.string()};
    mix.insert(mix.end(), floating.begin(), floating.end());
    mix.push_back(joined.string());
    runProgram(mix, score);
    std::vector<std::string> concat = {"sox", "-R", joined.string(), rest.string()};
    concat.insert(concat.end(), floating.begin(), floating.end());
    concat.push_back(cut.string());
    runProgram(concat, score);
}

}  // namespace

void bakeMusic(const fs::path& score, const fs::path& output, const fs::path& soundFont) {
    TemporaryFolder work;
    Tune tune = readTune(readFile(score), score);
    fs::path once = work.path() / "once.mid", thrice = work.path() / "thrice.mid";
    compileScore(score, once, score);
    writeFile(work.path() / "thrice.abc", tune.header + tune.body + tune.body + tune.body);
    compileScore(work.path() / "thrice.abc", thrice, score);
    double single = midiSeconds(readFile(once), score), triple = midiSeconds(readFile(thrice), score);
    double pass = (triple - single) / 2;
    if (pass < 1)
        throw SourceError(score, 0, "the tune is shorter than a second");

    fs::path rendered = work.path() / "rendered.wav", cut = work.path() / "cut.wav";
    synthesize(thrice, soundFont, rendered, score);
    cutLoop(rendered, pass, cut, work.path(), score);
    levelAndEncode(cut, output, kMusicRmsDb, score, work.path(), 2);
}

}  // namespace bake
