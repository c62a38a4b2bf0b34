// The common file dialogs: asking for a file to open or to save, and the question asked before
// an existing file is replaced. Logic talks to them through FileDialogs, so an import or export
// runs headless with a scripted double; the real dialogs live above the widgets.
#pragma once
#include <QString>

namespace platform::ui {

// What a dialog is set up with.
struct FileDialogSpec {
  QString defaultExt;  // without the dot; added to a name typed without an extension
  QString filter;      // "Description|pattern" pairs joined by '|': "Archivo de vehículos (*.veh)|*.veh"
  QString title;
  QString fileName;    // the name offered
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
