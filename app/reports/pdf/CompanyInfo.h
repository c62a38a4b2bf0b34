// The company data that heads every PDF page: the name and the logo's path in the settings
// ("Config13", "Config14") and the logo copied into the data folder as "31806.stp".
#pragma once
#include <QString>

#include "app/core/CoreContext.h"

namespace CompanyInfo {

struct Company {
  QString name;
  QString logoPath;  // as chosen, blanks trimmed
};

Company LoadCompany(const CoreContext& app);

enum class LogoChange {
  Copied,    // the chosen picture is now the logo
  Removed,   // an empty path: the pages carry no logo any more
  Invalid,   // the path names no readable picture: the earlier logo stays
  Failed,    // the copy could not be written: the earlier logo stays
};

// Stores the name as typed and the logo: a path naming a readable picture is copied over the
// data folder's logo (written beside it and renamed, so a failure leaves the old one whole);
// an empty path removes the logo; any other path changes nothing of the logo or its setting.
LogoChange SaveCompany(CoreContext& app, const QString& name, const QString& logoPath);

inline const QString kInvalidLogo = QStringLiteral(
    "El archivo seleccionado no es una imagen v\u00e1lida. Se conserva el logotipo anterior.");
inline const QString kFailedLogo = QStringLiteral("No se pudo copiar el logotipo. Se conserva el logotipo anterior.");

}  // namespace CompanyInfo
