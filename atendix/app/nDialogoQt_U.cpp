/*
 * Shows the program's message and open-file dialogs with Qt and returns their answers as the
 * core's result codes or a path. Instalar registers one function for each kind with TnSorvikUtils.
 * When the test variables are set, both share one responder, which logs the dialog and takes the
 * next answer from a single list. A message box is still built and run then, with its button
 * pressed by a timer, while a file dialog is answered without opening one.
 */
#include "atendix/app/nDialogoQt_U.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <map>

#include "atendix/core/nSorvikUtils_U.h"

namespace atendix {

namespace {

QMessageBox::Icon Icone(TMsgDlgType ATipo) {
  switch (ATipo) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtInformation: return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
  }
}

const char* NomeTipo(TMsgDlgType ATipo) {
  switch (ATipo) {
    case TMsgDlgType::mtWarning: return "aviso";
    case TMsgDlgType::mtError: return "erro";
    case TMsgDlgType::mtInformation: return "informacao";
    case TMsgDlgType::mtConfirmation: return "confirmacao";
    default: return "mensagem";
  }
}

// Qt places buttons by role and uses the role to find the one that Escape presses, so the refusing
// buttons must keep RejectRole or NoRole. Responder relies on the same two roles.
QMessageBox::ButtonRole Papel(TMsgDlgBtn ABotao) {
  switch (ABotao) {
    case mbYes: case mbYesToAll: case mbAll: return QMessageBox::YesRole;
    case mbNo: case mbNoToAll: return QMessageBox::NoRole;
    case mbOK: return QMessageBox::AcceptRole;
    case mbCancel: case mbAbort: case mbClose: return QMessageBox::RejectRole;
    case mbHelp: return QMessageBox::HelpRole;
    default: return QMessageBox::ActionRole;
  }
}

QString Escapar(QString s) {
  // The backslash goes first: done later, it would double the backslashes that the other
  // replacements add. A line break ends up as the two characters \n, which keeps a dialog on one
  // line of the log.
  return s.replace('\\', "\\\\").replace('\n', "\\n").replace('\t', "\\t").replace('\r', "\\r");
}

// The test responder's state: where dialogs are written down and the answers still to give.
struct TnRespondedor {
  QString Arquivo;
  QStringList Respostas;
  QString Capturas;
  int Numero = 0;
};

// The environment is read once, on the first call, and later changes to it have no effect. Null
// means normal use, which callers test before they touch the answers. The object lives until the
// process ends.
TnRespondedor* Respondedor() {
  static TnRespondedor* r = []() -> TnRespondedor* {
    QString arquivo = qEnvironmentVariable("ATENDIX_TESTE_DIALOGOS");
    if (arquivo.isEmpty()) return nullptr;
    auto* novo = new TnRespondedor;
    novo->Arquivo = arquivo;
    QString respostas = qEnvironmentVariable("ATENDIX_TESTE_RESPOSTAS");
    if (!respostas.isEmpty()) novo->Respostas = respostas.split('|');
    novo->Capturas = qEnvironmentVariable("ATENDIX_TESTE_CAPTURAS");
    return novo;
  }();
  return r;
}

// Runs inside the box's own event loop and needs a responder that is not null.
void Responder(QMessageBox* ABox, const TnDialogo& ADialogo, const std::map<QAbstractButton*, int>& ABotoes) {
  TnRespondedor* r = Respondedor();
  QAbstractButton* alvo = nullptr;
  // One answer is used up per dialog, even if it matches no caption, so the list stays in step
  // with the dialogs.
  QString resposta = r->Respostas.isEmpty() ? QString() : r->Respostas.takeFirst();
  QStringList textos;
  for (const auto& b : ABox->buttons()) {
    if (!ABotoes.count(b)) continue;
    textos << b->text();
    if (!resposta.isEmpty() && b->text() == resposta) alvo = b;
  }
  if (!alvo) {
    // What the escape key would press: a refusing button, or the only one.
    for (const auto& b : ABox->buttons()) {
      // The !alvo test keeps the first refusing button in the order Qt returns them.
      auto papel = ABox->buttonRole(b);
      if (!alvo && (papel == QMessageBox::RejectRole || papel == QMessageBox::NoRole)) alvo = b;
    }
    if (!alvo && ABox->buttons().size() == 1) alvo = ABox->buttons().first();
  }
  QFile f(r->Arquivo);
  if (f.open(QIODevice::Append | QIODevice::Text)) {
    // Five fields split by tabs: kind, title, text, captions joined with "|", and the caption
    // about to be pressed, left empty if there is none. It is written before the click, because
    // the click ends the dialog.
    QString linha = QStringList{NomeTipo(ADialogo.Tipo), Escapar(ABox->windowTitle()), Escapar(ABox->text()),
                                textos.join('|'), alvo ? alvo->text() : QString()}
                        .join('\t');
    f.write(linha.toUtf8() + "\n");
  }
  if (!r->Capturas.isEmpty()) {
    QDir().mkpath(r->Capturas);
    // The counter rises before use, so the first picture is dialogo-1.png.
    ABox->grab().save(r->Capturas + QString("/dialogo-%1.png").arg(++r->Numero));
  }
  if (alvo)
    alvo->click();
  else
    ABox->reject();
}

// Blocks until the box closes and returns the mr code of the pressed button. Textos is read with
// the index of Botoes, so it needs at least as many entries. The first button becomes the default
// one.
int Apresentar(const TnDialogo& ADialogo) {
  QMessageBox box;
  box.setIcon(Icone(ADialogo.Tipo));
  box.setWindowTitle(QString::fromStdString(ADialogo.Titulo));
  box.setText(QString::fromStdString(ADialogo.Mensagem));
  std::map<QAbstractButton*, int> botoes;
  for (size_t i = 0; i < ADialogo.Botoes.size(); ++i) {
    QPushButton* b = box.addButton(QString::fromStdString(ADialogo.Textos[i]), Papel(ADialogo.Botoes[i]));
    botoes[b] = ResultadoDoBotao(ADialogo.Botoes[i]);
    if (i == 0) box.setDefaultButton(b);
  }
  // A zero delay fires once exec() runs its loop, when the box is already showing. The references
  // captured stay valid because exec() does not return before the box closes.
  if (Respondedor()) QTimer::singleShot(0, &box, [&] { Responder(&box, ADialogo, botoes); });
  box.exec();
  auto it = botoes.find(box.clickedButton());
  if (it != botoes.end()) return it->second;
  // Closed without a button: as the escape button would have answered.
  for (auto t : ADialogo.Botoes)
    if (t == mbCancel) return mrCancel;
  // Cancel wins over No whatever their order in the list. With {mbYes, mbNo} the result is mrNo,
  // and with neither button present it is mrCancel.
  for (auto t : ADialogo.Botoes)
    if (t == mbNo) return mrNo;
  return mrCancel;
}

// "description|mask|description|mask" as the Qt dialog reads filters; a lone item is both.
QString FiltroQt(const std::string& AFiltro) {
  // For example, "Imagens|*.png;*.jpg" becomes "Imagens (*.png *.jpg)", and the lone item ".txt"
  // becomes ".txt (*.txt)". The asterisk is added only at the start of a mask, so later ones after
  // a ";" must bring their own.
  QStringList partes = QString::fromStdString(AFiltro).split('|');
  QStringList filtros;
  for (int i = 0; i < partes.size(); i += 2) {
    QString desc = partes[i], mascara = i + 1 < partes.size() ? partes[i + 1] : partes[i];
    if (mascara.startsWith('.')) mascara.prepend('*');
    filtros << desc + " (" + QString(mascara).replace(';', ' ') + ")";
  }
  return filtros.join(";;");
}

// An empty result means that the user cancelled.
std::string ApresentarArquivo(const TnDialogoArquivo& ADialogo) {
  if (TnRespondedor* r = Respondedor()) {
    // The next answer is the chosen path; an empty one, or none left, cancels.
    QString resposta = r->Respostas.isEmpty() ? QString() : r->Respostas.takeFirst();
    QFile f(r->Arquivo);
    if (f.open(QIODevice::Append | QIODevice::Text)) {
      QString linha = QStringList{"arquivo", Escapar(QString::fromStdString(ADialogo.Titulo)),
                                  Escapar(QString::fromStdString(ADialogo.Filtro)),
                                  QString::fromStdString(ADialogo.ExtensaoPadrao), resposta}
                          .join('\t');
      f.write(linha.toUtf8() + "\n");
    }
    return resposta.toStdString();
  }
  return QFileDialog::getOpenFileName(nullptr, QString::fromStdString(ADialogo.Titulo), QString(),
                                      FiltroQt(ADialogo.Filtro))
      .toStdString();
}

}  // namespace

void TnDialogoQt::Instalar() {
  TnSorvikUtils::DefinirApresentador(&Apresentar);
  TnSorvikUtils::DefinirApresentadorArquivo(&ApresentarArquivo);
}

}  // namespace atendix
