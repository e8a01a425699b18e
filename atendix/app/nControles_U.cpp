/*
 * Draws flat colour panels, with a border or curved corners if asked, and moves the keyboard focus
 * into a scroll area. Setters store a value and call update(), so nothing is drawn until Qt sends
 * the paint event. The plain panel's two drawing helpers are shared with the derived panel, which
 * picks a square or curved path by its radius. The scroll box only passes on enter and exit
 * notices that its callers raise.
 */
#include "atendix/app/nControles_U.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

namespace atendix {

TPanel::TPanel(QWidget* AParent) : QWidget(AParent) {}

void TPanel::SetCaption(const QString& ACaption) {
  FCaption = ACaption;
  update();
}

void TPanel::SetColor(const QColor& AColor) {
  FColor = AColor;
  update();
}

void TPanel::SetAlignment(Qt::Alignment AAlignment) {
  FAlignment = AAlignment;
  update();
}

void TPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  PintarPadrao(p);
}

void TPanel::PintarPadrao(QPainter& APainter) {
  APainter.fillRect(rect(), FColor);
  PintarCaption(APainter, false);
}

void TPanel::PintarCaption(QPainter& APainter, bool AElidir) {
  if (FCaption.isEmpty()) return;
  APainter.setFont(font());
  APainter.setPen(palette().color(QPalette::WindowText));
  APainter.setBrush(Qt::NoBrush);
  QString texto = AElidir ? QFontMetrics(font()).elidedText(FCaption, Qt::ElideRight, width()) : FCaption;
  APainter.drawText(rect(), int(FAlignment | Qt::AlignVCenter | Qt::TextSingleLine), texto);
}

TnPanel::TnPanel(QWidget* AParent) : TPanel(AParent) {}

void TnPanel::SetRadius(int ARadius) {
  FRadius = ARadius;
  update();
}

void TnPanel::SetBorderColor(const QColor& AColor) {
  FBorderColor = AColor;
  update();
}

void TnPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (FRadius <= 0) {
    PintarPadrao(p);
    if (TemBorda()) {
      p.setPen(QPen(FBorderColor, 1));
      p.setBrush(Color());
      // With a 1-pixel pen, Qt draws the right and bottom lines just outside the given rectangle:
      // a 100-pixel-wide panel needs 99 here to keep its right edge.
      p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
  } else {
    // The four corners outside the curve still belong to this widget, so they take the parent's
    // background before the shape is drawn.
    if (auto* pai = parentWidget()) {
      QColor fundo = pai->palette().color(pai->backgroundRole());
      p.fillRect(rect(), fundo);
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(TemBorda() ? FBorderColor : Color(), 1));
    p.setBrush(Color());
    // The radius is the width and height of the curved corner, as the corner's ellipse.
    p.drawRoundedRect(QRectF(rect()).adjusted(0, 0, -1, -1), FRadius / 2.0, FRadius / 2.0);
    if (OnPaintRadius) OnPaintRadius(this);
    PintarCaption(p, true);
  }
  if (OnPaint) OnPaint(this);
}

TnScrollBox::TnScrollBox(QWidget* AParent) : QScrollArea(AParent) {
  setFocusPolicy(Qt::StrongFocus);
}

void TnScrollBox::DoExitControle(QWidget* AControle) {
  if (OnExitControle) OnExitControle(this, AControle);
}

void TnScrollBox::DoEnterControle(QWidget* AControle) {
  if (OnEnterControle) OnEnterControle(this, AControle);
}

void TnScrollBox::SetarFocoPrimeiroControl() {
  QWidget* conteudo = widget();
  if (!conteudo) return;
  for (QObject* o : conteudo->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    // Looks at direct children only, in child order, which may differ from the tab order.
    if (w && w->isEnabled() && w->isVisible() && w->focusPolicy() != Qt::NoFocus) {
      w->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
}

void TnScrollBox::SetFocus() {
  setFocus(Qt::OtherFocusReason);
  if (!window() || window() == this) return;
  const bool paraTras = QApplication::keyboardModifiers() & Qt::ShiftModifier;
  QWidget* w = this;
  // The focus chain is a ring, so the walk ends back at this box when no other control qualifies.
  do {
    w = paraTras ? w->previousInFocusChain() : w->nextInFocusChain();
  } while (w != this && !(w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus) &&
                          w->window() == window()));
  // Hands on only if the box really holds the focus.
  if (w != this && QApplication::focusWidget() == this) w->setFocus(paraTras ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

}  // namespace atendix
