#include "platform/ui/QtFileDialogs.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QStringList>
#include <QTreeView>
#include <QUrl>
#include <algorithm>

#include "platform/settings/SettingsStore.h"

namespace platform::ui {

QString QtFileDialogs::QtFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // The description usually names its patterns already: "Archivo (*.veh)".
    out << (description.contains(QLatin1Char('(')) ? description : description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
  }
  return out.join(QStringLiteral(";;"));
}

namespace {

const QString kSection = QStringLiteral("Dialogs");
const QString kKey = QStringLiteral("LastFolder");

// Qt writes the file list's modification dates in the system's locale, English month names on a C
// or English machine; the program's own locale (QLocale()) writes them instead.
class ShownDates : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override {
    constexpr int kModifiedColumn = 3;
    if (role == Qt::DisplayRole && index.column() == kModifiedColumn)
      if (auto* files = qobject_cast<QFileSystemModel*>(sourceModel()))
        return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
    return QIdentityProxyModel::data(index, role);
  }
};

void Setup(QFileDialog& d, const FileDialogSpec& spec, const QString& startFolder) {
  d.setProxyModel(new ShownDates(&d));
  d.setWindowTitle(spec.title);
  d.setNameFilter(QtFileDialogs::QtFilter(spec.filter));
  // Qt lists a type as "Description (patterns)"; the list shows the description alone, as given,
  // while the type still filters by its patterns.
  if (auto* types = d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
    const QStringList parts = spec.filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size() && i / 2 < types->count(); i += 2)
      types->setItemText(static_cast<int>(i / 2), parts[i]);
  }
  if (!spec.places.isEmpty()) {
    QList<QUrl> places = d.sidebarUrls();
    for (const QString& folder : spec.places)
      if (QFileInfo(folder).isDir() && !places.contains(QUrl::fromLocalFile(folder))) places << QUrl::fromLocalFile(folder);
    d.setSidebarUrls(places);
  }
  d.setDefaultSuffix(spec.defaultExt);
  // A name with its own folder opens there; any other starts in the remembered folder rather
  // than wherever the program happened to be started.
  if (spec.fileName.isEmpty() || QFileInfo(spec.fileName).isRelative()) d.setDirectory(startFolder);
  if (!spec.fileName.isEmpty()) d.selectFile(spec.fileName);
  // Every column of the list as wide as its title ("Tama\u00f1o", "\u00daltima modificaci\u00f3n" in
  // Spanish), and the dialog wide enough for the places beside the list and all the columns,
  // within the screen.
  int columns = 0;
  if (auto* list = d.findChild<QTreeView*>()) {
    QHeaderView* header = list->header();
    for (int c = 0; c < header->count(); ++c) {
      if (header->sectionSize(c) < header->sectionSizeHint(c)) header->resizeSection(c, header->sectionSizeHint(c));
      columns += header->sectionSize(c);
    }
  }
  QSize size(std::max(860, columns + 320), 520);
  if (const QScreen* screen = d.screen()) size = size.boundedTo(screen->availableGeometry().size());
  d.resize(size.expandedTo(d.minimumSizeHint()));
  // The places beside the list with room for a folder's name.
  if (auto* split = d.findChild<QSplitter*>(QStringLiteral("splitter")); split && split->count() == 2)
    split->setSizes({170, std::max(1, d.width() - 170)});
}

}  // namespace

void QtFileDialogs::RememberFoldersIn(settings::SettingsStore* store, const QString& app) {
  store_ = store;
  app_ = app;
}

QString QtFileDialogs::StartFolder() const {
  if (store_) {
    const QString last = store_->GetSetting(app_, kSection, kKey);
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
  }
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void QtFileDialogs::Remember(const QString& chosen) {
  if (store_) store_->SaveSetting(app_, kSection, kKey, QFileInfo(chosen).absolutePath());
}

QString QtFileDialogs::SaveFileName(const FileDialogSpec& spec) {
  QFileDialog d(parent_);
  Setup(d, spec, spec.folder.isEmpty() ? StartFolder() : spec.folder);
  d.setAcceptMode(QFileDialog::AcceptSave);
  // The caller asks its own replace question.
  d.setOption(QFileDialog::DontConfirmOverwrite);
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
  if (spec.folder.isEmpty()) Remember(d.selectedFiles().first());
  return d.selectedFiles().first();
}

QString QtFileDialogs::OpenFileName(const FileDialogSpec& spec) {
  QFileDialog d(parent_);
  Setup(d, spec, spec.folder.isEmpty() ? StartFolder() : spec.folder);
  d.setAcceptMode(QFileDialog::AcceptOpen);
  d.setFileMode(QFileDialog::ExistingFile);
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
  if (spec.folder.isEmpty()) Remember(d.selectedFiles().first());
  return d.selectedFiles().first();
}

ReplaceAnswer QtFileDialogs::AskReplace() {
  QMessageBox box(QMessageBox::NoIcon, kReplaceTitle, kReplaceQuestion,
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent_);
  box.setDefaultButton(QMessageBox::Yes);
  switch (box.exec()) {
    case QMessageBox::Yes: return ReplaceAnswer::Yes;
    case QMessageBox::No: return ReplaceAnswer::No;
    default: return ReplaceAnswer::Cancel;
  }
}

}  // namespace platform::ui
