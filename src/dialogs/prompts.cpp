/*
 * Runs one modal text prompt: a word-wrapped label, a single-line edit and OK/Anuluj buttons, laid
 * out in dialog units of the dialog font. Each widget's position is derived from the one above it,
 * so creation order matters. The edit's text is returned on OK and an empty string otherwise, so
 * an empty answer and a cancel look the same. AskText and AskValue show plain text; AskPassword
 * masks it with stars and caps it at 255 characters.
 */
#include "dialogs/prompts.h"

#include "dialogs/dialog_kit.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>

namespace velloran {
namespace {

// Passwords are masked with "*" whatever bullet the current style would draw.
class TStarPasswordStyle : public QProxyStyle {
public:
  using QProxyStyle::QProxyStyle;
  // Only the password character hint is replaced; every other hint goes to the base style.
  int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                QStyleHintReturn *returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return '*';
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// The height a new window has before anything sizes it; the prompt centres itself with
// it before its real height is known, so it sits a little above the centre.
constexpr int kNewWindowHeight = 240;

QString RunPrompt(const QString &caption, const QString &prompt, const QString &defaultText,
                  int maxLength, bool masked) {
  QDialog dialog;
  dialog.setObjectName(QStringLiteral("AskTextForm"));
  dialog.setWindowFlags(kDialogBorder);
  dialog.setWindowTitle(caption);
  const TDialogUnits units(dialog.font());
  const QFontMetrics metrics(dialog.font());

  const int clientWidth = units.X(180);
  dialog.resize(clientWidth, kNewWindowHeight);
  // Centres with the provisional height; the real height is set at the end.
  CentreOnScreen(&dialog, kNewWindowHeight);
  IgnoreEarlyPresses(&dialog);

  auto *label = new QLabel(&dialog);
  label->setObjectName(QStringLiteral("Prompt"));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setText(prompt);
  const QRect textRect =
      metrics.boundingRect(QRect(0, 0, units.X(164), 0), Qt::TextWordWrap, prompt);
  label->setGeometry(units.X(8), units.Y(8), textRect.width(), textRect.height());

  auto *edit = new QLineEdit(&dialog);
  edit->setObjectName(QStringLiteral("Edit"));
  TStarPasswordStyle *starStyle = nullptr;
  if (masked) {
    starStyle = new TStarPasswordStyle(); // the edit's style; freed with the dialog below
    // Parented to the dialog so it is deleted together with the edit that uses it.
    starStyle->setParent(&dialog);
    edit->setStyle(starStyle);
    edit->setEchoMode(QLineEdit::Password);
  }
  // Zero or a negative value keeps the line edit's own default limit.
  if (maxLength > 0) edit->setMaxLength(maxLength);
  edit->setText(defaultText);
  // The default text is selected so typing replaces it.
  edit->selectAll();
  edit->setGeometry(label->x(), label->y() + label->height() + 5, units.X(164),
                    edit->sizeHint().height());
  const int buttonTop = edit->y() + edit->height() + 15;

  auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
  ok->setObjectName(QStringLiteral("OK"));
  // Buttons sit at 38 and 92 units, each 50 wide: 38+50+4+50 = 142, leaving 38 on the right, so
  // the pair is centred in 180.
  ok->setGeometry(units.X(38), buttonTop, units.X(50), units.Y(14));
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(1); });
  MovePointerToCentre(ok);

  auto *cancel = new QPushButton(QStringLiteral("Anuluj"), &dialog);
  cancel->setObjectName(QStringLiteral("Cancel"));
  cancel->setGeometry(units.X(92), buttonTop, units.X(50), units.Y(14));
  cancel->setAutoDefault(false);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(2); });

  // The height ends 13 pixels below the buttons, and the size is fixed so the dialog cannot be
  // resized.
  dialog.setFixedSize(clientWidth, cancel->y() + cancel->height() + 13);
  edit->setFocus();
  dialog.raise();
  dialog.activateWindow();
  // Esc and the close box reject, which gives 0: any result but 1 is a cancel.
  const int result = dialog.exec();
  return result == 1 ? edit->text() : QString();
}

} // namespace

QString AskText(const QString &caption, const QString &prompt, const QString &defaultText,
                int maxLength) {
  return RunPrompt(caption, prompt, defaultText, maxLength, false);
}

QString AskValue(const QString &prompt, const QString &defaultText, int maxLength) {
  // Same prompt under the fixed caption "Podaj".
  return AskText(QStringLiteral("Podaj"), prompt, defaultText, maxLength);
}

QString AskPassword(const QString &caption, const QString &prompt, const QString &defaultText) {
  // The length is capped at 255 characters.
  return RunPrompt(caption, prompt, defaultText, 255, true);
}

} // namespace velloran
