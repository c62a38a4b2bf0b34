/*
 * Starts the launcher detached, with the target as its only argument.
 */
#include "platform/shell/Shell.h"

#include <QProcess>

namespace platform::shell {

bool Shell::Open(const QString& target) const {
  // A leading '-' would be read by the launcher as an option.
  if (target.isEmpty() || target.startsWith(QLatin1Char('-'))) return false;
  return QProcess::startDetached(launcher_, {target});
}

}  // namespace platform::shell
