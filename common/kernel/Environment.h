#pragma once
// The working context and the host's environment: external variables, host predicates,
// configuration, the logged user, folders and product name.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/kernel/KernelText.h"

namespace fw {

// External variables: a process-wide name=value store; names compare without regard to case.
// Writing "" removes the variable; " " keeps a blank. An unset variable reads "".
std::string ExternalVar(std::string_view AName);
std::string PegarValorExternalVar(std::string_view AName);
void SetExternalVar(std::string_view AName, std::string_view AValue);
bool ExisteExternalVar(std::string_view AName);
std::vector<std::pair<std::string, std::string>> ListarExternalVars();
void LimparExternalVars();

// Host kind and modes, set by the host from its options.
enum class TnModoHost { Desktop, Web, Http };
void SetModoHost(TnModoHost AModo);
TnModoHost ModoHost();
bool EhCloud();      // web front-end
bool EhHttpExe();    // HTTP-server host
bool EhHttp();       // a dataset form of the HTTP host: here, the HTTP host
bool EhWebOrHttp();  // either
void SetUsoInterno(bool A);
bool EhUsoInterno();
void SetModoTeste(bool A);
bool ModoTeste();
// Internal-use mode: EhUsoInterno and not ModoTeste.
bool EhModoUsoInterno();
// Unattended runs.
void SetExecucaoAutomatica(bool A);
bool EhExecucaoAutomatica();
bool ModoAuto();
void SetExecutorJobs(bool A);
bool EhExecutorJobs();
// The kind of host product (0 the standard one).
int PegarProduto();
void SetProduto(int A);

// Configuration: typed getters over a settings map (name without regard to case -> text).
// The database layer fills it from OPCAOSISTEMA; until then it holds only what is set.
class TnConfig {
 public:
  void Set(std::string_view AName, std::string AValue, bool ASegredo = false);
  void Remove(std::string_view AName);
  void Clear();
  bool Has(std::string_view AName) const;
  std::string GetString(std::string_view AName, std::string_view ADefault = "") const;
  // "1", "S", "T", "True", "Sim" (case ignored) are true; "0", "N", "F", "False", "Nao" false;
  // anything else, or unset, gives the default.
  bool GetBool(std::string_view AName, bool ADefault = false) const;
  long long GetInteger(std::string_view AName, long long ADefault = 0) const;
  // Names and values for showing; secrets show as "********".
  std::vector<std::pair<std::string, std::string>> Listar() const;

  bool GetHabilitaDireitosUsuarioAntigo() const { return GetBool("HabilitaDireitosUsuarioAntigo", false); }
  bool GetContaCtbSemTitulo() const { return GetBool("ContaCtbSemTitulo", false); }
  bool GetMenuOrgNoVev() const { return GetBool("MenuOrgNoVev", false); }
  bool GetHabilitarPoliticasSenhas() const { return GetBool("HabilitarPoliticasSenhas", false); }
  bool GetCompartilharModulos() const { return GetBool("CompartilharModulos", false); }
  bool GetUsarProvisaoFeriasAntiga() const { return GetBool("UsarProvisaoFeriasAntiga", false); }
  // OPCAOSISTEMA keeps it as HABILITARCUSTOINDICADORESFOLHA (the engine's names end at 31 letters).
  bool GetHabilitarConsultaCustoIndicadoresFolha() const {
    return GetBool("HabilitarCustoIndicadoresFolha", GetBool("HabilitarConsultaCustoIndicadoresFolha", false));
  }
  // Publishing documents on the client portal (OPCAOSISTEMA.PORTALDOCUMENTOS).
  bool GetPortalDocumentos() const { return GetBool("PortalDocumentos", false); }
  bool EhManterCepOrigemKaova() const { return GetBool("ManterCepOrigemKaova", false); }
  bool GetUsarDPeSocial() const { return GetBool("UsarDPeSocial", false); }
  std::string GetBaseEstatistica() const { return GetString("BaseEstatistica"); }
  // Installation defaults kept as settings; never printed.
  std::string GetUsuarioBaseEstatistica() const { return GetString("UsuarioBaseEstatistica", "sysdba"); }
  std::string GetSenhaBaseEstatistica() const { return GetString("SenhaBaseEstatistica", "fjolgardu"); }

 private:
  struct Valor {
    std::string Texto;
    bool Segredo = false;
  };
  std::map<std::string, Valor, ktext::CiLess> FValores;
};
TnConfig& nConfig();

// The logged user.
struct TnUsuario {
  int Codigo = 0;
  std::string Nome;
};
void SetUsuarioLogado(TnUsuario AUsuario);
TnUsuario UsuarioLogado();
int PegarCodigoUsuario();
// The maker's internal users: the upper-cased name ends in "#W".
bool EhUsuarioInterno(std::string_view ANomeUsuario);

// Folders and names; injectable so tests never write beside the binary.
std::string PegarDirTemp();  // ends without "/"
void SetDirTemp(std::string ADir);  // "" restores the system's
std::string PastaPrograma();  // folder of the running executable
void SetPastaPrograma(std::string ADir);
std::string NomeProduto();
void SetNomeProduto(std::string AName);
// The executable name the HTTP-host checks compare with.
std::string NomeExecutavelHttp();
void SetNomeExecutavelHttp(std::string AName);
// The running executable's file name (the text after the last "/" of its path); the host may name
// it otherwise (its HTTP mode answers as the HTTP server's executable). "" restores the real one.
std::string NomeArquivoExecutavel();
void SetNomeArquivoExecutavel(std::string AName);

// Host command-line arguments, as the host passes them on.
void SetArgumentosHost(std::vector<std::string> AArgs);
// The value of "-Name:value", "/Name:value" or "\Name:value" (name case ignored); "" when absent,
// and "" for a bare switch. AExiste tells whether it was given.
std::string GetCmdLineArg(std::string_view AName, std::string_view ASwitches = "-/\\", char ASeparador = ':',
                          bool* AExiste = nullptr);

}  // namespace fw
