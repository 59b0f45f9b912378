// Building blocks shared by the program's dialogs: dialog units, centring, the pointer
// on the default button, the guard against a double click's second press, the default
// beep, the bottom button row and the link labels of the property sheet.
#pragma once

#include <QPushButton>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class QDialog;
class QFont;
class QMargins;
class QWidget;

namespace velloran {

class TFormRapDlg;

/// a * b / c rounded to the nearest integer, halves away from zero (64-bit product).
int MulDiv(int a, int b, int c);

/// Average letter width (of "A".."Z" + "a".."z", integer division by 52) and line height.
QSize AverageCharSize(const QFont &font);

/// Dialog units of one font: horizontal x -> MulDiv(x, average width, 4) pixels,
/// vertical y -> MulDiv(y, line height, 8) pixels.
class TDialogUnits {
public:
  explicit TDialogUnits(const QFont &font) : size_(AverageCharSize(font)) {}
  int X(int units) const { return MulDiv(units, size_.width(), 4); }
  int Y(int units) const { return MulDiv(units, size_.height(), 8); }

private:
  QSize size_;
};

/// A dialog border: fixed size, a caption bar with a close box (and the system menu).
constexpr Qt::WindowFlags kDialogBorder = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                          Qt::WindowCloseButtonHint;

/// The application title, "Velloran": the caption of Custom messages and simple messages.
QString ApplicationTitle();

/// Places a top-level window so that its outer frame is centred on the primary screen.
/// outerHeight overrides the height used (a prompt centres itself before its height is
/// known). Integer halves truncate toward zero, also on screens smaller than the window.
/// Before the window is shown its frame is not known yet: the frame the window manager
/// gave the last window stands in for it, and once the window manager has framed this
/// one it is centred again by its real frame.
void CentreOnScreen(QWidget *window, int outerHeight = -1);

/// The frame (title bar and borders) the window manager gave the last top-level window
/// that was shown; empty before any, and where no window manager draws frames.
QMargins LastFrameMargins();

/// Calls settled once the window manager has framed the window (at its first exposure),
/// with the frame it got; LastFrameMargins() is up to date by then.
void WhenFramed(QWidget *window, std::function<void(const QMargins &)> settled);

/// Moves the mouse pointer to the centre of the widget (the default button of a dialog),
/// and again should its window be centred anew once it is framed.
void MovePointerToCentre(QWidget *widget);

/// The pointer waits on the default button, so the second press of a double click that
/// raised a dialog would land there. Presses on the dialog's buttons and links within the
/// desktop's double-click interval of its showing (and their releases) are dropped; keys
/// act at once.
void IgnoreEarlyPresses(QWidget *dialog);

/// Sounds the default beep. Every beep of the dialogs goes through here, and is counted
/// so that tests can tell a beep from silence.
void DefaultBeep();
int DefaultBeepCount();

/// Button kinds of AddDialogButtons, with their captions and modal results:
/// OK "OK" 1, No "&Nie" 7, Cancel "Anuluj" 2, Close "&Zamknij" 2.
enum class TDialogButtonKind { OK = 0, No = 1, Cancel = 2, Close = 3 };

/// Adds a row of 75 x 25 buttons 20 pixels above the bottom of the dialog's client area,
/// centred (one button) or either side of the centre (two). Each closes the dialog with
/// its modal result; the one at defaultIndex is the default button and gets the pointer.
std::vector<QPushButton *>
AddDialogButtons(QDialog *dialog, const std::vector<TDialogButtonKind> &kinds, int defaultIndex);

/// Adds the property sheet's hyperlink labels "Kopiuj" and "Zapisz ..." near the bottom
/// left of the dialog, bound to its LCopyClick and LSaveClick.
void AddDialogLinks(TFormRapDlg *dialog);

} // namespace velloran
