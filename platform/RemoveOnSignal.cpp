// The signal handler's table of paths and the handler itself. A handler can reach
// only static storage, so the table is the process's one list of such files;
// it is touched only through TRemoveOnSignal. The handler uses async-signal-safe
// calls only (unlink, sigaction, raise) and reads paths stored before arming.
#include "platform/RemoveOnSignal.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace show {

namespace {
constexpr int SlotCount = 16;
constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

struct TSlot {
    std::atomic<bool> Taken{false};
    std::atomic<bool> Armed{false};
    char Path[PATH_MAX] = {};
};
static_assert(std::atomic<bool>::is_always_lock_free, "the handler reads the flags");

TSlot Slots[SlotCount];

extern "C" void RemoveFilesAndEnd(int signalNumber)
{
    for (TSlot& slot : Slots)
        if (slot.Armed.load()) ::unlink(slot.Path);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signalNumber, &fallback, nullptr);
    ::raise(signalNumber);  // blocked until the handler returns; then the default action ends the process
}

void InstallHandlerOnce()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction handler {};
        handler.sa_handler = RemoveFilesAndEnd;
        sigemptyset(&handler.sa_mask);
        for (const int number : EndingSignals) sigaddset(&handler.sa_mask, number);
        for (const int number : EndingSignals) {
            struct sigaction current {};
            if (::sigaction(number, nullptr, &current) != 0) continue;
            const bool programHandlesIt = (current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL;
            if (!programHandlesIt) ::sigaction(number, &handler, nullptr);
        }
    });
}
}  // namespace

TRemoveOnSignal::TRemoveOnSignal(const std::string& path)
{
    if (path.size() >= PATH_MAX) return;
    InstallHandlerOnce();
    for (int i = 0; i < SlotCount; ++i) {
        if (Slots[i].Taken.exchange(true)) continue;
        std::memcpy(Slots[i].Path, path.c_str(), path.size() + 1);
        Slots[i].Armed.store(true);
        Slot = i;
        return;
    }
}

TRemoveOnSignal::~TRemoveOnSignal()
{
    if (Slot < 0) return;
    Slots[Slot].Armed.store(false);
    Slots[Slot].Taken.store(false);
}

}  // namespace show
