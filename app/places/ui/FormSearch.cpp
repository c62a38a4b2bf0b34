/*
 * Builds the three-tab search window and drives it. Each tab holds a search box, a button, a
 * result grid and, for towns and postal codes, a floating busy panel with a progress bar. A search
 * runs through StepRunner into one of the member models (cities, zipCodes, locations), whose
 * filled callbacks, set in the constructor, rebuild the matching grid with Fill. A cell click goes
 * to PlaceSearch::ClickResult or ClickPlace. After PickRoutePoint, any cell of a row stands for
 * the chosen route column, and the pick closes the window while DoubleClickTail drops the rest of
 * a double-click. The event filter on the grids shows tooltips for cut text, records presses and
 * turns Enter into a click.
 */
#include "app/places/ui/FormSearch.h"

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>

#include "app/context/App.h"
#include "app/places/PlacesHost.h"
#include "platform/ui/DialogWidgets.h"
#include "platform/gdi/PictureBox.h"

using platform::ui::Arial;
using platform::ui::Px;
using platform::ui::Text;

namespace {

// Background of every cell in a route column, set in Fill.
const QColor kRouteCell(230, 230, 230);

// The route columns are as wide as the layout says, or as "Hasta" needs in the window's font.
int RouteColumnWidth(const PlaceSearch::GridLayout& layout, const QWidget* grid) {
  // The first route column's layout width sets all three route columns. 16 pixels are added beyond
  // the text's own advance.
  const int wanted = Px(layout.widths[static_cast<size_t>(layout.firstRouteColumn)]);
  return std::max(wanted, grid->fontMetrics().horizontalAdvance(QStringLiteral("Hasta")) + 16);
}

// Used by the constructor and by ShowNote, which adds the note's height to it.
QSize MinimumSize() { return QSize(Px(10020), Px(5460)); }

// The rest of a double-click whose first click closed the window. Qt takes a press for the second
// click when it is of the same button and comes within the double-click time and distance of the
// first click's press; with the window gone it would land on whatever lies beneath (for the
// origin, its "Eliminar"). That press, its double-click and its release are dropped; any other
// press ends the watch and goes where it was meant to.
class DoubleClickTail : public QObject {
 public:
  using QObject::QObject;
  // One filter at a time: the first Watch creates it as a child of qApp and installs it
  // application-wide. A Watch while one is still active only replaces the remembered press and
  // clears dropping_.
  static void Watch(const FormSearch::GridPress& first) {
    if (!watching_) {
      watching_ = new DoubleClickTail(qApp);
      qApp->installEventFilter(watching_);
    }
    watching_->first_ = first;
    watching_->dropping_ = false;
  }

 protected:
  // Installed on qApp, so it sees mouse events for every object before they are delivered.
  bool eventFilter(QObject* watched, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        // The double-click event of a dropped press has its button, time and point, so it goes too.
        const auto* m = static_cast<QMouseEvent*>(e);
        const QStyleHints* hints = QGuiApplication::styleHints();
        const QPointF moved = m->globalPosition() - first_.at;
        const int distance = hints->mouseDoubleClickDistance();
        // Same button, no earlier timestamp, inside the double-click interval and inside the
        // distance on both axes. The timestamp check comes first because the quint64 subtraction
        // would wrap on an earlier event. Example with a 400 ms interval and the first press at
        // 1000: a press at 1250 gives 250 < 400 and is dropped; a press at 1450 gives 450 and ends
        // the watch.
        dropping_ = m->button() == first_.button && m->timestamp() >= first_.time &&
                    m->timestamp() - first_.time < static_cast<quint64>(hints->mouseDoubleClickInterval()) &&
                    std::abs(moved.x()) <= distance && std::abs(moved.y()) <= distance;
        // A press that does not match ends the watch and is passed on unchanged.
        if (!dropping_) Stop();
        return dropping_;
      }
      // A release is swallowed only after a dropped press. The watch ends once no button is held
      // any more, so the release that completes the dropped click goes too.
      case QEvent::MouseButtonRelease:
        if (!dropping_) return false;
        if (static_cast<QMouseEvent*>(e)->buttons() == Qt::NoButton) Stop();
        return true;
      default:
        return QObject::eventFilter(watched, e);
    }
  }

 private:
  // Clearing watching_ lets the next Watch create a fresh filter. deleteLater is used because this
  // runs from inside eventFilter.
  void Stop() {
    qApp->removeEventFilter(this);
    watching_ = nullptr;
    deleteLater();
  }

  // The QPointer also turns null if the object is destroyed some other way, so Watch never uses a
  // deleted filter.
  static inline QPointer<DoubleClickTail> watching_;
  FormSearch::GridPress first_;
  bool dropping_ = false;
};

