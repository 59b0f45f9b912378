// The hourglass for the length of a scope: long file operations show it and must take
// it down again however they end.
#pragma once

#include <QGuiApplication>

namespace velloran {

class WaitCursor {
public:
  WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor &) = delete;
  WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace velloran
