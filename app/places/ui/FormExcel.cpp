/*
 * Builds the two import pages from one template and routes each page's controls to shared methods
 * indexed 0 (postal codes) or 1 (coordinates). Choosing a file calls ExcelImport::ImportPoints
 * with the document taken at construction, the page's colour text and a Counters view that writes
 * progress into that page's labels. pages_ holds each page's controls and colour_ its colour text.
 * The public widget pointers are copies of pages_ entries, set once in the constructor. The file
 * and colour dialogs run as named StepRunner steps.
 */
#include "app/places/ui/FormExcel.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/context/App.h"
#include "platform/ui/DialogWidgets.h"
#include "app/places/ui/PlacesDocument.h"
#include "platform/gdi/PictureBox.h"

using platform::ui::Arial;
using platform::ui::Px;

namespace {

QLabel* Coloured(const QString& text, QColor colour, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, colour);
  l->setPalette(p);
  return l;
}

const QColor kDarkBlue(0, 0, 128);
const QColor kDarkRed(128, 0, 0);

}  // namespace

// The counters of one page while the rows are read; they are drawn again at once after a row,
// at most every 50 ms, so a long sheet is not slowed by its own progress.
class FormExcel::Counters : public ExcelImport::ImportView {
 public:
  // The clock starts at construction, so the first forced repaint comes only once 50 ms of reading
  // have passed.
  explicit Counters(const Page& page) : page_(page) { clock_.start(); }
  void ShowProcessed(int32_t row) override { page_.searched->setText(QStringLiteral("Procesados: %1").arg(row)); }
  void ShowFound(int32_t found) override { page_.found->setText(QStringLiteral("Encontrados: %1").arg(found)); }
  void ShowNotFound(int32_t notFound, const std::string* line) override {
    page_.notFound->setText(QStringLiteral("No encontrados: %1").arg(notFound));
    // A row's text is listed only on page 0, which has a list. A null line updates just the count.
    if (line && page_.list) page_.list->addItem(QString::fromStdString(*line));
  }
  void RowDone() override {
    // Under 50 ms since the last repaint the labels keep their new text but are not drawn. For
    // example, rows finishing at 10, 30 and 60 ms give one repaint, at 60 ms, which restarts the
    // clock.
    if (clock_.elapsed() < 50) return;
    clock_.restart();
    // repaint draws at once, which matters because the import runs inside the click handler
    // without returning to the event loop.
    for (QLabel* l : {page_.searched, page_.found, page_.notFound}) l->repaint();
  }
  void ShowDone(const std::string& text) override {
    page_.done->setText(QString::fromStdString(text));
    if (page_.list) page_.list->scrollToBottom();
  }

 private:
  // Counters lives on Import's stack, so this reference to a pages_ entry outlives it.
  const Page& page_;
  QElapsedTimer clock_;
};

