/*
 * Turns a source tree into the game's asset files and bakes again just what changed. plan() reads
 * the sources and makes jobs, each with a hash over its inputs; run() compares the hashes with the
 * last bake's manifest and runs the rest on threads, phase by phase. It then deletes the files
 * that no job claims any more and writes the new manifest. The order in plan() matters: frames are
 * indexed before the jobs that look them up, and a job whose hash takes in other jobs' hashes is
 * made after them.
 */
#include "Bake.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "Layout.h"
#include "Particles.h"
#include "Plist.h"
#include "Portrait.h"
#include "Preview.h"
#include "Rig.h"
#include "Sheet.h"
#include "Sound.h"
#include "TextTable.h"

namespace bake {

namespace {

using Json = nlohmann::ordered_json;

/// Changes whenever the baker's output for the same inputs changes, so that a new baker re-bakes all.
constexpr const char* kBakerVersion = "marvolt-bake 7";
constexpr const char* kManifest = ".bake-manifest.json";

/// One unit of work: the key it is remembered by, the hash of everything it reads, and what it does.
struct Job {
    // Mostly a kind and an output path, as in "shader:Shader/glow.fsh". The manifest is a map by
    // this key, so two jobs with the same key would overwrite each other's record.
    std::string key;
    // An input that is left out of the hash can change without the job being baked again.
    std::string hash;
    fs::path source;
    // Returns the files it wrote, relative to the output folder, and fails by throwing. Jobs of
    // one phase run at the same time, so it may read the Baker's tables but must not change them.
    std::function<std::vector<fs::path>()> run;
    int cost = 1;   // bigger runs first, so that the slowest do not start last
    int phase = 0;  // later phases read what earlier ones write: portraits pose the baked rigs, layouts
                    // preview the baked atlases
    std::vector<fs::path> contacts = {};  // the contact sheets it draws, relative to the contact folder
};

// Sorted because a directory is walked in no fixed order, while the order of the jobs, some hashes
// and the manifest follow from this list. A folder that does not exist gives an empty list, so a
// source tree may lack a kind of asset.
std::vector<fs::path> filesUnder(const fs::path& folder, const std::string& extension) {
    std::vector<fs::path> files;
    if (!fs::is_directory(folder))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == extension)
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

fs::path withExtension(fs::path path, const std::string& extension) {
    path.replace_extension(extension);
    return path;
}

// Adds to the end of the name and replaces nothing: "units/hero" with "0.png" gives
// "units/hero0.png".
fs::path withSuffix(fs::path path, const std::string& suffix) {
    path += suffix;
    return path;
}

/// A fragment shader is the body that the engine prefixes with its own precision line: a `#version`
/// of its own would stand after that prefix, which no compiler accepts, and a body without `main`
/// writing `gl_FragColor` draws nothing.
void checkShader(const fs::path& file, const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        auto first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line.compare(first, 8, "#version") == 0)
            throw SourceError(file, number, "leave out '#version': the engine puts its own lines first");
    }
    if (text.find("void main") == std::string::npos)
        throw SourceError(file, 1, "has no 'void main'");
    if (text.find("gl_FragColor") == std::string::npos)
        throw SourceError(file, 1, "never writes gl_FragColor");
}

class Baker {
  public:
    explicit Baker(const Options& options) : o_(options) {
        // Without a folder of their own the contact sheets go beside the output: "build/assets"
        // gives "build/contact".
        contact_ = o_.contact.empty() ? o_.output.parent_path() / "contact" : o_.contact;
    }

    Result run() {
        guard([&] { plan(); });
        if (!result_.errors.empty())
            return finish();
        Json old = readManifest();
        std::vector<Job*> pending;
        for (auto& job : jobs_) {
            if (unchanged(old, job)) {
                // The old record is carried over so that its files stay claimed; without it
                // removeStale() would delete them.
                manifest_[job.key] = old["jobs"][job.key];
                ++result_.unchanged;
            } else {
                pending.push_back(&job);
            }
        }
        // Within a phase the costly jobs come first, such as music at 1000 before a rig at 50.
        // Jobs of equal cost keep the order of the plan.
        std::stable_sort(pending.begin(), pending.end(), [](Job* a, Job* b) {
            return a->phase != b->phase ? a->phase < b->phase : a->cost > b->cost;
        });
        // Covers the phases 0, 1 and 2; a job with a higher phase would never run. runAll()
        // returns when its threads are done, and that is what lets a phase read the files of the
        // one before.
        for (int phase = 0; phase < 3; ++phase) {
            std::vector<Job*> now;
            for (Job* job : pending)
                if (job->phase == phase)
                    now.push_back(job);
            runAll(now, old);
        }
        // Comes after the last phase, because a job that is not yet in manifest_ would have its
        // files deleted as unclaimed.
        removeStale(old);
        writeManifest();
        return finish();
    }

