// Saving, opening and merging the document as a saved-route file. A file is read and checked
// whole before anything of the open document changes, so a damaged or foreign file loses no
// unsaved work; a save goes through a temporary file renamed over the target, so a failed save
// keeps the previous file and says so.
#pragma once
#include <QString>
#include <cstdint>

#include "app/places/DocumentHost.h"
#include "platform/ui/FileDialogs.h"

namespace MyLocations {

inline const QString kWrongVersionMessage = QStringLiteral("Imposible abrir archivo. Versi\u00f3n incorrecta.");
inline const QString kUnreadableFileMessage = QStringLiteral("Imposible abrir archivo.");
inline const QString kSaveFailedMessage = QStringLiteral("Imposible guardar archivo.");

// The dialog of the three operations: extension "trv", its filter, no name offered.
platform::ui::FileDialogSpec RouteFileDialog(const QString& title);

// Writes the document to the open file, or (saveAs 1, or no open file) to a file the user names;
// then nothing is unsaved and the caption carries the file's name. True when it was written.
bool SaveRouteFile(DocumentContext& c, int16_t saveAs);

// Offers to save unsaved changes (Yes saves and opens nothing), then replaces the document by
// the file at path (the user picks one when empty) and shows it: places, route, trip, options,
// stops and view. Older files give their places and trip; a file of another version or one that
// cannot be read whole is refused with a message and the document stays as it was.
void OpenRouteFile(DocumentContext& c, const QString& path);

// Appends the places of a 4.0 file the user picks; the file's route is ignored and the document
// then belongs to no file.
void MergeRouteFile(DocumentContext& c);

}  // namespace MyLocations
