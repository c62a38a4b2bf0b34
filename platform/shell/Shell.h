// Opens a file, folder or web page with the desktop's default handler. The target is passed as
// one argument to the launcher, never through a shell command line.
#pragma once
#include <QString>

namespace platform::shell {

class Shell {
 public:
  explicit Shell(QString launcher = QStringLiteral("xdg-open")) : launcher_(std::move(launcher)) {}
  // False when the target is empty, looks like an option, or the launcher cannot be started.
  bool Open(const QString& target) const;

 private:
  QString launcher_;
};

}  // namespace platform::shell
