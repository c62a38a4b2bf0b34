/*
 * Shows modal Qt message boxes over parent_ with Spanish button captions: each method builds a
 * QMessageBox with its buttons and default button, hands it to Run to relabel and run, then turns
 * the clicked button into its result.
 */
#include "platform/ui/QtMessageBoxes.h"

#include <QMessageBox>
#include <QPushButton>

namespace platform::ui {
namespace {

// The program speaks Spanish; Qt's own button captions are English without its translations.
int Run(QMessageBox& box) {
  const std::pair<QMessageBox::StandardButton, const char*> captions[] = {
      {QMessageBox::Ok, "Aceptar"}, {QMessageBox::Yes, "&S\u00ed"}, {QMessageBox::No, "&No"},
      {QMessageBox::Cancel, "Cancelar"}};
  // box.button gives null for a button the box lacks, so only the buttons present are relabeled;
  // the ampersand marks the keyboard mnemonic.
  for (const auto& [button, caption] : captions)
    if (QAbstractButton* b = box.button(button)) b->setText(QString::fromUtf8(caption));
  return box.exec();
}

}  // namespace

void QtMessageBoxes::Message(const QString& text, const QString& title) {
  QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent_);
  Run(box);
}

bool QtMessageBoxes::AskYesNo(const QString& text, const QString& title) {
  QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Yes | QMessageBox::No, parent_);
  box.setDefaultButton(QMessageBox::Yes);
  return Run(box) == QMessageBox::Yes;
}

bool QtMessageBoxes::AskOkCancel(const QString& text, const QString& title) {
  QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok | QMessageBox::Cancel, parent_);
  box.setDefaultButton(QMessageBox::Ok);
  return Run(box) == QMessageBox::Ok;
}

Answer QtMessageBoxes::AskYesNoCancel(const QString& text, const QString& title) {
  QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent_);
  box.setDefaultButton(QMessageBox::Yes);
  const int r = Run(box);
  // Any result other than Yes or No, such as closing the box, counts as Cancel.
  return r == QMessageBox::Yes ? Answer::Yes : r == QMessageBox::No ? Answer::No : Answer::Cancel;
}

}  // namespace platform::ui
