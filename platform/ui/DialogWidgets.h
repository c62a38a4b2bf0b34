// What the program's dialogs share, whatever their subsystem: the dialog frame, the white title
// band, fonts, the editors' button row, the search button's picture and the conversion of twips.
#pragma once
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QString>
#include <string>

namespace platform::ui {

// Fixed dialog without minimise and maximise boxes or a task-bar button.
inline constexpr Qt::WindowFlags kDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

inline int Px(int twips) { return twips / 15; }
inline QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

QFont Arial(double points, bool bold = false);

// The white band at the top of a dialog: a title over a grey line of text.
QWidget* TitleBand(QLabel*& title, QLabel*& text, const QString& titleText, const QString& lineText, QWidget* parent);

// Fixes the dialog at its layout's size, at least minimum, and centres it on the screen.
void FixAndCentre(QDialog* dialog, QSize minimum);

// The editors' button row: Guardar (bold) and Cancelar on the left, Eliminar on the right,
// none of them a default button, inset by margin pixels on both sides.
QHBoxLayout* EditButtonRow(QWidget* parent, int margin, QPushButton*& ok, QPushButton*& cancel, QPushButton*& del);

// A magnifying glass: the picture of the search buttons.
QIcon SearchIcon();

}  // namespace platform::ui

