// The web pages the program opens: only http and https addresses with a host, handed to the
// launcher fully encoded as one argument. An address that cannot open says why instead of doing
// nothing.
#pragma once
#include <QString>

struct CoreContext;

namespace WebPage {

inline const QString kNotConfigured = QStringLiteral("La direcci\u00f3n de la p\u00e1gina no est\u00e1 configurada.");
inline const QString kNotValid = QStringLiteral("La direcci\u00f3n de la p\u00e1gina no es v\u00e1lida: ");

// The address fully encoded when it is an http or https address with a host, else empty.
QString CheckedAddress(const QString& address);

// Opens the address, built on the configured base, through the launcher. When the base is not
// set (blank) or the address is not a web address it opens nothing, tells the user kNotConfigured
// or kNotValid followed by the base, and returns false.
bool Open(CoreContext& app, const QString& base, const QString& address);

}  // namespace WebPage
