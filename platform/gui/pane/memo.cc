#include "platform/gui/pane/memo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <climits>

#include "platform/gui/accessible_events.h"
#include "platform/gui/pane/memo_accessible.h"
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
    : QAbstractScrollArea(parent), model_(std::make_unique<MemoModel>()), view_(std::make_unique<View>()) {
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

void TMemo::Add(std::string_view line, LineKind kind) {
  model_->Add(line, kind);
  // A screen reader hears of the lines once the whole batch is in.
  if (!AccessibilityListening())
    view_->announced_rows = model_->Count();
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
  View& view = *view_;
  view.announce.stop();
  MemoAnnounce::Removing(*this, std::min(view.announced_rows, model_->Count()));
  view.announced_rows = 0;
  model_->Clear();
  view.wanted_x = -1;
  view.content_width = 0;
  view.measured_longest = View::kNone;
  view.shown_rows = 0;
  RestartBlink();
  Refresh();
  viewport()->update();
}

std::size_t TMemo::Count() const { return model_->Count(); }
std::string TMemo::Line(std::size_t index) const { return model_->Line(index); }
LineKind TMemo::Kind(std::size_t index) const { return model_->Kind(index); }
std::string TMemo::Text() const { return model_->Text(); }

int TMemo::LineHeight() const { return std::max(1, fontMetrics().lineSpacing()); }
int TMemo::VisibleRows() const { return std::max(1, viewport()->height() / LineHeight()); }
int TMemo::TextLeft() const { return kMargin - horizontalScrollBar()->value(); }

void TMemo::Refresh() {
  view_->refresh_queued = false;
  view_->refresh.stop();
  view_->since_refresh.start();
  // Only the line with the most bytes is measured as lines arrive; a wider one
  // with fewer bytes widens the range once it has been drawn.
  if (model_->Count() > 0 && view_->measured_longest != model_->LongestLine()) {
    view_->measured_longest = model_->LongestLine();
    WidenTo(fontMetrics().horizontalAdvance(model_->RowText(view_->measured_longest)));
  }
  const int visible = VisibleRows();
  const std::size_t rows = model_->Rows();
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
  const std::size_t end = std::min(model_->Rows(), first + event->rect().bottom() / height + 1);
  const MemoPos from = model_->SelStart(), to = model_->SelEnd();
  const bool caret = hasFocus() && view_->caret_shown;
  int widest = 0;
  for (std::size_t row = begin; row < end; ++row) {
    const int top = static_cast<int>(row - first) * height;
    const QString text = model_->RowText(row);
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
    if (caret && row == model_->Caret().line)
      painter.fillRect(left + XOfColumn(metrics, text, model_->Caret().column), top, 1, height,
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
  const MemoPos old_caret = model_->Caret(), old_anchor = model_->Anchor();
  model_->SelectAll();
  viewport()->update();
  MemoAnnounce::CaretMoved(*this, old_caret, old_anchor);
}

std::string TMemo::SelectedText() const { return model_->SelectedText(); }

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
