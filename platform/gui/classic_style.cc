#include "platform/gui/classic_style.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QPainter>
#include <QProxyStyle>
#include <QRegion>
#include <QStyleOptionGroupBox>
#include <qdrawutil.h>

namespace tamberlo {

namespace {

// A small style over the application's: group-box captions on the frame
// line, and check boxes and radio buttons with the classic indicator, a
// 13-pixel box close to its caption. The captions' fixed rectangles leave
// no more room than that; the style's own indicator and gap take some 20
// pixels.
class ClassicStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    switch (metric) {
      case PM_IndicatorWidth:
      case PM_IndicatorHeight:
      case PM_ExclusiveIndicatorWidth:
      case PM_ExclusiveIndicatorHeight:
        return kIndicatorSize;
      case PM_CheckBoxLabelSpacing:
      case PM_RadioButtonLabelSpacing:
        return kIndicatorGap;
      default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
  }

  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                       SubControl part, const QWidget* widget) const override {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || !box || box->text.isEmpty())
      return QProxyStyle::subControlRect(control, option, part, widget);
    const QFontMetrics& metrics = box->fontMetrics;
    if (part == SC_GroupBoxLabel)
      return QRect(kCaptionLeft, 0, metrics.horizontalAdvance(box->text) + kCaptionGap,
                   metrics.height());
    if (part == SC_GroupBoxFrame) return box->rect.adjusted(0, metrics.height() / 2, 0, 0);
    return QProxyStyle::subControlRect(control, option, part, widget);
  }

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget) const override {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || !box || box->text.isEmpty()) {
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      return;
    }
    // An etched frame with a gap for the caption, then the caption in the gap.
    // The frame is drawn here: some styles put their own margin above it.
    const QRect caption = subControlRect(control, option, SC_GroupBoxLabel, widget);
    painter->save();
    painter->setClipRegion(QRegion(box->rect).subtracted(caption.adjusted(-kCaptionGap, 0, 0, 0)));
    qDrawShadeRect(painter, subControlRect(control, option, SC_GroupBoxFrame, widget), box->palette,
                   /*sunken=*/true);
    painter->restore();
    QStyleOptionGroupBox label(*box);
    label.subControls = SC_GroupBoxLabel;
    QProxyStyle::drawComplexControl(control, &label, painter, widget);
  }

 private:
  static constexpr int kCaptionLeft = 8;
  static constexpr int kCaptionGap = 2;
  static constexpr int kIndicatorSize = 13;
  static constexpr int kIndicatorGap = 2;
};

QStyle* TheClassicStyle() {
  // One style for every control that needs it; it goes with the application.
  static QStyle* const style = [] {
    auto* proxy = new ClassicStyle;
    proxy->setParent(qApp);
    return proxy;
  }();
  return style;
}

}  // namespace

void CaptionOnFrame(QGroupBox* box) { box->setStyle(TheClassicStyle()); }

void ClassicIndicator(QAbstractButton* button) { button->setStyle(TheClassicStyle()); }

}  // namespace tamberlo
