// The first-run tutorial: a yellow-framed panel that floats over the window next to what each
// step explains; its button and the workflow's milestones move it on.
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "app/context/App.h"
#include "app/core/CoreSettings.h"
#include "app/mainwindow/Fmain.h"
#include "app/mainwindow/FmainPictures.h"

using FmainWidgets::Arial;
using FmainWidgets::Px;
using FmainWidgets::SetBackColour;
using FmainWidgets::SetForeColour;
using platform::ui::ClickableLabel;

namespace {

// What a step's pointer aims at: the widgets whose span it stands level with.
using Aim = std::vector<const QWidget*> (*)(const Fmain& w);

// One shown step: its tab (-1 unchanged), what its pointer aims at (none: no pointer, the panel
// at its own place), place (twips), the left of its texts, title, text and button.
struct WizardStep {
  int tab;
  Aim aim;
  int top, left;
  int textLeft;
  const char* title;
  const char* text;
  const char* button;
};

// Steps 4, 6 and 10 only hide the panel.
const WizardStep* Step(int s) {
  static const WizardStep kSteps[] = {
      {0, nullptr, 3270, 8940, 200, "Tutorial",
       "\nSiga estos sencillos pasos para calcular una ruta f\u00e1cilmente.", "Siguiente"},
      {0, [](const Fmain& w) -> std::vector<const QWidget*> { return {w.GridVehicles}; }, 1050, 7350, 1050,
       "Paso # 1", "Seleccione un veh\u00edculo para su ruta.\nUd. puede dar de alta sus propios veh\u00edculos.",
       "Siguiente"},
      // The route's preferences.
      {0, [](const Fmain& w) -> std::vector<const QWidget*> { return {w.Check.at(0)->parentWidget()}; }, 3240, 7350,
       1050, "Paso # 2", "\nSeleccione las preferencias para su ruta.", "Siguiente"},
      // The origin's box.
      {0, [](const Fmain& w) -> std::vector<const QWidget*> { return {w.Label.at(2)}; }, 5820, 7350, 1050,
       "Paso # 3",
       "Haga click derecho sobre el mapa para seleccionar el origen, paradas y destino de su ruta. O utilice la "
       "b\u00fasqueda.",
       "Cerrar"},
      {},
      {0, [](const Fmain& w) -> std::vector<const QWidget*> { return {w.BtnCalculate}; }, 7710, 3710, 1050,
       "Calcular ruta", "Una vez seleccionados el origen y destino, haga click en el bot\u00f3n 'Calcular Ruta'.",
       "Cerrar"},
      {},
      // The reports' buttons, from the first to the last.
      {1,
       [](const Fmain& w) {
         std::vector<const QWidget*> frames;
         for (const auto& [index, frame] : w.BtnReport) frames.push_back(frame);
         return frames;
       },
       3300, 7770, 1050, "Reportes", "\nAqu\u00ed podr\u00e1 visualizar toda una serie de reportes sobre su ruta.",
       "Siguiente"},
      {1, [](const Fmain& w) -> std::vector<const QWidget*> { return {w.LblDistance}; }, 2070, 3960, 1050,
       "Resultados de su ruta", "\nAqu\u00ed podr\u00e1 ver los resultados totales y desglosados de su ruta.",
       "Siguiente"},
      {-1, nullptr, 3270, 8940, 200, "\u00a1Listo!",
       "As\u00ed de f\u00e1cil es calcular una ruta con Tramanta. Lo invitamos a explorar m\u00e1s funciones del sofware.",
       "Cerrar"},
  };
  if (s < 0 || s >= static_cast<int>(std::size(kSteps)) || !kSteps[s].title) return nullptr;
  return &kSteps[s];
}

}  // namespace