  private:
    // ---- planning: read every source, check what crosses files, make the jobs ----

    void plan() {
        fonts_ = {o_.englishFont, o_.chineseFont};
        fs::path captionsFile = o_.source / "captions.txt";
        if (fs::exists(captionsFile))
            captions_ = readCaptions(captionsFile);
        fs::path libraryFile = o_.source / "sheets" / "library.svg";
        std::string library = fs::exists(libraryFile) ? readFile(libraryFile) : "";
        for (const auto& file : filesUnder(o_.source / "sheets", ".svg")) {
            if (file == libraryFile)
                continue;
            fs::path output = withExtension(fs::relative(file, o_.source / "sheets"), "");
            // Guarded sheet by sheet, so that one bake reports the faults of all broken sheets and
            // not just the first.
            guard([&] { sheets_.push_back(readSheet(file, output, library, libraryFile)); });
        }
        // Going on without a broken sheet would raise false errors, such as a caption whose frame
        // "no sheet has".
        if (!result_.errors.empty())
            return;
        // Adds the portrait frames to the sheets before indexFrames() looks at them, so that their
        // names are checked and can be found by layouts like any other.
        for (auto& sheet : sheets_) guard([&] { readPortraitsOf(sheet); });
        indexFrames();
        std::string styleHash = captions_.file.empty() ? "" : sha256(readFile(captions_.file));
        std::string fontHash = contentHash({o_.englishFont, o_.chineseFont});
        for (const auto& sheet : sheets_) addSheetJob(sheet, library, fontHash);
        // Rigs come before line-ups and portraits, because those two search jobs_ for the rig jobs
        // and mix the hashes into their own.
        addRigJobs(library, libraryFile);
        addLineupJobs();
        addPortraitJobs();
        addTextJobs();
        addSoundJobs();
        // Comes after addPortraitJobs(), which changes the hashes of some sheet jobs. Layouts take
        // in the final hashes, so a changed rig reaches them through its portrait sheet.
        addLayoutJobs();
        addParticleJobs();
        addShaderJobs();
    }

    void addShaderJobs() {
        fs::path shaders = o_.source / "shaders";
        for (const auto& file : filesUnder(shaders, ".fsh")) {
            fs::path out = fs::path("Shader") / fs::relative(file, shaders);
            jobs_.push_back({"shader:" + out.generic_string(), sha256(kBakerVersion + readFile(file)), file,
                             [this, file, out] {
                                 std::string text = readFile(file);
                                 // Checked before the write, so a faulty shader fails its own job
                                 // and leaves the last good file in place.
                                 checkShader(file, text);
                                 writeFile(o_.output / out, text);
                                 return std::vector<fs::path>{out};
                             }});
        }
    }

    void addParticleJobs() {
        fs::path particles = o_.source / "particles";
        // The names of the loose images are part of the hash because the translation gets that
        // list too: an image that is added or renamed bakes the particles again.
        std::string images;
        for (const auto& file : index_.files) images += file + "\n";
        for (const auto& file : filesUnder(particles, ".particles")) {
            fs::path out = withExtension(fs::relative(file, particles), ".plist");
            jobs_.push_back({"particles:" + out.generic_string(),
                             sha256(kBakerVersion + readFile(file) + images), file, [this, file, out] {
                                 writeFile(o_.output / out, translateParticles(file, out, index_.files));
                                 return std::vector<fs::path>{out};
                             }});
        }
    }

