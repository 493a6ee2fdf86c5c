/*
 * Passes both public functions through one filter, so the address reported as openable is the same
 * one handed to the desktop; a refused address becomes an empty QUrl.
 */
#include <QDesktopServices>
#include <QUrl>

#include "platform/OpenWebAddress.h"

namespace show {

namespace {
QUrl WebUrl(const std::string& address)
{
    const QString text = QString::fromStdString(address).trimmed();
    if (text.isEmpty()) return {};
    QUrl url(text, QUrl::StrictMode);
    if (url.scheme().isEmpty()) url = QUrl(QStringLiteral("http://") + text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool allowed = scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                         scheme == QLatin1String("mailto");
    if (!url.isValid() || !allowed) return {};
    // A mailto address has no host by nature; a web address without one leads nowhere.
    if (scheme != QLatin1String("mailto") && url.host().isEmpty()) return {};
    return url;
}
}  // namespace

std::string OpenableWebAddress(const std::string& address)
{
    return WebUrl(address).toString(QUrl::FullyEncoded).toStdString();
}

void OpenWebAddress(const std::string& address)
{
    const QUrl url = WebUrl(address);
    if (url.isValid()) QDesktopServices::openUrl(url);
}

}  // namespace show
