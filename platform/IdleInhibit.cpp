#include "platform/IdleInhibit.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QString>
#include <QVariantMap>
#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <system_error>

namespace show {

// Where the inhibition is: being asked for (connecting, asking); held; being
// released; ended (released, or none was had: no bus, no service, a refusal).
enum class TInhibitState { Asking, Held, Releasing, Ended };

// Which service holds it.
enum class TInhibitService { None, ScreenSaver, Portal };

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

const QString BusName = QStringLiteral("org.freedesktop.DBus");
const QString BusPath = QStringLiteral("/org/freedesktop/DBus");
const QString ScreenSaverName = QStringLiteral("org.freedesktop.ScreenSaver");
const QString ScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString PortalName = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString PortalInhibit = QStringLiteral("org.freedesktop.portal.Inhibit");
const QString PortalRequest = QStringLiteral("org.freedesktop.portal.Request");
// The portal's flag for "the session must not go idle".
constexpr uint PortalIdleFlag = 8;

// How long the worker waits for the bus and the service to answer a question.
// A service that has not answered by then is not waited for; whatever it
// might still grant is dropped with the connection.
constexpr int AskTimeoutMs = 10000;

// A D-Bus address value: bytes outside the plain set are written as %XX.
std::string EscapeAddressValue(const std::string& value)
{
    static constexpr char Hex[] = "0123456789abcdef";
    std::string escaped;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           byte == '-' || byte == '_' || byte == '/' || byte == '.' || byte == '*';
        if (plain) {
            escaped += c;
        } else {
            escaped += '%';
            escaped += Hex[byte >> 4];
            escaped += Hex[byte & 0x0F];
        }
    }
    return escaped;
}

// The address list without its "autolaunch:" entries: connecting through one
// of them starts a bus of its own, which no desktop service listens on.
std::string WithoutAutolaunch(const std::string& addresses)
{
    std::string kept;
    std::size_t start = 0;
    while (start <= addresses.size()) {
        std::size_t end = addresses.find(';', start);
        if (end == std::string::npos) end = addresses.size();
        const std::string entry = addresses.substr(start, end - start);
        if (!entry.empty() && !entry.starts_with("autolaunch:")) {
            if (!kept.empty()) kept += ';';
            kept += entry;
        }
        start = end + 1;
    }
    return kept;
}

// What was granted, and what releases it.
struct THeld {
    TInhibitService Service = TInhibitService::None;
    uint Cookie = 0;          // ScreenSaver
    QDBusObjectPath Handle;   // Portal: the request to close
};

bool HasOwner(const QDBusConnection& bus, const QString& name)
{
    QDBusMessage ask = QDBusMessage::createMethodCall(BusName, BusPath, BusName, QStringLiteral("NameHasOwner"));
    ask << name;
    const QDBusMessage reply = bus.call(ask, QDBus::Block, AskTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && reply.signature() == QLatin1String("b") &&
           reply.arguments().constFirst().toBool();
}

THeld Inhibit(const QDBusConnection& bus, const QString& application, const QString& reason)
{
    THeld held;
    if (HasOwner(bus, ScreenSaverName)) {
        QDBusMessage ask =
            QDBusMessage::createMethodCall(ScreenSaverName, ScreenSaverPath, ScreenSaverName, QStringLiteral("Inhibit"));
        ask << application << reason;
        const QDBusMessage reply = bus.call(ask, QDBus::Block, AskTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage && reply.signature() == QLatin1String("u")) {
            held.Service = TInhibitService::ScreenSaver;
            held.Cookie = reply.arguments().constFirst().toUInt();
        }
        return held;
    }
    if (!HasOwner(bus, PortalName)) return held;
    QDBusMessage ask = QDBusMessage::createMethodCall(PortalName, PortalPath, PortalInhibit, QStringLiteral("Inhibit"));
    ask << QString() << PortalIdleFlag << QVariantMap{{QStringLiteral("reason"), reason}};
    const QDBusMessage reply = bus.call(ask, QDBus::Block, AskTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage && reply.signature() == QLatin1String("o")) {
        held.Service = TInhibitService::Portal;
        held.Handle = reply.arguments().constFirst().value<QDBusObjectPath>();
    }
    return held;
}

// Sends the release and waits for the service's answer, at most `timeoutMs`.
void Uninhibit(const QDBusConnection& bus, const THeld& held, int timeoutMs)
{
    QDBusMessage release;
    if (held.Service == TInhibitService::ScreenSaver) {
        release = QDBusMessage::createMethodCall(ScreenSaverName, ScreenSaverPath, ScreenSaverName,
                                                 QStringLiteral("UnInhibit"));
        release << held.Cookie;
    } else {
        release = QDBusMessage::createMethodCall(PortalName, held.Handle.path(), PortalRequest, QStringLiteral("Close"));
    }
    bus.call(release, QDBus::Block, timeoutMs);
}

}  // namespace

