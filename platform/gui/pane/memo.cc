#include "platform/gui/pane/memo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <climits>

#include "platform/core/line_store.h"
#include "platform/core/listing_format.h"
#include "platform/gui/accessible_events.h"
#include "platform/gui/pane/memo_accessible.h"
#include "platform/gui/pane/memo_text.h"
#include "platform/gui/pane/memo_view.h"

namespace tamberlo {

namespace {

constexpr int kMargin = 2;  // space between the frame and the text, as an edit leaves
constexpr qint64 kFrameMs = 16;

}  // namespace

int ColumnAtX(const QFontMetrics& metrics, const QString& text, int x) {
  // Prefix widths grow with the column, so a binary search finds the last
  // column that starts at or left of x.
  int low = 0, high = static_cast<int>(text.size());
  while (low < high) {
    int mid = (low + high + 1) / 2;
    if (XOfColumn(metrics, text, mid) <= x) low = mid;
    else high = mid - 1;
  }
  int column = low;
  if (column < text.size() &&
      x - XOfColumn(metrics, text, column) > XOfColumn(metrics, text, column + 1) - x)
    ++column;
  if (column > 0 && column < text.size() && text[column].isLowSurrogate()) --column;
  return column;
}

TMemo::TMemo(QWidget* parent)
    : QAbstractScrollArea(parent), lines_(std::make_unique<LineStore>()), view_(std::make_unique<View>()) {
  InstallMemoAccessible();
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFocusPolicy(Qt::StrongFocus);
  // An edit's window colour, whatever the form around it uses.
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  viewport()->setCursor(Qt::IBeamCursor);
  setAccessibleName(QStringLiteral("Содержимое папки"));
  Refresh();
}

TMemo::~TMemo() = default;

void TMemo::Add(std::string_view line) {
  lines_->Add(line);
  // A screen reader hears of the lines once the whole batch is in.
  if (!AccessibilityListening())
    view_->announced_rows = lines_->Count();
  else if (!view_->announce.isActive())
    view_->announce.start(0, this);
  if (!view_->refresh_queued) {
    // Scroll bars and a repaint once a frame at most: a scan adds lines far
    // faster than anyone can watch them, and each range change repaints.
    view_->refresh_queued = true;
    const qint64 since = view_->since_refresh.isValid() ? view_->since_refresh.elapsed() : kFrameMs;
    view_->refresh.start(static_cast<int>(std::max<qint64>(0, kFrameMs - since)), this);
  }
}

void TMemo::Clear() {
  MemoAnnounce::Removing(*this);
  lines_->Clear();
  View& view = *view_;
  view.offsets.Clear();
  view.caret = view.anchor = Pos{};
  view.wanted_x = -1;
  view.content_width = 0;
  view.measured_longest = View::kNone;
  view.shown_rows = 0;
  RestartBlink();
  Refresh();
  viewport()->update();
}

std::size_t TMemo::Count() const { return lines_->Count(); }
std::string TMemo::Line(std::size_t index) const { return lines_->Line(index); }
std::string TMemo::Text() const { return lines_->Text(); }

std::size_t TMemo::Rows() const { return lines_->Count() + 1; }

QString TMemo::RowText(std::size_t row) const {
  return row < lines_->Count() ? tamberlo::ShownText(lines_->View(row)) : QString();
}

int TMemo::LineHeight() const { return std::max(1, fontMetrics().lineSpacing()); }
int TMemo::VisibleRows() const { return std::max(1, viewport()->height() / LineHeight()); }
int TMemo::TextLeft() const { return kMargin - horizontalScrollBar()->value(); }

void TMemo::Refresh() {
  view_->refresh_queued = false;
  view_->refresh.stop();
  view_->since_refresh.start();
  // Only the line with the most bytes is measured as lines arrive; a wider one
  // with fewer bytes widens the range once it has been drawn.
  if (lines_->Count() > 0 && view_->measured_longest != lines_->LongestLine()) {
    view_->measured_longest = lines_->LongestLine();
    WidenTo(fontMetrics().horizontalAdvance(RowText(view_->measured_longest)));
  }
  const int visible = VisibleRows();
  const std::size_t rows = Rows();
  QScrollBar* vertical = verticalScrollBar();
  vertical->setSingleStep(1);
  vertical->setPageStep(visible);
  vertical->setRange(0, static_cast<int>(std::min<std::size_t>(
                            rows > static_cast<std::size_t>(visible) ? rows - visible : 0, INT_MAX)));
  WidenTo(view_->content_width);
  const std::size_t last_visible = static_cast<std::size_t>(vertical->value()) + visible;
  if (view_->shown_rows <= last_visible) viewport()->update();
  view_->shown_rows = rows;
}

void TMemo::WidenTo(int text_width) {
  view_->content_width = std::max(view_->content_width, text_width);
  QScrollBar* horizontal = horizontalScrollBar();
  const int page = std::max(1, viewport()->width());
  horizontal->setSingleStep(std::max(1, fontMetrics().averageCharWidth()));
  horizontal->setPageStep(page);
  // Room for the caret after the widest line's last character.
  horizontal->setRange(0, std::max(0, view_->content_width + 2 * kMargin + 1 - page));
}

void TMemo::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QFontMetrics metrics = fontMetrics();
  const QPalette& colours = palette();
  const int height = LineHeight();
  const int left = TextLeft();
  const std::size_t first = static_cast<std::size_t>(verticalScrollBar()->value());
  const std::size_t begin = first + std::max(0, event->rect().top() / height);
  const std::size_t end = std::min(Rows(), first + event->rect().bottom() / height + 1);
  const Pos from = view_->SelStart(), to = view_->SelEnd();
  const bool caret = hasFocus() && view_->caret_shown;
  int widest = 0;
  for (std::size_t row = begin; row < end; ++row) {
    const int top = static_cast<int>(row - first) * height;
    const QString text = RowText(row);
    const int width = metrics.horizontalAdvance(text);
    widest = std::max(widest, width);
    painter.setPen(colours.color(QPalette::Text));
    painter.drawText(left, top + metrics.ascent(), text);
    if (from != to && row >= from.line && row <= to.line) {
      const int x0 = row == from.line ? XOfColumn(metrics, text, from.column) : 0;
      // A selected line break shows as a space's width of highlight.
      const int x1 = row == to.line ? XOfColumn(metrics, text, to.column)
                                    : width + metrics.horizontalAdvance(QLatin1Char(' '));
      const QRect selected(left + x0, top, x1 - x0, height);
      painter.fillRect(selected, colours.brush(QPalette::Highlight));
      painter.save();
      painter.setClipRect(selected);
      painter.setPen(colours.color(QPalette::HighlightedText));
      painter.drawText(left, top + metrics.ascent(), text);
      painter.restore();
    }
    if (caret && row == view_->caret.line)
      painter.fillRect(left + XOfColumn(metrics, text, view_->caret.column), top, 1, height,
                       colours.color(QPalette::Text));
  }
  if (widest > view_->content_width) WidenTo(widest);
}

