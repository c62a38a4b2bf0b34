/*
 * Shows the preferences as check boxes in three groups, each box bound to the prefs element of the
 * same index, where 1 means checked. The boxes are read from prefs once, in the constructor.
 * Nothing reaches prefs until Save, which writes and stores every box; Cancel or closing the
 * window leaves prefs as they were.
 */
#include "app/core/ui/FormSetup.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/core/CoreContext.h"
#include "app/core/CoreSettings.h"

namespace {
// Captions indexed by preference number; entries 8 to 10 are null and never read, because kBoxes
// skips those indices.
const char* const kCaptions[12] = {
    "Ver puntos de inter\u00e9s",
    "Cambiar de pesta\u00f1a autom\u00e1ticamente",
    "Confirmar antes de eliminar/modificar/reiniciar",
    "Ver curvas de elevaci\u00f3n",
    "Incluir paradas de descanso recomendadas en la ruta",
    "Incluir paradas en gasolineras recomendadas en la ruta",
    "Ver fronteras estatales",
    "Ajustar vista a ruta autom\u00e1ticamente al calcular",
    nullptr, nullptr, nullptr,
    "Incluir IVA en el costo total de las casetas en la ruta",
};
// The indices that get a box; the Check map holds exactly these nine.
constexpr int kBoxes[] = {0, 1, 2, 3, 4, 5, 6, 7, 11};
// These boxes get a grey "Recomendado" label at the right end of their row.
constexpr bool Recommended(int i) { return i == 0 || i == 1 || i == 7 || i == 2; }
}  // namespace

FormSetup::FormSetup(CoreContext& app, std::function<void()> repaintMap, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      app_(app), repaintMap_(std::move(repaintMap)) {
  setWindowTitle(QStringLiteral("Preferencias"));
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("Preferencias"), this);
  QFont tf = title->font();
  tf.setBold(true);
  tf.setPointSizeF(tf.pointSizeF() * 1.3);
  title->setFont(tf);
  layout->addWidget(title);
  layout->addWidget(new QLabel(QStringLiteral("Seleccione sus preferencias de configuraci\u00f3n"), this));
  TextTemp = new QLineEdit(this);
  TextTemp->setFixedSize(1, 1);
  for (int i : kBoxes) {
    Check[i] = new QCheckBox(QString::fromUtf8(kCaptions[i]), this);
    // A box is checked only when its element is exactly 1; any other value shows it unchecked.
    Check[i]->setChecked(app.core.prefs[static_cast<size_t>(i)] == 1);
    // No box keeps a focus frame after a click.
    connect(Check[i], &QCheckBox::clicked, TextTemp, [this] { TextTemp->setFocus(); });
  }
  // Each index of kBoxes appears in exactly one group, so every box is placed in a layout once.
  const std::pair<const char*, std::array<int, 3>> groups[] = {
      {"Mapa", {0, 3, 6}}, {"Comportamiento", {1, 7, 2}}, {"Contenido de la ruta", {11, 4, 5}}};
  for (const auto& [name, members] : groups) {
    auto* box = new QGroupBox(QString::fromUtf8(name), this);
    auto* v = new QVBoxLayout(box);
    for (int i : members) {
      auto* row = new QHBoxLayout;
      row->addWidget(Check[i]);
      if (Recommended(i)) {
        auto* rec = new QLabel(QStringLiteral("Recomendado"), box);
        QPalette p = rec->palette();
        p.setColor(QPalette::WindowText, Qt::gray);
        rec->setPalette(p);
        row->addStretch(1);
        row->addWidget(rec);
      }
      v->addLayout(row);
    }
    layout->addWidget(box);
  }
  auto* buttons = new QHBoxLayout;
  BtnSave = new QPushButton(QStringLiteral("&Guardar"), this);
  BtnReset = new QPushButton(QStringLiteral("&Restablecer Valores"), this);
  BtnCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
  buttons->addWidget(BtnSave);
  buttons->addWidget(BtnReset);
  buttons->addWidget(BtnCancel);
  layout->addLayout(buttons);
  layout->addWidget(TextTemp);
  connect(BtnSave, &QPushButton::clicked, this, &FormSetup::BtnSave_Click);
  connect(BtnReset, &QPushButton::clicked, this, &FormSetup::BtnReset_Click);
  connect(BtnCancel, &QPushButton::clicked, this, &FormSetup::BtnCancel_Click);
}

void FormSetup::BtnSave_Click() {
  // The window hides before the writes. The repaint callback runs only after accept(), once every
  // element has been written and stored.
  hide();
  for (int i : kBoxes) {
    app_.core.prefs[static_cast<size_t>(i)] = Check[i]->isChecked() ? 1 : 0;
    CoreSettings::SavePreference(app_, static_cast<size_t>(i));  // each key on its own
  }
  accept();
  // An empty callback is skipped, so a window built without one saves without redrawing.
  if (repaintMap_) repaintMap_();
}

void FormSetup::BtnReset_Click() {
  // Only boxes 0 to 7 are checked again; box 11 keeps its state, and nothing is stored until Save.
  for (int i = 0; i <= 7; ++i) Check[i]->setChecked(true);
}

void FormSetup::BtnCancel_Click() { reject(); }
