/*
 * Builds two dialogs with a fixed size and a white background, centred on the screen: a notice
 * window with the server's notice title and text, and an about box with product details and links.
 * Every link, and the about box's logo, goes through OpenWebPage. OpenWebPage appends a page path
 * to the configured site address and hands the result to WebPage::Open, so an unset or invalid
 * site shows a message instead of a page. Both dialogs read their texts from the context once, in
 * the constructor, and keep a reference to it for later clicks. WhiteAndCentred runs last in each
 * constructor because it fixes the size from the finished layout.
 */
#include "app/core/ui/FormNotice.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

#include "app/core/CoreContext.h"
#include "app/core/WebPage.h"

namespace {

// A title bar with only a close button: no minimize, maximize or context-help buttons.
constexpr Qt::WindowFlags kDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

QFont Arial(double points, bool bold = false, bool underline = false) {
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(points);
  f.setBold(bold);
  f.setUnderline(underline);
  return f;
}

// The shared look of the link labels; each caller connects the label's clicked signal itself.
platform::ui::ClickableLabel* LinkLabel(const QString& text, QWidget* parent, double points, bool underline) {
  auto* l = new platform::ui::ClickableLabel(text, parent);
  l->setFont(Arial(points, false, underline));
  l->setCursor(Qt::PointingHandCursor);
  l->setAlignment(Qt::AlignCenter);
  return l;
}

QFrame* Separator(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  return line;
}

void WhiteAndCentred(QDialog* d) {
  d->setAutoFillBackground(true);
  QPalette p = d->palette();
  p.setColor(QPalette::Window, Qt::white);
  d->setPalette(p);
  // adjustSize lets the layout settle first, so sizeHint counts every widget. The dialog is then
  // fixed at that size, and never at less than its minimum (FormHelp sets a minimum width of 320).
  d->adjustSize();
  d->setFixedSize(d->sizeHint().expandedTo(d->minimumSize()));
  // Moves the dialog's centre onto the centre of the primary screen's available area; with no
  // primary screen the dialog keeps its position.
  if (QScreen* s = QGuiApplication::primaryScreen()) d->move(s->availableGeometry().center() - d->rect().center());
}

}  // namespace

// The path is appended by plain concatenation, with no separator added. An empty path gives the
// site address itself. The base alone is checked for blankness before the joined address is
// checked.
bool OpenWebPage(CoreContext& app, const QString& path) {
  const QString& base = app.core.product.WebSiteUrl;
  return WebPage::Open(app, base, base + path);
}

FormNotice::FormNotice(CoreContext& app, QWidget* parent) : QDialog(parent, kDialogFlags), app_(app) {
  setWindowTitle(QStringLiteral("Aviso"));
  auto* layout = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  ImgTitle = new platform::ui::ClickableLabel(this);
  // The header image can take the keyboard focus, like a link.
  ImgTitle->setFocusPolicy(Qt::StrongFocus);
  Lbl1 = new QLabel(QStringLiteral("Aviso"), this);
  Lbl1->setFont(Arial(14.25, true));
  head->addWidget(ImgTitle);
  head->addWidget(Lbl1, 1);
  LblTitle = new QLabel(app.core.notice.NoticeTitle, this);
  LblTitle->setFont(Arial(11.25));
  LblTitle->setWordWrap(true);
  // The notice text is a link too; clicking anywhere on it opens the same notices page as the link
  // below it.
  LblText = LinkLabel(app.core.notice.NoticeText, this, 9, false);
  LblText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  LblText->setWordWrap(true);
  LblText->setTextFormat(Qt::PlainText);  // server text is shown, never interpreted
  // Keeps room for a long notice even before the text wraps.
  LblText->setMinimumSize(420, 200);
  LblTitle->setTextFormat(Qt::PlainText);
  LblLink = LinkLabel(QStringLiteral("M\u00e1s informaci\u00f3n..."), this, 9, true);
  BtnOK = new QPushButton(QStringLiteral("&Aceptar"), this);
  auto* foot = new QHBoxLayout;
  foot->addWidget(LblLink);
  foot->addStretch(1);
  foot->addWidget(BtnOK);
  layout->addLayout(head);
  layout->addWidget(LblTitle);
  layout->addWidget(LblText, 1);
  layout->addLayout(foot);
  // Both the link and the notice text lead to the notices page.
  connect(LblLink, &platform::ui::ClickableLabel::clicked, this, &FormNotice::LblLink_Click);
  connect(LblText, &platform::ui::ClickableLabel::clicked, this, &FormNotice::LblText_Click);
  connect(BtnOK, &QPushButton::clicked, this, &FormNotice::BtnOK_Click);
  WhiteAndCentred(this);
}

