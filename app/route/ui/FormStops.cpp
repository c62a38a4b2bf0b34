/*
 * Builds and runs the dialog for editing one route point of app_.route.trip. PopulateInfo fills
 * the boxes according to kind and index and remembers both. BtnOK_Click reads all three numbers
 * before it stores anything. BtnDelete_Click clears an end itself but leaves removing a stop to a
 * hook. Both buttons, and Cancel, finish through Close, which ends the dialog and then returns
 * focus to the map. Every reaction of the main window is an optional hook run through
 * StepRunner::RunStep with a step name. Stays are shown in hours and stored in minutes, and
 * comments are stored with CRLF breaks and shown with LF.
 */
#include "app/route/ui/FormStops.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QVBoxLayout>
#include <cmath>

#include "app/context/App.h"
#include "platform/ui/DialogWidgets.h"
#include "app/core/CoreSettings.h"
#include "app/core/ItemReader.h"
#include "app/core/NumberLocaleQt.h"
#include "app/vehicles/LoadUnits.h"
#include "platform/ui/TypingLimit.h"

using platform::ui::Arial;
using platform::ui::Px;

namespace {

// This is the secondary caption style, grey text in a smaller font. It returns the same label so
// that it can wrap a new one.
QLabel* Grey(QLabel* l) {
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, QColor(100, 100, 100));
  l->setPalette(p);
  l->setFont(Arial(8.25));
  return l;
}

// A number as the system writes it without a format: up to 15 significant digits, the user's
// decimal separator, no grouping.
QString GeneralNumber(double v) {
  // Grouping is turned off so that the text reads back through TypedAmount. For example, 1234567.5
  // shows as "1234567,5" where the decimal separator is a comma.
  QLocale l = ShownLocale();
  l.setNumberOptions(QLocale::OmitGroupSeparator);
  return l.toString(v, 'g', 15);
}

// A typed number read whole (blanks dropped, either decimal separator; an empty box is 0), as
// its absolute value; nothing when the text is not entirely a number.
std::optional<double> TypedAmount(QString text) {
  text.remove(QLatin1Char(' '));
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  // "- 2,5" becomes "-2.5" before parsing and is stored as 2.5.
  std::optional<double> v = ItemReader::ParseNumber(text.toStdString());
  if (!v) return std::nullopt;
  // Stored as the system writes it: at most 15 significant digits.
  return std::fabs(QString::number(*v, 'g', 15).toDouble());
}

std::string Comment(const QPlainTextEdit* box) {
  // The editor's LF breaks are stored as CRLF, and CommentText undoes this, so a comment survives
  // the round trip unchanged.
  return box->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toStdString();
}

