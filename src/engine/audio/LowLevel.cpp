/*
 * A handle-based sound API on top of the shared `Mixer`. `System::playSound` fills a
 * `ChannelRecord` and returns a `Channel` that holds only the system, a slot and a generation;
 * each channel call looks the record up again through `Impl::live`, so a handle to a stopped or
 * finished sound gives `InvalidHandle` and does not reach the slot's next user. A record takes a
 * mixer channel only when it is first unpaused, in `Impl::start`, and goes back to the pool
 * through `Impl::retire`. `init` has to come before sounds, groups and playback, and one mutex per
 * system guards records, groups and volumes.
 */
#include "engine/audio/LowLevel.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/core/Diagnostics.h"
#include "engine/io/FileUtils.h"

namespace eng::lowaudio {

using detail::Mixer;
using detail::MixerTicket;

/// The decoded samples of a sound; null while nothing can be heard.
struct Sound::Data {
    Mix_Chunk* chunk = nullptr;
    std::map<int, Mix_Chunk*> pitched;  // copies by pitch in hundredths
    // Runs when the last owner lets go. The `Sound` and each record that uses it share ownership,
    // so the samples outlive a channel that still needs them.
    ~Data() {
        for (auto& [key, copy] : pitched) Mixer::freePitched(copy);
        Mixer::get().haltChunk(chunk);
        if (chunk)
            Mix_FreeChunk(chunk);
    }
    Mix_Chunk* atPitch(float pitch) { return Mixer::get().atPitch(chunk, pitched, pitch); }
};

/// One channel's settings; started on the mixer when first unpaused.
struct ChannelRecord {
    std::uint32_t generation = 0;
    bool inUse = false;
    bool started = false;
    // Has to start as true: `setPaused(false)` on a fresh record must count as a change, or the
    // sound would not start.
    bool paused = true;
    std::shared_ptr<Sound::Data> sound;
    std::string path;  // the sound's, as the caller named it
    ChannelGroup* group = nullptr;
    float pan = 0;
    float pitch = 1;
    float volume = 1;
    int loopCount = 0;
    MixerTicket ticket;
};

struct System::Impl {
    // Recursive because `playSound` holds it while it calls `Channel::setPaused`, which locks it
    // again.
    std::recursive_mutex mutex;
    bool initialised = false;
    std::unique_ptr<ChannelGroup> master;
    // Held by pointer, so the `ChannelGroup*` given to callers stays valid when the vector grows.
    std::vector<std::unique_ptr<ChannelGroup>> groups;
    std::set<std::string> reported;
    // Held by value, so adding a record can move the others: take a reference only after
    // `freeSlot`, and do not keep it beyond the lock.
    std::vector<ChannelRecord> channels;

    /// A record whose handle still means something: not stopped, and not finished once started.
    ChannelRecord* live(std::uint32_t slot, std::uint32_t generation) {
        if (slot >= channels.size())
            return nullptr;
        ChannelRecord& record = channels[slot];
        if (!record.inUse || record.generation != generation)
            return nullptr;
        // Finished sounds are noticed here, on the next use of their handle, or in `freeSlot`. A
        // record not yet started has no ticket to check and counts as live.
        if (record.started && !Mixer::get().current(record.ticket)) {
            retire(record);
            return nullptr;
        }
        return &record;
    }

    void retire(ChannelRecord& record) {
        // The halt comes before the record is overwritten, since that drops `sound`, perhaps the
        // last owner of the samples being played.
        if (record.started)
            Mixer::get().halt(record.ticket);
        ChannelRecord fresh;
        // A handle to slot 2, generation 0 stops matching once the slot holds generation 1, even
        // if a new sound uses it.
        fresh.generation = record.generation + 1;  // old handles to this slot go stale
        record = std::move(fresh);
    }

    std::uint32_t freeSlot() {
        // Finds a slot but does not claim it; the caller sets `inUse` under the same lock. Paused
        // sounds can hold records without a mixer channel, so the list simply grows, and a lack of
        // channels shows up later in `start`.
        for (std::uint32_t slot = 0; slot < channels.size(); ++slot) {
            ChannelRecord& record = channels[slot];
            if (record.inUse && record.started && !Mixer::get().current(record.ticket))
                retire(record);
            if (!record.inUse)
                return slot;
        }
        channels.emplace_back();
        return static_cast<std::uint32_t>(channels.size() - 1);
    }

    float volumeOf(const ChannelRecord& record) const {
        // A record at 0.5 in a group at 0.8 whose parent is at 0.5 plays at 0.2.
        return record.volume * (record.group ? record.group->effectiveVolume() : 1.0f);
    }

    void refreshVolumes() {
        // Records not yet started are skipped, because `start` works out their volume itself.
        for (auto& record : channels)
            if (record.inUse && record.started)
                Mixer::get().setVolume(record.ticket, volumeOf(record));
    }