// The column of the town's or place's name.
int NameColumn(const PlaceSearch::GridLayout& layout) {
  // Compares addresses, not contents: only the object returned by CitiesLayout has its name in
  // column 0. Every other layout has it in column 1. The models are built from those same objects.
  return &layout == &PlaceSearch::CitiesLayout() ? 0 : 1;
}

// "Ruta", centred over the three route columns at the grid's right edge, framed in grey.
QWidget* RouteHeading(int routeWidth, QTableWidget* grid, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* h = new QHBoxLayout(row);
  // The right margin equals the always-on vertical scroll bar plus the grid frame. This lines the
  // label up with the route columns rather than with the scroll bar.
  const int scrollBar = grid->verticalScrollBar()->sizeHint().width();
  h->setContentsMargins(0, 0, scrollBar + grid->frameWidth(), 0);
  // The stretch pushes the label to the right edge.
  h->addStretch(1);
  auto* label = new QLabel(QStringLiteral("Ruta"), row);
  label->setAlignment(Qt::AlignCenter);
  // With no bottom border, the frame joins the header row beneath it.
  label->setStyleSheet(QStringLiteral("border: 1px solid rgb(160,160,160); border-bottom: none; padding: 1px;"));
  // Spans the three route columns, e.g. 3 × 60 = 180 pixels.
  label->setFixedWidth(3 * routeWidth);
  h->addWidget(label);
  return row;
}

}  // namespace

FormSearch::FormSearch(App& app, Places::PlacesHost& host, QWidget* parent)
    : QDialog(parent, platform::ui::kDialogFlags), app_(app), host_(host) {
  // The tab order (towns 0, postal codes 1, saved places 2) is relied on by the currentChanged
  // handler and by SearchFor.
  setWindowTitle(QStringLiteral("Buscar"));
  setFont(Arial(9));
  auto* layout = new QVBoxLayout(this);
  LblNote = new QLabel(this);
  LblNote->setWordWrap(true);
  LblNote->hide();
  layout->addWidget(LblNote);
  Tabs = new QTabWidget(this);
  Tabs->addTab(Page(QStringLiteral("Buscar ciudades y poblaciones"), TxtCity, 50, BtnSearchCities, GridCities,
                    PlaceSearch::CitiesLayout(), &ImgLoadingCities, &ProgCities),
               QStringLiteral("       Ciudades       "));
  // The postal-code box takes at most 5 characters, which SearchFor reads back as its upper bound
  // for a code.
  Tabs->addTab(Page(QStringLiteral("Buscar c\u00f3digos postales"), TxtZipCode, 5, BtnSearchZipCodes, GridZipCodes,
                    PlaceSearch::ZipCodesLayout(), &ImgLoadingZipCodes, &ProgZipCodes),
               QStringLiteral("       C\u00f3digos Postales      "));
  // The saved-places page gets no busy panel, so both out-pointers are null.
  Tabs->addTab(Page(QStringLiteral("Buscar en mis puntos"), TxtLocations, 50, BtnSearchLocations, GridLocations,
                    PlaceSearch::LocationsLayout(), nullptr, nullptr),
               QStringLiteral("Mis Puntos"));
  layout->addWidget(Tabs);

  // The lambdas capture this. The models are members, so they never outlive the window.
  cities.filled = [this] { Fill(GridCities, cities); };
  zipCodes.filled = [this] { Fill(GridZipCodes, zipCodes); };
  locations.filled = [this] { Fill(GridLocations, locations); };
  connect(Tabs, &QTabWidget::currentChanged, this, [this](int tab) {
    // The array follows the tab order, so the index picks the box of the tab just shown.
    QLineEdit* boxes[] = {TxtCity, TxtZipCode, TxtLocations};
    if (tab >= 0 && tab < 3) boxes[tab]->setFocus();
  });
  connect(BtnSearchCities, &QToolButton::clicked, this, &FormSearch::BtnSearchCities_Click);
  connect(TxtCity, &QLineEdit::returnPressed, this, &FormSearch::BtnSearchCities_Click);
  connect(BtnSearchZipCodes, &QToolButton::clicked, this, &FormSearch::BtnSearchZipCodes_Click);
  connect(TxtZipCode, &QLineEdit::returnPressed, this, &FormSearch::BtnSearchZipCodes_Click);
  connect(BtnSearchLocations, &QToolButton::clicked, this, &FormSearch::BtnSearchLocations_Click);
  connect(TxtLocations, &QLineEdit::returnPressed, this, &FormSearch::BtnSearchLocations_Click);
  connect(GridCities, &QTableWidget::cellClicked, this, &FormSearch::GridCities_Click);
  connect(GridZipCodes, &QTableWidget::cellClicked, this, &FormSearch::GridZipCodes_Click);
  connect(GridLocations, &QTableWidget::cellClicked, this, &FormSearch::GridLocations_Click);
  // The grid itself receives key presses (Enter), while mouse presses and tooltip events arrive at
  // its viewport. The filter therefore goes on both.
  for (QTableWidget* grid : {GridCities, GridZipCodes, GridLocations}) {
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
  }
  // Only the town and postal-code grids sort on a header click.
  connect(GridCities->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { cities.SortBy(c); });
  connect(GridZipCodes->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { zipCodes.SortBy(c); });
  Tabs->setCurrentIndex(0);
  TxtCity->setFocus();
  platform::ui::FixAndCentre(this, MinimumSize());
}

