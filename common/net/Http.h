#pragma once
// The framework's HTTP client, for the cloud services' JSON and SOAP exchanges.
#include <string>
#include <vector>

namespace fw {

struct TnRespostaHttp {
  long Status = 0;  // the HTTP status code
  std::string Corpo;
};

// A GET of AUrl with the header lines given ("Authorization: Bearer ..."). A failure to reach the
// server (refused, timeout, bad address) raises fw::Exception in the system's words, naming the
// address without its query; any HTTP answer, errors included, comes back with its status.
TnRespostaHttp HttpGet(const std::string& AUrl, const std::vector<std::string>& ACabecalhos = {},
                       long ATimeoutSegundos = 20);

}  // namespace fw