// The notices page; a failure is already reported to the user by WebPage::Open, so the result is
// not used.
void FormNotice::LblLink_Click() { OpenWebPage(app_, QStringLiteral("PC/Info/Avisos.html")); }
void FormNotice::LblText_Click() { OpenWebPage(app_, QStringLiteral("PC/Info/Avisos.html")); }
void FormNotice::BtnOK_Click() { accept(); }

FormHelp::FormHelp(CoreContext& app, QWidget* parent) : QDialog(parent, kDialogFlags), app_(app) {
  setWindowTitle(QStringLiteral("Acerca de..."));
  auto* layout = new QVBoxLayout(this);
  Picture1 = new platform::ui::ClickableLabel(this);
  Picture1->setAlignment(Qt::AlignCenter);
  Picture1->setCursor(Qt::PointingHandCursor);
  Picture1->setFocusPolicy(Qt::StrongFocus);
  LblTitle = new QLabel(app.core.product.AppTitle, this);
  LblTitle->setFont(Arial(11.25));
  LblTitle->setAlignment(Qt::AlignCenter);
  LblVersion = new QLabel(QStringLiteral("Versi\u00f3n ") + app.core.VersionText, this);
  LblVersion->setFont(Arial(9));
  LblVersion->setAlignment(Qt::AlignCenter);
  LblCredit = new QLabel(app.core.product.CreditLine, this);
  LblCredit->setFont(Arial(8.25));
  LblCredit->setAlignment(Qt::AlignCenter);
  LblWebSite = LinkLabel(app.core.product.WebSiteText, this, 8.25, false);
  LblTerms = LinkLabel(QStringLiteral("T\u00e9rminos y Condiciones de Uso"), this, 8.25, false);
  LblPrivacy = LinkLabel(QStringLiteral("Aviso de Privacidad"), this, 8.25, false);
  // The three links share one dark grey (64, 64, 64) in place of the palette's text colour.
  for (QLabel* l : {LblWebSite, LblTerms, LblPrivacy}) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(64, 64, 64));
    l->setPalette(p);
  }
  BtnClose = new QPushButton(QStringLiteral("&Cerrar"), this);
  // Close is the default button, so Enter closes the about box.
  BtnClose->setDefault(true);
  TextTemp = new QLineEdit(this);
  TextTemp->setFixedSize(1, 1);  // only takes the focus after a link is used
  // Room around the texts, and a way out without the keyboard where the title bar has no close box.
  layout->setContentsMargins(24, 16, 24, 12);
  setMinimumWidth(320);
  layout->addWidget(Picture1);
  layout->addWidget(LblTitle);
  layout->addWidget(LblVersion);
  layout->addWidget(LblCredit);
  layout->addWidget(LblWebSite);
  layout->addWidget(Separator(this));
  layout->addWidget(LblTerms);
  layout->addWidget(LblPrivacy);
  layout->addWidget(Separator(this));
  layout->addWidget(BtnClose, 0, Qt::AlignCenter);
  layout->addWidget(TextTemp);
  connect(BtnClose, &QPushButton::clicked, this, &QDialog::accept);
  // The logo opens the site itself, like LblWebSite, but without moving the focus to TextTemp
  // afterwards.
  connect(Picture1, &platform::ui::ClickableLabel::clicked, this, [this] { OpenWebPage(app_, {}); });
  connect(LblWebSite, &platform::ui::ClickableLabel::clicked, this, &FormHelp::LblWebSite_Click);
  connect(LblTerms, &platform::ui::ClickableLabel::clicked, this, &FormHelp::LblTerms_Click);
  connect(LblPrivacy, &platform::ui::ClickableLabel::clicked, this, &FormHelp::LblPrivacy_Click);
  WhiteAndCentred(this);
}

void FormHelp::LblWebSite_Click() {
  OpenWebPage(app_, {});
  // The page opens first, whatever its result; the focus then moves to the 1-pixel TextTemp so the
  // clicked label keeps no focus frame.
  TextTemp->setFocus();
}

void FormHelp::LblTerms_Click() {
  OpenWebPage(app_, QStringLiteral("PC/Info/8.html"));
  TextTemp->setFocus();
}

void FormHelp::LblPrivacy_Click() {
  OpenWebPage(app_, QStringLiteral("PC/Info/8b.html"));
  TextTemp->setFocus();
}
