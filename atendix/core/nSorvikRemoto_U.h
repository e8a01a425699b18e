#pragma once
// The remote-support tools the attendant may ask for: two VNC servers that connect out to the
// attendant's listening viewer, and AnyDesk, whose address is sent to the attendant.

#include <functional>
#include <string>
#include <vector>

namespace atendix {

class TnSorvikRemoteConnection {
public:
  using TDoNotificacao = std::function<void(const std::string&)>;
  virtual ~TnSorvikRemoteConnection() = default;

  // The tool's folder, "" when not found (PegarPathPasta with the cache in the program folder).
  virtual std::string LocalizarPasta();
  virtual std::vector<std::string> GetPathsPossiveis() { return {}; }
  virtual std::string GetNomeArqCache() = 0;
  virtual std::string GetNome() = 0;
  virtual std::string GetExeObrigatorio() = 0;
  virtual void Conectar(const std::string& AParameters) = 0;
  virtual void Desconectar(const std::string& AParameters) = 0;

  TDoNotificacao DoNotificacao;

protected:
  void Notificar(const std::string& ATexto) {
    if (DoNotificacao) DoNotificacao(ATexto);
  }
};

// A VNC server driven by lists of commands whose "{key}" placeholders take the parameters.
class TnSorvikVNC : public TnSorvikRemoteConnection {
public:
  virtual std::vector<std::string> GetComandosConectar() { return {}; }
  virtual std::vector<std::string> GetComandosDesconectar() { return {}; }
  void Conectar(const std::string& AParameters) override;
  void Desconectar(const std::string& AParameters) override;

protected:
  std::string FPathPastaVNC;
  std::string FParameters;

private:
  void Executar(std::vector<std::string> AComandos, const std::string& AParameters);
};

class TnSorvikVNCTightVNC : public TnSorvikVNC {
public:
  std::string GetNomeArqCache() override { return "pathtightvnc.txt"; }
  std::string GetNome() override { return "Tight VNC"; }
  std::string GetExeObrigatorio() override { return "tvnserver.exe"; }
  std::vector<std::string> GetComandosConectar() override;
  std::vector<std::string> GetComandosDesconectar() override;
};

class TnSorvikVNCRealVNC : public TnSorvikVNC {
public:
  std::string GetNomeArqCache() override { return "pathvnc.txt"; }
  std::string GetNome() override { return "Real VNC"; }
  std::string GetExeObrigatorio() override { return "vncserver.exe"; }
  std::vector<std::string> GetComandosDesconectar() override;
  void Conectar(const std::string& AParameters) override;
};

class TnSorvikAnyDesk : public TnSorvikRemoteConnection {
public:
  std::vector<std::string> GetPathsPossiveis() override;  // the program folder
  std::string GetNomeArqCache() override { return "pathanydesk.txt"; }
  std::string GetNome() override { return "AnyDesk"; }
  std::string GetExeObrigatorio() override { return "AnyDesk.exe"; }
  void Conectar(const std::string& AParameters) override;
  void Desconectar(const std::string&) override {}
};

// A host name or IPv4 address with an optional ":port", as the page may send it.
bool EnderecoConexaoValido(const std::string& AEndereco);

}  // namespace atendix
