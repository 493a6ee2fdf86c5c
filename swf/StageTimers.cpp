// The timers scripts set (setInterval, setTimeout): kept by id with the time
// on the stage's timer clock they fall due. The clock moves one frame period
// after each frame's scripts; the timers due by then are called in the order
// they fall due, each call followed by the scripts it queued, an interval
// coming again as often as its period fits (within a bound per frame).
#include "swf/PlayerStage.h"

#include "swf/PlayerScriptHost.h"

#include <algorithm>

namespace show::swf {

namespace {

// The most timers kept and the most calls of them in one frame period, so a
// movie setting many short intervals stays bounded.
constexpr size_t MaxTimers = 10000;
constexpr uint32_t MaxTimerCallsPerFrame = 1000;
// A period shorter than this counts as this long.
constexpr double ShortestIntervalMs = 1;

}  // namespace

uint32_t Stage::AddTimer(ScriptTimer timer)
{
    if (Timers.size() >= MaxTimers || NextTimerId == 0) return 0;
    if (!(timer.intervalMs >= ShortestIntervalMs)) timer.intervalMs = ShortestIntervalMs;
    const uint32_t id = NextTimerId++;
    const double due = TimerClockMs + timer.intervalMs;
    Timers[id] = PendingTimer{std::move(timer), due};
    return id;
}

bool Stage::ClearTimer(uint32_t id) { return Timers.erase(id) > 0; }

void Stage::RunTimers()
{
    const double rate = TheMovie.header.frameRate > 0 ? TheMovie.header.frameRate : 12;
    TimerClockMs += 1000.0 / rate;
    for (uint32_t calls = 0; calls < MaxTimerCallsPerFrame && !Budget.Spent(); ++calls) {
        auto next = Timers.end();
        for (auto it = Timers.begin(); it != Timers.end(); ++it)
            if (it->second.dueMs <= TimerClockMs && (next == Timers.end() || it->second.dueMs < next->second.dueMs))
                next = it;
        if (next == Timers.end()) break;
        const ScriptTimer timer = next->second.timer;
        if (timer.repeats) next->second.dueMs += timer.intervalMs;
        else Timers.erase(next);
        {
            PlayerScriptHost host(*this);
            ActionInterpreter interpreter(host, Budget);
            Value function = timer.function;
            // The object-and-method form finds the method when it is called.
            if (function.Kind() == ValueKind::String) function = interpreter.MemberOf(timer.thisValue, function.AsString());
            if (function.Kind() == ValueKind::Object && function.AsObject()->IsFunction())
                interpreter.CallValue(function, timer.thisValue, timer.arguments, 0);
            interpreter.ReportUncaught();
        }
        RunScripts();
    }
}

}  // namespace show::swf
