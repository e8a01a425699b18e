/*
 * Asks the X server directly, through Xlib, to find a window by title, measure its frame, request
 * its closing or copy the screen. Each public method opens its own connection and drops it on
 * return, so callers carry only window ids between calls. What does persist is the error handler
 * that Abrir installs for the whole process. Without a display the methods answer 0, an empty
 * rectangle or a null image, or do nothing.
 */
#include "atendix/app/nX11_U.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <vector>

namespace atendix {

namespace {

// unique_ptr skips its deleter for a null pointer, so a failed open never reaches XCloseDisplay.
struct TFecharDisplay {
  void operator()(Display* d) const { XCloseDisplay(d); }
};
using TDisplay = std::unique_ptr<Display, TFecharDisplay>;

// Xlib reports errors through a process-wide handler; a window that vanishes between two
// calls is not a reason to end the program.
int IgnorarErro(Display*, XErrorEvent*) { return 0; }

TDisplay Abrir() {
  XSetErrorHandler(&IgnorarErro);
  return TDisplay(XOpenDisplay(nullptr));
}

std::vector<Window> ListaDeJanelas(Display* ADisplay, Window ARaiz) {
  std::vector<Window> v;
  // With True the atom is only looked up, not created; None means nobody on this server has used
  // the name.
  Atom lista = XInternAtom(ADisplay, "_NET_CLIENT_LIST", True);
  if (lista == None) return v;
  Atom tipo;
  int formato;
  unsigned long n = 0, resto = 0;
  unsigned char* dados = nullptr;
  if (XGetWindowProperty(ADisplay, ARaiz, lista, 0, 1 << 16, False, XA_WINDOW, &tipo, &formato, &n, &resto,
                         &dados) == Success &&
      dados && formato == 32) {
    // Xlib delivers format 32 items as C longs, 8 bytes each on 64-bit Linux, so reading them as
    // 32-bit integers would split the ids.
    auto* w = reinterpret_cast<unsigned long*>(dados);
    v.assign(w, w + n);
  }
  if (dados) XFree(dados);
  return v;
}

// Answers a null string unless the property really has the UTF-8 type; n then counts bytes.
QString NomeNet(Display* ADisplay, Window AJanela) {
  Atom nome = XInternAtom(ADisplay, "_NET_WM_NAME", False), utf8 = XInternAtom(ADisplay, "UTF8_STRING", False);
  Atom tipo;
  int formato;
  unsigned long n = 0, resto = 0;
  unsigned char* dados = nullptr;
  QString texto;
  bool achou = XGetWindowProperty(ADisplay, AJanela, nome, 0, 1 << 16, False, utf8, &tipo, &formato, &n, &resto,
                                  &dados) == Success &&
               dados && tipo == utf8;
  if (achou) texto = QString::fromUtf8(reinterpret_cast<const char*>(dados), static_cast<int>(n));
  if (dados) XFree(dados);
  return achou ? texto : QString();
}

QString NomeWm(Display* ADisplay, Window AJanela) {
  XTextProperty prop{};
  if (!XGetWMName(ADisplay, AJanela, &prop) || !prop.value) return QString();
  QString texto;
  char** lista = nullptr;
  int n = 0;
  // A positive result counts characters that could not be converted, and the list is still usable;
  // only negative values are failures.
  if (Xutf8TextPropertyToTextList(ADisplay, &prop, &lista, &n) >= Success && lista && n > 0)
    texto = QString::fromUtf8(lista[0]);
  if (lista) XFreeStringList(lista);
  XFree(prop.value);
  return texto;
}

// Without a window manager the top-level windows are the root's children; with one that keeps
// no client list they lie one level further down, inside their frames.
Window ProcurarNaArvore(Display* ADisplay, Window AJanela, const QString& ATitulo, int AProfundidade) {
  Window raiz, pai, *filhos = nullptr;
  unsigned n = 0;
  if (!XQueryTree(ADisplay, AJanela, &raiz, &pai, &filhos, &n)) return 0;
  Window achada = 0;
  // This whole level is compared before going deeper, so the shallowest match wins. A starting
  // depth of 2 covers the children and grandchildren of the root.
  for (unsigned i = 0; i < n && !achada; ++i)
    if (NomeWm(ADisplay, filhos[i]) == ATitulo) achada = filhos[i];
  for (unsigned i = 0; i < n && !achada && AProfundidade > 1; ++i)
    achada = ProcurarNaArvore(ADisplay, filhos[i], ATitulo, AProfundidade - 1);
  if (filhos) XFree(filhos);
  return achada;
}

}  // namespace

unsigned long TnX11::AcharJanela(const QString& ATitulo) {
  // Windows without a name read as an empty string, so an empty title would match the first of
  // them.
  if (ATitulo.isEmpty()) return 0;
  TDisplay d = Abrir();
  if (!d) return 0;
  Window raiz = DefaultRootWindow(d.get());
  std::vector<Window> clientes = ListaDeJanelas(d.get(), raiz);
  for (Window w : clientes)
    if (NomeNet(d.get(), w) == ATitulo) return w;
  // A non-empty client list is taken as complete, so a title missing from it ends the search
  // without walking the tree.
  if (!clientes.empty()) return 0;
  return ProcurarNaArvore(d.get(), raiz, ATitulo, 2);
}

QRect TnX11::Moldura(unsigned long AJanela) {
  TDisplay d = Abrir();
  if (!d || !AJanela) return QRect();
  // The ancestor just below the root is the frame (or the window itself when unframed).
  Window w = AJanela;
  for (;;) {
    Window raiz, pai, *filhos = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d.get(), w, &raiz, &pai, &filhos, &n)) return QRect();
    if (filhos) XFree(filhos);
    // The parent is 0 only when the id given was the root itself.
    if (pai == raiz || pai == 0) break;
    w = pai;
  }
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d.get(), w, &a)) return QRect();
  // X leaves the border out of width and height: 300 wide with a border of 2 gives 304. The
  // position is relative to the root, since the climb stopped just below it.
  return QRect(a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width);
}