QString CommentText(const std::string& stored) {
  return QString::fromStdString(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

// Setting longitude 0 makes the end count as unset wherever Lon == 0 is tested, for example in
// setting, hit testing and drawing.
void ClearTripEnd(TripRequest& t, TripEnd end) {
  if (end == TripEnd::Origin) {
    t.OriginLon = t.OriginLat = 0;
    t.OriginStayMinutes = t.OriginLoad = t.OriginUnload = 0;
    t.OriginComment.clear();
    t.OriginName.clear();
  } else {
    t.DestinationLon = t.DestinationLat = 0;
    t.DestinationStayMinutes = t.DestinationLoad = t.DestinationUnload = 0;
    t.DestinationComment.clear();
    t.DestinationName.clear();
  }
}

// The layout runs top to bottom: a white band with the title and the grey subtitle, a grid of four
// numbered sections, then the button row.
FormStops::FormStops(App& app, Hooks hooks, QWidget* parent)
    : QDialog(parent, platform::ui::kDialogFlags),
      app_(app), hooks_(std::move(hooks)) {
  setFont(Arial(9));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, Px(150));
  auto* band = new QWidget(this);
  band->setAutoFillBackground(true);
  QPalette white = band->palette();
  white.setColor(QPalette::Window, Qt::white);
  band->setPalette(white);
  auto* bv = new QVBoxLayout(band);
  LblTitle = new QLabel(QStringLiteral("Ruta de..."), band);
  LblTitle->setFont(Arial(11.25));
  LabelTitle = Grey(new QLabel(
      QStringLiteral("Establezca los valores de tiempo de espera y carga/descarga para la parada"), band));
  LabelTitle->setWordWrap(true);
  bv->addWidget(LblTitle);
  bv->addWidget(LabelTitle);
  v->addWidget(band);

  auto* form = new QGridLayout;
  form->setContentsMargins(Px(240), Px(120), Px(240), Px(120));
  form->setVerticalSpacing(Px(60));
  int row = 0;
  // The section number goes in column 0 and its caption spans columns 1 to 3. The shared row
  // counter then advances.
  auto heading = [&](const char* number, QLabel*& text, const char* caption) {
    auto* n = new QLabel(QString::fromLatin1(number), this);
    n->setFont(Arial(9, true));
    text = new QLabel(QString::fromUtf8(caption), this);
    text->setFont(Arial(9, true));
    form->addWidget(n, row, 0);
    form->addWidget(text, row++, 1, 1, 3);
  };
  auto field = [&](QLabel*& caption, const char* text, QLineEdit*& box, int maxLength, QLabel** unit, const char* unitText) {
    caption = new QLabel(QString::fromUtf8(text), this);
    box = new QLineEdit(this);
    // Only the 255 limit uses QLineEdit's own maximum length. The shorter limits (4 for the stay,
    // 7 for the loads) go through TypingLimit.
    if (maxLength == 255) box->setMaxLength(maxLength);
    else new platform::ui::TypingLimit(box, maxLength);
    form->addWidget(caption, row, 1);
    // Without a unit label the box also takes column 3.
    form->addWidget(box, row, 2, 1, unit ? 1 : 2);
    if (unit) {
      *unit = Grey(new QLabel(QString::fromUtf8(unitText), this));
      form->addWidget(*unit, row, 3);
    }
    ++row;
  };
  // These captions never change after construction, so they are not kept as members.
  QLabel* label1 = nullptr;
  QLabel* label5 = nullptr;
  QLabel* label2 = nullptr;
  QLabel* label3 = nullptr;
  heading("1.", Label4, "Introduzca un nombre para identificar esta parada");
  field(LblName, "Nombre", TxtName, 255, nullptr, nullptr);
  heading("2.", label1, "Tiempo total que el veh\u00edculo permanecer\u00e1 en reposo");
  field(label2, "Parado", TxtTime, 4, &label3, "horas");
  heading("3.", Label6, "Introduzca las cantidades de carga y descarga en esta parada");
  field(LblPickup, "Cargar", TxtLoad, 7, &LblLoad, "Unidades");
  field(LblDeliver, "Descargar", TxtUnload, 7, &LblUnload, "Unidades");
  heading("4.", label5, "Comentarios");
  TxtComments = new QPlainTextEdit(this);
  TxtComments->setTabChangesFocus(true);
  TxtComments->setFixedHeight(Px(1100));
  form->addWidget(TxtComments, row++, 1, 1, 3);
  for (QLineEdit* box : {TxtTime, TxtLoad, TxtUnload}) box->setFixedWidth(Px(1200));
  form->setColumnStretch(3, 1);
  form->setColumnMinimumWidth(1, Px(1100));
  v->addLayout(form, 1);

  v->addLayout(platform::ui::EditButtonRow(this, Px(240), BtnOK, BtnCancel, BtnDelete));
  connect(BtnOK, &QPushButton::clicked, this, &FormStops::BtnOK_Click);
  connect(BtnCancel, &QPushButton::clicked, this, &FormStops::BtnCancel_Click);
  connect(BtnDelete, &QPushButton::clicked, this, &FormStops::BtnDelete_Click);
  // The filter on these five inputs lets Enter and Escape work as OK and Cancel, as handled in
  // eventFilter.
  for (QWidget* w : std::initializer_list<QWidget*>{TxtName, TxtTime, TxtLoad, TxtUnload, TxtComments})
    w->installEventFilter(this);

  platform::ui::FixAndCentre(this, QSize(Px(6975), Px(6045)));
}

void FormStops::PopulateInfo(int16_t kind, int32_t index) {
  // BtnOK_Click and BtnDelete_Click act on the point remembered here.
  kind_ = kind;
  index_ = index;
  // The unit name is refreshed on each call, so it follows the result's current vehicle.
  const QString unit = QString::fromStdString(
      LoadUnits::LoadUnitName(1, app_.route.result.Vehicle, app_.vehicleGrid, app_.vehicles));
  LblLoad->setText(unit);
  LblUnload->setText(unit);
  const TripRequest& t = app_.route.trip;
  const QString k = QString::number(index);
  if (kind == 1) {
    setWindowTitle(QStringLiteral("Origen"));
    LblTitle->setText(QStringLiteral("Origen de la ruta"));
    Label6->setText(QStringLiteral("Introduzca la cantidad de carga con que se inicia la ruta"));
    Label4->setText(QStringLiteral("Introduzca un nombre para identificar el origen de la ruta"));
    TxtName->setText(QString::fromStdString(t.OriginName).trimmed());
    // The stay is shown in hours: 90 stored minutes show as 1.5.
    TxtTime->setText(GeneralNumber(t.OriginStayMinutes / 60));
    TxtLoad->setText(GeneralNumber(t.OriginLoad));
    TxtUnload->setText(GeneralNumber(t.OriginUnload));
    TxtComments->setPlainText(CommentText(t.OriginComment));
    LblPickup->setText(QStringLiteral("Carga inicial"));
    // The origin has only a starting load, so the unload row is hidden.
    for (QWidget* w : std::initializer_list<QWidget*>{LblDeliver, LblUnload, TxtUnload}) w->hide();
  } else if (kind == 2) {
    setWindowTitle(QStringLiteral("Parada ") + k);
    LblTitle->setText(QStringLiteral("Parada ") + k);
    Label6->setText(QStringLiteral("Introduzca las cantidades de carga y descarga en esta parada"));
    Label4->setText(QStringLiteral("Introduzca un nombre para identificar esta parada"));
    // A stop number out of range leaves the boxes as they were. BtnOK_Click then stores nothing
    // for it.
    if (index < 1 || index > Trip::StopCount(t)) return;
    const size_t i = static_cast<size_t>(index);
    TxtName->setText(QString::fromStdString(t.StopNames[i]).trimmed());
    TxtTime->setText(GeneralNumber(t.StopStayMinutes[i] / 60));
    TxtLoad->setText(GeneralNumber(t.StopLoads[i]));
    TxtUnload->setText(GeneralNumber(t.StopUnloads[i]));
    TxtComments->setPlainText(CommentText(t.StopComments[i]));
  } else if (kind == 3) {
    setWindowTitle(QStringLiteral("Destino"));
    LblTitle->setText(QStringLiteral("Destino de la ruta"));
    Label6->setText(QStringLiteral("Introduzca las cantidades de carga y descarga en el destino de la ruta"));
    Label4->setText(QStringLiteral("Introduzca un nombre para identificar el destino de la ruta"));
    TxtName->setText(QString::fromStdString(t.DestinationName).trimmed());
    TxtTime->setText(GeneralNumber(t.DestinationStayMinutes / 60));
    TxtLoad->setText(GeneralNumber(t.DestinationLoad));
    TxtUnload->setText(GeneralNumber(t.DestinationUnload));
    TxtComments->setPlainText(CommentText(t.DestinationComment));
  }
}

// The boxes are checked in order: stay, load, unload. The first unreadable one stops the save with
// a message naming its caption.
void FormStops::BtnOK_Click() {
  // Every number is read whole before anything is stored; "1.234,5" is no number and is
  // refused, never stored as the 1.234 it starts with.
  double values[3] = {};
  const std::pair<QLineEdit*, QLabel*> boxes[3] = {{TxtTime, nullptr}, {TxtLoad, LblPickup}, {TxtUnload, LblDeliver}};
  for (int i = 0; i < 3; ++i) {
    QLineEdit* box = boxes[i].first;
    std::optional<double> v = TypedAmount(box->text());
    if (!v) {
      // The stay caption is a local label, not a member, so its text is given here.
      const QString caption = boxes[i].second ? boxes[i].second->text() : QStringLiteral("Parado");
      app_.boxes->Message(QStringLiteral("Introduzca un valor num\u00e9rico v\u00e1lido en \"") + caption +
                          QStringLiteral("\"."));
      box->setFocus();
      box->selectAll();
      return;
    }
    values[i] = *v;
  }
  TripRequest& t = app_.route.trip;
  const std::string name = TxtName->text().trimmed().toStdString();
  // The two leading spaces are part of the caption handed to showEndName.
  const QString caption = QStringLiteral("  ") + QString::fromStdString(name);
  auto step = [this](const char* n, auto&& f) { StepRunner::RunStep(app_.skipped, n, f); };
  if (kind_ == 1) {
    t.OriginName = name;
    // Hours go back to minutes, so 1.5 typed is stored as 90.
    t.OriginStayMinutes = values[0] * 60;
    t.OriginLoad = values[1];
    t.OriginUnload = values[2];
    t.OriginComment = Comment(TxtComments);
    if (hooks_.showEndName) step("OriginName", [&] { hooks_.showEndName(TripEnd::Origin, caption, true); });
  } else if (kind_ == 2) {
    if (index_ >= 1 && index_ <= Trip::StopCount(t)) {
      const size_t i = static_cast<size_t>(index_);
      const std::string previous = t.StopNames[i];
      t.StopNames[i] = name;
      t.StopStayMinutes[i] = values[0] * 60;
      t.StopLoads[i] = values[1];
      t.StopUnloads[i] = values[2];
      t.StopComments[i] = Comment(TxtComments);
      // The stops grid is refilled only when the name changed, since the other fields do not
      // appear in it.
      if (name != previous && hooks_.fillStopsGrid) step("FillStopsGrid", hooks_.fillStopsGrid);
    }
  } else if (kind_ == 3) {
    t.DestinationName = name;
    t.DestinationStayMinutes = values[0] * 60;
    t.DestinationLoad = values[1];
    t.DestinationUnload = values[2];
    t.DestinationComment = Comment(TxtComments);
    if (hooks_.showEndName) step("DestinationName", [&] { hooks_.showEndName(TripEnd::Destination, caption, true); });
  }
  Close(QDialog::Accepted);
}

void FormStops::BtnCancel_Click() { Close(QDialog::Rejected); }

void FormStops::BtnDelete_Click() {
  TxtName->setFocus();
  const QString question = kind_ == 1   ? QStringLiteral("\u00bfEst\u00e1 seguro que desea eliminar el origen de la ruta?")
                           : kind_ == 2 ? QStringLiteral("\u00bfEst\u00e1 seguro que desea eliminar esta parada?")
                                        : QStringLiteral("\u00bfEst\u00e1 seguro que desea eliminar el destino de la ruta?");
  // The question is asked only when the Confirm setting is 1. Answering no leaves the trip
  // unchanged and the dialog open.
  if (app_.core.prefs[CoreSettings::Confirm] == 1 && !app_.boxes->AskYesNo(question, QStringLiteral("Confirmar")))
    return;
  TripRequest& t = app_.route.trip;
  auto step = [this](const char* n, auto&& f) { StepRunner::RunStep(app_.skipped, n, f); };
  // The ends are cleared here. A stop is removed only through the deleteStop hook, and without
  // that hook nothing is removed.
  if (kind_ == 1 || kind_ == 3) {
    const bool origin = kind_ == 1;
    ClearTripEnd(t, origin ? TripEnd::Origin : TripEnd::Destination);
    if (hooks_.showEndName)
      step("EndName", [&] {
        hooks_.showEndName(origin ? TripEnd::Origin : TripEnd::Destination,
                           origin ? QStringLiteral("  Buscar origen") : QStringLiteral("  Buscar destino"), false);
      });
    if (hooks_.updateRouteButtons) step("UpdateRouteButtons", hooks_.updateRouteButtons);
  } else if (kind_ == 2 && hooks_.deleteStop) {
    step("DeleteStop", [&] { hooks_.deleteStop(index_); });
  }
  // This runs for every kind once the deletion step has been taken.
  if (hooks_.paintInfo) step("PaintInfo", hooks_.paintInfo);
  Close(QDialog::Accepted);
}

void FormStops::Close(int result) {
  // The dialog is ended first, so the map takes focus after the dialog has closed.
  done(result);
  if (hooks_.focusMap) StepRunner::RunStep(app_.skipped, "FocusMap", hooks_.focusMap);
}

bool FormStops::eventFilter(QObject* watched, QEvent* e) {
  // Only key presses are handled here. Everything else passes to the default filter.
  if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, e);
  const int key = static_cast<QKeyEvent*>(e)->key();
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  if (watched == TxtComments) {
    // Typing gives a comment of at most four lines.
    const QString text = TxtComments->toPlainText();
    // The text is split at its line breaks. With 4 or more parts, for example "a\nb\nc\nd", the
    // Enter key is swallowed so no fifth line starts.
    if (enter && !text.isEmpty() && (text + QStringLiteral(" ")).split(QLatin1Char('\n')).size() >= 4) return true;
    return QDialog::eventFilter(watched, e);
  }
  // Enter in any single-line box saves, and Escape cancels. Both keys are consumed.
  if (enter) {
    BtnOK_Click();
    return true;
  }
  if (key == Qt::Key_Escape) {
    BtnCancel_Click();
    return true;
  }
  return QDialog::eventFilter(watched, e);
}