// document_ is taken once here from the app and host, and every import uses it.
FormExcel::FormExcel(App& app, MyLocations::DocumentHost& host, QWidget* parent)
    : QDialog(parent, platform::ui::kDialogFlags), app_(app), host_(host), document_(Places::DocumentOf(app, host)) {
  setWindowTitle(QStringLiteral("Importar Archivo Excel"));
  setFont(Arial(8.25));
  chooseColour = [this]() -> std::optional<QColor> {
    QColor c = QColorDialog::getColor(Qt::white, this);
    // An invalid colour means the dialog was cancelled, which gives nothing.
    if (!c.isValid()) return std::nullopt;
    return c;
  };

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 10);
  layout->addWidget(platform::ui::TitleBand(
      LabelTitle, LabelText, QStringLiteral("Importar Archivo Excel"),
      QStringLiteral("Utilice esta forma para importar una lista de C.P. o coordenadas en Excel"), this));
  Tabs = new QTabWidget(this);
  Tabs->addTab(BuildPage(pages_[0], QString::fromUtf8(ExcelImport::kZipCodeColumns),
                         QStringLiteral("Este m\u00f3dulo leer\u00e1 el archivo Excel y posicionar\u00e1 los puntos "
                                        "sobre el mapa basado en los C.P."),
                         QStringLiteral("Las columnas NOMBRE y C\u00d3DIGO POSTAL son obligatorias."), true),
               QStringLiteral(" C\u00f3digos Postales"));
  Tabs->addTab(BuildPage(pages_[1],
                         QString::fromUtf8(ExcelImport::kCoordinateColumns),
                         QStringLiteral("Este m\u00f3dulo leer\u00e1 el archivo Excel y posicionar\u00e1 los puntos "
                                        "sobre el mapa basado en X y Y."),
                         QStringLiteral("Las columnas NOMBRE, LONGITUD y LATITUD son obligatorias."), false),
               QStringLiteral("Coordenadas"));
  auto* body = new QVBoxLayout;
  body->setContentsMargins(10, 8, 10, 0);
  body->addWidget(Tabs);
  layout->addLayout(body, 1);

  // These members point at the same widgets as pages_. Page 1 was built without a list, so it has
  // no list member.
  TxtPath = pages_[0].path;
  BtnLocate = pages_[0].locate;
  ImgColor = pages_[0].swatch;
  LabelColor = pages_[0].caption;
  LblSearched = pages_[0].searched;
  LblFound = pages_[0].found;
  LblNotFound = pages_[0].notFound;
  LblDone = pages_[0].done;
  ListZIP = pages_[0].list;
  TxtPath2 = pages_[1].path;
  BtnLocate2 = pages_[1].locate;
  ImgColor2 = pages_[1].swatch;
  LabelColor2 = pages_[1].caption;
  LblSearched2 = pages_[1].searched;
  LblFound2 = pages_[1].found;
  LblNotFound2 = pages_[1].notFound;
  LblDone2 = pages_[1].done;

  // Out of sight: it only takes the focus.
  TextTemp = new QLineEdit(this);
  TextTemp->setGeometry(-2000, -2000, 20, 20);

  // Both pages start with kSystemSwatchColour, and SetSwatch also stores it in colour_.
  for (int page : {0, 1}) SetSwatch(page, ExcelImport::kSystemSwatchColour);
  connect(BtnLocate, &QPushButton::clicked, this, &FormExcel::BtnLocate_Click);
  connect(BtnLocate2, &QPushButton::clicked, this, &FormExcel::BtnLocate2_Click);
  // The swatch and its caption both open the colour dialog, since the caption sits over the
  // swatch.
  for (platform::ui::ClickableLabel* l : {ImgColor, LabelColor})
    connect(l, &platform::ui::ClickableLabel::clicked, this, &FormExcel::LabelColor_Click);
  for (platform::ui::ClickableLabel* l : {ImgColor2, LabelColor2})
    connect(l, &platform::ui::ClickableLabel::clicked, this, &FormExcel::LabelColor2_Click);
  // Clicking a tab moves the focus to TextTemp.
  connect(Tabs, &QTabWidget::tabBarClicked, this, [this] { TextTemp->setFocus(); });
  Tabs->setCurrentIndex(0);
  platform::ui::FixAndCentre(this, QSize(Px(8535), Px(5820)));
}

// Fills page with new controls, all children of the returned widget. Only a call with list set
// creates a QListWidget, so page.list stays null otherwise.
QWidget* FormExcel::BuildPage(Page& page, const QString& columns, const QString& basis, const QString& required,
                              bool list) {
  auto* w = new QWidget(this);
  auto* v = new QVBoxLayout(w);
  v->setContentsMargins(10, 8, 10, 8);
  v->setSpacing(3);
  v->addWidget(new QLabel(QStringLiteral("El archivo Excel debe contener las siguientes columnas:"), w));
  QLabel* columnLine = Coloured(columns, kDarkBlue, w);
  columnLine->setFont(Arial(8.25, true));
  v->addWidget(columnLine);
  auto* basisLine = new QLabel(basis, w);
  basisLine->setWordWrap(true);
  v->addWidget(basisLine);
  v->addWidget(new QLabel(QStringLiteral("La columna COMENTARIOS es opcional."), w));
  v->addWidget(new QLabel(required, w));
  v->addSpacing(4);

  auto* lower = new QHBoxLayout;
  lower->setSpacing(14);
  auto* left = new QVBoxLayout;
  left->setSpacing(4);
  left->addWidget(new QLabel(QStringLiteral("Seleccione el archivo Excel"), w));
  auto* pathRow = new QHBoxLayout;
  page.path = new QLineEdit(w);
  // Read-only and disabled, the box only shows the path of the last file chosen through "...".
  page.path->setReadOnly(true);
  page.path->setEnabled(false);
  page.locate = new QPushButton(QStringLiteral("..."), w);
  page.locate->setAutoDefault(false);
  page.locate->setFixedWidth(Px(450));
  pathRow->addWidget(page.path, 1);
  pathRow->addWidget(page.locate);
  left->addLayout(pathRow);

  page.swatch = new platform::ui::ClickableLabel(w);
  page.swatch->setAutoFillBackground(true);
  page.swatch->setFrameShape(QFrame::Box);
  page.swatch->setFixedHeight(Px(450));
  page.swatch->setCursor(Qt::PointingHandCursor);
  auto* swatchLayout = new QHBoxLayout(page.swatch);
  swatchLayout->setContentsMargins(0, 0, 0, 0);
  // The caption is a child of the swatch with a transparent background, so the swatch colour shows
  // behind the text.
  page.caption = new platform::ui::ClickableLabel(
      QStringLiteral("Seleccione el color de los puntos que ser\u00e1n importados"), page.swatch);
  page.caption->setAlignment(Qt::AlignCenter);
  page.caption->setAttribute(Qt::WA_TranslucentBackground);
  page.caption->setCursor(Qt::PointingHandCursor);
  swatchLayout->addWidget(page.caption);
  left->addWidget(page.swatch);

  auto* counters = new QHBoxLayout;
  page.searched = new QLabel(QStringLiteral("Procesados: 0"), w);
  page.found = new QLabel(QStringLiteral("Encontrados: 0"), w);
  page.notFound = new QLabel(QStringLiteral("No encontrados: 0"), w);
  for (QLabel* l : {page.searched, page.found, page.notFound}) counters->addWidget(l, 1);
  left->addLayout(counters);
  page.done = Coloured(QString(), kDarkRed, w);
  page.done->setFont(Arial(8.25, true));
  left->addWidget(page.done);
  left->addStretch(1);
  lower->addLayout(left, 3);

  if (list) {
    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    right->addWidget(new QLabel(QStringLiteral("C\u00f3digos postales no encontrados"), w));
    page.list = new QListWidget(w);
    right->addWidget(page.list, 1);
    lower->addLayout(right, 2);
  }
  v->addLayout(lower, 1);
  return w;
}