    void indexFrames() {
        // Keyed by the bare frame name, so a name may occur once over all sheets, even when the
        // sheets lie in different folders.
        std::map<std::string, fs::path> owner;
        for (const auto& sheet : sheets_) {
            std::string plist = withExtension(sheet.output, ".plist").generic_string();
            for (const auto& frame : sheet.frames) {
                // A frame with a caption claims two names: "play.png" also takes "en_play.png",
                // and a sheet that draws a frame of that second name clashes with it.
                std::vector<std::string> names = {frame.name};
                if (captions_.byFrame.count(frame.name))
                    names.push_back("en_" + frame.name);
                for (const auto& name : names) {
                    auto [it, fresh] = owner.emplace(name, sheet.file);
                    if (!fresh)
                        throw SourceError(sheet.file, frame.line,
                                          "frame '" + name + "' is also defined in " + it->second.string());
                    // An atlas frame is found through its plist. A frame of any other sheet is a
                    // file in the sheet's folder: output "ui/back" with frame "sky.png" gives
                    // "ui/sky.png".
                    if (sheet.atlas)
                        index_.frames[name] = plist;
                    else
                        index_.files.insert((sheet.output.parent_path() / name).generic_string());
                }
            }
        }
        for (const auto& [frame, caption] : captions_.byFrame)
            if (!owner.count(frame))
                throw SourceError(captions_.file, caption.line, "no sheet has the frame '" + frame + "'");
    }

    std::string contentHash(const std::vector<fs::path>& files) {
        std::string all;
        // The path goes in with the content, so the hash also changes when a file is moved or the
        // order of the list changes.
        for (const auto& f : files) all += f.string() + "\n" + sha256(readFile(f)) + "\n";
        return sha256(all);
    }

    void addSheetJob(const SheetSource& sheet, const std::string& library, const std::string& fontHash) {
        // Collects just the captions of this sheet's frames, with their styles, so that an edited
        // caption leaves the other sheets unchanged.
        std::string captionText;
        for (const auto& frame : sheet.frames) {
            auto c = captions_.byFrame.find(frame.name);
            if (c == captions_.byFrame.end())
                continue;
            const auto& s = captions_.styles.at(c->second.style);
            captionText += c->first + "|" + c->second.english + "|" + c->second.chinese + "|" +
                           std::to_string(s.size) + "|" + std::to_string(s.top) + std::to_string(s.bottom) +
                           std::to_string(s.stroke) + "|" + std::to_string(s.strokeWidth) + "\n";
        }
        // The fonts count only where there is a caption to draw; a new font does not bake a sheet
        // without captions again.
        std::string hash = sha256(std::string(kBakerVersion) + sheet.document + captionText +
                                  (captionText.empty() ? "" : fontHash));
        // The job keeps a reference to an element of sheets_, so that vector must not grow or be
        // reordered once sheet jobs exist. The cost is the number of frames.
        jobs_.push_back({"sheet:" + sheet.output.generic_string(), hash, sheet.file,
                         [this, &sheet] { return bakeSheet(sheet, captions_, fonts_, o_.output, contact_); },
                         static_cast<int>(sheet.frames.size()), 0,
                         sheet.atlas ? std::vector<fs::path>{withSuffix(sheet.output, ".png")}
                                     : std::vector<fs::path>{}});
    }

    void addRigJobs(const std::string& library, const fs::path& libraryFile) {
        fs::path rigs = o_.source / "rigs";
        for (const auto& file : filesUnder(rigs, ".rig")) {
            fs::path out = withExtension(fs::relative(file, rigs), "");
            std::string hash;
            guard([&] {
                std::string inputs = kBakerVersion + readFile(file) + library;
                // A missing input leaves its name in the hash, so the rig is baked again when the
                // file appears.
                for (const auto& input : rigInputs(file, rigs))
                    inputs += fs::exists(input) ? readFile(input) : "missing " + input.string();
                hash = sha256(inputs);
            });
            // A hash is never empty when it was made, so this means that reading the inputs failed
            // and guard() has noted the error.
            if (hash.empty())
                continue;
            // The run happens long after this function has returned, so it captures the paths and
            // the library text by value.
            jobs_.push_back({"rig:" + out.generic_string(),
                             hash,
                             file,
                             [this, file, rigs, out, library, libraryFile] {
                                 return bakeRig(file, rigs, out, library, libraryFile, o_.output, contact_);
                             },
                             50,
                             0,
                             {withSuffix(out, "0.png"), withSuffix(out, "_movements.png")}});
        }
    }

