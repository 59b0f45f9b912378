// The pages of a printed diagram: marks become spans of page rows and columns, and a sweep
// down the rows yields, for each row, the columns some span covers. Spans are added and
// removed once each, and a row costs only the distinct column ranges crossing it, so the
// plan stays cheap even when every connector of a flat group crosses every strip.
#include "print/diagram_pages.h"

#include <algorithm>
#include <climits>

namespace velloran {

int DiagramPageGrid::RowOf(int y) const {
  if (y < firstRowHeight) return 0;
  return 1 + (y - firstRowHeight) / rowHeight;
}

int DiagramPageGrid::RowTop(int row) const {
  if (row <= 0) return 0;
  return static_cast<int>(
      std::min<long long>(INT_MAX, firstRowHeight + static_cast<long long>(row - 1) * rowHeight));
}

int DiagramPageGrid::Rows() const { return bottom <= 0 ? 1 : RowOf(bottom - 1) + 1; }

int DiagramPageGrid::Columns() const { return right <= 0 ? 1 : (right - 1) / columnWidth + 1; }

DiagramRect DiagramPageGrid::PageRect(int row, int column) const {
  const long long left = static_cast<long long>(column) * columnWidth;
  const long long top = RowTop(row);
  const long long height = row == 0 ? firstRowHeight : rowHeight;
  DiagramRect r{static_cast<int>(std::min<long long>(left, right)),
                static_cast<int>(std::min<long long>(top, bottom)),
                static_cast<int>(std::min<long long>(left + columnWidth, right)),
                static_cast<int>(std::min<long long>(top + height, bottom))};
  return r.IsEmpty() ? DiagramRect{} : r;
}

DiagramPagePlan::DiagramPagePlan(const DiagramPageGrid &grid) : grid_(grid) {}

void DiagramPagePlan::AddMarks(const std::vector<DiagramRect> &marks) {
  scratch_.clear();
  for (const DiagramRect &m : marks) {
    const int left = std::max(m.left, 0), top = std::max(m.top, 0);
    const int right = std::min(m.right, grid_.right), bottom = std::min(m.bottom, grid_.bottom);
    if (left >= right || top >= bottom) continue;
    scratch_.push_back({grid_.RowOf(top), grid_.RowOf(bottom - 1), left / grid_.columnWidth,
                        (right - 1) / grid_.columnWidth});
  }
  // An element's box, shadow and short legs mostly share one page.
  std::sort(scratch_.begin(), scratch_.end());
  scratch_.erase(std::unique(scratch_.begin(), scratch_.end()), scratch_.end());
  spans_.insert(spans_.end(), scratch_.begin(), scratch_.end());
}

void DiagramPagePlan::Start() {
  started_ = true;
  std::sort(spans_.begin(), spans_.end());
  byEnd_.resize(spans_.size());
  for (size_t i = 0; i < spans_.size(); ++i)
    byEnd_[i] = static_cast<int>(i);
  std::sort(byEnd_.begin(), byEnd_.end(),
            [this](int a, int b) { return spans_[a].row1 < spans_[b].row1; });
}

bool DiagramPagePlan::LoadRow(int row) {
  for (; nextStart_ < spans_.size() && spans_[nextStart_].row0 <= row; ++nextStart_)
    ++active_[{spans_[nextStart_].column0, spans_[nextStart_].column1}];
  for (; nextEnd_ < byEnd_.size() && spans_[byEnd_[nextEnd_]].row1 < row; ++nextEnd_) {
    const Span &s = spans_[byEnd_[nextEnd_]];
    auto it = active_.find({s.column0, s.column1});
    if (--it->second == 0) active_.erase(it);
  }
  row_ = row;
  ranges_.clear();
  for (const auto &[range, count] : active_) {
    if (!ranges_.empty() && range.first <= ranges_.back().second + 1LL)
      ranges_.back().second = std::max(ranges_.back().second, range.second);
    else
      ranges_.push_back(range);
  }
  range_ = 0;
  column_ = 0;
  return !ranges_.empty();
}

bool DiagramPagePlan::Next(int &row, int &column) {
  if (!started_) Start();
  if (!titleDone_) {
    titleDone_ = true;
    LoadRow(0);
    column_ = 1; // page (0, 0) goes first whatever it holds
    row = 0;
    column = 0;
    return true;
  }
  for (;;) {
    while (range_ < ranges_.size()) {
      const auto [first, last] = ranges_[range_];
      column_ = std::max<long long>(column_, first);
      if (column_ <= last) {
        row = row_;
        column = static_cast<int>(column_++);
        return true;
      }
      ++range_;
    }
    if (row_ == INT_MAX) return false;
    int candidate = row_ + 1;
    for (; nextEnd_ < byEnd_.size() && spans_[byEnd_[nextEnd_]].row1 < candidate; ++nextEnd_) {
      const Span &s = spans_[byEnd_[nextEnd_]];
      auto it = active_.find({s.column0, s.column1});
      if (--it->second == 0) active_.erase(it);
    }
    if (active_.empty()) {
      // Skip the rows nothing crosses.
      if (nextStart_ == spans_.size()) return false;
      candidate = std::max(candidate, spans_[nextStart_].row0);
    }
    LoadRow(candidate);
  }
}

} // namespace velloran
