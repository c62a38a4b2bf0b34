/*
 * Turns an address into a checked web address and opens it through the shell. An unset base or a
 * rejected address is reported in a message box instead of opening nothing silently.
 */
#include "app/core/WebPage.h"

#include <QUrl>

#include "app/core/CoreContext.h"

namespace WebPage {

QString CheckedAddress(const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  // A relative address such as "PC/x.html" has no scheme or host, so it is rejected here.
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
    return {};
  return url.toString(QUrl::FullyEncoded);
}

bool Open(CoreContext& app, const QString& base, const QString& address) {
  if (base.trimmed().isEmpty()) {
    app.boxes->Message(kNotConfigured);
    return false;
  }
  const QString checked = CheckedAddress(address);
  if (checked.isEmpty()) {
    app.boxes->Message(kNotValid + base);
    return false;
  }
  return app.shell.Open(checked);
}

}  // namespace WebPage