    Result start(ChannelRecord& record) {
        record.started = true;
        // Told before anything can fail, so the listener also hears silent starts; `retire` below
        // would wipe the path.
        Mixer::get().notifyPlay(record.path, record.loopCount != 0, false);
        Mix_Chunk* chunk = record.sound ? record.sound->atPitch(record.pitch) : nullptr;
        if (!chunk) {  // silent: the effect is over as soon as it starts
            retire(record);
            return Result::Ok;
        }
        record.ticket = Mixer::get().play(chunk, record.loopCount, volumeOf(record), record.pan);
        if (!record.ticket) {
            // The caller's handle goes stale along with the record, so another try needs a new
            // `playSound`.
            retire(record);
            return Result::NoFreeChannel;
        }
        return Result::Ok;
    }
};

// ---- System --------------------------------------------------------------------------------------

System::System() : impl_(std::make_unique<Impl>()) {}
System::~System() = default;

Result System::create(System** system) {
    if (!system)
        return Result::InvalidArgument;
    *system = new System();  // kept for the process's life
    return Result::Ok;
}

Result System::init(int maxChannels) {
    if (maxChannels <= 0)
        return Result::InvalidArgument;
    std::lock_guard lock(impl_->mutex);
    Mixer::get().open();  // without a device the system still works, silently
    // A second `init` keeps the master group, to which callers and records may already point.
    if (!impl_->master)
        impl_->master.reset(new ChannelGroup(this, "master"));
    impl_->initialised = true;
    return Result::Ok;
}

Result System::createSound(const std::string& path, SoundMode, Sound** sound) {
    if (!sound)
        return Result::InvalidArgument;
    *sound = nullptr;
    std::lock_guard lock(impl_->mutex);
    if (!impl_->initialised)
        return Result::NotInitialized;
    std::string full = FileUtils::getInstance().fullPathForFilename(path);
    auto reportOnce = [&](const std::string& what) {
        // Only the report is limited to once per path; each call still tries the file again and
        // returns its own result.
        if (impl_->reported.insert(path).second)
            reportBadAsset(AssetKind::Sound, path, what);
    };
    if (full.empty()) {
        reportOnce("no such file");
        return Result::FileNotFound;
    }
    auto data = std::make_shared<Sound::Data>();
    // In silent mode the sound is created with a null chunk, and `start` ends it at once.
    if (!Mixer::get().silent()) {
        std::string error;
        data->chunk = Mixer::get().load(full, &error);
        if (!data->chunk) {
            reportOnce(error);
            return Result::BadFile;
        }
    }
    *sound = new Sound(this, path, std::move(data));
    return Result::Ok;
}

Result System::createChannelGroup(const std::string& name, ChannelGroup** group) {
    if (!group)
        return Result::InvalidArgument;
    std::lock_guard lock(impl_->mutex);
    if (!impl_->initialised)
        return Result::NotInitialized;
    impl_->groups.emplace_back(new ChannelGroup(this, name));
    *group = impl_->groups.back().get();
    return Result::Ok;
}

Result System::getMasterChannelGroup(ChannelGroup** group) {
    if (!group)
        return Result::InvalidArgument;
    std::lock_guard lock(impl_->mutex);
    if (!impl_->initialised)
        return Result::NotInitialized;
    *group = impl_->master.get();
    return Result::Ok;
}

Result System::playSound(Sound* sound, ChannelGroup* group, bool paused, Channel* channel) {
    if (!sound || !channel)
        return Result::InvalidArgument;
    std::lock_guard lock(impl_->mutex);
    if (!impl_->initialised)
        return Result::NotInitialized;
    std::uint32_t slot = impl_->freeSlot();
    ChannelRecord& record = impl_->channels[slot];
    record.inUse = true;
    record.sound = sound->data_;
    record.path = sound->path();
    record.group = group ? group : impl_->master.get();
    *channel = Channel(this, slot, record.generation);
    // A sound asked for as paused can still get its pitch, pan, volume and loop count before it
    // starts. Otherwise it starts here with the defaults, and the result may be `NoFreeChannel`.
    return paused ? Result::Ok : channel->setPaused(false);
}

Result System::mixerSuspend() {
    Mixer::get().suspend();
    return Result::Ok;
}

Result System::mixerResume() {
    Mixer::get().resume();
    return Result::Ok;
}

// ---- Sound ---------------------------------------------------------------------------------------

Sound::Sound(System* system, std::string path, std::shared_ptr<Data> data)
    : system_(system), path_(std::move(path)), data_(std::move(data)) {}
Sound::~Sound() = default;

Result Sound::release() {
    {
        System::Impl& impl = system_->impl();
        std::lock_guard lock(impl.mutex);
        // Retires paused and unstarted records too, since each of them shares the samples.
        for (auto& record : impl.channels)
            if (record.inUse && record.sound == data_)
                impl.retire(record);
        data_.reset();  // the samples go with the last channel that held them, which is now none
    }
    // The object frees itself, so it must have come from `new`, as in `createSound`, and the
    // caller's pointer is dead afterwards.
    delete this;
    return Result::Ok;
}

// ---- Channel group -------------------------------------------------------------------------------

float ChannelGroup::effectiveVolume() const {
    float volume = volume_;
    for (const ChannelGroup* up = parent_; up; up = up->parent_) volume *= up->volume_;
    return volume;
}

Result ChannelGroup::setVolume(float volume) {
    std::lock_guard lock(system_->impl().mutex);
    volume_ = std::max(0.0f, volume);
    // Refreshes the records of all groups, since groups below this one inherit the change.
    system_->impl().refreshVolumes();
    return Result::Ok;
}

Result ChannelGroup::getVolume(float* volume) const {
    if (!volume)
        return Result::InvalidArgument;
    std::lock_guard lock(system_->impl().mutex);
    *volume = volume_;
    return Result::Ok;
}

Result ChannelGroup::addGroup(ChannelGroup* child, bool) {
    if (!child || child == this)
        return Result::InvalidArgument;
    std::lock_guard lock(system_->impl().mutex);
    // Walks up from this group: if `child` is already an ancestor, linking it would close a ring
    // and `effectiveVolume` would loop forever.
    for (const ChannelGroup* up = this; up; up = up->parent_)
        if (up == child)
            return Result::InvalidArgument;  // no cycles
    child->parent_ = this;
    system_->impl().refreshVolumes();
    return Result::Ok;
}

// ---- Channel -------------------------------------------------------------------------------------

// `record` names the variable it declares, which cannot stand in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define WITH_RECORD(record)                                \
    if (!system_)                                          \
        return Result::InvalidHandle;                      \
    System::Impl& impl = system_->impl();                  \
    std::lock_guard lock(impl.mutex);                      \
    ChannelRecord* record = impl.live(slot_, generation_); \
    if (!record)                                           \
    return Result::InvalidHandle
// NOLINTEND(bugprone-macro-parentheses)

bool Channel::valid() const {
    if (!system_)
        return false;
    System::Impl& impl = system_->impl();
    std::lock_guard lock(impl.mutex);
    // Not a pure read: `live` retires the record if its sound has ended.
    return impl.live(slot_, generation_) != nullptr;
}

Result Channel::setPaused(bool paused) {
    // The lock declared by the macro lasts until the method returns, which keeps `record` valid
    // for the whole body.
    WITH_RECORD(record);
    if (record->paused == paused)
        return Result::Ok;
    record->paused = paused;
    // The first unpause starts the sound. `start` may retire the record, so nothing may rely on
    // its contents afterwards.
    if (!record->started)
        return paused ? Result::Ok : impl.start(*record);
    if (paused)
        Mixer::get().pause(record->ticket);
    else
        Mixer::get().resume(record->ticket);
    return Result::Ok;
}

Result Channel::getPaused(bool* paused) const {
    if (!paused)
        return Result::InvalidArgument;
    WITH_RECORD(record);
    *paused = record->paused;
    return Result::Ok;
}

Result Channel::setPan(float pan) {
    WITH_RECORD(record);
    record->pan = std::clamp(pan, -1.0f, 1.0f);
    if (record->started)
        Mixer::get().setPan(record->ticket, record->pan);
    return Result::Ok;
}

Result Channel::getFrequency(float* frequency) const {
    if (!frequency)
        return Result::InvalidArgument;
    WITH_RECORD(record);
    *frequency = static_cast<float>(Mixer::get().frequency()) * record->pitch;
    return Result::Ok;
}

Result Channel::setFrequency(float frequency) {
    // Written as a negation so that NaN is refused along with zero and negative values. With a
    // mixer at 44100, asking for 22050 gives pitch 0.5.
    if (!(frequency > 0))
        return Result::InvalidArgument;
    WITH_RECORD(record);
    // The pitch is fixed once the channel sounds; before that it picks the samples it will play.
    if (!record->started)
        record->pitch = frequency / static_cast<float>(Mixer::get().frequency());
    return Result::Ok;
}

Result Channel::setVolume(float volume) {
    WITH_RECORD(record);
    // Only negative values are cut off; there is no upper limit at this point.
    record->volume = std::max(0.0f, volume);
    if (record->started)
        Mixer::get().setVolume(record->ticket, impl.volumeOf(*record));
    return Result::Ok;
}

Result Channel::setLoopCount(int count) {
    if (count < -1)
        return Result::InvalidArgument;
    WITH_RECORD(record);
    // Read only by `start`, so it takes effect when set before the first unpause.
    record->loopCount = count;
    return Result::Ok;
}

Result Channel::isPlaying(bool* playing) const {
    if (!playing)
        return Result::InvalidArgument;
    *playing = false;
    // A stale handle returns from here with `playing` already false. A paused or not yet started
    // channel counts as playing.
    WITH_RECORD(record);
    *playing = true;
    return Result::Ok;
}

Result Channel::stop() {
    WITH_RECORD(record);
    impl.retire(*record);
    return Result::Ok;
}

#undef WITH_RECORD

}  // namespace eng::lowaudio
