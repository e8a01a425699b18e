#pragma once
// The chat window's own controls: a panel that can draw curved corners and a border, and a
// scroll box that hands its focus on.

#include <QColor>
#include <QScrollArea>
#include <QString>
#include <QWidget>
#include <functional>

namespace atendix {

// "No colour", as the colour value the panel keeps for an absent border.
constexpr unsigned kClNone = 536870911;

// The plain panel: its colour over the client area and its caption.
class TPanel : public QWidget {
  Q_OBJECT
public:
  explicit TPanel(QWidget* AParent = nullptr);
  QString Caption() const { return FCaption; }
  void SetCaption(const QString& ACaption);
  QColor Color() const { return FColor; }
  void SetColor(const QColor& AColor);
  Qt::Alignment Alignment() const { return FAlignment; }  // Qt::AlignLeft, AlignRight or AlignHCenter
  void SetAlignment(Qt::Alignment AAlignment);

protected:
  void paintEvent(QPaintEvent*) override;
  void PintarPadrao(class QPainter& APainter);
  void PintarCaption(class QPainter& APainter, bool AElidir);

private:
  QString FCaption;
  QColor FColor{0xF0, 0xF0, 0xF0};
  Qt::Alignment FAlignment = Qt::AlignHCenter;
};

class TnPanel : public TPanel {
  Q_OBJECT
public:
  using TOnPaint = std::function<void(TnPanel* ASender)>;

  explicit TnPanel(QWidget* AParent = nullptr);
  int Radius() const { return FRadius; }
  void SetRadius(int ARadius);
  // Invalid when none.
  QColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(const QColor& AColor);
  bool TemBorda() const { return FBorderColor.isValid(); }

  TOnPaint OnPaint;
  TOnPaint OnPaintRadius;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  int FRadius = 0;
  QColor FBorderColor;
};

class TnScrollBox : public QScrollArea {
  Q_OBJECT
public:
  using TOnExitControle = std::function<void(TnScrollBox* ASender, QWidget* AControle)>;

  explicit TnScrollBox(QWidget* AParent = nullptr);
  TOnExitControle OnExitControle;
  TOnExitControle OnEnterControle;

  void DoExitControle(QWidget* AControle);
  void DoEnterControle(QWidget* AControle);
  void SetarFocoPrimeiroControl();
  // Takes the focus, then hands it to the next control in tab order (backwards with Shift).
  void SetFocus();
};

}  // namespace atendix
