// The common file dialogs: asking for a file to open or to save, and the question asked before
// an existing file is replaced. Logic talks to them through FileDialogs, so an import or export
// runs headless with a scripted double; the real dialogs live above the widgets.
#pragma once
#include <QString>
#include <QStringList>

namespace platform::ui {

// What a dialog is set up with.
struct FileDialogSpec {
  QString defaultExt;  // without the dot; added to a name typed without an extension
  // "Description|pattern" pairs joined by '|': "Archivo de vehículos (*.veh)|*.veh". The list of
  // types shows each description as it stands, its pattern only where it names it.
  QString filter;
  QString title;
  QString fileName;    // the name offered
  // Where the dialog opens; the caller keeps it, so the dialog's own last folder is left as it
  // was. Empty: the folder of the last file a dialog chose.
  QString folder{};
  QStringList places{};  // folders offered beside the list, besides the usual ones
};

enum class ReplaceAnswer { Yes, No, Cancel };

inline const QString kReplaceQuestion = QStringLiteral("El archivo ya existe. \u00bfDesea reemplazarlo?");
inline const QString kReplaceTitle = QStringLiteral("Reemplazar");

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // The chosen path; empty when the user cancelled.
  virtual QString SaveFileName(const FileDialogSpec& spec) = 0;
  virtual QString OpenFileName(const FileDialogSpec& spec) = 0;
  // kReplaceQuestion in a box titled kReplaceTitle: Yes, No and Cancel, no icon, Yes the default.
  virtual ReplaceAnswer AskReplace() = 0;
};

}  // namespace platform::ui