// Stores the colour text unchanged for the import and paints the swatch with the colour
// MyLocations::PlaceColour makes of it.
void FormExcel::SetSwatch(int page, const std::string& colour) {
  colour_[page] = colour;
  QPalette p = pages_[page].swatch->palette();
  p.setColor(QPalette::Window, platform::gdi::ToQColor(MyLocations::PlaceColour(colour)));
  pages_[page].swatch->setPalette(p);
}

void FormExcel::BtnLocate_Click() { Locate(0); }
void FormExcel::BtnLocate2_Click() { Locate(1); }
void FormExcel::LabelColor_Click() { PickColour(0); }
void FormExcel::LabelColor2_Click() { PickColour(1); }
void FormExcel::ImportZipCodes(const QString& path) { Import(0, path); }
void FormExcel::ImportCoordinates(const QString& path) { Import(1, path); }

void FormExcel::PickColour(int page) {
  std::optional<QColor> c;
  StepRunner::RunStep(app_.skipped, "ColourDialog", [&] { c = chooseColour(); });
  // The choice is stored as the decimal text of FromQColor's number, the form Import passes on.
  // Cancelling leaves the page as it was.
  if (c) SetSwatch(page, std::to_string(platform::gdi::FromQColor(*c)));
}

void FormExcel::Locate(int page) {
  TextTemp->setFocus();
  QString path;
  StepRunner::RunStep(app_.skipped, "FileDialog", [&] {
    // Without a dialog service path stays empty, and the check below then skips the import.
    if (!app_.dialogs) return;
    // Page 0 passes xls and page 1 xlsx as the first field. The filter accepts both kinds on
    // either page.
    path = app_.dialogs->OpenFileName({page == 0 ? QStringLiteral("xls") : QStringLiteral("xlsx"),
                                       QStringLiteral("Archivo Excel (*.xls, *.xlsx)|*.xls;*.xlsx"),
                                       QStringLiteral("Abrir archivo Excel..."), QString()});
  });
  if (path.isEmpty()) return;
  Import(page, path);
}

// Clears the list and shows the path first, then runs the whole import before returning; Counters
// draws the counts as the rows come in.
void FormExcel::Import(int page, const QString& path) {
  Page& p = pages_[page];
  if (p.list) p.list->clear();
  p.path->setText(path);
  p.path->repaint();
  Counters counters(p);
  ExcelImport::ImportPoints(document_, page == 0 ? ExcelImport::Source::ZipCodes : ExcelImport::Source::Coordinates,
                            path.toStdString(), colour_[page], counters);
  TextTemp->setFocus();
}

void FormExcel::reject() {
  QDialog::reject();
  StepRunner::RunStep(app_.skipped, "FocusMap", [&] { host_.FocusMap(); });
}