// Sets the member pointers through its reference out-parameters, so it must run before anything
// uses them. busy and progress are either both null or both set, since progress is written through
// whenever busy is set.
QWidget* FormSearch::Page(const QString& heading, QLineEdit*& box, int maxLength, QToolButton*& button,
                          QTableWidget*& grid, const PlaceSearch::GridLayout& layout, QWidget** busy,
                          QProgressBar** progress) {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  v->addWidget(new QLabel(heading, page));
  auto* row = new QHBoxLayout;
  box = new QLineEdit(page);
  box->setMaxLength(maxLength);
  button = new QToolButton(page);
  button->setIcon(platform::ui::SearchIcon());
  button->setIconSize(QSize(20, 20));
  button->setCursor(Qt::PointingHandCursor);
  button->setToolTip(QStringLiteral(" Buscar "));
  row->addWidget(box, 1);
  row->addWidget(button);
  v->addLayout(row);

  // One column per layout width.
  grid = new QTableWidget(0, static_cast<int>(layout.widths.size()), page);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  // The scroll bar is always shown so RouteHeading's fixed right margin stays correct.
  grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setDefaultSectionSize(Px(300));
  grid->setMinimumSize(Px(9285), Px(3405));
  // An empty header hides the header row. Fill also treats an empty header as the sign to colour
  // column 0 with the place's colour.
  if (layout.header.empty()) {
    grid->horizontalHeader()->hide();
  } else {
    QStringList labels;
    for (const std::string& h : layout.header) labels << Text(h);
    grid->setHorizontalHeaderLabels(labels);
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->horizontalHeader()->setHighlightSections(false);
  }
  // A zero width hides a column. Every column from firstRouteColumn on gets the shared route
  // width; the others get their layout width.
  const int routeWidth = RouteColumnWidth(layout, grid);
  for (size_t c = 0; c < layout.widths.size(); ++c) {
    const int col = static_cast<int>(c);
    if (layout.widths[c] == 0) grid->hideColumn(col);
    else grid->setColumnWidth(col, col >= layout.firstRouteColumn ? routeWidth : Px(layout.widths[c]));
  }
  // The name column takes what the window adds, so the route columns stand at the right edge.
  grid->horizontalHeader()->setSectionResizeMode(NameColumn(layout), QHeaderView::Stretch);
  // Kept so PickRoutePoint can hide every heading.
  routeHeadings_.push_back(RouteHeading(routeWidth, grid, page));
  v->addWidget(routeHeadings_.back());
  v->setSpacing(4);
  v->addWidget(grid, 1);

  if (busy) {
    // A child of the grid rather than of the layout, so it floats over the results. ShowBusy
    // centres it within its parent each time.
    auto* panel = new QFrame(grid);
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    auto* pv = new QVBoxLayout(panel);
    auto* label = new QLabel(QStringLiteral("Buscando..."), panel);
    label->setAlignment(Qt::AlignCenter);
    *progress = new QProgressBar(panel);
    (*progress)->setTextVisible(false);
    pv->addWidget(label);
    pv->addWidget(*progress);
    panel->setFixedSize(Px(3600), Px(900));
    panel->hide();
    *busy = panel;
  }
  return page;
}

