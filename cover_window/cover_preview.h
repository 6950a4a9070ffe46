// TCoverPreview: one sheet of a laid-out cover, drawn at the paper's own
// proportions as large as the widget allows. A screen reader reads it as a
// picture described "Лист N из M".
#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

#include "cover_layout/cover_layout.h"

namespace tamberlo {

class TCoverPreview : public QWidget {
  Q_OBJECT
 public:
  explicit TCoverPreview(QWidget* parent);

  /// Shows layout from its first sheet on, or the sheet shown before when
  /// the new layout still has it.
  void SetLayout(std::shared_ptr<const cover::CoverLayout> layout);
  const cover::CoverLayout* Layout() const { return layout_.get(); }
  int SheetCount() const;
  int Sheet() const { return sheet_; }  ///< 0-based
  void SetSheet(int sheet);
  /// Where the paper is drawn within the widget.
  QRect PaperRect() const;
  /// "Лист N из M".
  QString SheetText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Describe();

  std::shared_ptr<const cover::CoverLayout> layout_;
  int sheet_ = 0;
  /// The sheet as last drawn, kept while layout, sheet and size stay.
  QImage image_;
  const cover::CoverLayout* image_layout_ = nullptr;
  int image_sheet_ = -1;
};

}  // namespace tamberlo