// Sends a polite close request, which the owning program may answer in its own way, for example by
// asking the user first.
void TnX11::Fechar(unsigned long AJanela) {
  TDisplay d = Abrir();
  if (!d || !AJanela) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = AJanela;
  e.xclient.message_type = XInternAtom(d.get(), "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d.get(), "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  XSendEvent(d.get(), AJanela, False, NoEventMask, &e);
  XFlush(d.get());
}

QImage TnX11::CapturarTela(const QSize& ATamanho) {
  TDisplay d = Abrir();
  if (!d || ATamanho.isEmpty()) return QImage();
  Window raiz = DefaultRootWindow(d.get());
  XWindowAttributes a{};
  XGetWindowAttributes(d.get(), raiz, &a);
  // XGetImage fails for an area beyond the root, so the result may be smaller than asked:
  // 2000x1000 on a 1920x1080 screen gives 1920x1000.
  const int w = std::min(ATamanho.width(), a.width), h = std::min(ATamanho.height(), a.height);
  XImage* x = XGetImage(d.get(), raiz, 0, 0, w, h, AllPlanes, ZPixmap);
  if (!x) return QImage();
  QImage img(w, h, QImage::Format_RGB32);
  // Counts the zero bits below a channel's mask: 0xF800 gives 11, and the mask shifted down
  // becomes 31.
  auto deslocamento = [](unsigned long AMascara) {
    int s = 0;
    while (AMascara && !(AMascara & 1)) {
      AMascara >>= 1;
      ++s;
    }
    return s;
  };
  // Stretches a channel to 0..255 whatever its depth: 16 out of 31 becomes 16 * 255 / 31 = 131. An
  // empty mask gives 0 instead of a division by zero.
  auto escala = [](unsigned long AValor, unsigned long AMaximo) {
    return AMaximo ? static_cast<int>(AValor * 255 / AMaximo) : 0;
  };
  const int sr = deslocamento(x->red_mask), sg = deslocamento(x->green_mask), sb = deslocamento(x->blue_mask);
  const unsigned long mr = x->red_mask >> sr, mg = x->green_mask >> sg, mb = x->blue_mask >> sb;
  for (int yy = 0; yy < h; ++yy) {
    auto* linha = reinterpret_cast<QRgb*>(img.scanLine(yy));
    for (int xx = 0; xx < w; ++xx) {
      unsigned long p = XGetPixel(x, xx, yy);
      linha[xx] = qRgb(escala((p >> sr) & mr, mr), escala((p >> sg) & mg, mg), escala((p >> sb) & mb, mb));
    }
  }
  XDestroyImage(x);
  return img;
}

}  // namespace atendix