// Re-centres the panel on every show, since the grid may have been resized since the last one.
void FormSearch::ShowBusy(QWidget* panel, bool shown) {
  if (shown) {
    QWidget* grid = panel->parentWidget();
    panel->move((grid->width() - panel->width()) / 2, (grid->height() - panel->height()) / 2);
    panel->show();
    panel->raise();
    // repaint paints at once, where update would wait for the event loop, and the event loop is
    // held up by the search that runs next in the same handler.
    panel->repaint();
  } else {
    panel->hide();
  }
}

void FormSearch::Fill(QTableWidget* view, const PlaceSearch::ResultGrid& model) {
  // Updates stay off while every item is rebuilt. clearContents keeps the header labels.
  view->setUpdatesEnabled(false);
  view->clearContents();
  view->setRowCount(model.RowCount());
  const PlaceSearch::GridLayout& layout = model.Layout();
  for (int r = 0; r < model.RowCount(); ++r) {
    const PlaceSearch::ResultRow* row = model.Row(r);
    for (int c = 0; c < model.Columns(); ++c) {
      auto* item = new QTableWidgetItem(Text(model.Text(r, c)));
      if (model.RouteColumn(c)) {
        item->setTextAlignment(Qt::AlignCenter);
        item->setBackground(kRouteCell);
      } else if (c == 0 && layout.header.empty()) {
        item->setBackground(platform::gdi::ToQColor(MyLocations::PlaceColour(row->Color)));
      }
      view->setItem(r, c, item);
    }
  }
  // Other text columns grow to their longest text, taking it from the name column.
  for (int c = 0; c < layout.firstRouteColumn; ++c) {
    const int width = Px(layout.widths[static_cast<size_t>(c)]);
    if (c == NameColumn(layout) || width == 0) continue;
    view->resizeColumnToContents(c);
    if (view->columnWidth(c) < width) view->setColumnWidth(c, width);
  }
  view->setUpdatesEnabled(true);
  // A search that lists nothing says so in the grid.
  auto* empty = view->findChild<QLabel*>(QStringLiteral("EmptyNotice"));
  // Created once per grid and found again by its object name. A layout on the viewport centres it.
  if (!empty) {
    empty = new QLabel(QString::fromUtf8(kNothingFound), view->viewport());
    empty->setObjectName(QStringLiteral("EmptyNotice"));
    empty->setAlignment(Qt::AlignCenter);
    // Clicks pass through the label to the cells.
    empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* centre = new QVBoxLayout(view->viewport());
    centre->addWidget(empty);
  }
  empty->setVisible(model.RowCount() == 0);
}

void FormSearch::BtnSearchCities_Click() {
  // The panel is shown before the search so the progress callback has something to paint.
  ShowBusy(ImgLoadingCities, true);
  bool limit = false;
  // limit stays false unless the search sets it.
  StepRunner::RunStep(app_.skipped, "SearchCities", [&] {
    // The postal codes tell same-named towns apart by their municipality.
    app_.places.zipCodes.LoadOnce(std::filesystem::path(app_.core.DataFolder.toStdString()) /
                                  RenderingZipCodes::kZipCodeFile);
    limit = PlaceSearch::SearchTowns(
        *app_.map, TxtCity->text().toStdString(), cities,
        [this](int max, int value) {
          ProgCities->setRange(0, max);
          ProgCities->setValue(value);
          ImgLoadingCities->repaint();
        },
        &app_.places.zipCodes);
  });
  // The first result is selected, so Enter on the grid acts on it.
  if (cities.RowCount() > 0) GridCities->setCurrentCell(0, 0);
  if (limit) app_.boxes->Message(QString::fromUtf8(PlaceSearch::kLimitMessage));
  ShowBusy(ImgLoadingCities, false);
  TxtCity->setFocus();
}