void Fmain::BuildWizard() {
  ImgWizard = new QFrame(centralWidget());
  ImgWizard->setFixedSize(Px(6345), Px(1695));
  SetBackColour(ImgWizard, QColor(255, 255, 0));
  auto* body = new QFrame(ImgWizard);
  body->setGeometry(Px(90), Px(90), Px(6135), Px(1485));
  SetBackColour(body, Qt::white);
  PictureBox13 = new QLabel(body);
  PictureBox13->setGeometry(Px(240), Px(480), Px(480), Px(480));
  PictureBox13->setPixmap(FmainPictures::WizardPointer());
  PictureBox13->hide();
  Label[60] = new ClickableLabel(body);
  Label[60]->setFont(Arial(11.25, true));
  Label[61] = new ClickableLabel(body);
  Label[61]->setFont(Arial(9));
  Label[61]->setWordWrap(true);
  Label[61]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SetForeColour(Label[61], QColor(64, 64, 64));
  auto* frame = new QFrame(body);
  frame->setGeometry(Px(4620), Px(480), Px(1335), Px(495));
  frame->setFrameShape(QFrame::Box);
  SetBackColour(frame, QColor(224, 224, 224));
  SetForeColour(frame, QColor(128, 128, 128));
  Label[45] = new ClickableLabel(QStringLiteral("Siguiente"), body);
  Label[45]->setGeometry(Px(4680), Px(600), Px(1200), Px(255));
  Label[45]->setFont(Arial(9));
  Label[45]->setAlignment(Qt::AlignCenter);
  Label[45]->setCursor(Qt::PointingHandCursor);
  SetBackColour(Label[45], QColor(224, 224, 224));
  connect(Label[45], &ClickableLabel::clicked, this, [this] { Label_Click(45); });
  ImgWizard->hide();
}

void Fmain::ShowWizard() {
  CoreState& c = app_.core;
  // Once shown, the tutorial never starts again in a later run.
  Step("SaveWizardSetting", [&] {
    app_.settings.SaveSetting(CoreSettings::kAppName, CoreSettings::kConfig, QStringLiteral("Config10"), QStringLiteral("9"));
  });
  const int s = c.WizardStep;
  c.WizardStep = static_cast<int16_t>(s + 1);
  if (s > 10) return;
  const ::WizardStep* step = ::Step(s);
  if (!step) {
    ImgWizard->hide();
    return;
  }
  // The texts take the panel's width beside the pointer, up to the button.
  const int textWidth = Px(4560) - Px(step->textLeft);
  Step("WizardStep", [&] {
    if (step->tab >= 0) Tabs->setCurrentIndex(step->tab);
    PictureBox13->setVisible(step->aim != nullptr);
    Label[60]->setGeometry(Px(step->textLeft), Px(195), textWidth, Px(330));
    Label[61]->setGeometry(Px(step->textLeft), Px(570), textWidth, Px(885));
    Label[60]->setText(QString::fromUtf8(step->title));
    Label[61]->setText(QString::fromUtf8(step->text));
    Label[45]->setText(QString::fromUtf8(step->button));
    PlaceWizard();
    ImgWizard->show();
    ImgWizard->raise();
  });
  // Again once a newly shown tab is laid out.
  QTimer::singleShot(0, this, [this] {
    if (ImgWizard->isVisible()) Step("WizardPlace", [&] { PlaceWizard(); });
  });
}

void Fmain::PlaceWizard() {
  const int s = app_.core.WizardStep - 1;
  const ::WizardStep* step = ::Step(s);
  if (!step) return;
  // The panel stands over the map, right of the tabs, so that it hides none of the figures and
  // controls it explains; its pointer is level with what the step points at.
  QWidget* window = ImgWizard->parentWidget();
  const auto inWindow = [&](const QWidget* w) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); };
  const int beside = inWindow(Tabs).right() + Px(120);
  int left = std::max(beside, Px(step->left));
  int top = Px(step->top);
  if (step->aim) {
    QRect aim;
    for (const QWidget* target : step->aim(*this)) aim |= inWindow(target);
    left = beside;
    top = aim.center().y() - PictureBox13->mapTo(ImgWizard, PictureBox13->rect().center()).y();
  }
  // Below the map's toolbar and whole inside the window, as near its place as it can.
  const int highest = inWindow(ToolStrip).bottom() + 1;
  left = std::max(0, std::min(left, window->width() - ImgWizard->width()));
  top = std::max(highest, std::min(top, window->height() - ImgWizard->height()));
  ImgWizard->move(left, top);
}