    /// Each folder of rigs gets a line-up of its baked armatures, drawn after them and again when one
    /// of them changes.
    void addLineupJobs() {
        // Filled in a loop of its own, since adding jobs to jobs_ while walking it would
        // invalidate the loop.
        std::map<std::string, std::pair<std::vector<fs::path>, std::string>> folders;
        for (const auto& job : jobs_) {
            if (job.key.rfind("rig:", 0) != 0)
                continue;
            fs::path rig = job.key.substr(4);
            // A rig directly under the rigs folder has a path of one part and so no folder to be
            // lined up with; "units/hero" has two. Deeper rigs count for their first folder.
            if (std::distance(rig.begin(), rig.end()) < 2)
                continue;
            auto& [rigs, hashes] = folders[rig.begin()->string()];
            rigs.push_back(rig);
            hashes += job.key + job.hash;
        }
        for (const auto& [folder, entry] : folders) {
            fs::path contact = fs::path(folder) / "lineup.png";
            std::vector<fs::path> rigs = entry.first;
            jobs_.push_back({"lineup:" + folder,
                             sha256(kBakerVersion + entry.second),
                             o_.source / "rigs" / folder,
                             [this, rigs, contact] {
                                 writeRigLineup(o_.output, rigs, contact_ / contact);
                                 // A line-up writes no game asset, so it is recorded by its
                                 // contact sheet alone.
                                 return std::vector<fs::path>{};
                             },
                             5,
                             1,
                             {contact}});
        }
    }

    /// A sheet with a portrait table beside it gains a frame for every rig of the table that exists. A
    /// broken table fails the sheet's bake, which keeps its last files; a rig without a row is reported on
    /// every bake, and the other portraits are still drawn.
    void readPortraitsOf(SheetSource& sheet) {
        fs::path file = withExtension(sheet.file, ".portraits");
        if (!fs::exists(file))
            return;
        Portraits portraits;
        std::vector<std::string> unlisted;
        // The frames are inserted as the last step, so a fault in the table leaves the sheet's own
        // frames as they were. The message is kept, not thrown, and comes up when the sheet's job
        // runs.
        try {
            portraits.table = readPortraits(file);
            portraits.rows = portraitsToDraw(portraits.table, o_.source / "rigs", unlisted);
            auto frames = portraitFrames(portraits.table, portraits.rows);
            for (const auto& frame : frames)
                for (const auto& other : sheet.frames)
                    if (other.name == frame.name)
                        throw SourceError(file, frame.line,
                                          "frame '" + frame.name + "' is also drawn by the sheet");
            sheet.frames.insert(sheet.frames.end(), frames.begin(), frames.end());
        } catch (const SourceError& e) {
            portraits.rows.clear();
            portraits.failure = e.what();
        }
        portraits_.emplace(sheet.file, std::move(portraits));
        if (!unlisted.empty())
            throw SourceError(
                file, 0,
                "no portrait for the rig " + unlisted.front() +
                    (unlisted.size() > 1 ? " and " + std::to_string(unlisted.size() - 1) + " more" : ""));
    }

    /// Portraits pose the baked rigs, so their sheet bakes after the rigs and is baked again when one of
    /// its rigs changes.
    void addPortraitJobs() {
        // Changes the sheet jobs that have a portrait table instead of adding new ones. The new
        // hash covers the old one, the table's text and the hashes of the rigs it draws, and phase
        // 1 puts the job after those rigs.
        for (auto& job : jobs_) {
            auto found = job.key.rfind("sheet:", 0) == 0 ? portraits_.find(job.source) : portraits_.end();
            if (found == portraits_.end())
                continue;
            const Portraits& portraits = found->second;
            std::string inputs = job.hash + readFile(withExtension(job.source, ".portraits"));
            for (const auto& row : portraits.rows)
                for (const auto& rig : jobs_)
                    if (rig.key == "rig:" + row.rig)
                        inputs += rig.hash;
            job.hash = sha256(inputs);
            job.phase = 1;
            const SheetSource* sheet = nullptr;
            for (const auto& s : sheets_)
                if (s.file == job.source)
                    sheet = &s;
            fs::path contact = withSuffix(sheet->output, "_portraits.png");
            job.contacts.push_back(contact);
            // Takes the place of the run that addSheetJob() gave. The reference to the portraits
            // holds because a std::map does not move its entries.
            job.run = [this, sheet, &portraits, contact] {
                if (!portraits.failure.empty())
                    throw std::runtime_error(portraits.failure);
                // Works on a copy with the portraits posed from the baked rigs; the planned sheet
                // stays as it is, as other threads may be reading sheets_.
                SheetSource drawn = withPortraits(*sheet, portraits.table, portraits.rows, o_.output);
                auto written = bakeSheet(drawn, captions_, fonts_, o_.output, contact_);
                writePortraitContact(drawn, portraits.table, portraits.rows, contact_ / contact);
                return written;
            };
        }
    }

