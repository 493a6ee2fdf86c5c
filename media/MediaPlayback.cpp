/*
 * Drives one mpv handle through a list of targets and turns its asynchronous events into the
 * callbacks Opened, Playing and Ended. Play hands the list to PlayNext, which issues a load;
 * OnEvent then follows that target from Opening through Open to Playing, and TargetEnded moves on
 * to the next one. Because replies arrive late, Generation and ExpectedEntry tie each reply and
 * file event to the target it belongs to, and both change before a new target is loaded. State is
 * put in order before a callback runs, since a callback may call Stop or Play.
 */
#include "media/MediaPlayback.h"

#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <cstring>

#include "platform/FileSystem.h"

namespace show {

namespace {
// Reply ids carry the target's generation and what was asked.
enum TReply : std::uint64_t { ReplyLoad = 1, ReplyWidth = 2, ReplyHeight = 3 };
// One more than the largest TReply, so that dividing an id by it gives back the generation and the
// remainder gives the kind.
constexpr std::uint64_t ReplyKinds = 4;

// Generation 5 asking for the width gives 5 * 4 + 2 = 22; OnEvent undoes this with 22 / 4 = 5 and
// 22 % 4 = 2.
std::uint64_t ReplyId(std::uint64_t generation, TReply reply) { return generation * ReplyKinds + reply; }

// Replies to flag reads carry this bit, apart from the replies of the targets.
constexpr std::uint64_t FlagReadBit = std::uint64_t{1} << 63;

// Finds the playlist entry that loadfile reports in its result map. Without one the answer is -1,
// and OnEvent then ignores the loaded event, leaving the target to the watchdog.
std::int64_t EntryIdOf(const mpv_node& result)
{
    if (result.format != MPV_FORMAT_NODE_MAP || result.u.list == nullptr) return -1;
    const mpv_node_list& map = *result.u.list;
    for (int i = 0; i < map.num; ++i)
        if (std::strcmp(map.keys[i], "playlist_entry_id") == 0 && map.values[i].format == MPV_FORMAT_INT64)
            return map.values[i].u.int64;
    return -1;
}
}  // namespace

TMediaPlayback::TMediaPlayback(const TMpvApi& api, TMpvPurpose purpose, TPlaybackEvents events, const TMpvOptions& extra)
    : Handle(std::make_unique<TMpvHandle>(api, purpose, [this](const mpv_event& event) { OnEvent(event); }, extra)),
      Events(std::move(events))
{
    OpenWatchdog.setSingleShot(true);
    // The timer is its own context object, so the connection goes when the timer does.
    QObject::connect(&OpenWatchdog, &QTimer::timeout, &OpenWatchdog, [this] {
        // Nothing loaded in time (a stream that never answers): the target is given up.
        Handle->Command({"stop"});
        // Raises Generation and clears ExpectedEntry through PlayNext, so whatever the engine
        // still reports about the abandoned target no longer matches.
        TargetEnded(false);
    });
}

std::unique_ptr<TMediaPlayback> TMediaPlayback::OnEngine(const TMediaEngine& engine, TMpvPurpose purpose,
                                                         TPlaybackEvents events, const TMpvOptions& extra)
{
    const TMpvApi* api = engine.Api();
    if (api == nullptr) return nullptr;
    return std::make_unique<TMediaPlayback>(*api, purpose, std::move(events), extra);
}

std::string TMediaPlayback::TargetFor(const TMediaSource& source)
{
    switch (source.Place) {
    case TMediaPlace::File: {
        if (!IsRegularFile(source.Path)) return {};  // missing, or a FIFO or device the engine would wait on
        const QString absolute = QFileInfo(QString::fromStdString(source.Path)).absoluteFilePath();
        return QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded).toStdString();
    }
    case TMediaPlace::Embedded: return Handle->StreamUrl(source);
    case TMediaPlace::Nowhere: break;
    }
    return {};
}

void TMediaPlayback::Play(std::vector<std::string> targets)
{
    // Forgets only the previous list's stream URLs, as Targets has not been replaced yet; URLs
    // just made by TargetFor for the new list stay registered.
    Stop();
    Targets = std::move(targets);
    NextTarget = 0;
    AnyPlayed = false;
    PlayNext();
}

