#pragma once
// What Atendix asks of the X server directly, through Xlib, with or without a window manager:
// top-level windows by exact title, their frames, and the picture of the screen.

#include <QImage>
#include <QRect>
#include <QString>

namespace atendix {

class TnX11 {
public:
  // The top-level window titled exactly ATitulo: from the window manager's client list and
  // "_NET_WM_NAME" when it keeps one, else from the window tree and "WM_NAME"; 0 when none.
  static unsigned long AcharJanela(const QString& ATitulo);
  static bool ExisteJanela(const QString& ATitulo) { return AcharJanela(ATitulo) != 0; }
  // The window's outer rectangle on the screen: its frame when a window manager framed it.
  static QRect Moldura(unsigned long AJanela);
  // Asks the window to close, as its close button would (WM_DELETE_WINDOW).
  static void Fechar(unsigned long AJanela);
  // The area from (0, 0) of the given size, as the screen shows it; a null image on failure.
  static QImage CapturarTela(const QSize& ATamanho);
};

}  // namespace atendix
