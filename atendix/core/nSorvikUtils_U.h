#pragma once
// What every part of Atendix shares: its folders and small files, the action log, the default
// browser, message dialogs, and the support web application's addresses and token.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace atendix {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Button kinds, in the order a dialog shows them.
enum TMsgDlgBtn {
  mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose
};
using TMsgDlgButtons = std::vector<TMsgDlgBtn>;

// Results of a dialog: the code of the pressed button.
enum TModalResult {
  mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
  mrClose = 8, mrHelp = 9, mrAll = 12, mrNoToAll = 13, mrYesToAll = 14
};
TModalResult ResultadoDoBotao(TMsgDlgBtn ABotao);

// A dialog as the presenter shows it: buttons in display order with their final captions.
struct TnDialogo {
  std::string Mensagem;
  TMsgDlgType Tipo = TMsgDlgType::mtInformation;
  TMsgDlgButtons Botoes;
  std::vector<std::string> Textos;
  std::string Titulo;
};
// Shows the dialog modally and answers the pressed button's result.
using TnApresentadorDialogo = std::function<int(const TnDialogo&)>;

class TnSorvikUtils {
public:
  // --- folders and files ---
  // The executable's folder, or $XDG_DATA_HOME/atendix when that cannot be written; ends with "/".
  static std::string PegarDirPrograma();
  static void DefinirDirProgramaParaTestes(const std::string& ADir);
  static std::string PegarDirTemp();         // "temp"
  static std::string PegarCriarPastaTemp();  // program folder + "temp/", created when missing
  // Creates each level of ADir ("\" or "/" separated, blank parts skipped) under the program
  // folder and answers the folder, ending with "/".
  static std::string PegarCriarDiretorio(const std::string& ADir);
  // Replaces the file's text, or adds AConteudo as its new last line; a line break ends the file.
  static void GravarArquivo(const std::string& AConteudo, const std::string& APath, bool AAppend);
  // The file's lines, each followed by a line break.
  static std::string PegarConteudoArquivo(const std::string& ANomeArquivo);
  // Deletes the folder and everything in it; failures are not reported.
  static void DeleteFolder(const std::string& AFolderName);

  // --- log (only while the marker file "logar_sorvik" is in the program folder) ---
  static std::string PegarArquivoLog();  // program folder + "temp/sorvikLog.txt"
  static void LogarAcoesSorvik(const std::string& AMsg);

  // --- default browser ---
  // Hands an http or https address to xdg-open (first on the PATH), without a shell.
  static void AbrirUrlNoBrowser(const std::string& AUrl);

  // --- dialogs ---
  static void DefinirApresentador(TnApresentadorDialogo AApresentador);
  // ACaptions replace the buttons' texts in display order; buttons past the list keep theirs.
  static int MyMessageDlg(const std::string& AMsg, TMsgDlgType ADlgType, const TMsgDlgButtons& AButtons,
                          const std::vector<std::string>& ACaptions, const std::string& ADlgCaption);
  // A plain message with an OK button, titled with the program's name.
  static void ShowMessage(const std::string& AMsg);

  // --- text ---
  static std::vector<std::string> StrToStrArray(const std::string& AStr, char ASep);
  static std::string PadronizarString(const std::string& AText);

  // --- addresses and token ---
  static std::string AjustarUrlHttp(const std::string& AUrl);
  // The upload service's base: the "Url" parameter, "https://" when it has no scheme.
  static std::string GetUrlRoot();
  static std::string MontarUrlChat(bool AEhBrevant);
  static std::string ResolverToken();
  static std::string ValidarMontarUrlSorvikServico(const std::string& AServico);
  static std::string SorvikEncode(const std::string& AText);
  // The address with the value of every "token" query field hidden, for the log.
  static std::string MascararToken(const std::string& AUrl);
  // An http or https address with a host and, when given, a port from 1 to 65535.
  static bool EhEnderecoWeb(const std::string& AUrl);
  // The inline waiting page that refreshes at once to AUrl followed by "/".
  static std::string MontarUrlPaginaAguarde(const std::string& AUrl);

  // Today's date for the token; tests fix it.
  static void DefinirDataParaTestes(std::optional<std::string> ADataDDMMYYYY);
  static std::string DataHoje();  // "dd/mm/yyyy"
};

}  // namespace atendix