// Works in any state. Ended is not called, and the new Generation makes size and load replies
// under way stale; flag reads are not tied to a target and still get their answers.
void TMediaPlayback::Stop()
{
    // Taken before the state is reset, so that an idle engine is not sent a needless stop.
    const bool active = CurrentState != TPlaybackState::Idle;
    ++Generation;
    ForgetTargets();
    Targets.clear();
    NextTarget = 0;
    ExpectedEntry = -1;
    OpenWatchdog.stop();
    CurrentState = TPlaybackState::Idle;
    // Sent last: with the state already Idle, the end-of-file event this command causes is ignored
    // by OnEvent.
    if (active) Handle->Command({"stop"});
}

void TMediaPlayback::SetMute(bool mute) { Handle->Command({"set", "mute", mute ? "yes" : "no"}); }

void TMediaPlayback::SetVolume(int percent) { Handle->Command({"set", "volume", std::to_string(percent)}); }

void TMediaPlayback::ReadFlag(const char* property, std::function<void(bool value)> answer)
{
    // The counter gives each read its own key, so several reads of the same property can wait side
    // by side.
    const std::uint64_t id = FlagReadBit | NextFlagRead++;
    FlagReads.emplace(id, std::move(answer));
    Handle->ReadProperty(property, MPV_FORMAT_FLAG, id);
}

// Starts the target at NextTarget, passing over empty ones, or ends the item when none is left.
// For {"", "a"} it loads index 1; for an empty list it reports Failed at once, from inside Play.
void TMediaPlayback::PlayNext()
{
    // Raised for each target, not just each Play, so a size reply for the first entry cannot be
    // taken for the second.
    ++Generation;
    ExpectedEntry = -1;
    Size = {};
    SizeRepliesDue = 0;
    Restarted = false;
    Loaded = false;
    while (NextTarget < Targets.size() && Targets[NextTarget].empty()) ++NextTarget;  // names nothing: not playable
    if (NextTarget >= Targets.size() || !Handle->IsValid()) {
        CurrentState = TPlaybackState::Idle;
        OpenWatchdog.stop();
        ForgetTargets();
        // One played target is enough for Finished, even if later ones failed. This is the last
        // step because the callback may start another item.
        if (Events.Ended) Events.Ended(AnyPlayed ? TPlaybackEnd::Finished : TPlaybackEnd::Failed);
        return;
    }
    CurrentState = TPlaybackState::Opening;
    // With "replace" the engine drops the file it has; that file's end event carries another entry
    // id and so does not advance the list.
    Handle->Command({"loadfile", Targets[NextTarget], "replace"}, ReplyId(Generation, ReplyLoad));
    OpenWatchdog.start(OpenLimitMs);
}

void TMediaPlayback::ForgetTargets()
{
    for (const std::string& target : Targets) Handle->ForgetStreamUrl(target);
}

void TMediaPlayback::TargetEnded(bool played)
{
    AnyPlayed = AnyPlayed || played;
    ++NextTarget;
    PlayNext();
}

void TMediaPlayback::BecomePlaying()
{
    CurrentState = TPlaybackState::Playing;
    if (Events.Playing) Events.Playing();
}

// Counts only in Open, after both size replies have come; further frames find the state already
// Playing and do nothing, so the event is given once per target.
void TMediaPlayback::FrameDrawn()
{
    if (CurrentState == TPlaybackState::Open && Size.HasVideo()) BecomePlaying();
}

// Takes one of the two size replies and opens the target on the second, in whichever order they
// come. A failed read counts as 0, which is how a target without video shows itself.
void TMediaPlayback::SizeRead(const mpv_event& event)
{
    const auto* property = static_cast<const mpv_event_property*>(event.data);
    std::int64_t value = 0;
    if (event.error >= 0 && property != nullptr && property->format == MPV_FORMAT_INT64 && property->data != nullptr)
        value = *static_cast<const std::int64_t*>(property->data);
    // Keeps the value within 0 to 65536, so the narrowing to 32 bits cannot change it.
    const auto clamped = static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, 1 << 16));
    if (event.reply_userdata % ReplyKinds == ReplyWidth) Size.Width = clamped;
    else Size.Height = clamped;
    // The count goes 2, 1, 0: the first reply leaves here, the second goes on.
    if (--SizeRepliesDue > 0) return;
    // A single known dimension, such as 640 x 0, is reported as no video at all.
    if (!Size.HasVideo()) Size = {};
    CurrentState = TPlaybackState::Open;
    if (Events.Opened) Events.Opened(Size);
    // Playback may have started before the sizes came, and that event will not be repeated, so the
    // remembered one is used. The state is tested again because Opened may have stopped the item
    // or begun another.
    if (CurrentState == TPlaybackState::Open && PlayingAtRestart() && Restarted) BecomePlaying();
}