void TMemo::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  Refresh();
}

void TMemo::scrollContentsBy(int, int) { viewport()->update(); }

void TMemo::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    view_->content_width = 0;
    view_->measured_longest = View::kNone;
    Refresh();
    viewport()->update();
  }
}

void TMemo::SelectAll() {
  const Pos old_caret = view_->caret, old_anchor = view_->anchor;
  view_->anchor = Pos{};
  view_->caret = Pos{lines_->Count(), 0};
  viewport()->update();
  MemoAnnounce::CaretMoved(*this, old_caret, old_anchor);
}

std::string TMemo::SelectedText() const {
  const Pos from = view_->SelStart(), to = view_->SelEnd();
  if (from == Pos{} && to == Pos{lines_->Count(), 0}) return lines_->Text();
  std::string text;
  for (std::size_t row = from.line; row <= to.line && from != to; ++row) {
    const std::string_view bytes = row < lines_->Count() ? lines_->View(row) : std::string_view();
    const std::size_t begin = row == from.line ? ByteOffsetOfColumn(bytes, from.column) : 0;
    // A selection that reaches the end of its last line takes the line's
    // trailing hidden bytes too (all of the separator's).
    const bool to_end = row != to.line || to.column >= RowText(row).size();
    const std::size_t end = to_end ? bytes.size() : ByteOffsetOfColumn(bytes, to.column);
    text.append(bytes.substr(begin, end - begin));
    if (row != to.line) text.append(kListingLineEnd);
  }
  return text;
}

void TMemo::CopyToClipboard() {
  const std::string selected = SelectedText();
  if (selected.empty()) return;
  const QByteArray bytes(selected.data(), static_cast<qsizetype>(selected.size()));
  auto* data = new QMimeData;
  data->setText(QString::fromUtf8(bytes));
  // The stored bytes as they are, for a reader that takes raw UTF-8: a name in
  // another encoding survives here where the decoded text has U+FFFD.
  data->setData(QStringLiteral("text/plain;charset=utf-8"), bytes);
  QGuiApplication::clipboard()->setMimeData(data);
}

}  // namespace tamberlo
