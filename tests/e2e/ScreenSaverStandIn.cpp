// screensaver_standin: the desktop's idle-inhibit services as the end-to-end
// tests need them, on the session bus named by DBUS_SESSION_BUS_ADDRESS. It owns
// org.freedesktop.ScreenSaver (Inhibit, UnInhibit) or, with --portal, only the
// desktop portal's name (Inhibit, and Close on the request handles it gave
// out), and writes every call it gets as one tab-separated line to the log:
//
//   Ready       <service name>                           once it owns the name
//   Inhibit     <application> <reason> <cookie>          the cookie it answers
//   UnInhibit   <cookie>
//   PortalInhibit <window> <flags> <reason> <handle>     the handle it answers
//   Close       <handle path>
//   Other       <interface>.<member> <path>              anything else, refused
//
// With --hold FILE, an Inhibit is recorded when it comes but answered only once
// FILE exists (never, if it never does).
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QFile>
#include <QRandomGenerator>
#include <QTimer>
#include <cstdio>
#include <vector>

namespace {

const QString ScreenSaverName = QStringLiteral("org.freedesktop.ScreenSaver");
const QString ScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString PortalName = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// Tabs and line ends in recorded text are written out, so a line stays a record.
QString Field(QString text)
{
    return text.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\t'), QLatin1String("\\t"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

class TStandIn : public QDBusVirtualObject {
public:
    TStandIn(QString logPath, QString holdPath) : LogPath(std::move(logPath)), HoldPath(std::move(holdPath))
    {
        QObject::connect(&HoldTimer, &QTimer::timeout, this, [this] { AnswerHeld(); });
        HoldTimer.start(20);
    }

    void Record(const QStringList& fields) const
    {
        QFile log(LogPath);
        if (!log.open(QIODevice::Append)) return;
        log.write((fields.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString member = message.interface() + QLatin1Char('.') + message.member();
        const QList<QVariant> args = message.arguments();
        if (member == QLatin1String("org.freedesktop.ScreenSaver.Inhibit") && message.signature() == QLatin1String("ss")) {
            const uint cookie = NextCookie++;
            Record({QStringLiteral("Inhibit"), Field(args[0].toString()), Field(args[1].toString()), QString::number(cookie)});
            Answer(connection, message.createReply(QVariant::fromValue(cookie)));
            return true;
        }
        if (member == QLatin1String("org.freedesktop.ScreenSaver.UnInhibit") && message.signature() == QLatin1String("u")) {
            Record({QStringLiteral("UnInhibit"), QString::number(args[0].toUInt())});
            connection.send(message.createReply());
            return true;
        }
        if (member == QLatin1String("org.freedesktop.portal.Inhibit.Inhibit") &&
            message.signature() == QLatin1String("sua{sv}") && message.path() == PortalPath) {
            const QVariantMap options = qdbus_cast<QVariantMap>(args[2]);
            QString sender = message.service().mid(1);
            sender.replace(QLatin1Char('.'), QLatin1Char('_'));
            const QString handle =
                PortalPath + QStringLiteral("/request/") + sender + QStringLiteral("/inhibit") + QString::number(NextCookie++);
            Record({QStringLiteral("PortalInhibit"), Field(args[0].toString()), QString::number(args[1].toUInt()),
                    Field(options.value(QStringLiteral("reason")).toString()), handle});
            Answer(connection, message.createReply(QVariant::fromValue(QDBusObjectPath(handle))));
            return true;
        }
        if (member == QLatin1String("org.freedesktop.portal.Request.Close")) {
            Record({QStringLiteral("Close"), message.path()});
            connection.send(message.createReply());
            return true;
        }
        Record({QStringLiteral("Other"), member, message.path()});
        connection.send(message.createErrorReply(QDBusError::UnknownMethod, member));
        return true;
    }

private:
    void Answer(const QDBusConnection& connection, const QDBusMessage& reply)
    {
        if (HoldPath.isEmpty()) connection.send(reply);
        else Held.push_back(reply);
    }

    void AnswerHeld()
    {
        if (Held.empty() || !QFile::exists(HoldPath)) return;
        for (const QDBusMessage& reply : Held) QDBusConnection::sessionBus().send(reply);
        Held.clear();
    }

    QString LogPath;
    QString HoldPath;
    QTimer HoldTimer;
    std::vector<QDBusMessage> Held;
    // Cookies start somewhere new each run: an answer that is not the given
    // cookie cannot match by chance.
    uint NextCookie = 1000 + QRandomGenerator::global()->bounded(100000u);
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    QString logPath, holdPath;
    bool portal = false;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--portal")) portal = true;
        else if (args[i] == QLatin1String("--hold") && i + 1 < args.size()) holdPath = args[++i];
        else if (args[i] == QLatin1String("--log") && i + 1 < args.size()) logPath = args[++i];
    }
    if (logPath.isEmpty()) {
        std::fputs("usage: screensaver_standin --log FILE [--portal] [--hold FILE]\n", stderr);
        return 2;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fputs("screensaver_standin: no session bus\n", stderr);
        return 1;
    }
    TStandIn standIn(logPath, holdPath);
    const QString name = portal ? PortalName : ScreenSaverName;
    const QString path = portal ? PortalPath : ScreenSaverPath;
    if (!bus.registerVirtualObject(path, &standIn, QDBusConnection::SubPath) || !bus.registerService(name)) {
        std::fputs("screensaver_standin: cannot own the service\n", stderr);
        return 1;
    }
    standIn.Record({QStringLiteral("Ready"), name});
    return application.exec();
}