void TMediaPlayback::OnEvent(const mpv_event& event)
{
    // Tested before any division by ReplyKinds: these ids hold no generation and would never match
    // the current one.
    if (event.event_id == MPV_EVENT_GET_PROPERTY_REPLY && (event.reply_userdata & FlagReadBit) != 0) {
        const auto found = FlagReads.find(event.reply_userdata);
        if (found == FlagReads.end()) return;
        // Moved out and erased before the call, so the answer may itself call ReadFlag and is
        // called no more than once.
        const auto answer = std::move(found->second);
        FlagReads.erase(found);
        const auto* property = static_cast<const mpv_event_property*>(event.data);
        const bool value = event.error >= 0 && property != nullptr && property->format == MPV_FORMAT_FLAG &&
                           property->data != nullptr && *static_cast<const int*>(property->data) != 0;
        answer(value);
        return;
    }
    const bool current = event.reply_userdata / ReplyKinds == Generation;
    switch (event.event_id) {
    case MPV_EVENT_COMMAND_REPLY:
        if (current && event.reply_userdata % ReplyKinds == ReplyLoad) {
            if (event.error < 0) {
                OpenWatchdog.stop();
                TargetEnded(false);  // the engine refused the target outright
            } else {
                // Success here means only that the entry was queued; whether the file can be
                // opened shows later, as a loaded or an end event.
                ExpectedEntry = EntryIdOf(static_cast<const mpv_event_command*>(event.data)->result);
            }
        }
        break;
    case MPV_EVENT_START_FILE:
        // The loaded event names no entry, so the one started last is kept to tell whose file it
        // is.
        StartedEntry = static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id;
        break;
    case MPV_EVENT_FILE_LOADED:
        // Lets through only the file now wanted: a loaded event left over from a replaced target
        // would otherwise stop the new target's watchdog and read the wrong size.
        if (CurrentState != TPlaybackState::Opening || ExpectedEntry < 0 || StartedEntry != ExpectedEntry) break;
        OpenWatchdog.stop();
        Loaded = true;
        // Set before the two reads are sent; SizeRead counts it down and replies are ignored while
        // it is 0.
        SizeRepliesDue = 2;
        Handle->ReadProperty("current-tracks/video/demux-w", MPV_FORMAT_INT64, ReplyId(Generation, ReplyWidth));
        Handle->ReadProperty("current-tracks/video/demux-h", MPV_FORMAT_INT64, ReplyId(Generation, ReplyHeight));
        break;
    case MPV_EVENT_GET_PROPERTY_REPLY:
        if (current && SizeRepliesDue > 0) SizeRead(event);
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        // Noted in Opening too, because playback can start while the size replies are still on
        // their way.
        if (CurrentState == TPlaybackState::Opening || CurrentState == TPlaybackState::Open) Restarted = true;
        if (CurrentState == TPlaybackState::Open && PlayingAtRestart()) BecomePlaying();
        break;
    case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        if (CurrentState == TPlaybackState::Idle || end->playlist_entry_id != ExpectedEntry) break;
        // A file that was loaded and reached its end played (a short one may end
        // before its size has been read); a sound device that fails once the
        // file was loaded counts as its end.
        const bool reachedTheEnd = end->reason == MPV_END_FILE_REASON_EOF;
        const bool deviceFailedAfterLoading =
            end->reason == MPV_END_FILE_REASON_ERROR && end->error == MPV_ERROR_AO_INIT_FAILED && Loaded;
        // An end without a preceding load passes false, so such a target does not turn the item's
        // result into Finished.
        if (reachedTheEnd || deviceFailedAfterLoading) TargetEnded(Loaded);
        else if (end->reason == MPV_END_FILE_REASON_ERROR) TargetEnded(false);
        break;  // stopped, quit or redirected: not the item's end
    }
    default: break;
    }
}

}  // namespace show