void FormSearch::BtnSearchZipCodes_Click() {
  const std::filesystem::path file =
      std::filesystem::path(app_.core.DataFolder.toStdString()) / RenderingZipCodes::kZipCodeFile;
  // Fewer than four characters beeps and searches nothing: "280" beeps, "2800" searches.
  if (TxtZipCode->text().size() < 4) {
    QApplication::beep();
    TxtZipCode->setFocus();
    return;
  }
  // No callback reports progress here, so the bar stands fixed at half.
  ProgZipCodes->setRange(0, 100);
  ProgZipCodes->setValue(50);
  ShowBusy(ImgLoadingZipCodes, true);
  StepRunner::RunStep(app_.skipped, "SearchZipCodes", [&] {
    PlaceSearch::SearchZipCodes(app_.places.zipCodes, file, TxtZipCode->text().toStdString(), zipCodes);
  });
  if (zipCodes.RowCount() > 0) GridZipCodes->setCurrentCell(0, 0);
  ShowBusy(ImgLoadingZipCodes, false);
  TxtZipCode->setFocus();
}

void FormSearch::BtnSearchLocations_Click() {
  // Starts as Listed, so the window neither beeps nor warns unless the search says otherwise.
  PlaceSearch::PlaceSearchResult result = PlaceSearch::PlaceSearchResult::Listed;
  StepRunner::RunStep(app_.skipped, "SearchLocations", [&] {
    result = PlaceSearch::SearchSavedPlaces(app_.places.locations.SavedLocations, TxtLocations->text().toStdString(),
                                            locations);
  });
  // A beep returns at once, without moving the focus back to the box.
  if (result == PlaceSearch::PlaceSearchResult::Beep) {
    QApplication::beep();
    return;
  }
  TxtLocations->setFocus();
  if (result == PlaceSearch::PlaceSearchResult::Limit) app_.boxes->Message(QString::fromUtf8(PlaceSearch::kLimitMessage));
}

void FormSearch::PickRoutePoint(Places::RoutePoint which, const QString& typed) {
  // Set before searching, so every click on the results maps through ClickedColumn.
  pick_ = which;
  // The route columns say nothing here: the whole row sets the point.
  const std::pair<QTableWidget*, const PlaceSearch::ResultGrid*> grids[] = {
      {GridCities, &cities}, {GridZipCodes, &zipCodes}, {GridLocations, &locations}};
  // Hides the three route columns of every grid, starting at firstRouteColumn, for the rest of the
  // window's life.
  for (const auto& [view, model] : grids)
    for (int c = model->Layout().firstRouteColumn; c < model->Layout().firstRouteColumn + 3; ++c) view->hideColumn(c);
  for (QWidget* heading : routeHeadings_) heading->hide();
  SearchFor(typed);
}

void FormSearch::SearchFor(const QString& typed) {
  const QString text = typed.trimmed();
  // A code is all digits and from 4 up to the postal box's 5 characters. "28001" goes to the
  // postal codes; "280", "28001x" and an empty text go to the towns.
  bool digits = text.size() >= 4 && text.size() <= TxtZipCode->maxLength();
  for (QChar ch : text) digits = digits && ch.isDigit();
  if (digits) {
    // The tab changes first, so its handler focuses the box before the text is set and searched.
    Tabs->setCurrentIndex(1);
    TxtZipCode->setText(text);
    BtnSearchZipCodes_Click();
  } else {
    Tabs->setCurrentIndex(0);
    // Cut to the town box's 50 characters.
    TxtCity->setText(text.left(TxtCity->maxLength()));
    BtnSearchCities_Click();
  }
}

void FormSearch::ShowNote(const QString& text) {
  LblNote->setText(text);
  LblNote->setVisible(!text.isEmpty());
  // The window grows by the line rather than squeezing the grids.
  const QMargins m = layout()->contentsMargins();
  // The note's wrapped height at the layout's inner width, plus one spacing. Example: a 30-pixel
  // line with spacing 6 adds 36 pixels. An empty note adds nothing.
  const int line = text.isEmpty() ? 0 : LblNote->heightForWidth(width() - m.left() - m.right()) + layout()->spacing();
  platform::ui::FixAndCentre(this, MinimumSize() + QSize(0, line));
}