    void addTextJobs() {
        std::vector<fs::path> tables = textTables();
        if (!tables.empty())
            jobs_.push_back({"text", sha256(kBakerVersion + contentHash(tables)), tables.front(),
                             [this, tables] { return bakeTextTable(tables, o_.output); }});
        std::vector<fs::path> fontFiles = {o_.englishFont, o_.englishLicence, o_.chineseFont,
                                           o_.chineseLicence};
        // This hash leaves out the baker's version, but the fonts are still copied again for a new
        // baker, as reusable_ is false then.
        jobs_.push_back({"fonts", contentHash(fontFiles), o_.englishFont, [this] { return copyFonts(); }});
    }

    /// `strings.txt`, then every table under `strings/` in name order.
    std::vector<fs::path> textTables() const {
        std::vector<fs::path> tables;
        if (fs::exists(o_.source / "strings.txt"))
            tables.push_back(o_.source / "strings.txt");
        std::vector<fs::path> more;
        if (fs::is_directory(o_.source / "strings"))
            for (const auto& entry : fs::directory_iterator(o_.source / "strings"))
                if (entry.path().extension() == ".txt")
                    more.push_back(entry.path());
        // A directory is listed in no fixed order, and the order of the tables is part of both the
        // hash and the bake. Folders below strings are not searched.
        std::sort(more.begin(), more.end());
        tables.insert(tables.end(), more.begin(), more.end());
        return tables;
    }

    std::vector<fs::path> copyFonts() {
        // The names on the right are fixed, whatever the chosen font files are called.
        std::vector<std::pair<fs::path, fs::path>> copies = {
            {o_.englishFont, "fonts/ARLRDBD.TTF"},
            {o_.englishLicence, "fonts/ARLRDBD.TTF.copyright"},
            {o_.chineseFont, "fonts/wqy-microhei.ttc"},
            {o_.chineseLicence, "fonts/wqy-microhei.ttc.copyright"}};
        std::vector<fs::path> written;
        for (const auto& [from, to] : copies) {
            writeFile(o_.output / to, readFile(from));
            written.push_back(to);
        }
        return written;
    }

    void addSoundJobs() {
        fs::path audio = o_.source / "audio";
        for (const auto& file : filesUnder(audio, ".sfx")) {
            fs::path out = fs::path("Audio") / withExtension(fs::relative(file, audio), ".ogg");
            jobs_.push_back({"effect:" + out.generic_string(),
                             sha256(kBakerVersion + readFile(file) + o_.soundFont.string()), file,
                             [this, file, out] {
                                 bakeEffect(file, o_.output / out, o_.soundFont);
                                 return std::vector<fs::path>{out};
                             },
                             20});
        }
        for (const auto& file : filesUnder(audio, ".abc")) {
            fs::path out = fs::path("Audio") / withExtension(fs::relative(file, audio), ".ogg");
            jobs_.push_back({"music:" + out.generic_string(),
                             sha256(kBakerVersion + readFile(file) + o_.soundFont.string()), file,
                             [this, file, out] {
                                 bakeMusic(file, o_.output / out, o_.soundFont);
                                 return std::vector<fs::path>{out};
                             },
                             1000});
        }
    }

