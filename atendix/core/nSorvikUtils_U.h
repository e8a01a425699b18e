#pragma once
// What every part of Atendix shares: its folders and small files, the action log, the default
// browser, message dialogs, and the support web application's addresses and token.

#include <atomic>
#include <functional>
#include <memory>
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

// An open-file dialog: its title, its filter text ("description|mask|..."), its default
// extension. The presenter answers the chosen path, or the empty text when cancelled.
struct TnDialogoArquivo {
  std::string Titulo;
  std::string Filtro;
  std::string ExtensaoPadrao;
};
using TnApresentadorArquivo = std::function<std::string(const TnDialogoArquivo&)>;

class TnSorvikRemoteConnection;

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

  static void DefinirApresentadorArquivo(TnApresentadorArquivo AApresentador);
  static std::string MostrarDialogoArquivo(const TnDialogoArquivo& ADialogo);
  // "Selecione um arquivo para enviar ao atendente": the chosen path, or "" when cancelled.
  static std::string PromptOpenFile(const std::vector<std::string>& AExtensoesPermitidas);

  // --- uploads ---
  // POSTs the file as the multipart part "File1" (application/octet-stream) over HTTP/1.1,
  // peer and host verified for https (ATENDIX_CA_FILE, when set, names the trusted bundle);
  // answers the reply body. Raises with "HTTP/1.1 <code> <reason>" for an error status, or the
  // transfer's own error text. ACancelado, when given, stops the transfer.
  static std::string SendPostData(const std::string& AUrl, const std::string& APath,
                                  const std::atomic<bool>* ACancelado = nullptr);
  static long long GetFileSize(const std::string& AFileName);  // -1 when unreadable
  static long long ConvertMbToBytes(long long AMb);
  static bool FileSizeGreaterThanMbSize(const std::string& AFileName, long long AMbLimit);
  static bool InArrayIgnoreCase(const std::string& AText, const std::vector<std::string>& AArray);

  // --- remote-support tools ---
  // A connector for "tight", "real" or "anydesk" (exactly); nullptr for any other word.
  static std::unique_ptr<TnSorvikRemoteConnection> CriarObjVNC(const std::string& ATipo);
  static void ConectarVNC(const std::string& ATipo, const std::string& AParameters);
  static void DesconectarVNC(const std::string& ATipo, const std::string& AParameters);
  static std::string ConectarRemoto(const std::string& ATipo, const std::string& AStringConexao,
                                    std::function<void(const std::string&)> ADoNotificacao);
  // The first candidate folder holding the executable, then the remembered one, then the one
  // the user picks (remembered when it holds the executable); "" when none.
  static std::string PegarPathPasta(std::vector<std::string> APathsPossiveis, const std::string& APathArqCache,
                                    const std::string& ANome, const std::string& AExeObrigatorio);
  // Runs the command without a shell: split at blanks, the first word taken from AWork, AWork
  // as the current folder, stdin from /dev/null; answers standard output and error together.
  // " > FILE" sends them to FILE instead (written anew) and answers "". Killed after 60 s.
  static std::string GetDosOutput(const std::string& ACommandLine, const std::string& AWork);
  static void DefinirTempoLimiteComandos(int ASegundos);  // tests
  // The value of AChave in "key=value;key=value" (keys trimmed and compared in upper case).
  static std::string GetValorParametro(const std::string& AChave, const std::string& ADic);
  // Whether a top-level window is titled exactly ATitulo (installed by the windowing side).
  static void DefinirProcuraJanela(std::function<bool(const std::string&)> AProcura);
  static bool ExisteJanela(const std::string& ATitulo);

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