int FormSearch::ClickedColumn(const PlaceSearch::ResultGrid& grid, int column) const {
  // Outside a pick, the clicked column is used as it is.
  if (!pick_) return column;
  // The route point's distance from Origin is added to the first route column. With
  // firstRouteColumn 5, Origin gives 5, and a point two after Origin gives 7.
  return grid.Layout().firstRouteColumn + static_cast<int>(*pick_) - static_cast<int>(Places::RoutePoint::Origin);
}

void FormSearch::ClosePicked(const PlaceSearch::ResultGrid& grid, int row) {
  // Does nothing outside a pick or for a row the model does not have.
  if (!pick_ || !grid.Row(row)) return;
  picked_ = true;
  // A pick by mouse watches for the second click of a double-click. press_ is cleared for a pick
  // by key, so no watch starts then.
  if (press_) DoubleClickTail::Watch(*press_);
  accept();
}

void FormSearch::GridCities_Click(int row, int column) {
  // The click acts first; only then may the window close.
  PlaceSearch::ClickResult(cities, row, ClickedColumn(cities, column), *app_.map, host_, &app_.skipped);
  ClosePicked(cities, row);
}

void FormSearch::GridZipCodes_Click(int row, int column) {
  PlaceSearch::ClickResult(zipCodes, row, ClickedColumn(zipCodes, column), *app_.map, host_, &app_.skipped);
  ClosePicked(zipCodes, row);
}

void FormSearch::GridLocations_Click(int row, int column) {
  PlaceSearch::ClickPlace(locations, row, ClickedColumn(locations, column), app_.places.locations.SavedLocations,
                          *app_.map, host_, &app_.skipped);
  ClosePicked(locations, row);
}

bool FormSearch::eventFilter(QObject* watched, QEvent* e) {
  // A text cut at its column's edge (a long name, or one said with the other name that found
  // it) shows whole under the pointer.
  if (e->type() == QEvent::ToolTip)
    for (QTableWidget* grid : {GridCities, GridZipCodes, GridLocations})
      if (watched == grid->viewport()) {
        const auto* help = static_cast<QHelpEvent*>(e);
        // Whether the cell's text fits is judged against its own rectangle. Passing that rectangle
        // to showText hides the tip once the pointer leaves the cell.
        const QModelIndex cell = grid->indexAt(help->pos());
        const QString text = cell.data().toString();
        const QRect rect = grid->visualRect(cell);
        // The item views leave a margin on either side of a cell's text.
        const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
        // Example: a 100-pixel cell with a 3-pixel margin and a 96-pixel text needs 102 and so
        // shows the tip.
        if (cell.isValid() && grid->fontMetrics().horizontalAdvance(text) + 2 * margin > rect.width())
          QToolTip::showText(help->globalPos(), text, grid->viewport(), rect);
        else
          QToolTip::hideText();
        // Always consumed, so the default tooltip never shows over a grid.
        return true;
      }
  // A click on a row picks it as its button comes up; Qt pairs a second click with its press.
  if (e->type() == QEvent::MouseButtonPress)
    for (QTableWidget* grid : {GridCities, GridZipCodes, GridLocations})
      if (watched == grid->viewport()) {
        const auto* m = static_cast<QMouseEvent*>(e);
        // The press is only recorded; it still reaches the grid.
        press_ = GridPress{m->timestamp(), m->globalPosition(), m->button()};
      }
  // Enter on a grid acts on its selected cell as a click does.
  if (e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    // Only the grid itself casts to QTableWidget; its viewport does not.
    auto* grid = qobject_cast<QTableWidget*>(watched);
    if (grid && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
      press_.reset();  // a pick by a key: no second click follows it
      const int row = grid->currentRow(), column = grid->currentColumn();
      if (row >= 0) {
        if (grid == GridCities) GridCities_Click(row, column);
        else if (grid == GridZipCodes) GridZipCodes_Click(row, column);
        else if (grid == GridLocations) GridLocations_Click(row, column);
      }
      // Enter is consumed even when no row is current.
      return true;
    }
  }
  return QDialog::eventFilter(watched, e);
}

void FormSearch::keyPressEvent(QKeyEvent* e) {
  if (e->key() != Qt::Key_Escape) {
    QDialog::keyPressEvent(e);
    return;
  }
  // The window closes before the map is given the focus.
  reject();
  StepRunner::RunStep(app_.skipped, "FocusMap", [&] { host_.FocusMap(); });
}