    void addLayoutJobs() {
        fs::path layouts = o_.source / "layouts";
        std::string shared;
        // All the pieces files go into the hash of each layout, so a change to one of them bakes
        // all layouts again.
        for (const auto& file : filesUnder(layouts, ".pieces")) shared += sha256(readFile(file));
        std::string indexText;
        // With the atlas beside each frame, a frame that moves to another sheet also changes the
        // hash.
        for (const auto& [frame, atlas] : index_.frames) indexText += frame + "\t" + atlas + "\n";
        for (const auto& file : index_.files) indexText += file + "\n";
        // The contact sheets of layouts show the sheets' pictures, so a redrawn sheet redraws them.
        for (const auto& job : jobs_)
            if (job.key.rfind("sheet:", 0) == 0)
                indexText += job.hash + "\n";
        for (const auto& file : filesUnder(layouts, ".layout")) {
            fs::path out = withExtension(fs::relative(file, layouts), ".ExportJson");
            jobs_.push_back({"layout:" + out.generic_string(),
                             sha256(kBakerVersion + readFile(file) + shared + indexText),
                             file,
                             [this, file, out, layouts] {
                                 std::string json = translateLayout(file, layouts, index_);
                                 writeFile(o_.output / out, json);
                                 for (bool english : {false, true}) {
                                     fs::path preview = contact_ / out;
                                     // Turns "hub.ExportJson" into "hub.cn.png" or "hub.en.png".
                                     // These must be the names listed as the job's contacts below,
                                     // or removeStale() could take the pictures for leftovers.
                                     preview.replace_extension(english ? ".en.png" : ".cn.png");
                                     writeLayoutPreview(json, o_.output, english, index_, preview);
                                 }
                                 return std::vector<fs::path>{out};
                             },
                             1,
                             2,
                             {withExtension(out, ".cn.png"), withExtension(out, ".en.png")}});
        }
    }

    // ---- running ----

    void guard(const std::function<void()>& work) {
        // Turns an exception into an entry of the result. On a worker thread this is vital, since
        // an exception that leaves a thread ends the program. A lock taken inside the work is
        // released before the catch, so taking mutex_ here cannot block on itself.
        try {
            work();
        } catch (const std::exception& e) {
            std::lock_guard lock(mutex_);
            result_.errors.emplace_back(e.what());
        }
    }

    static Json filesOf(const Job& job, const std::vector<fs::path>& outputs) {
        Json record = {{"hash", job.hash}, {"outputs", Json::array()}, {"contact", Json::array()}};
        for (const auto& out : outputs) record["outputs"].push_back(out.generic_string());
        for (const auto& sheet : job.contacts) record["contact"].push_back(sheet.generic_string());
        return record;
    }

    void runAll(const std::vector<Job*>& pending, const Json& old) {
        // hardware_concurrency() may return 0 when it does not know, hence at least one thread.
        int threads =
            o_.jobs > 0 ? o_.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        std::atomic<size_t> next{0};
        auto worker = [&] {
            // The atomic counter hands each index to one thread, and a thread that finishes early
            // simply takes the next.
            for (size_t i; (i = next++) < pending.size();) {
                Job& job = *pending[i];
                bool done = false;
                guard([&] {
                    // The job runs before the lock is taken, so baking goes on side by side and
                    // only the bookkeeping waits.
                    Json record = filesOf(job, job.run());
                    std::lock_guard lock(mutex_);
                    manifest_[job.key] = std::move(record);
                    ++result_.baked;
                    done = true;
                });
                if (!done) {
                    // A failed source is baked again next time; until then its files, old and new, stay
                    // its own, so that they are neither lost nor left behind unowned.
                    Json record = filesOf(job, {});
                    // No real hash is empty, so the next bake cannot take this job for unchanged.
                    record["hash"] = "";
                    auto before = old["jobs"].find(job.key);
                    if (before != old["jobs"].end())
                        for (const char* list : {"outputs", "contact"})
                            for (const auto& file : before->value(list, Json::array()))
                                record[list].push_back(file);
                    std::lock_guard lock(mutex_);
                    manifest_[job.key] = std::move(record);
                }
            }
        };
        std::vector<std::thread> pool;
        // Starts at 1 because this thread works as well: 8 threads and 3 jobs give 2 new threads
        // and this one.
        for (int t = 1; t < std::min<int>(threads, static_cast<int>(pending.size())); ++t)
            pool.emplace_back(worker);
        worker();
        for (auto& t : pool) t.join();
    }

    // ---- the manifest ----

