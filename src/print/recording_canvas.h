// A printer canvas that prints nothing and keeps every call with its arguments, so
// tests can check what a printing routine asked of the printer.
#pragma once

#include "print/printer_canvas.h"
#include "support/error.h"

#include <QPainter>
#include <QPicture>

#include <vector>

namespace velloran {

class RecordingCanvas : public PrinterCanvas {
public:
  enum class Op { BeginDoc, EndDoc, Abort, NewPage, TextOut, StretchImage, Paint };

  struct Call {
    explicit Call(Op o, int p = 0) : op(o), page(p) {}
    Op op;
    int page = 0; ///< 0-based page the call was made on
    // TextOut
    QPoint at;
    QString text;
    QFont font;
    QColor colour;
    // StretchImage
    QRect dest;
    QRect source;
    QSize imageSize; ///< the whole image the rows were copied from, in its own pixels
    QImage image;    ///< what was copied
    // Paint
    QPicture picture; ///< what was painted
  };

  RecordingCanvas(int ppiX, int ppiY, int pageWidth, int pageHeight)
      : ppiX_(ppiX), ppiY_(ppiY), width_(pageWidth), height_(pageHeight) {}

  /// Makes the n-th call of the given kind (0-based) throw, as a failing printer would.
  void FailAt(Op op, int n, std::string message) {
    failOp_ = op;
    failAt_ = n;
    failMessage_ = std::move(message);
  }

  /// Makes the n-th progress report (0-based) find the job cancelled.
  void CancelAt(int n) { cancelAt_ = n; }
  int ProgressReports() const { return progressReports_; }

  const std::vector<Call> &Calls() const { return calls_; }
  std::vector<Call> CallsOf(Op op) const {
    std::vector<Call> out;
    for (const Call &c : calls_)
      if (c.op == op) out.push_back(c);
    return out;
  }
  int Pages() const { return page_ + 1; }

  void BeginDoc() override { Record(Call(Op::BeginDoc)); }
  void EndDoc() override { Record(Call(Op::EndDoc)); }
  void Abort() override { calls_.push_back(Call(Op::Abort, page_)); }
  void NewPage() override {
    Record(Call(Op::NewPage));
    ++page_;
  }
  int PixelsPerInchX() const override { return ppiX_; }
  int PixelsPerInchY() const override { return ppiY_; }
  int PageWidth() const override { return width_; }
  int PageHeight() const override { return height_; }
  void TextOut(int x, int y, const QString &text, const QFont &font,
               const QColor &colour) override {
    Call c(Op::TextOut);
    c.at = QPoint(x, y);
    c.text = text;
    c.font = font;
    c.colour = colour;
    Record(std::move(c));
  }
  void StretchImage(const QRect &dest, const QImage &image, const QRect &source) override {
    Call c(Op::StretchImage);
    c.dest = dest;
    c.source = source;
    c.imageSize = image.size();
    c.image = image.copy(source); // the cell is reused, so keep what was copied
    Record(std::move(c));
  }

  void Paint(const std::function<void(QPainter &)> &paint) override {
    Call c(Op::Paint);
    QPainter p(&c.picture);
    paint(p);
    p.end();
    Record(std::move(c));
  }
  void Progress(qint64, qint64) override {
    if (progressReports_++ == cancelAt_) throw SilentAbort();
  }

private:
  void Record(Call c) {
    c.page = page_;
    if (c.op == failOp_ && counts_[static_cast<int>(c.op)]++ == failAt_) throw Error(failMessage_);
    if (c.op != failOp_) ++counts_[static_cast<int>(c.op)];
    calls_.push_back(std::move(c));
  }

  int ppiX_, ppiY_, width_, height_;
  int page_ = 0;
  std::vector<Call> calls_;
  Op failOp_ = Op::Abort;
  int failAt_ = -1;
  std::string failMessage_;
  int counts_[7] = {};
  int cancelAt_ = -1;
  int progressReports_ = 0;
};

} // namespace velloran