struct TIdleInhibit::TShared {
    std::mutex Mutex;
    std::condition_variable Changed;
    TInhibitState State = TInhibitState::Asking;
    bool ReleaseWanted = false;
    TClock::time_point ReleaseDeadline;

    bool ReleaseAsked()
    {
        std::lock_guard lock(Mutex);
        return ReleaseWanted;
    }

    // Held from now on; waits for Release() and returns the milliseconds its
    // deadline leaves for the release to be heard.
    int HoldUntilRelease()
    {
        std::unique_lock lock(Mutex);
        State = TInhibitState::Held;
        Changed.notify_all();
        Changed.wait(lock, [this] { return ReleaseWanted; });
        State = TInhibitState::Releasing;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(ReleaseDeadline - TClock::now());
        return static_cast<int>(std::max<std::chrono::milliseconds>(left, 1ms).count());
    }

    void End()
    {
        std::lock_guard lock(Mutex);
        State = TInhibitState::Ended;
        Changed.notify_all();
    }
};

namespace {

// The worker: connects, asks, holds until the release is wanted, releases and
// disconnects. It shares nothing with the window but `shared`, so a worker the
// window stopped waiting for can finish on its own.
void RunInhibit(const std::shared_ptr<TIdleInhibit::TShared>& shared, const QString& address,
                const QString& connectionName, const QString& application, const QString& reason)
{
    {
        const QDBusConnection bus = QDBusConnection::connectToBus(address, connectionName);
        THeld held;
        if (bus.isConnected() && !shared->ReleaseAsked()) held = Inhibit(bus, application, reason);
        if (held.Service != TInhibitService::None) Uninhibit(bus, held, shared->HoldUntilRelease());
    }
    QDBusConnection::disconnectFromBus(connectionName);
    shared->End();
}

}  // namespace

std::string SessionBusAddress()
{
    const char* given = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (given != nullptr && *given != '\0') return WithoutAutolaunch(given);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') return {};
    const std::string socket = std::string(runtime) + "/bus";
    struct stat info {};
    if (::stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) return {};
    return "unix:path=" + EscapeAddressValue(socket);
}

TIdleInhibit::TIdleInhibit(const std::string& application, const std::string& reason)
    : Shared(std::make_shared<TShared>())
{
    const std::string address = SessionBusAddress();
    if (address.empty()) {
        Shared->State = TInhibitState::Ended;
        return;
    }
    // A name of this object's own: each inhibition has a connection of its own.
    const QString connectionName =
        QStringLiteral("idle-inhibit-%1").arg(reinterpret_cast<quintptr>(Shared.get()), 0, 16);
    const QString name = QString::fromStdString(application);
    QString why = QString::fromStdString(reason.empty() ? application : reason);
    why.remove(QChar(u'\0'));  // a D-Bus string ends at its first NUL
    try {
        Worker = std::thread(RunInhibit, Shared, QString::fromStdString(address), connectionName, name, why);
    } catch (const std::system_error&) {
        Shared->State = TInhibitState::Ended;  // no thread to be had: the X switch alone, as without a bus
    }
}

TIdleInhibit::~TIdleInhibit() { Release(); }

void TIdleInhibit::Release()
{
    if (!Worker.joinable()) return;
    bool ended = false;
    {
        std::unique_lock lock(Shared->Mutex);
        if (!Shared->ReleaseWanted) {
            Shared->ReleaseWanted = true;
            Shared->ReleaseDeadline = TClock::now() + ReleaseLimit;
            Shared->Changed.notify_all();
        }
        ended = Shared->Changed.wait_until(lock, Shared->ReleaseDeadline,
                                           [this] { return Shared->State == TInhibitState::Ended; });
    }
    // A worker still waiting for a bus or a service that does not answer goes
    // on alone; its connection, and whatever it is granted, end with the process.
    if (ended) Worker.join();
    else Worker.detach();
}

}  // namespace show