    /// The last bake's record. One by another version of the baker still says which files were written,
    /// so that those of gone sources are removed, but none of its sources counts as unchanged.
    Json readManifest() {
        try {
            Json old = Json::parse(readFile(o_.output / kManifest));
            if (old.contains("jobs") && old["jobs"].is_object()) {
                reusable_ = old.value("baker", "") == kBakerVersion;
                return old;
            }
        } catch (const std::exception&) {
            // No manifest or a broken one: everything is baked again.
        }
        // The empty "jobs" object lets the callers look into it without asking whether there was a
        // manifest.
        return {{"jobs", Json::object()}};
    }

    bool unchanged(const Json& old, const Job& job) {
        if (!reusable_)
            return false;
        auto found = old["jobs"].find(job.key);
        if (found == old["jobs"].end() || found->value("hash", "") != job.hash)
            return false;
        // An asset that was deleted by hand is made again even though its source did not change.
        // Contact sheets are not looked for here.
        for (const auto& out : (*found)["outputs"])
            if (!fs::exists(o_.output / out.get<std::string>()))
                return false;
        return true;
    }

    /// Removes every file, asset or contact sheet, that the last bake wrote and this one does not claim:
    /// those of gone sources and those that a changed source no longer writes.
    void removeStale(const Json& old) {
        // The first set holds assets and the second contact sheets. They are kept apart because
        // the same relative path can occur in both folders.
        std::set<std::string> claimed[2];
        for (const auto& [key, record] : manifest_)
            for (int i = 0; i < 2; ++i)
                for (const auto& file : record.value(i ? "contact" : "outputs", Json::array()))
                    if (file.is_string())
                        claimed[i].insert(file.get<std::string>());
        for (const auto& [key, record] : old["jobs"].items()) {
            if (!record.is_object())
                continue;
            for (int i = 0; i < 2; ++i)
                for (const auto& file : record.value(i ? "contact" : "outputs", Json::array())) {
                    if (!file.is_string() || claimed[i].count(file.get<std::string>()))
                        continue;
                    std::error_code ignored;
                    fs::remove((i ? contact_ : o_.output) / file.get<std::string>(), ignored);
                }
        }
        // A bake that starts over, with no manifest of this baker, also starts the contact folder over:
        // pictures left by sources that went before any manifest recorded them are removed.
        if (!reusable_ && fs::is_directory(contact_)) {
            // Collected first and deleted afterwards, so that the folder does not change while it
            // is being walked.
            std::vector<fs::path> unclaimed;
            for (const auto& entry : fs::recursive_directory_iterator(contact_))
                if (entry.is_regular_file() && entry.path().extension() == ".png" &&
                    !claimed[1].count(fs::relative(entry.path(), contact_).generic_string()))
                    unclaimed.push_back(entry.path());
            for (const auto& file : unclaimed) {
                std::error_code ignored;
                fs::remove(file, ignored);
            }
        }
    }

    void writeManifest() {
        // An ordered object keeps the order of insertion, whereas manifest_ is sorted by key. The
        // lookup skips jobs without a record.
        Json jobs = Json::object();
        for (const auto& job : jobs_)  // in plan order, so that the manifest is repeatable too
            if (manifest_.count(job.key))
                jobs[job.key] = manifest_[job.key];
        writeFile(o_.output / kManifest, Json{{"baker", kBakerVersion}, {"jobs", jobs}}.dump(1) + "\n");
    }

    Result finish() {
        // Threads report errors in whatever order they fail; sorting makes the list the same from
        // run to run.
        std::sort(result_.errors.begin(), result_.errors.end());
        return result_;
    }

    // A reference, so the options must outlive the Baker, as they do during the call of bake().
    const Options& o_;
    fs::path contact_;
    bool reusable_ = false;  // the last bake's manifest is this baker's: its unchanged sources are kept
    CaptionFonts fonts_;
    CaptionTable captions_;
    std::vector<SheetSource> sheets_;
    struct Portraits {
        PortraitTable table;
        std::vector<PortraitRow> rows;
        std::string failure;  // the table's fault, which the sheet's bake reports
    };
    std::map<fs::path, Portraits> portraits_;  // by the sheet's file
    FrameIndex index_;
    std::vector<Job> jobs_;
    std::map<std::string, Json> manifest_;
    // Guards manifest_ and result_ while workers run; planning and the steps after the joins use
    // one thread.
    std::mutex mutex_;
    Result result_;
};

}  // namespace

Result bake(const Options& options) {
    return Baker(options).run();
}

}  // namespace bake
